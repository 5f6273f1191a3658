#pragma once

#include <QString>

#include <optional>

// Oracle DATE values as the embedded database stores them: day numbers
// (days since 1899-12-30, the time of day as the fraction), with the format
// models of TO_CHAR/TO_DATE and the calendar functions.
namespace db::dialect {

struct CivilTime {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0;
};

// Day number of a calendar date and time, and back (to the nearest second);
// fromDayNumber throws db::DbError (ORA-01841) outside Oracle's DATE range.
double toDayNumber(const CivilTime& t);
CivilTime fromDayNumber(double days);
bool inDateRange(double days);
void checkDateRange(double days); // throws as fromDayNumber
int daysInMonth(int year, int month);

// True when a TO_CHAR mask is a date model rather than a number model.
bool isDateMask(const QString& mask);

// TO_CHAR(date, mask) with Brazilian Portuguese month and day names.
QString formatDate(double days, const QString& mask);

// TO_DATE(text, mask); on failure returns nothing and sets `error` to the
// Oracle message ("ORA-01843: not a valid month"). `now` supplies the year and
// month a mask leaves out, as Oracle takes them from the current date.
std::optional<double> parseDate(const QString& text, const QString& mask, const CivilTime& now,
                                QString* error);

double truncDate(double days, const QString& unit, bool* ok);
double roundDate(double days, const QString& unit, bool* ok);
double addMonths(double days, int months);
double lastDay(double days);
double monthsBetween(double a, double b);

// The local time now as a day number, to the second.
double nowDayNumber();
CivilTime nowCivil();

} // namespace db::dialect
