#include "platform/rtl/SignificantDigits.h"

#include "platform/rtl/CNumber.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace rtl::detail {

SignificantDigits significantDigits(double magnitude)
{
    // "%.14e" rounds the exact binary value to 15 digits: d.dddddddddddddde[+-]XX
    char buf[40];
    PrintCNumber(buf, sizeof buf, 'e', 14, std::fabs(magnitude));
    SignificantDigits result{};
    result.digits[0] = buf[0];
    std::memcpy(result.digits + 1, buf + 2, 14);
    result.digits[15] = '\0';
    const char* exponent = std::strchr(buf, 'e') + 1;
    const bool negative = *exponent == '-';
    std::from_chars(exponent + 1, buf + std::strlen(buf), result.exponent);
    if (negative)
        result.exponent = -result.exponent;
    return result;
}

} // namespace rtl::detail
