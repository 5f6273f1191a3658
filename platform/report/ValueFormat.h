#pragma once

#include "platform/rtl/Variant.h"

#include <QDateTime>
#include <QString>

namespace report {

// The text a data text prints for a value under a display mask. Numbers take
// the Delphi float mask ("#,0.00;-#,0.00"), dates the date-time mask
// ("dd/mm/yyyy hh:nn"); an empty mask gives the value's default text
// (dates as "dd/mm/yyyy", with " hh:nn:ss" when they carry a time).
QString formatValue(const rtl::Variant& value, const QString& mask);

// A day number (days since 1899-12-30, time as the fraction) as a date-time.
QDateTime dateTimeFromDays(double days);
double daysFromDateTime(const QDateTime& dateTime);

} // namespace report
