#pragma once

#include <QFlags>

namespace charprint {

// How a text is printed beside the form's default pitch.
enum class Style : unsigned {
    Normal = 0,
    Bold = 1u << 0,
    Expanded = 1u << 1, // double width
    Cpi12 = 1u << 2,
    Cpi17 = 1u << 3,
    Cpi20 = 1u << 4,
    Cpi10 = 1u << 5, // back to ten characters per inch whatever the default
};
Q_DECLARE_FLAGS(Styles, Style)
Q_DECLARE_OPERATORS_FOR_FLAGS(Styles)

// Characters per inch of the form's default pitch.
enum class Pitch { Cpi10, Cpi12, Cpi17, Cpi20 };
enum class LineSpacing { SixPerInch, EightPerInch };
// Accented letters sent as they are, or as their plain letters (for a
// printer without the code page).
enum class Accents { Keep, Strip };

int charactersPerInch(Pitch pitch);
int linesPerInch(LineSpacing spacing);
// The pitch a style set prints in, given the default.
double charactersPerInch(Styles styles, Pitch defaultPitch);

} // namespace charprint
