#include "platform/rtl/Rounding.h"

#include "platform/rtl/CNumber.h"
#include "platform/rtl/SignificantDigits.h"

#include <cmath>
#include <string>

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
    const detail::SignificantDigits significant = detail::significantDigits(value);
    const char* digits = significant.digits;
    const int exponent = significant.exponent;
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
    // The whole text is read back, however many digits a large value has.
    const double rounded = RoundHalfAwayFromZero(value, decimals);
    char buf[64];
    const auto length = std::size_t(PrintCNumber(buf, sizeof buf, 'f', decimals, rounded));
    double read = 0;
    if (length < sizeof buf) {
        ReadCNumber(buf, buf + length, read);
        return read;
    }
    std::string text(length + 1, '\0');
    PrintCNumber(text.data(), text.size(), 'f', decimals, rounded);
    ReadCNumber(text.data(), text.data() + length, read);
    return read;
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
