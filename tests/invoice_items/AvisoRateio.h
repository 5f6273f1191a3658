#pragma once

#include <QString>

using namespace Qt::StringLiterals;

// The warnings a changed item gives when it is dropped while its cost rows
// disagree with its value: the demo's steel sheet is worth 1.320,00
// and its rows add up to 660,00, 713,50 or 1.386,00.
inline const QString kRateio660 =
    u"O total do rateio custo ( 660,00 ) não confere com o \nvalor da nota ( 1.320,00 ) !"_s;
inline const QString kRateio713 =
    u"O total do rateio custo ( 713,50 ) não confere com o \nvalor da nota ( 1.320,00 ) !"_s;
inline const QString kRateio1386 =
    u"O total do rateio custo ( 1.386,00 ) não confere com o \nvalor da nota ( 1.320,00 ) !"_s;
