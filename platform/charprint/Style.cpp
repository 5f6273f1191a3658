#include "platform/charprint/Style.h"

namespace charprint {

int charactersPerInch(Pitch pitch)
{
    switch (pitch) {
    case Pitch::Cpi10:
        return 10;
    case Pitch::Cpi12:
        return 12;
    case Pitch::Cpi17:
        return 17;
    case Pitch::Cpi20:
        return 20;
    }
    return 10;
}

int linesPerInch(LineSpacing spacing)
{
    return spacing == LineSpacing::EightPerInch ? 8 : 6;
}

double charactersPerInch(Styles styles, Pitch defaultPitch)
{
    double cpi = charactersPerInch(defaultPitch);
    if (styles & Style::Cpi10)
        cpi = 10;
    else if (styles & Style::Cpi12)
        cpi = 12;
    else if (styles & Style::Cpi17)
        cpi = 17;
    else if (styles & Style::Cpi20)
        cpi = 20;
    return styles & Style::Expanded ? cpi / 2 : cpi;
}

} // namespace charprint
