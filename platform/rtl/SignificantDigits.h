#pragma once

namespace rtl::detail {

// The decimal digits of a finite magnitude read at 15 significant places, the
// precision at which the run-time library prints a floating-point value:
// magnitude ~= d0.d1d2...d14 x 10^exponent.
struct SignificantDigits {
    char digits[16]; // 15 digits and a terminating NUL
    int exponent;
};

SignificantDigits significantDigits(double magnitude);

} // namespace rtl::detail
