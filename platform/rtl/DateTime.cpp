#include "platform/rtl/DateTime.h"

#include "platform/rtl/ConvertError.h"
#include "platform/rtl/FormatFloat.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace rtl {

namespace {

// Julian day number of 1899-12-30, day 0 of TDateTime.
constexpr qint64 JulianDayOfDayZero = 2415019;
constexpr std::int64_t MSecsPerDayInt = 86400000;
// EncodeDate(1, 1, 1) and the day after EncodeDate(9999, 12, 31).
constexpr double FirstDay = -693593;
constexpr double EndDay = 2958466;

QDate dateOfDay(std::int64_t days) {
    return QDate::fromJulianDay(JulianDayOfDayZero + days);
}

[[noreturn]] void throwInvalidDate(TDateTime value) {
    throw EConvertError(u"'" + FloatToStr(value) + u"' não é uma data válida");
}

} // namespace

namespace detail {

TimeStamp toTimeStamp(TDateTime value) {
    if (!(value > FirstDay - 1 && value < EndDay)) // also refuses NaN
        throwInvalidDate(value);
    // Rounded to the millisecond first, so 23:59:59.9999 carries into the next day.
    const auto ms = static_cast<std::int64_t>(std::nearbyint(value * MSecsPerDay));
    TimeStamp t;
    t.days = ms / MSecsPerDayInt;
    t.milliseconds = static_cast<int>((ms < 0 ? -ms : ms) % MSecsPerDayInt);
    if (t.days < static_cast<std::int64_t>(FirstDay) || t.days >= static_cast<std::int64_t>(EndDay))
        throwInvalidDate(value);
    return t;
}

TDateTime combine(TDateTime date, TDateTime time) {
    return date >= 0 ? date + time : date - time;
}

} // namespace detail

bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInAMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& result) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInAMonth(year, month))
        return false;
    result = static_cast<double>(QDate(year, month, day).toJulianDay() - JulianDayOfDayZero);
    return true;
}

TDateTime EncodeDate(int year, int month, int day) {
    TDateTime result = 0;
    if (!TryEncodeDate(year, month, day, result))
        throw EConvertError(QStringLiteral("Argumento inválido para codificação de data"));
    return result;
}

bool TryEncodeTime(int hour, int minute, int second, int millisecond, TDateTime& result) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || millisecond < 0 ||
        millisecond > 999)
        return false;
    result = (((hour * 60 + minute) * 60 + second) * 1000 + millisecond) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(int hour, int minute, int second, int millisecond) {
    TDateTime result = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, result))
        throw EConvertError(QStringLiteral("Argumento inválido para codificação de hora"));
    return result;
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
    dateOfDay(detail::toTimeStamp(value).days).getDate(&year, &month, &day);
}

void DecodeTime(TDateTime value, int& hour, int& minute, int& second, int& millisecond) {
    int ms = detail::toTimeStamp(value).milliseconds;
    millisecond = ms % 1000;
    ms /= 1000;
    second = ms % 60;
    ms /= 60;
    minute = ms % 60;
    hour = ms / 60;
}

int YearOf(TDateTime value) {
    return dateOfDay(detail::toTimeStamp(value).days).year();
}

int MonthOf(TDateTime value) {
    return dateOfDay(detail::toTimeStamp(value).days).month();
}

int DayOf(TDateTime value) {
    return dateOfDay(detail::toTimeStamp(value).days).day();
}

int DaysInMonth(TDateTime value) {
    const QDate d = dateOfDay(detail::toTimeStamp(value).days);
    return DaysInAMonth(d.year(), d.month());
}

int DayOfWeek(TDateTime value) {
    return dateOfDay(detail::toTimeStamp(value).days).dayOfWeek() % 7 + 1;
}

int DayOfTheWeek(TDateTime value) {
    return dateOfDay(detail::toTimeStamp(value).days).dayOfWeek();
}

TDateTime IncMonth(TDateTime value, int months) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    const long long total = static_cast<long long>(year) * 12 + (month - 1) + months;
    const long long newYear = total >= 0 ? total / 12 : (total - 11) / 12;
    const int newMonth = static_cast<int>(total - newYear * 12) + 1;
    if (newYear < 1 || newYear > 9999)
        throw EConvertError(QStringLiteral("Argumento inválido para codificação de data"));
    const int y = static_cast<int>(newYear);
    const TDateTime date = EncodeDate(y, newMonth, std::min(day, DaysInAMonth(y, newMonth)));
    return detail::combine(date, std::fabs(TimeOf(value)));
}

TDateTime IncDay(TDateTime value, int days) {
    return value + days;
}

TDateTime DateOf(TDateTime value) {
    return std::trunc(value) + 0.0; // + 0.0 turns -0 into 0
}

TDateTime TimeOf(TDateTime value) {
    return value - std::trunc(value);
}

TDateTime StartOfTheDay(TDateTime value) {
    return DateOf(value);
}

TDateTime EndOfTheDay(TDateTime value) {
    return detail::combine(DateOf(value), EncodeTime(23, 59, 59, 999));
}

TDateTime StartOfTheMonth(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return EncodeDate(year, month, 1);
}

TDateTime EndOfTheMonth(TDateTime value) {
    int year = 0, month = 0, day = 0;
    DecodeDate(value, year, month, day);
    return EndOfTheDay(EncodeDate(year, month, DaysInAMonth(year, month)));
}

int DaysBetween(TDateTime a, TDateTime b) {
    // On the millisecond time line, where negative dates are in order too.
    auto msOf = [](TDateTime v) {
        const detail::TimeStamp t = detail::toTimeStamp(v);
        return t.days * MSecsPerDayInt + t.milliseconds;
    };
    const std::int64_t span = msOf(a) - msOf(b);
    return static_cast<int>((span < 0 ? -span : span) / MSecsPerDayInt);
}

QDate ToQDate(TDateTime value) {
    return dateOfDay(detail::toTimeStamp(value).days);
}

QDateTime ToQDateTime(TDateTime value) {
    const detail::TimeStamp t = detail::toTimeStamp(value);
    return QDateTime(dateOfDay(t.days), QTime::fromMSecsSinceStartOfDay(t.milliseconds));
}

TDateTime FromQDate(const QDate& date) {
    if (!date.isValid())
        return 0;
    return static_cast<double>(date.toJulianDay() - JulianDayOfDayZero);
}

TDateTime FromQDateTime(const QDateTime& dateTime) {
    if (!dateTime.isValid())
        return 0;
    const TDateTime time = dateTime.time().msecsSinceStartOfDay() / MSecsPerDay;
    return detail::combine(FromQDate(dateTime.date()), time);
}

} // namespace rtl
