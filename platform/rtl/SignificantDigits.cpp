#include "platform/rtl/SignificantDigits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace rtl::detail {

SignificantDigits significantDigits(double magnitude) {
    // "%.14e" rounds the exact binary value to 15 digits: d.dddddddddddddde[+-]XX
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(magnitude));
    SignificantDigits result{};
    result.digits[0] = buf[0];
    std::memcpy(result.digits + 1, buf + 2, 14);
    result.digits[15] = '\0';
    result.exponent = std::atoi(std::strchr(buf, 'e') + 1);
    return result;
}

} // namespace rtl::detail
