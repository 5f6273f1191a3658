#include "platform/rtl/Conversions.h"

#include "platform/rtl/CNumber.h"
#include "platform/rtl/ConvertError.h"
#include "platform/rtl/FormatSettings.h"

#include <cmath>
#include <limits>
#include <string>

namespace rtl {

namespace {

bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

int hexValue(QChar c) {
    if (isDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

bool TryStrToFloat(QStringView text, double& value) {
    // The text is checked against Delphi's grammar and rewritten in the C
    // form, which is read with the exact decimal-to-binary rounding whatever
    // the process's locale.
    std::string c;
    c.reserve(static_cast<std::size_t>(text.size()) + 1);
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        c.push_back(static_cast<char>(text[i++].unicode()));
    int digits = 0;
    for (; i < n && isDigit(text[i]); ++i, ++digits)
        c.push_back(static_cast<char>(text[i].unicode()));
    if (i < n && text[i] == settings::DecimalSeparator) {
        c.push_back('.');
        for (++i; i < n && isDigit(text[i]); ++i, ++digits)
            c.push_back(static_cast<char>(text[i].unicode()));
    }
    if (digits == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        c.push_back('e');
        ++i;
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            c.push_back(static_cast<char>(text[i++].unicode()));
        int exponentDigits = 0;
        for (; i < n && isDigit(text[i]); ++i, ++exponentDigits)
            c.push_back(static_cast<char>(text[i].unicode()));
        if (exponentDigits == 0)
            return false;
    }
    while (i < n && text[i] == u' ')
        ++i;
    if (i != n)
        return false;
    double parsed = 0;
    if (!ReadCNumber(c.data(), c.data() + c.size(), parsed) || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

double StrToFloat(QStringView text) {
    double value = 0;
    if (!TryStrToFloat(text, value))
        throw EConvertError(u"'" + text.toString() + u"' não é um valor de ponto flutuante válido");
    return value;
}

double StrToFloatDef(QStringView text, double defaultValue) {
    double value = 0;
    return TryStrToFloat(text, value) ? value : defaultValue;
}

bool TryStrToInt64(QStringView text, std::int64_t& value) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < n && text[i] == u'$') {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        base = 16;
        i += 2;
    }
    if (i == n)
        return false;
    // Accumulate the magnitude unsigned so that the most negative value fits.
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : (std::uint64_t{1} << 63) - 1;
    std::uint64_t magnitude = 0;
    for (; i < n; ++i) {
        const int d = base == 16 ? hexValue(text[i]) : (isDigit(text[i]) ? text[i].unicode() - u'0' : -1);
        if (d < 0)
            return false;
        if (magnitude > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base))
            return false;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
    }
    value = negative ? static_cast<std::int64_t>(0 - magnitude) : static_cast<std::int64_t>(magnitude);
    return true;
}

bool TryStrToInt(QStringView text, int& value) {
    std::int64_t wide = 0;
    if (!TryStrToInt64(text, wide) || wide < std::numeric_limits<int>::min() ||
        wide > std::numeric_limits<int>::max())
        return false;
    value = static_cast<int>(wide);
    return true;
}

namespace {

[[noreturn]] void throwInvalidInteger(QStringView text) {
    throw EConvertError(u"'" + text.toString() + u"' não é um valor inteiro válido");
}

} // namespace

int StrToInt(QStringView text) {
    int value = 0;
    if (!TryStrToInt(text, value))
        throwInvalidInteger(text);
    return value;
}

int StrToIntDef(QStringView text, int defaultValue) {
    int value = 0;
    return TryStrToInt(text, value) ? value : defaultValue;
}

std::int64_t StrToInt64(QStringView text) {
    std::int64_t value = 0;
    if (!TryStrToInt64(text, value))
        throwInvalidInteger(text);
    return value;
}

std::int64_t StrToInt64Def(QStringView text, std::int64_t defaultValue) {
    std::int64_t value = 0;
    return TryStrToInt64(text, value) ? value : defaultValue;
}

QString IntToStr(std::int64_t value) {
    return QString::number(value);
}

} // namespace rtl
