#pragma once

#include "platform/rtl/DateTime.h"

#include <QString>
#include <QStringView>

namespace rtl {

// Delphi's FormatDateTime with the Brazilian names and separators:
// d dd ddd dddd (day, names "dom"/"domingo"), ddddd (short date "dd/mm/yyyy"),
// dddddd (long date), m mm mmm mmmm (month; "mmmm" is "janeiro"), yy yyyy,
// h hh, n nn, s ss, z zzz, t (short time "hh:nn"), tt (long time "hh:nn:ss"),
// c (short date, and the long time when not midnight), am/pm and a/p (a
// 12-hour clock), "/" and ":" as the separators, text in quotes copied.
// An "m" right after an hour specifier is minutes ("dd/mm/yyyy hh:mm").
// An empty mask formats as "c". Era specifiers (e, g) are copied as text.
QString FormatDateTime(QStringView mask, TDateTime value);

QString DateToStr(TDateTime value);     // "dd/mm/yyyy"
QString TimeToStr(TDateTime value);     // "hh:nn:ss"
QString DateTimeToStr(TDateTime value); // "dd/mm/yyyy", plus " hh:nn:ss" unless at midnight

} // namespace rtl
