#pragma once

#include <QString>
#include <QStringView>

namespace rtl {

// Delphi's FormatFloat with the Brazilian separators (thousands ".", decimals
// ","). The mask has up to three sections "positive;negative;zero"; in each,
// "0" is a digit that always shows, "#" one that shows only when significant,
// the first "." places the decimal separator, any "," turns on thousands
// grouping, and text in single or double quotes, like any other character,
// is copied as it stands ("R$ ,0.00", "#.## Kb").
//
// The value is read at 15 significant digits and rounded halves away from
// zero at the mask's decimals: FormatFloat(",0.00", 1234.5) == "1.234,50",
// FormatFloat("0.00", 2.675) == "2,68". The section is chosen by the value as
// rounded with the first section; a value that rounds to zero uses the zero
// section when there is one and never shows a minus. A negative or zero
// section left empty falls back to the first one; an empty first section, a
// value of 1e18 or more and non-finite values give FloatToStr.
// Scientific masks ("0.00E+00") are not supported: the module uses none.
QString FormatFloat(QStringView mask, double value);

// Delphi's FloatToStr: 15 significant digits, decimal comma, no thousands
// separators, trailing zeros dropped; scientific form ("1,5E20", "1E-5") when
// the value needs more than 15 integer digits or is below 0.0001.
QString FloatToStr(double value);

} // namespace rtl
