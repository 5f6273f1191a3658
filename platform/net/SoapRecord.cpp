/*
 * Converts decimals and date-times to and from their XML Schema text. A decimal is checked or
 * rounded once, when it is made, and then stays text. Both date-time readers go through
 * parseDateTime() and differ only in whether the offset is restored. Bad decimals throw, while bad
 * date-times come back invalid for the caller to test.
 */
#include "platform/net/SoapRecord.h"

#include "platform/net/NetError.h"
#include "platform/rtl/CNumber.h"

#include <QRegularExpression>

#include <charconv>
#include <cmath>

namespace net {

SoapDecimal SoapDecimal::fromText(const QString& text)
{
    // Accepts "5.", ".5" and "+3"; rejects an empty text, "1e3" and "1,5".
    static const QRegularExpression form(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString t = text.trimmed();
    if (!form.match(t).hasMatch())
        throw Error(QStringLiteral("'%1' não é um valor decimal válido").arg(text));
    SoapDecimal d;
    d.m_text = t;
    return d;
}

SoapDecimal SoapDecimal::fromDouble(double value)
{
    if (!std::isfinite(value))
        throw Error(QStringLiteral("Valor decimal inválido"));
    // Read at 15 significant digits first, so 0.1 + 0.2 writes "0.3".
    char rounded[40];
    const int length = rtl::PrintCNumber(rounded, sizeof rounded, 'g', 15, value);
    double r = 0;
    rtl::ReadCNumber(rounded, rounded + length, r);
    char out[400];
    // The test for zero turns -0.0 into 0.0, which would otherwise be written "-0".
    const auto [end, ec] = std::to_chars(out, out + sizeof out, r == 0 ? 0.0 : r, std::chars_format::fixed);
    if (ec != std::errc())
        throw Error(QStringLiteral("Valor decimal inválido"));
    SoapDecimal d;
    d.m_text = QString::fromLatin1(out, end - out);
    return d;
}

double SoapDecimal::toDouble() const
{
    return m_text.toDouble();
}

QString soapDateTimeText(const QDateTime& value)
{
    const QString base = value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    const int offset = value.offsetFromUtc();
    if (value.timeSpec() == Qt::UTC || offset == 0)
        return base + u'Z';
    // An offset of -10800 seconds gives 180 minutes and so "-03:00"; the sign is added separately.
    const int minutes = std::abs(offset) / 60;
    return base + (offset < 0 ? u'-' : u'+') +
           QStringLiteral("%1:%2")
               .arg(minutes / 60, 2, 10, QLatin1Char('0'))
               .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

namespace {

// The instant (UTC) and the offset in seconds the text carries; invalid
// when the text is no xs:dateTime.
QDateTime parseDateTime(const QString& text, int& offset)
{
    static const QRegularExpression form(
        QStringLiteral("^(\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2})(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})?$"));
    offset = 0;
    const QRegularExpressionMatch m = form.match(text.trimmed());
    if (!m.hasMatch())
        return {};
    QDateTime base = QDateTime::fromString(m.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!base.isValid())
        return {};
    const QString fraction = m.captured(2);
    // Padded, then cut to three digits: ".5" becomes "500", ".1239" becomes "123" without
    // rounding.
    const int ms = fraction.isEmpty() ? 0 : QString(fraction.mid(1) + QStringLiteral("00")).left(3).toInt();
    const QString zone = m.captured(3);
    // "-03:00" gives (3 * 60 + 0) * 60 * -1 = -10800.
    if (!zone.isEmpty() && zone != u"Z")
        offset = (zone.mid(1, 2).toInt() * 60 + zone.mid(4, 2).toInt()) * 60 * (zone.at(0) == u'-' ? -1 : 1);
    QDateTime utc(base.date(), base.time().addMSecs(ms), Qt::UTC);
    // Local time is UTC plus offset, so it is subtracted: 14:30 at -03:00 becomes 17:30 UTC.
    return utc.addSecs(-offset);
}

} // namespace

QDateTime soapDateTimeFromText(const QString& text)
{
    int offset = 0;
    return parseDateTime(text, offset);
}

QDateTime soapDateTimeKeepingOffset(const QString& text)
{
    int offset = 0;
    const QDateTime utc = parseDateTime(text, offset);
    // "+00:00" also ends here and stays plain UTC.
    if (!utc.isValid() || offset == 0)
        return utc;
    return utc.toOffsetFromUtc(offset);
}

} // namespace net
