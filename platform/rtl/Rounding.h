#pragma once

#include "platform/rtl/ConvertError.h"

namespace rtl {

// A value that the integer it is converted to cannot hold (Delphi raises its
// floating-point error there; a plain cast would be undefined behaviour).
class ENumericOverflow : public EConvertError {
public:
    explicit ENumericOverflow(double value);
};

// The value as a 64-bit integer after truncation; raises ENumericOverflow
// for a value out of range, infinite or not a number.
long long TruncToInt64(double value);

// The three roundings the module uses. They give different results on the
// same input and are never interchanged; each caller names the one it needs.

// Halves away from zero on the value's decimal digits, as the database's ROUND
// does on a NUMBER: 2.5 -> 3, -2.5 -> -3, 2.675 -> 2.68 at two decimals.
// The double is read at 15 significant digits first, so a value that prints
// as a half is treated as one.
double RoundHalfAwayFromZero(double value, int decimals);

// Formats with a "0.00"-style mask of `decimals` places and reads the text
// back, as code that does StrToFloat(FormatFloat('0.00', x)) gets.
// The mask rounds halves away from zero, like RoundHalfAwayFromZero.
double RoundByFormat(double value, int decimals);

// Scales to the wanted decimals and rounds the product with ties to even,
// as Delphi's Round(x * 10^d) / 10^d: 2.5 -> 2, 3.5 -> 4; the product is
// taken in binary floating point, so 1.005 at two decimals gives 1.00.
double RoundTiesToEven(double value, int decimals);

// Delphi's Round: to the nearest integer, ties to even; ENumericOverflow when
// the result does not fit in 64 bits.
long long Round(double value);

} // namespace rtl
