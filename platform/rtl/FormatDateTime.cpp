/*
 * Turns a TDateTime into text by walking a mask of specifier letters. The value is split once into
 * calendar and clock fields; a recursive walker then reads the mask run by run and appends to a
 * stack buffer, from which the result string is made at the end. Specifiers that stand for a whole
 * format, such as "c" or "t", re-enter the walker with a mask from the settings. The functions for
 * plain dates and times are calls with a fixed mask, so they follow the same rules.
 */
#include "platform/rtl/FormatDateTime.h"

#include "platform/rtl/FormatSettings.h"

#include <QDate>
#include <QVarLengthArray>

namespace rtl {

namespace {

struct Parts {
    int year, month, day, dayOfWeek; // dayOfWeek: Sunday = 1
    int hour, minute, second, millisecond;
};

Parts partsOf(TDateTime value)
{
    const detail::TimeStamp t = detail::toTimeStamp(value);
    Parts p{};
    const QDate date = ToQDate(value);
    date.getDate(&p.year, &p.month, &p.day);
    // Qt counts Monday as 1 and Sunday as 7, so Sunday gives 7 % 7 + 1 = 1 and Saturday 6 + 1 = 7.
    // The day name tables are indexed with this number minus one.
    p.dayOfWeek = date.dayOfWeek() % 7 + 1;
    // Peels the units off from the smallest up: 3661001 ms leaves 1 ms, then 3661 s leaves 1 s,
    // then 61 min leaves 1 min and 1 h.
    int ms = t.milliseconds;
    p.millisecond = ms % 1000;
    ms /= 1000;
    p.second = ms % 60;
    ms /= 60;
    p.minute = ms % 60;
    p.hour = ms / 60;
    return p;
}

// The text being formatted: on the stack, one QString made for the result
// (a file formats a date per cell).
class Output {
public:
    void append(QChar c) { m_chars.append(c.unicode()); }
    void append(QStringView text) { m_chars.append(text.utf16(), text.size()); }
    QString text() const
    {
        return QString(reinterpret_cast<const QChar*>(m_chars.constData()), m_chars.size());
    }

private:
    QVarLengthArray<char16_t, 64> m_chars;
};

// The digits, zeros in front up to `digits`.
void appendNumber(Output& out, int value, int digits)
{
    if (value < 0 || digits > 12) {
        out.append(QString::number(value).rightJustified(digits, u'0'));
        return;
    }
    // Filled from the right end, so no reversal is needed: 7 with two digits puts '7' at 15 and
    // '0' at 14, and the view starts at 14. An unsigned int has at most 10 digits and the padding
    // stops at 12, so 16 places are enough.
    char16_t buf[16];
    int n = 0;
    auto v = static_cast<unsigned>(value);
    do {
        buf[15 - n++] = char16_t(u'0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n < digits)
        buf[15 - n++] = u'0';
    out.append(QStringView(buf + 16 - n, n));
}

// Specifiers are ASCII letters; other characters keep Unicode's rules (some
// capitalise to an ASCII letter).
QChar upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80)
        return QChar(u >= u'a' && u <= u'z' ? char16_t(u - 0x20) : u);
    return c.toUpper();
}

bool startsWithNoCase(QStringView text, qsizetype at, QStringView prefix)
{
    return text.mid(at).startsWith(prefix, Qt::CaseInsensitive);
}

// Whether the hour at `from` is on a 12-hour clock: an am/pm marker follows
// before the next "a" or hour specifier, outside quotes.
bool twelveHourClockAhead(QStringView mask, qsizetype from)
{
    bool quoted = false;
    for (qsizetype i = from; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == u'\'' || c == u'"') {
            quoted = !quoted;
        } else if (!quoted && (c == u'a' || c == u'A')) {
            // The first unquoted "a" settles the answer, even when it starts no marker. In "hh:nn
            // am/pm" the scan passes ":nn " and finds the marker.
            return startsWithNoCase(mask, i, u"am/pm") || startsWithNoCase(mask, i, u"a/p") ||
                   startsWithNoCase(mask, i, u"ampm");
        } else if (!quoted && (c == u'h' || c == u'H')) {
            // A later hour specifier takes the marker for itself: in "hh - hh am/pm" only the
            // second hour is on the 12-hour clock.
            return false;
        }
    }
    return false;
}

// Each pass of the loop handles one run of equal characters at i and sets count to the number of
// mask characters it used. A nested call has its own lastToken, so an hour in the outer mask does
// not turn the months of a nested format into minutes.
void appendFormat(Output& out, QStringView mask, const Parts& p, int depth)
{
    if (depth > 2)
        return; // only reached through the settings' own formats
    QChar lastToken;
    qsizetype i = 0;
    while (i < mask.size()) {
        const QChar starter = mask[i];
        QChar token = upper(starter);
        if (token >= u'A' && token <= u'Z') {
            // Only letters update lastToken, so the ":" in "hh:mm" does not break the link between
            // hour and minutes. The token is then stored as N, so a second "mm" in "hh:mm mm" is
            // the month again.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        // Specifier letters repeat with the same case: "yyyy", "mm".
        qsizetype count = 1;
        // The comparison is with the character as written, not its upper case, so "mM" is two
        // separate one-letter specifiers.
        while (i + count < mask.size() && mask[i + count] == starter)
            ++count;
        switch (token.unicode()) {
        case u'Y':
            // A single "y" also gives two digits and "yyy" gives four: 2005 becomes "05" or
            // "2005".
            if (count <= 2)
                appendNumber(out, p.year % 100, 2);
            else
                appendNumber(out, p.year, 4);
            break;
        case u'M':
            if (count <= 2)
                appendNumber(out, p.month, static_cast<int>(count));
            else if (count == 3)
                out.append(settings::ShortMonthNames[p.month - 1]);
            else
                out.append(settings::LongMonthNames[p.month - 1]);
            break;
        case u'D':
            if (count <= 2)
                appendNumber(out, p.day, static_cast<int>(count));
            else if (count == 3)
                out.append(settings::ShortDayNames[p.dayOfWeek - 1]);
            else if (count == 4)
                out.append(settings::LongDayNames[p.dayOfWeek - 1]);
            else if (count == 5)
                appendFormat(out, settings::ShortDateFormat, p, depth + 1);
            else
                appendFormat(out, settings::LongDateFormat, p, depth + 1);
            break;
        case u'H': {
            const bool twelveHour = twelveHourClockAhead(mask, i + count);
            int hour = p.hour;
            if (twelveHour) {
                // Midnight and noon both leave 0 and show as 12, while 13 shows as 1.
                hour %= 12;
                if (hour == 0)
                    hour = 12;
            }
            appendNumber(out, hour, count == 1 ? 1 : 2);
            break;
        }
        case u'N':
            appendNumber(out, p.minute, count == 1 ? 1 : 2);
            break;
        case u'S':
            appendNumber(out, p.second, count == 1 ? 1 : 2);
            break;
        case u'Z':
            // One or two letters write the number unpadded, three or more pad it: 7 ms is "7" or
            // "007".
            appendNumber(out, p.millisecond, count <= 2 ? 1 : 3);
            break;
        case u'T':
            appendFormat(out, count == 1 ? settings::ShortTimeFormat : settings::LongTimeFormat, p,
                         depth + 1);
            break;
        case u'C':
            appendFormat(out, settings::ShortDateFormat, p, depth + 1);
            if (p.hour != 0 || p.minute != 0 || p.second != 0 || p.millisecond != 0) {
                out.append(u' ');
                appendFormat(out, settings::LongTimeFormat, p, depth + 1);
            }
            break;
        case u'A':
            // The run length counted above does not fit here, as a marker mixes letters. Each
            // branch sets the length it uses, and an "a" without a marker is copied alone.
            count = 1;
            if (startsWithNoCase(mask, i, u"am/pm")) {
                // The text is cut from the mask itself and so keeps its case: offset 3 in "AM/PM"
                // is "PM", in "am/pm" it is "pm". The "ampm" form below has fixed capitals
                // instead.
                out.append(mask.mid(i + (p.hour >= 12 ? 3 : 0), 2));
                count = 5;
            } else if (startsWithNoCase(mask, i, u"a/p")) {
                out.append(mask.mid(i + (p.hour >= 12 ? 2 : 0), 1));
                count = 3;
            } else if (startsWithNoCase(mask, i, u"ampm")) {
                out.append(p.hour >= 12 ? u"PM" : u"AM");
                count = 4;
            } else {
                out.append(starter);
            }
            break;
        case u'/':
            // Back to one, so that each character of a repeated separator is written: "//" gives
            // two.
            count = 1;
            out.append(settings::DateSeparator);
            break;
        case u':':
            count = 1;
            out.append(settings::TimeSeparator);
            break;
        case u'\'':
        case u'"': {
            const qsizetype close = mask.indexOf(starter, i + 1);
            // Without a closing quote the rest of the mask is literal. For "' de 'mmmm" at 0 the
            // closing quote is at 5, four characters are copied and six are skipped.
            const qsizetype end = close < 0 ? mask.size() : close;
            out.append(mask.mid(i + 1, end - i - 1));
            count = (close < 0 ? end : end + 1) - i;
            break;
        }
        default:
            count = 1;
            out.append(starter);
            break;
        }
        i += count;
    }
}

} // namespace

QString FormatDateTime(QStringView mask, TDateTime value)
{
    const Parts parts = partsOf(value);
    Output out;
    appendFormat(out, mask.isEmpty() ? QStringView(u"c") : mask, parts, 0);
    return out.text();
}

QString DateToStr(TDateTime value)
{
    return FormatDateTime(settings::ShortDateFormat, value);
}

QString TimeToStr(TDateTime value)
{
    return FormatDateTime(settings::LongTimeFormat, value);
}

// Goes through "c" rather than a fixed date and time mask, because only that specifier drops the
// time at midnight.
QString DateTimeToStr(TDateTime value)
{
    return FormatDateTime(u"c", value);
}

} // namespace rtl
