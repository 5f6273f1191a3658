#include "platform/rtl/Rounding.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rtl {

namespace {

double powerOfTen(int decimals)
{
    double p = 1.0;
    for (int i = 0; i < decimals; ++i)
        p *= 10.0;
    return p;
}

} // namespace

double RoundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // Decimal digits of the value at 15 significant places, then a decimal
    // half-up on the magnitude; the text keeps the decision exact.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(value));
    // buf: d.dddddddddddddde[+-]XX
    char digits[16];
    digits[0] = buf[0];
    std::memcpy(digits + 1, buf + 2, 14);
    digits[15] = '\0';
    const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
    // Position of the first digit dropped: digits before the decimal point
    // are exponent+1, then `decimals` more are kept.
    const int keep = exponent + 1 + decimals;
    if (keep >= 15)
        return value;
    if (keep < 0)
        return 0.0 * (value < 0 ? -1.0 : 1.0);
    long long kept = 0;
    for (int i = 0; i < keep; ++i)
        kept = kept * 10 + (digits[i] - '0');
    if (digits[keep] >= '5')
        ++kept;
    // kept carries the digits down to 10^-decimals.
    double result = decimals >= 0 ? static_cast<double>(kept) / powerOfTen(decimals)
                                  : static_cast<double>(kept) * powerOfTen(-decimals);
    return value < 0 ? -result : result;
}

double RoundByFormat(double value, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, RoundHalfAwayFromZero(value, decimals));
    return std::strtod(buf, nullptr);
}

double RoundTiesToEven(double value, int decimals)
{
    const double p = powerOfTen(decimals);
    return std::nearbyint(value * p) / p;
}

ENumericOverflow::ENumericOverflow(double value)
    : EConvertError(QStringLiteral("Estouro numérico: o valor %1 não cabe em um número inteiro.")
                        .arg(value, 0, 'g', 17))
{
}

long long TruncToInt64(double value)
{
    // 2^63 is exact in a double; the range test also refuses NaN.
    constexpr double limite = 9223372036854775808.0;
    const double t = std::trunc(value);
    if (!(t >= -limite && t < limite))
        throw ENumericOverflow(value);
    return static_cast<long long>(t);
}

long long Round(double value)
{
    return TruncToInt64(std::nearbyint(value));
}

} // namespace rtl
