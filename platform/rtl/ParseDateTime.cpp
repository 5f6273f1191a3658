/*
 * Reads dates and times from text in the day/month/year order of the settings. A scanner moves a
 * position over the text, and the date and time readers share it, so a time continues where the
 * date stopped. The Try functions also require that the whole text was used and set their result
 * only on success. The throwing and defaulting functions are built on them.
 */
#include "platform/rtl/ParseDateTime.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/ConvertError.h"
#include "platform/rtl/FormatSettings.h"

#include <QString>

namespace rtl {

namespace {

// Delphi's date and time scanner: blanks may stand before every number and
// separator; a number takes digits while it is below 1000.
class Scanner {
public:
    explicit Scanner(QStringView text)
        : m_text(text) {}

    void blanks() {
        while (m_pos < m_text.size() && m_text[m_pos] == u' ')
            ++m_pos;
    }

    // Reading stops once the value reaches 1000, so "20245" gives 2024 and leaves the "5" for the
    // caller to trip over. The length counts leading zeros, which is how "0024" differs from "24"
    // as a year. On failure neither output is set.
    bool number(int& value, int& length) {
        blanks();
        qsizetype i = m_pos;
        int n = 0;
        while (i < m_text.size() && n < 1000 && m_text[i] >= u'0' && m_text[i] <= u'9')
            n = n * 10 + (m_text[i++].unicode() - u'0');
        if (i == m_pos)
            return false;
        length = static_cast<int>(i - m_pos);
        value = n;
        m_pos = i;
        return true;
    }

    bool character(QChar c) {
        blanks();
        if (m_pos < m_text.size() && m_text[m_pos] == c) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool word(QStringView w) {
        blanks();
        if (!m_text.mid(m_pos).startsWith(w, Qt::CaseInsensitive))
            return false;
        m_pos += w.size();
        return true;
    }

    bool atEnd() const { return m_pos >= m_text.size(); }

private:
    QStringView m_text;
    qsizetype m_pos = 0;
};

bool scanDate(Scanner& s, TDateTime& value) {
    int first = 0, second = 0, third = 0;
    // The preset length of 4 keeps a year taken from the clock out of the two-digit rule below.
    int length = 0, yearLength = 4;
    if (!(s.number(first, length) && s.character(settings::DateSeparator) && s.number(second, length)))
        return false;
    // The clock is read only when the text leaves the year to it: reading the
    // local time checks the time-zone file, and a file of dates reads many.
    int year = 0;
    if (s.character(settings::DateSeparator)) {
        if (!s.number(third, yearLength))
            return false;
        year = third;
    } else {
        year = YearOf(Now());
    }
    if (yearLength <= 2) {
        // In 2025 the base is 1975 and its century 1900: "80" gives 1980, which stays, while "24"
        // gives 1924, which is before 1975 and moves to 2024.
        const int centuryBase = YearOf(Now()) - settings::TwoDigitYearCenturyWindow;
        year += centuryBase / 100 * 100;
        if (year < centuryBase)
            year += 100;
    }
    // Trailing blanks are used up here so that the caller's end test accepts them.
    s.blanks();
    return TryEncodeDate(year, second, first, value);
}

bool scanTime(Scanner& s, TDateTime& value) {
    // Stays -1 while no AM or PM has been read; a marker after the time is looked for only if none
    // stood before it.
    int baseHour = -1;
    if (s.word(u"AM"))
        baseHour = 0;
    else if (s.word(u"PM"))
        baseHour = 12;
    int hour = 0, minute = 0, second = 0, millisecond = 0, length = 0;
    if (!s.number(hour, length))
        return false;
    if (s.character(settings::TimeSeparator)) {
        if (!s.number(minute, length))
            return false;
        if (s.character(settings::TimeSeparator)) {
            if (!s.number(second, length))
                return false;
            // The number is taken as a count of milliseconds, not as a fraction: ",5" is 5 ms. A
            // comma with no number after it fails.
            if (s.character(settings::DecimalSeparator) && !s.number(millisecond, length))
                return false;
        }
    }
    if (baseHour < 0) {
        if (s.word(u"AM"))
            baseHour = 0;
        else if (s.word(u"PM"))
            baseHour = 12;
    }
    if (baseHour >= 0) {
        // With a marker the hour must be 1 to 12. The remainder turns 12 into 0 before the base is
        // added: 12 AM is 0, 12 PM is 12 and 1 PM is 13.
        if (hour == 0 || hour > 12)
            return false;
        hour = hour % 12 + baseHour;
    }
    s.blanks();
    return TryEncodeTime(hour, minute, second, millisecond, value);
}

QString quoted(QStringView text) {
    return u"'" + text.toString() + u"'";
}

} // namespace

bool TryStrToDate(QStringView text, TDateTime& value) {
    Scanner s(text);
    // Scanned into a local, so the caller's value is untouched when the text fails.
    TDateTime date = 0;
    if (!scanDate(s, date) || !s.atEnd())
        return false;
    value = date;
    return true;
}

TDateTime StrToDate(QStringView text) {
    TDateTime value = 0;
    if (!TryStrToDate(text, value))
        throw EConvertError(quoted(text) + u" não é uma data válida");
    return value;
}

TDateTime StrToDateDef(QStringView text, TDateTime defaultValue) {
    TDateTime value = 0;
    return TryStrToDate(text, value) ? value : defaultValue;
}

bool TryStrToTime(QStringView text, TDateTime& value) {
    Scanner s(text);
    TDateTime time = 0;
    if (!scanTime(s, time) || !s.atEnd())
        return false;
    value = time;
    return true;
}

TDateTime StrToTime(QStringView text) {
    TDateTime value = 0;
    if (!TryStrToTime(text, value))
        throw EConvertError(quoted(text) + u" não é uma hora válida");
    return value;
}

bool TryStrToDateTime(QStringView text, TDateTime& value) {
    Scanner s(text);
    TDateTime date = 0, time = 0;
    // A date that ends the text leaves the time at 0, which is midnight; otherwise a valid time
    // must use up the rest.
    if (scanDate(s, date) && (s.atEnd() || (scanTime(s, time) && s.atEnd()))) {
        value = detail::combine(date, time);
        return true;
    }
    // Starts over from the beginning of the text: "12:30" fails as a date at the ":" and is read
    // here as a time alone.
    return TryStrToTime(text, value);
}

TDateTime StrToDateTime(QStringView text) {
    TDateTime value = 0;
    if (!TryStrToDateTime(text, value))
        throw EConvertError(quoted(text) + u" não é uma data e hora válida");
    return value;
}

} // namespace rtl
