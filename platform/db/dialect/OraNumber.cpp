#include "platform/db/dialect/OraNumber.h"

#include "platform/rtl/Rounding.h"

#include <cmath>
#include <cstdio>

namespace db::dialect {

namespace {

double tenTo(int n)
{
    return std::pow(10.0, n);
}

// Fixed-point digits of |value| at `decimals` places, rounded half away from zero.
QString fixedDigits(double value, int decimals)
{
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(rtl::RoundHalfAwayFromZero(value, decimals)));
    return QString::fromLatin1(buf);
}

} // namespace

QString formatNumber(double value, const QString& mask)
{
    return NumberMask(mask).format(value);
}

NumberMask::NumberMask(const QString& maskIn)
{
    mask = maskIn.toUpper();
    if (mask.startsWith(u"FM")) {
        fm = true;
        mask.remove(0, 2);
    }
    if (mask.startsWith(u'S')) {
        leadingSign = true;
        mask.remove(0, 1);
    } else if (mask.endsWith(u'S')) {
        trailingSign = true;
        mask.chop(1);
    } else if (mask.endsWith(u"MI")) {
        minusSuffix = true;
        mask.chop(2);
    }
    if (mask.contains(u'$')) {
        dollar = true;
        mask.remove(u'$');
    }
    point = mask.indexOf(u'D');
    if (point < 0)
        point = mask.indexOf(u'.');
    intMask = point < 0 ? mask : mask.left(point);
    fracMask = point < 0 ? QString() : mask.mid(point + 1);
    decimals = static_cast<int>(fracMask.count(u'9') + fracMask.count(u'0'));
    slots = static_cast<int>(intMask.count(u'9') + intMask.count(u'0'));
    firstZero = intMask.indexOf(u'0');
}

QString NumberMask::format(double value) const
{
    const QString digits = fixedDigits(value, decimals);
    const auto dot = digits.indexOf(u'.');
    QString intDigits = dot < 0 ? digits : digits.left(dot);
    QString fracDigits = dot < 0 ? QString() : digits.mid(dot + 1);
    const bool negative = value < 0 && (intDigits.count(u'0') != intDigits.size() ||
                                        fracDigits.count(u'0') != fracDigits.size());
    if (intDigits == u"0" && (point >= 0 || !intMask.contains(u'0')))
        intDigits.clear(); // Oracle drops the zero before the decimal point
    if (intDigits.isEmpty() && point < 0)
        intDigits = QStringLiteral("0");

    if (intDigits.size() > slots) {
        return QString(mask.size() + 1 + (dollar ? 1 : 0), u'#');
    }
    // Fill the integer part from the right.
    QString intText;
    qsizetype next = intDigits.size() - 1;
    for (qsizetype k = intMask.size() - 1; k >= 0; --k) {
        const QChar m = intMask[k];
        const bool zeroFill = firstZero >= 0 && k >= firstZero;
        if (m == u'9' || m == u'0') {
            if (next >= 0)
                intText.prepend(intDigits[next--]);
            else if (zeroFill)
                intText.prepend(u'0');
            else
                intText.prepend(u' ');
        } else if (m == u'G' || m == u',') {
            const bool digitLeft = next >= 0 || (firstZero >= 0 && k > firstZero);
            intText.prepend(digitLeft ? QChar(m == u'G' ? u'.' : u',') : QChar(u' '));
        } else {
            intText.prepend(m);
        }
    }
    QString fracText;
    if (point >= 0) {
        fracText = mask[point] == u'D' ? QStringLiteral(",") : QStringLiteral(".");
        int used = 0;
        for (QChar m : fracMask) {
            if (m == u'9' || m == u'0')
                fracText += fracDigits[used++];
        }
        if (fm) {
            // FM drops the trailing zeros that stand on '9' positions.
            qsizetype keep = fracText.size();
            qsizetype maskPos = fracMask.size() - 1;
            while (keep > 1 && fracText[keep - 1] == u'0' && maskPos >= 0 && fracMask[maskPos] == u'9') {
                --keep;
                --maskPos;
            }
            fracText.truncate(keep);
        }
    }
    // The sign takes the place just before the first character written.
    qsizetype firstUsed = 0;
    while (firstUsed < intText.size() && intText[firstUsed] == u' ')
        ++firstUsed;
    QString body = (dollar ? QStringLiteral("$") : QString()) + intText.mid(firstUsed) + fracText;
    QString out;
    if (leadingSign)
        out = (negative ? QStringLiteral("-") : QStringLiteral("+")) + body;
    else if (trailingSign)
        out = body + (negative ? QStringLiteral("-") : QStringLiteral("+"));
    else if (minusSuffix)
        out = body + (negative ? QStringLiteral("-") : QStringLiteral(" "));
    else
        out = (negative ? QStringLiteral("-") : QStringLiteral(" ")) + body;
    if (fm)
        return out.trimmed();
    return QString(firstUsed, u' ') + out;
}

QString numberText(double value)
{
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    QString text = QString::fromLatin1(buf);
    if (text.contains(u'e'))
        return text.replace(u'.', u',');
    if (text.startsWith(u"0."))
        text.remove(0, 1);
    else if (text.startsWith(u"-0."))
        text.remove(1, 1);
    return text.replace(u'.', u',');
}

std::optional<double> parseNumber(const QString& textIn, const QString& mask)
{
    QString text = textIn.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    const QString upper = mask.toUpper();
    text.remove(u'$');
    const bool comma = upper.contains(u'D') || upper.contains(u'G') ? true
                       : upper.contains(u'.')                       ? false
                                                                    : text.contains(u',');
    if (comma) {
        text.remove(u'.');
        text.replace(u',', u'.');
    } else if (!mask.isEmpty()) {
        text.remove(u',');
    }
    if (text.endsWith(u'-')) {
        text.chop(1);
        text.prepend(u'-');
    }
    bool ok = false;
    const double v = text.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double roundNumber(double value, int decimals)
{
    if (decimals >= 0)
        return rtl::RoundHalfAwayFromZero(value, decimals);
    const double scale = tenTo(-decimals);
    return rtl::RoundHalfAwayFromZero(value / scale, 0) * scale;
}

double truncNumber(double value, int decimals)
{
    // Whole days and most other values cut to no decimals need no text:
    // reading at 15 digits can only carry a fraction just short of 1 over to
    // the next whole number, which the margin leaves to the exact path.
    if (decimals == 0 && std::isfinite(value)) {
        const double whole = std::trunc(value);
        if (1 - std::fabs(value - whole) > std::fabs(value) * 1e-13 + 1e-15)
            return whole;
    }
    // Read the value at 15 significant digits first, so 2.675 truncates as written.
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.15g", value);
    const double exact = std::strtod(buf, nullptr);
    const double scale = tenTo(decimals);
    std::snprintf(buf, sizeof buf, "%.15g", exact * scale);
    return std::trunc(std::strtod(buf, nullptr)) / scale;
}

} // namespace db::dialect
