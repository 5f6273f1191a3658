/*
 * Does Oracle-style date work on day numbers, doubles whose whole part counts days and whose
 * fraction is the time of day. Most operations unpack the number into calendar fields, change
 * those and pack them again. Unpacking checks the range and throws DbError outside it; packing
 * checks nothing. Formatting and parsing walk a mask from left to right, while parsing reports bad
 * text through its result and not by throwing.
 */
#include "platform/db/dialect/OraDate.h"

#include "platform/db/DbError.h"

#include <QDateTime>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace db::dialect {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is taken to start in March, so a leap day falls at its end; January and February
    // belong to the year before.
    y -= m <= 2;
    // Rounds down for negative years too, so the year within the 400-year era stays between 0 and
    // 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Counts days from 1 March. The -3 wraps in unsigned arithmetic and still gives the right
    // month: March is 0 and February 11.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01 this is 4 * 146097 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of daysFromCivil, with the same March-based year: day 0 gives month index 10, so
// January, and the year goes up by one again.
void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2));
}

// It puts day 0 at 1899-12-30, a Saturday.
constexpr std::int64_t kEpochOffset = 25569; // 1970-01-01 as a day number

// Upper case is the form caseLike() starts from. The texts are UTF-8 and must be decoded before
// being measured or padded, since Ç takes two bytes.
const char* const kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                               "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};
const char* const kMonthsShort[] = {"JAN", "FEV", "MAR", "ABR", "MAI", "JUN",
                                    "JUL", "AGO", "SET", "OUT", "NOV", "DEZ"};
// Starts on Sunday to match weekDay().
const char* const kDays[] = {"DOMINGO",      "SEGUNDA-FEIRA", "TERÇA-FEIRA", "QUARTA-FEIRA",
                             "QUINTA-FEIRA", "SEXTA-FEIRA",   "SÁBADO"};
const char* const kDaysShort[] = {"DOM", "SEG", "TER", "QUA", "QUI", "SEX", "SÁB"};

// Day of the week, 0 = Sunday.
int weekDay(double days) {
    const auto n = static_cast<std::int64_t>(std::floor(days));
    // The second modulo keeps days before 1899-12-31 in range: day -1 gives -2, then 5, a Friday.
    return static_cast<int>(((n - 1) % 7 + 7) % 7); // 1899-12-31 was a Sunday
}

// A name element takes the case of the mask: "MON" upper, "Mon" capitalised, "mon" lower.
QString caseLike(const QString& name, QStringView maskElement) {
    // Receives the rest of the mask, not just the element, but looks only at its first two
    // characters. It must not be empty.
    if (maskElement.size() > 1 && maskElement[0].isUpper() && maskElement[1].isUpper())
        return name;
    if (maskElement[0].isUpper())
        return name.left(1) + name.mid(1).toLower();
    return name.toLower();
}

QString pad(int value, int width, bool fm) {
    return fm ? QString::number(value) : QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The mask must already be upper-cased, as the elements are written in capitals.
bool startsWith(QStringView upper, int pos, const char* element) {
    return upper.mid(pos).startsWith(QLatin1String(element));
}

} // namespace

// The time becomes a fraction of 86400 seconds, so noon on 1970-01-01 is 25569.5.
double toDayNumber(const CivilTime& t) {
    const std::int64_t d =
        daysFromCivil(t.year, static_cast<unsigned>(t.month), static_cast<unsigned>(t.day));
    return static_cast<double>(d + kEpochOffset) + (t.hour * 3600 + t.minute * 60 + t.second) / 86400.0;
}

namespace {

// Oracle's DATE runs from 4712 BC to the end of 9999.
const double kFirstDay = toDayNumber({-4712, 1, 1});
// The end is exclusive, so the last second of 9999-12-31 still fits.
const double kEndDay = toDayNumber({10000, 1, 1});

} // namespace

bool inDateRange(double days) {
    return days >= kFirstDay && days < kEndDay; // also refuses NaN
}

void checkDateRange(double days) {
    if (!inDateRange(days))
        throw DbError(1841, QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, "
                                           "and not be 0"));
}

CivilTime fromDayNumber(double days) {
    // Must come before the casts below, which are undefined for NaN or huge values.
    checkDateRange(days);
    // Rounds down also for negative numbers: -0.25 is 18:00 on day -1.
    double whole = std::floor(days);
    // Rounds to the nearest second because fractions such as a third of a day are inexact; cutting
    // off could give 07:59:59 for 08:00. Rounding can reach 86400, which is carried into the next
    // day.
    auto seconds = static_cast<std::int64_t>(std::llround((days - whole) * 86400.0));
    if (seconds >= 86400) {
        whole += 1;
        seconds -= 86400;
    }
    CivilTime t;
    civilFromDays(static_cast<std::int64_t>(whole) - kEpochOffset, t.year, t.month, t.day);
    t.hour = static_cast<int>(seconds / 3600);
    t.minute = static_cast<int>(seconds / 60 % 60);
    t.second = static_cast<int>(seconds % 60);
    return t;
}

// The month must be 1 to 12, as it indexes the table directly.
int daysInMonth(int year, int month) {
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

// Tells a date mask from a number mask. A character outside the number set decides at once, such
// as the "/" of "DD/MM"; otherwise the absence of 9 and 0 does. So "MM" is a date mask and
// "999G990D00" is not.
bool isDateMask(const QString& mask) {
    bool digit = false;
    for (QChar c : mask) {
        const char16_t u = c.toUpper().unicode();
        if (u == u'9' || u == u'0')
            digit = true;
        else if (!QStringView(u"GDFMSLVXBEPR$,. ").contains(QChar(u)))
            return true;
    }
    return !digit;
}

QString formatDate(double days, const QString& mask) {
    const CivilTime t = fromDayNumber(days);
    const QString upper = mask.toUpper();
    QString out;
    bool fm = false;
    int i = 0;
    const int n = static_cast<int>(mask.size());
    while (i < n) {
        // Moves i only on a match, so in the chain below longer elements must be tried before
        // their prefixes: MONTH before MON, DDD before DD before D, HH24 before HH, SSSSS before
        // SS.
        auto take = [&](const char* element) {
            if (!startsWith(upper, i, element))
                return false;
            i += static_cast<int>(std::strlen(element));
            return true;
        };
        // Taken before any match moves i, because the case is read from the element's first
        // letters.
        const QStringView here = QStringView(mask).mid(i);
        if (mask[i] == u'"') {
            const auto end = mask.indexOf(u'"', i + 1);
            // An unclosed quote takes the rest of the mask.
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : static_cast<int>(end) + 1;
        } else if (take("FM")) {
            // A switch: a second FM brings the padding back.
            fm = !fm;
        } else if (take("YYYY") || take("RRRR")) {
            out += pad(t.year, 4, fm);
        } else if (take("YY") || take("RR")) {
            out += pad(t.year % 100, 2, fm);
        } else if (take("MONTH")) {
            QString name = QString::fromUtf8(kMonths[t.month - 1]);
            // Nine is the length of FEVEREIRO, the longest month; day names are padded to the 13
            // of SEGUNDA-FEIRA.
            if (!fm)
                name = name.leftJustified(9);
            out += caseLike(name, here);
        } else if (take("MON")) {
            out += caseLike(QString::fromUtf8(kMonthsShort[t.month - 1]), here);
        } else if (take("MM")) {
            out += pad(t.month, 2, fm);
        } else if (take("DDD")) {
            // 1 February is 31 days after 1 January, so it gives 32.
            const int yday = static_cast<int>(std::floor(days) - toDayNumber({t.year, 1, 1})) + 1;
            out += pad(yday, 3, fm);
        } else if (take("DD")) {
            out += pad(t.day, 2, fm);
        } else if (take("DAY")) {
            QString name = QString::fromUtf8(kDays[weekDay(days)]);
            if (!fm)
                name = name.leftJustified(13);
            out += caseLike(name, here);
        } else if (take("DY")) {
            out += caseLike(QString::fromUtf8(kDaysShort[weekDay(days)]), here);
        } else if (take("D")) {
            out += QString::number(weekDay(days) + 1);
        } else if (take("HH24")) {
            out += pad(t.hour, 2, fm);
        } else if (take("HH12") || take("HH")) {
            // Midnight and noon are both 12, and 13 becomes 1.
            const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
            out += pad(h, 2, fm);
        } else if (take("MI")) {
            out += pad(t.minute, 2, fm);
        } else if (take("SSSSS")) {
            out += pad(t.hour * 3600 + t.minute * 60 + t.second, 5, fm);
        } else if (take("SS")) {
            out += pad(t.second, 2, fm);
        } else if (take("AM") || take("PM")) {
            // Either spelling in the mask writes the half of the day that applies.
            out += caseLike(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"), here);
        } else if (take("Q")) {
            out += QString::number((t.month - 1) / 3 + 1);
        } else {
            // Whatever is no known element is copied as it stands, letters included.
            out += mask[i];
            ++i;
        }
    }
    return out;
}

std::optional<double> parseDate(const QString& text, const QString& mask, const CivilTime& now,
                                QString* error) {
    const QString upper = mask.toUpper();
    // Fields the text does not give keep these values, so "10:30" read as HH24:MI falls on the
    // first of the current month.
    CivilTime t{now.year, now.month, 1, 0, 0, 0};
    bool pm = false, twelve = false;
    int pos = 0;
    const int len = static_cast<int>(text.size());
    auto fail = [&](const char* message) -> std::optional<double> {
        if (error)
            *error = QString::fromUtf8(message);
        return std::nullopt;
    };
    // The digit limit lets packed text split correctly: "20240315" under YYYYMMDD gives 2024, 3
    // and 15. Returns false if no digit is found.
    auto readNumber = [&](int maxDigits, int& value) {
        while (pos < len && text[pos].isSpace())
            ++pos;
        int start = pos;
        value = 0;
        while (pos < len && pos - start < maxDigits && text[pos].isDigit())
            value = value * 10 + text[pos++].digitValue();
        return pos > start;
    };
    int i = 0;
    const int n = static_cast<int>(mask.size());
    while (i < n) {
        auto take = [&](const char* element) {
            if (!startsWith(upper, i, element))
                return false;
            i += static_cast<int>(std::strlen(element));
            return true;
        };
        // Oracle accepts a text that stops before the mask does.
        while (pos < len && text[pos].isSpace())
            ++pos;
        if (pos >= len)
            break;
        int v = 0;
        if (take("FM") || take("FX")) {
            continue;
        } else if (take("YYYY") || take("RRRR")) {
            const int start = pos;
            if (!readNumber(4, v))
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            // take() has already moved i, so upper[i - 1] is the element's last letter. For RRRR,
            // one or two digits get a century, 24 giving 2024 and 75 giving 1975; for YYYY they
            // stand as written.
            t.year = pos - start <= 2 && upper[i - 1] == u'R' ? (v < 50 ? 2000 + v : 1900 + v) : v;
        } else if (take("RR")) {
            if (!readNumber(2, v))
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            t.year = v < 50 ? 2000 + v : 1900 + v;
        } else if (take("YY")) {
            if (!readNumber(2, v))
                return fail("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
            // YY stays in the current century, unlike RR: during the 2000s, 99 means 2099.
            t.year = now.year / 100 * 100 + v;
        } else if (take("MONTH") || take("MON")) {
            const QString word = text.mid(pos).toUpper();
            int found = 0;
            for (int m = 0; m < 12 && !found; ++m) {
                // The full name is tried first; matching MAR in "MARÇO" would leave "ÇO" unread.
                // Both forms are accepted for either mask element.
                for (const char* name : {kMonths[m], kMonthsShort[m]}) {
                    const QString candidate = QString::fromUtf8(name);
                    if (word.startsWith(candidate)) {
                        found = m + 1;
                        pos += static_cast<int>(candidate.size());
                        break;
                    }
                }
            }
            if (!found)
                return fail("ORA-01843: not a valid month");
            t.month = found;
        } else if (take("MM")) {
            if (!readNumber(2, v) || v < 1 || v > 12)
                return fail("ORA-01843: not a valid month");
            t.month = v;
        } else if (take("DD")) {
            // Only a rough limit, as the month and year may come later in the mask; the exact
            // check follows the loop.
            if (!readNumber(2, v) || v < 1 || v > 31)
                return fail("ORA-01847: day of month must be between 1 and last day of month");
            t.day = v;
        } else if (take("HH24")) {
            if (!readNumber(2, v) || v > 23)
                return fail("ORA-01850: hour must be between 0 and 23");
            t.hour = v;
        } else if (take("HH12") || take("HH")) {
            if (!readNumber(2, v) || v < 1 || v > 12)
                return fail("ORA-01849: hour must be between 1 and 12");
            t.hour = v;
            twelve = true;
        } else if (take("MI")) {
            if (!readNumber(2, v) || v > 59)
                return fail("ORA-01851: minutes must be between 0 and 59");
            t.minute = v;
        } else if (take("SS")) {
            if (!readNumber(2, v) || v > 59)
                return fail("ORA-01852: seconds must be between 0 and 59");
            t.second = v;
        } else if (take("AM") || take("PM")) {
            pm = text.mid(pos, 2).toUpper() == u"PM";
            pos += 2;
        } else if (mask[i] == u'"') {
            const auto end = mask.indexOf(u'"', i + 1);
            const int litLen = static_cast<int>((end < 0 ? n : end) - i - 1);
            pos += litLen;
            i = end < 0 ? n : static_cast<int>(end) + 1;
        } else if (mask[i].isLetterOrNumber()) {
            // Elements that only formatDate() knows, such as DAY or Q, end here.
            return fail("ORA-01821: date format not recognized");
        } else {
            // Any punctuation of the text stands for the mask's punctuation.
            if (!text[pos].isLetterOrNumber())
                ++pos;
            // The mask moves on even if the text has a letter or digit here, so "20240315" also
            // reads under "YYYY-MM-DD".
            ++i;
        }
    }
    while (pos < len && text[pos].isSpace())
        ++pos;
    if (pos < len)
        return fail("ORA-01830: date format picture ends before converting entire input string");
    // Waits until the loop ends because the AM or PM mark may stand on either side of the hour. 12
    // AM gives 0, 12 PM gives 12 and 1 PM gives 13; without a 12-hour element the mark changes
    // nothing.
    if (twelve)
        t.hour = t.hour % 12 + (pm ? 12 : 0);
    // Year and month are final only now, so 29 February 2023 is refused here.
    if (t.day > daysInMonth(t.year, t.month))
        return fail("ORA-01839: date not valid for month specified");
    return toDayNumber(t);
}

double truncDate(double days, const QString& unit, bool* ok) {
    const QString u = unit.trimmed().toUpper();
    // Unpacked for every unit, so a number out of range throws even when only the day is wanted.
    CivilTime t = fromDayNumber(days);
    *ok = true;
    if (u.isEmpty() || u == u"DD" || u == u"DDD" || u == u"J")
        return std::floor(days);
    if (u == u"MM" || u == u"MON" || u == u"MONTH" || u == u"RM")
        return toDayNumber({t.year, t.month, 1});
    if (u == u"YYYY" || u == u"YEAR" || u == u"YY" || u == u"RRRR" || u == u"RR" || u == u"Y")
        return toDayNumber({t.year, 1, 1});
    // August gives 7 / 3 * 3 + 1 = 7, the first month of its quarter.
    if (u == u"Q")
        return toDayNumber({t.year, (t.month - 1) / 3 * 3 + 1, 1});
    // Weeks start on Sunday: a Wednesday goes back three days.
    if (u == u"D" || u == u"DY" || u == u"DAY")
        return std::floor(days) - weekDay(days);
    if (u == u"HH" || u == u"HH24" || u == u"HH12")
        return toDayNumber({t.year, t.month, t.day, t.hour});
    if (u == u"MI")
        return toDayNumber({t.year, t.month, t.day, t.hour, t.minute});
    *ok = false;
    // An unknown unit is reported through ok, which must not be null, and the date comes back
    // unchanged.
    return days;
}

double roundDate(double days, const QString& unit, bool* ok) {
    const QString u = unit.trimmed().toUpper();
    const CivilTime t = fromDayNumber(days);
    *ok = true;
    // From noon on, the result is the next day.
    if (u.isEmpty() || u == u"DD" || u == u"DDD" || u == u"J")
        return std::floor(days + 0.5);
    if (u == u"MM" || u == u"MON" || u == u"MONTH") {
        const double first = toDayNumber({t.year, t.month, 1});
        // The 16th goes up whatever the month's length: 16 February gives 1 March and 15 February
        // gives 1 February.
        return t.day >= 16 ? addMonths(first, 1) : first;
    }
    if (u == u"YYYY" || u == u"YEAR" || u == u"YY" || u == u"RRRR") {
        const double first = toDayNumber({t.year, 1, 1});
        return t.month >= 7 ? addMonths(first, 12) : first;
    }
    return truncDate(days, unit, ok);
}

double addMonths(double days, int months) {
    const CivilTime t = fromDayNumber(days);
    const double timeOfDay = days - std::floor(days);
    // Months counted from year 0, so carrying into other years is one division: November 2023 plus
    // 3 is 24289, which gives year 2024 and month 2.
    const std::int64_t index = std::int64_t(t.year) * 12 + (t.month - 1) + months;
    // Rounds down for negative counts, so index -1 is month 12 of year -1.
    const std::int64_t target = index >= 0 ? index / 12 : (index - 11) / 12;
    const int month = static_cast<int>(index - target * 12 + 1);
    // Tested before the year is narrowed to int. The huge values only serve to make
    // checkDateRange() throw its usual error.
    if (target < -4712 || target > 9999)
        checkDateRange(target < 0 ? -1e300 : 1e300);
    const int year = static_cast<int>(target);
    // Oracle: the last day of a month goes to the last day of the target month.
    const int last = daysInMonth(year, month);
    // So 31 January plus one month is the end of February, and 28 February 2023 plus one month is
    // 31 March.
    const int day = (t.day == daysInMonth(t.year, t.month) || t.day > last) ? last : t.day;
    return toDayNumber({year, month, day}) + timeOfDay;
}

double lastDay(double days) {
    const CivilTime t = fromDayNumber(days);
    // The time of day is kept.
    return toDayNumber({t.year, t.month, daysInMonth(t.year, t.month)}) + (days - std::floor(days));
}

double monthsBetween(double a, double b) {
    const CivilTime x = fromDayNumber(a), y = fromDayNumber(b);
    const double whole = (x.year - y.year) * 12.0 + (x.month - y.month);
    // Two month ends are whole months apart, with the times ignored: 31 March against 28 February
    // 2023 is exactly 1.
    const bool bothLast = x.day == daysInMonth(x.year, x.month) && y.day == daysInMonth(y.year, y.month);
    if (x.day == y.day || bothLast)
        return whole;
    const double secondsA = x.day * 86400.0 + x.hour * 3600 + x.minute * 60 + x.second;
    const double secondsB = y.day * 86400.0 + y.hour * 3600 + y.minute * 60 + y.second;
    // The remainder counts in months of 31 days, whatever the real length: 16 March against 1
    // February is 1 + 15/31. It is negative when a stands earlier in its month than b.
    return whole + (secondsA - secondsB) / (31.0 * 86400.0);
}

CivilTime nowCivil() {
    // Local time, read once, so date and time agree even around midnight. Milliseconds are
    // dropped.
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()};
}

double nowDayNumber() {
    return toDayNumber(nowCivil());
}

} // namespace db::dialect
