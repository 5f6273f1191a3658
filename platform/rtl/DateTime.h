#pragma once

#include <cstdint>

class QDate;
class QDateTime;

namespace rtl {

// Delphi's TDateTime: days since 1899-12-30, the fraction being the time of
// day. Before that day the value is negative and its fraction still counts
// forward from midnight: -1.25 is 1899-12-29 06:00. The database stores dates
// the same way, so date arithmetic is plain addition.
using TDateTime = double;

inline constexpr double HoursPerDay = 24;
inline constexpr double MinsPerDay = 24 * 60;
inline constexpr double SecsPerDay = 24 * 60 * 60;
inline constexpr double MSecsPerDay = 24 * 60 * 60 * 1000;

// Encoding refuses impossible parts (year 1..9999, month 1..12, a day the
// month has; hours 0..23, minutes and seconds 0..59, milliseconds 0..999)
// with EConvertError; the Try forms return false instead.
TDateTime EncodeDate(int year, int month, int day);
bool TryEncodeDate(int year, int month, int day, TDateTime& result);
TDateTime EncodeTime(int hour, int minute, int second, int millisecond);
bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result);

// Decoding reads the value to the nearest millisecond. A value outside the
// years 1..9999 (or not finite) throws EConvertError.
void DecodeDate(TDateTime value, int& year, int& month, int& day);
void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond);

bool IsLeapYear(int year);
int DaysInAMonth(int year, int month);
int DaysInMonth(TDateTime value);
int YearOf(TDateTime value);
int MonthOf(TDateTime value);
int DayOf(TDateTime value);

// Delphi's DayOfWeek counts from Sunday = 1; DayOfTheWeek is ISO, Monday = 1.
int DayOfWeek(TDateTime value);
int DayOfTheWeek(TDateTime value);

// Months are added keeping the day, clamped to the target month's length
// (31/01 + 1 month is 28/02 or 29/02), and the time of day.
TDateTime IncMonth(TDateTime value, int months = 1);
TDateTime IncDay(TDateTime value, int days = 1);

TDateTime DateOf(TDateTime value);
TDateTime TimeOf(TDateTime value);
TDateTime StartOfTheDay(TDateTime value);
TDateTime EndOfTheDay(TDateTime value); // 23:59:59.999
TDateTime StartOfTheMonth(TDateTime value);
TDateTime EndOfTheMonth(TDateTime value); // last day, 23:59:59.999

// Whole days between the two instants, whichever comes first; a part of a
// day does not count (from 10/05 12:00 to 11/05 11:59 is 0).
int DaysBetween(TDateTime a, TDateTime b);

// Qt's local date and time: no time zone is involved, the fields are copied.
// An invalid QDate/QDateTime gives 0 (1899-12-30).
QDate ToQDate(TDateTime value);
QDateTime ToQDateTime(TDateTime value);
TDateTime FromQDate(const QDate& date);
TDateTime FromQDateTime(const QDateTime& dateTime);

namespace detail {

// The value split as Delphi's time stamp: a day number counted from
// 1899-12-30 and the milliseconds since that day's midnight.
struct TimeStamp {
    std::int64_t days;
    int milliseconds;
};
TimeStamp toTimeStamp(TDateTime value);
// Date and time of day joined the way Delphi does for negative dates.
TDateTime combine(TDateTime date, TDateTime time);

} // namespace detail

} // namespace rtl
