#include "platform/rtl/CNumber.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

namespace rtl {

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Plain decimals, the documents' and the database's ("1234.56"), read from
// their digits by ExactDecimal.
bool readShort(const char* p, const char* last, double& value)
{
    std::uint64_t whole = 0;
    const char* start = p;
    for (; p != last && isDigit(*p); ++p)
        whole = whole * 10 + std::uint64_t(*p - '0');
    int digits = int(p - start);
    int decimals = 0;
    if (p != last && *p == '.') {
        const char* fraction = ++p;
        for (; p != last && isDigit(*p); ++p)
            whole = whole * 10 + std::uint64_t(*p - '0');
        decimals = int(p - fraction);
        digits += decimals;
    }
    return p == last && digits > 0 && ExactDecimal(whole, digits, decimals, value);
}

// Whether a number too far from 1 for a double lies below it rather than
// above: the decimal exponent of its first significant digit decides.
bool belowOne(const char* p, const char* last)
{
    long long exponent = 0;
    bool significant = false;
    for (; p != last && isDigit(*p); ++p)
        if (significant || *p != '0') {
            exponent += significant;
            significant = true;
        }
    if (p != last && *p == '.')
        for (++p; p != last && isDigit(*p); ++p)
            if (!significant) {
                --exponent;
                significant = *p != '0';
            }
    if (p != last && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative = p != last && *p == '-';
        if (p != last && (*p == '-' || *p == '+'))
            ++p;
        long long written = 0;
        for (; p != last && isDigit(*p); ++p)
            written = std::min(written * 10 + (*p - '0'), 1000000000LL);
        exponent += negative ? -written : written;
    }
    return exponent < 0;
}

} // namespace

bool ReadCNumber(const char* first, const char* last, double& value)
{
    const char* p = first;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    double read = 0;
    if (!readShort(p, last, read)) {
        if (p != last && (*p == '+' || *p == '-'))
            return false;
        const auto [end, error] = std::from_chars(p, last, read, std::chars_format::general);
        if (end != last || error == std::errc::invalid_argument)
            return false;
        if (error == std::errc::result_out_of_range)
            read = belowOne(p, last) ? 0.0 : HUGE_VAL;
    }
    value = negative ? -read : read;
    return true;
}

int PrintCNumber(char* buf, std::size_t size, char conversion, int precision, double value)
{
    const std::chars_format format = conversion == 'e'   ? std::chars_format::scientific
                                     : conversion == 'f' ? std::chars_format::fixed
                                                         : std::chars_format::general;
    // printf takes a negative precision as none given.
    if (precision < 0)
        precision = 6;
    char local[512];
    std::string large;
    char* out = local;
    std::size_t room = sizeof local;
    std::to_chars_result written = std::to_chars(out, out + room, value, format, precision);
    while (written.ec == std::errc::value_too_large) {
        large.resize(large.empty() ? 1024 + std::size_t(precision) : large.size() * 2);
        out = large.data();
        room = large.size();
        written = std::to_chars(out, out + room, value, format, precision);
    }
    const auto length = std::size_t(written.ptr - out);
    if (size > 0) {
        const std::size_t kept = std::min(length, size - 1);
        std::memcpy(buf, out, kept);
        buf[kept] = '\0';
    }
    return int(length);
}

} // namespace rtl
