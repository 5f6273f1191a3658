#include "platform/report/ValueFormat.h"

#include <QStringList>

#include <cmath>

namespace report {

namespace {

const QDate kDayZero(1899, 12, 30);

// Splits "pos;neg;zero" at semicolons outside quotes.
QStringList maskSections(const QString& mask) {
    QStringList sections{QString()};
    QChar quote;
    for (QChar c : mask) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u';') {
            sections.append(QString());
            continue;
        }
        sections.last().append(c);
    }
    return sections;
}

// INTERIM: stands in for rtl::FormatFloat until the run-time library's own is
// on the branch; the integrator replaces this function's body with that call.
// Covers what report masks use: sections, 0/# placeholders, thousands
// grouping, literals (quoted or not) and halves away from zero; output with
// the Brazilian separators (1.234,56).
QString interimFormatFloat(const QString& mask, double value) {
    const QStringList sections = maskSections(mask);
    QString section = sections.value(0);
    bool negativeSection = false;
    if (value < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
        section = sections[1];
        negativeSection = true;
    }
    // Decimals first, to know whether the value is zero as printed.
    int decimals = 0, minDecimals = 0;
    int point = -1;
    for (int i = 0; i < section.size(); ++i) {
        if (section[i] == u'.' && point < 0)
            point = i;
        else if (point >= 0 && (section[i] == u'0' || section[i] == u'#')) {
            ++decimals;
            if (section[i] == u'0')
                minDecimals = decimals;
        }
    }
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(std::fabs(value) * scale * (1 + 1e-15)) / scale;
    if (rounded == 0 && sections.size() > 2 && !sections[2].isEmpty())
        return interimFormatFloat(sections[2], 0.0);
    QString digits = QString::number(rounded, 'f', decimals);
    QString intDigits = digits.section(u'.', 0, 0);
    QString fracDigits = digits.section(u'.', 1);
    while (fracDigits.size() > minDecimals && fracDigits.endsWith(u'0'))
        fracDigits.chop(1);
    const bool grouping = section.left(point < 0 ? section.size() : point).contains(u',');

    QString intMask = point < 0 ? section : section.left(point);
    int minInt = int(intMask.count(u'0'));
    if (intDigits == u"0" && minInt == 0)
        intDigits.clear();
    while (intDigits.size() < minInt)
        intDigits.prepend(u'0');
    if (grouping) {
        for (int i = int(intDigits.size()) - 3; i > 0; i -= 3)
            intDigits.insert(i, u'.');
    }
    // Literals before the first placeholder, digits, literals after; quoted
    // text and other characters are copied as they stand.
    QString prefix, suffix, fracOut;
    bool digitsPlaced = false;
    QChar quote;
    for (int i = 0; i < section.size(); ++i) {
        const QChar c = section[i];
        const bool afterPoint = point >= 0 && i > point;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (digitsPlaced ? suffix : prefix).append(c);
            continue;
        }
        if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'0' || c == u'#' || c == u',' || (c == u'.' && i == point)) {
            digitsPlaced = true;
            if (afterPoint && fracOut.size() < fracDigits.size())
                fracOut.append(fracDigits[fracOut.size()]);
        } else {
            (digitsPlaced ? suffix : prefix).append(c);
        }
    }
    QString number = intDigits;
    if (!fracOut.isEmpty())
        number += u',' + fracOut;
    const bool minus = value < 0 && rounded != 0 && !negativeSection;
    return (minus ? QStringLiteral("-") : QString()) + prefix + number + suffix;
}

// INTERIM as above, for rtl::FormatDateTime: d dd m mm yy yyyy h hh n nn s ss
// and literals; "mm" right after an hour means minutes, as in Delphi.
QString interimFormatDateTime(const QString& mask, double days) {
    const QDateTime dt = dateTimeFromDays(days);
    QString out;
    bool afterHour = false;
    for (int i = 0; i < mask.size();) {
        const QChar c = mask[i].toLower();
        int n = 1;
        while (i + n < mask.size() && mask[i + n].toLower() == c)
            ++n;
        auto pad = [&](int v, int width) { return QString::number(v).rightJustified(width, u'0'); };
        if (c == u'd') {
            out += pad(dt.date().day(), n >= 2 ? 2 : 1);
        } else if (c == u'm' && afterHour) {
            out += pad(dt.time().minute(), n >= 2 ? 2 : 1);
            afterHour = false;
        } else if (c == u'm') {
            out += pad(dt.date().month(), n >= 2 ? 2 : 1);
        } else if (c == u'y') {
            out += n >= 4 ? pad(dt.date().year(), 4) : pad(dt.date().year() % 100, 2);
        } else if (c == u'h') {
            out += pad(dt.time().hour(), n >= 2 ? 2 : 1);
            afterHour = true;
        } else if (c == u'n') {
            out += pad(dt.time().minute(), n >= 2 ? 2 : 1);
        } else if (c == u's') {
            out += pad(dt.time().second(), n >= 2 ? 2 : 1);
        } else {
            out += mask.mid(i, n);
        }
        i += n;
    }
    return out;
}

QString defaultText(const rtl::Variant& value) {
    switch (value.type()) {
    case rtl::Variant::Type::Float:
        return QString::number(value.floatValue(), 'g', 15).replace(u'.', u',');
    case rtl::Variant::Type::DateTime: {
        const double days = value.dateTimeValue();
        const bool hasTime = days != std::floor(days);
        return interimFormatDateTime(
            hasTime ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : QStringLiteral("dd/mm/yyyy"), days);
    }
    default:
        return value.toString();
    }
}

} // namespace

QDateTime dateTimeFromDays(double days) {
    const double whole = std::trunc(days);
    const double fraction = std::fabs(days - whole);
    const auto ms = static_cast<qint64>(std::llround(fraction * 86400000.0));
    return QDateTime(kDayZero.addDays(static_cast<qint64>(whole)), QTime(0, 0)).addMSecs(ms);
}

double daysFromDateTime(const QDateTime& dateTime) {
    const double whole = static_cast<double>(kDayZero.daysTo(dateTime.date()));
    return whole + dateTime.time().msecsSinceStartOfDay() / 86400000.0;
}

QString formatValue(const rtl::Variant& value, const QString& mask) {
    if (value.isNull())
        return QString();
    if (mask.isEmpty())
        return defaultText(value);
    if (value.type() == rtl::Variant::Type::DateTime)
        return interimFormatDateTime(mask, value.dateTimeValue());
    if (value.isNumeric())
        return interimFormatFloat(mask, value.toFloat());
    return value.toString();
}

} // namespace report
