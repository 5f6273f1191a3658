#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace rtl {

// Text to number and back as Delphi's SysUtils converts them under the
// Brazilian settings. The failing forms throw EConvertError with the
// run-time library's Portuguese message.

// StrToFloat: blanks around the text, an optional sign, digits with the
// decimal comma (",5" and "1," are numbers), an optional exponent ("1,5E3").
// A point is not accepted, neither as decimal nor as thousands separator:
// "1.234,56" and "1.5" are refused, as Delphi refuses them.
// Error: "'abc' não é um valor de ponto flutuante válido".
double StrToFloat(QStringView text);
bool TryStrToFloat(QStringView text, double& value);
double StrToFloatDef(QStringView text, double defaultValue);

// StrToInt: leading blanks, an optional sign, decimal digits or hexadecimal
// after "$" or "0x"; nothing may follow the digits. Out of the 32-bit range
// (StrToInt64: 64-bit) is an error: "'abc' não é um valor inteiro válido".
int StrToInt(QStringView text);
bool TryStrToInt(QStringView text, int& value);
int StrToIntDef(QStringView text, int defaultValue);
std::int64_t StrToInt64(QStringView text);
bool TryStrToInt64(QStringView text, std::int64_t& value);
std::int64_t StrToInt64Def(QStringView text, std::int64_t defaultValue);

QString IntToStr(std::int64_t value);

} // namespace rtl
