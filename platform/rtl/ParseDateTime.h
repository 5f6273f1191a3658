#pragma once

#include "platform/rtl/DateTime.h"

#include <QStringView>

namespace rtl {

// Text to TDateTime as Delphi reads it under the short date format
// "dd/mm/yyyy": day, month and year separated by "/" (blanks allowed around
// the numbers); the year may be left out (the current year) or given with
// one or two digits, which fall within 50 years of the current one
// ("01/02/24" is 2024, "01/02/80" is 1980 in 2025). The day must exist.
// Error: "'31/02/2024' não é uma data válida".
TDateTime StrToDate(QStringView text);
bool TryStrToDate(QStringView text, TDateTime& value);
TDateTime StrToDateDef(QStringView text, TDateTime defaultValue);

// Time of day: hours, optional ":minutes", ":seconds" and ",milliseconds",
// an optional AM/PM before or after. Error: "'25:00' não é uma hora válida".
TDateTime StrToTime(QStringView text);
bool TryStrToTime(QStringView text, TDateTime& value);

// A date optionally followed by a time, or a time alone.
// Error: "'x' não é uma data e hora válida".
TDateTime StrToDateTime(QStringView text);
bool TryStrToDateTime(QStringView text, TDateTime& value);

} // namespace rtl
