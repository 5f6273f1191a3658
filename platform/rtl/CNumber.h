#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace rtl {

// Numbers in the C notation ("-12.5", "1.5e-3"), read and written alike
// whatever locale the process runs under. The application object sets the
// locale from the environment, and on a workstation set to pt_BR strtod
// stops at a decimal point and printf writes a comma: the project's texts
// meant for the machine (SQL values, XML, the digits rounding reads) never
// go through them.

// Reads the whole of [first, last) as strtod reads it in the C locale: an
// optional sign, digits with an optional point, an optional exponent (or
// "inf", "nan"); no blanks. A value beyond the double's range reads as
// infinity and one below its smallest as zero, each with its sign, as
// strtod gives them. False, leaving `value`, when the text is not all one
// such number.
bool ReadCNumber(const char* first, const char* last, double& value);

// The value of a plain decimal from its digits: `whole` is all of them read
// as one number, `digits` how many there are and `decimals` how many follow
// the point. When a double holds that number and the power of ten exactly,
// one division rounds correctly and gives what reading the text gives;
// false otherwise (more than 19 digits, or beyond 2^53), and the text is
// then read whole. Inline: the documents' readers call it per value.
inline constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                               1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                               1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
inline bool ExactDecimal(std::uint64_t whole, int digits, int decimals, double& value)
{
    constexpr int kMostDigits = 19; // any 19 of them fit 64 bits
    static_assert(kMostDigits < int(std::size(kExactPowersOfTen)));
    if (digits > kMostDigits || whole > (std::uint64_t{1} << 53))
        return false;
    value = double(whole) / kExactPowersOfTen[decimals];
    return true;
}

// Writes `value` as snprintf(buf, size, "%.*e" / "%.*f" / "%.*g", precision,
// value) does in the C locale, `conversion` being 'e', 'f' or 'g': the same
// digits, cut to size - 1 characters and ended by a NUL, and the same
// result, the length of the whole text.
int PrintCNumber(char* buf, std::size_t size, char conversion, int precision, double value);

} // namespace rtl
