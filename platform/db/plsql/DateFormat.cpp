/*
 * Converts between text and dates held as a count of days, with the time of day as the fraction.
 * Both directions first compile the format model into elements, then walk these in order, writing
 * or reading one field at a time. An unknown model or unreadable text gives nullopt, while
 * formatting a day count outside Oracle's range raises ORA-01841. A model-free parser picks one of
 * two fixed models by the shape of the text.
 */
#include "platform/db/plsql/DateFormat.h"

#include "platform/db/plsql/Errors.h"

#include <QDateTime>
#include <QRegularExpression>

#include <cmath>
#include <vector>

namespace plsql {

namespace {

// Day 0 of the count; 1900-01-01 is therefore day 2.
const QDate kEpoch(1899, 12, 30);

struct Parts {
    int year = 0, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// Oracle's DATE runs from 4712 BC to the end of 9999.
void checkRange(double days) {
    static const double first = double(kEpoch.daysTo(QDate(-4712, 1, 1)));
    static const double end = double(kEpoch.daysTo(QDate(10000, 1, 1)));
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(days >= first && days < end)) {
        Raised r;
        r.code = 1841;
        r.text = QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
        throw r;
    }
}

Parts split(double days) {
    checkRange(days);
    // Rounding down, not towards zero, keeps the time positive before the epoch: -0.25 becomes day
    // -1 plus 0.75, which is 1899-12-29 18:00.
    double whole = std::floor(days);
    // Rounding to milliseconds first absorbs floating-point error; cutting straight to seconds
    // could show 11:59:59 for noon.
    auto ms = static_cast<qint64>(std::llround((days - whole) * 86400000.0));
    // A fraction just below 1 can round up to a full day, which has to become midnight of the next
    // day rather than hour 24.
    if (ms >= 86400000) {
        whole += 1;
        ms -= 86400000;
    }
    const QDate d = kEpoch.addDays(static_cast<qint64>(whole));
    const qint64 secs = ms / 1000;
    return {d.year(), d.month(), d.day(), int(secs / 3600), int(secs / 60 % 60), int(secs % 60)};
}

// The reverse of split: 1900-01-01 06:00:00 gives 2 + 21600 / 86400 = 2.25. Impossible dates such
// as 30 February give nullopt.
std::optional<double> join(const Parts& p) {
    const QDate d(p.year, p.month, p.day);
    if (!d.isValid() || p.hour > 23 || p.minute > 59 || p.second > 59)
        return std::nullopt;
    return double(kEpoch.daysTo(d)) + (p.hour * 3600 + p.minute * 60 + p.second) / 86400.0;
}

enum class Field { Year4, Year2, Month, Day, Hour24, Hour12, Minute, Second, FillMode, Literal };

struct Element {
    Field field;
    QString literal;
};

// Splits a format model into elements; nullopt for a model we do not know.
std::optional<std::vector<Element>> compile(const QString& format) {
    // The first name that fits wins, so longer names must stand before their own prefixes: YYYY
    // before YY, HH24 and HH12 before HH. With YY first, YYYY would be read as two short years.
    static const struct {
        const char* name;
        Field field;
    } models[] = {{"YYYY", Field::Year4},  {"RRRR", Field::Year4}, {"HH24", Field::Hour24},
                  {"HH12", Field::Hour12}, {"YY", Field::Year2},   {"RR", Field::Year2},
                  {"MM", Field::Month},    {"DD", Field::Day},     {"HH", Field::Hour12},
                  {"MI", Field::Minute},   {"SS", Field::Second},  {"FM", Field::FillMode}};
    std::vector<Element> out;
    const QString f = format.toUpper();
    int i = 0;
    while (i < f.size()) {
        bool matched = false;
        for (const auto& m : models) {
            const QLatin1String name(m.name);
            if (QStringView(f).mid(i).startsWith(name)) {
                out.push_back({m.field, {}});
                i += name.size();
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        const QChar c = f[i];
        // Letters and digits outside the table mean an unsupported element, so the whole model is
        // refused rather than copied out as text.
        if (c.isLetterOrNumber())
            return std::nullopt;
        if (c == u'"') {
            const int close = f.indexOf(u'"', i + 1);
            if (close < 0)
                return std::nullopt;
            // Taken from the original format, since the upper-cased copy would change the case of
            // the quoted text.
            out.push_back({Field::Literal, format.mid(i + 1, close - i - 1)});
            i = close + 1;
            continue;
        }
        out.push_back({Field::Literal, QString(c)});
        ++i;
    }
    return out;
}

} // namespace

QString defaultDateFormat() {
    return QStringLiteral("DD/MM/YYYY");
}

std::optional<QString> formatDate(double days, const QString& format) {
    const auto elements = compile(format);
    if (!elements)
        return std::nullopt;
    const Parts p = split(days);
    bool fill = true;
    QString out;
    // Reads the padding flag at each call, so FM affects only the fields after it: 5 March under
    // FMDD/MM gives 5/3, under DD/MM 05/03.
    auto num = [&](int v, int width) {
        out += fill ? QString::number(v).rightJustified(width, u'0') : QString::number(v);
    };
    for (const Element& e : *elements) {
        switch (e.field) {
        case Field::Year4:
            num(p.year, 4);
            break;
        case Field::Year2:
            num(p.year % 100, 2);
            break;
        case Field::Month:
            num(p.month, 2);
            break;
        case Field::Day:
            num(p.day, 2);
            break;
        case Field::Hour24:
            num(p.hour, 2);
            break;
        case Field::Hour12:
            // On the 12-hour clock hours 0 and 12 both show as 12, and 13 shows as 1.
            num(p.hour % 12 == 0 ? 12 : p.hour % 12, 2);
            break;
        case Field::Minute:
            num(p.minute, 2);
            break;
        case Field::Second:
            num(p.second, 2);
            break;
        case Field::FillMode:
            fill = !fill;
            break;
        case Field::Literal:
            out += e.literal;
            break;
        }
    }
    return out;
}

std::optional<double> parseDate(const QString& text, const QString& format) {
    const auto elements = compile(format);
    if (!elements)
        return std::nullopt;
    Parts p;
    // Fields the model or the text leaves out keep these defaults: the current year and month, day
    // 1, midnight. So 03/2024 under MM/YYYY is 1 March 2024.
    p.year = QDate::currentDate().year();
    p.month = QDate::currentDate().month();
    const QString t = text.trimmed();
    int i = 0;
    // Takes up to maxDigits digits and fails only when there is none, so 5/3/2024 is read as well
    // as 05/03/2024.
    auto readNumber = [&](int maxDigits, int& target) {
        int start = i;
        while (i < t.size() && i - start < maxDigits && t[i].isDigit())
            ++i;
        if (i == start)
            return false;
        target = t.mid(start, i - start).toInt();
        return true;
    };
    for (const Element& e : *elements) {
        bool ok = true;
        int twoDigit = 0;
        switch (e.field) {
        case Field::Year4:
            ok = readNumber(4, p.year);
            break;
        case Field::Year2:
            ok = readNumber(2, twoDigit);
            // 49 becomes 2049 and 50 becomes 1950.
            p.year = twoDigit < 50 ? 2000 + twoDigit : 1900 + twoDigit; // the RR rule
            break;
        case Field::Month:
            ok = readNumber(2, p.month);
            break;
        case Field::Day:
            ok = readNumber(2, p.day);
            break;
        case Field::Hour24:
        case Field::Hour12:
            ok = readNumber(2, p.hour);
            break;
        case Field::Minute:
            ok = readNumber(2, p.minute);
            break;
        case Field::Second:
            ok = readNumber(2, p.second);
            break;
        case Field::FillMode:
            break;
        case Field::Literal:
            // Oracle accepts any punctuation where the model has punctuation.
            if (i < t.size() && !t[i].isLetterOrNumber())
                ++i;
            break;
        }
        if (!ok)
            return std::nullopt;
        if (i >= t.size())
            break; // a shorter text leaves the remaining fields at their defaults
    }
    // Text left over after the last element makes the whole parse fail instead of being ignored.
    if (i < t.size())
        return std::nullopt;
    return join(p);
}

std::optional<double> parseDefaultDate(const QString& text) {
    static const QRegularExpression iso(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}([ T]\d{2}:\d{2}(:\d{2})?)?$)"));
    const QString t = text.trimmed();
    if (iso.match(t).hasMatch())
        return parseDate(t, QStringLiteral("YYYY-MM-DD HH24:MI:SS"));
    // Any other text is read day first; 05/03/2024 ends after the year and so means midnight on 5
    // March.
    return parseDate(t, QStringLiteral("DD/MM/YYYY HH24:MI:SS"));
}

double nowDays() {
    const QDateTime now = QDateTime::currentDateTime();
    const QTime t = now.time();
    // Local time with its milliseconds, so the value is finer than the whole seconds that parsing
    // yields and formatting shows.
    return double(kEpoch.daysTo(now.date())) + t.msecsSinceStartOfDay() / 86400000.0;
}

} // namespace plsql
