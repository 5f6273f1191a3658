#pragma once

#include "platform/rtl/Variant.h"

#include <QString>

#include <cmath>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace hostdb {

// Binds one value of a stand-in's statement: null, a number as a double,
// anything else as text.
void bindValue(sqlite3_stmt* stmt, int index, const rtl::Variant& value);

// Binds values[N-1] to each ":N" of the statement, and the others by the
// order they stand in.
void bindPositional(sqlite3_stmt* stmt, const std::vector<rtl::Variant>& values);

// Runs an Oracle statement with positional :1, :2 ... values on the routine's
// connection and returns the first column of the first row (null when none).
rtl::Variant scalar(sqlite3* handle, const QString& oracleSql, const std::vector<rtl::Variant>& values = {});
inline rtl::Variant scalar(sqlite3* handle, const char* oracleSql,
                           const std::vector<rtl::Variant>& values = {})
{
    return scalar(handle, QString::fromUtf8(oracleSql), values);
}

// A money value rounded to cents, as the stored packages store it.
inline double centavos(double valor)
{
    return std::round(valor * 100.0) / 100.0;
}

// A number column read as the packages' NVL(x, 0) does.
inline double numero(const rtl::Variant& v)
{
    return v.isNull() ? 0.0 : v.toFloat();
}

// The check digit of an access key: modulus 11 with weights 2 to 9 from the
// right; 0 for a remainder of 0 or 1.
inline int digitoModulo11(const QString& digitos)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

} // namespace hostdb
