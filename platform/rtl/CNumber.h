#pragma once

#include <cstddef>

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

// Writes `value` as snprintf(buf, size, "%.*e" / "%.*f" / "%.*g", precision,
// value) does in the C locale, `conversion` being 'e', 'f' or 'g': the same
// digits, cut to size - 1 characters and ended by a NUL, and the same
// result, the length of the whole text.
int PrintCNumber(char* buf, std::size_t size, char conversion, int precision, double value);

} // namespace rtl
