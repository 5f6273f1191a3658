/*
 * Turns doubles into text under a number mask, reads such text back, and rounds or truncates by
 * decimal value. The NumberMask constructor splits a mask once, and format only reads the
 * resulting fields, so one object serves many values. For each value, format takes unsigned digits
 * from fixedDigits, lays the integer part over the mask from the right, then adds sign, currency
 * mark and decimals. Rounding and truncation work on 15 significant digits, so binary noise such
 * as 4.35 * 100 = 434.99999999999994 does not reach the result.
 */
#include "platform/db/dialect/OraNumber.h"

#include "platform/rtl/CNumber.h"
#include "platform/rtl/Rounding.h"
#include "platform/rtl/SignificantDigits.h"

#include <QVarLengthArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace db::dialect {

namespace {

double tenTo(int n)
{
    return std::pow(10.0, n);
}

// The fixed-point digits of |value| at `decimals` places, rounded half away
// from zero at 15 significant digits (rtl::RoundHalfAwayFromZero), into buf;
// returns their length. The rounded digits are the text: printing the
// rounded double again gives the same ones, one formatting fewer.
qsizetype fixedDigits(double value, int decimals, char* buf, std::size_t size)
{
    const double magnitude = std::fabs(value);
    if (std::isfinite(magnitude) && decimals >= 0 && decimals <= 15) {
        const rtl::detail::SignificantDigits significant = rtl::detail::significantDigits(magnitude);
        const char* digits = significant.digits;
        // Digits to keep, from the first significant one to the last decimal place: 2.675 has
        // exponent 0, so two decimals keep 3. The digits 267 are followed by a 5, which makes 268
        // and then "2.68".
        const int keep = significant.exponent + 1 + decimals;
        if (keep < 15) {
            long long kept = 0;
            // At keep 0 no digit stays, but the first one still decides the rounding: 0.005 at two
            // decimals gives 1, then "0.01". Below 0 the value is too small to round up, and kept
            // stays 0.
            if (keep >= 0) {
                for (int i = 0; i < keep; ++i)
                    kept = kept * 10 + (digits[i] - '0');
                if (digits[keep] >= '5')
                    ++kept;
            }
            // At least decimals + 1 digits, zeros in front.
            char whole[32];
            const int length = int(std::to_chars(whole, whole + sizeof whole, kept).ptr - whole);
            const int n = std::max(length, decimals + 1);
            // The digits must move right before the zeros go in, because both share this buffer:
            // "1" at two decimals becomes "001", which leaves a digit in front of the point.
            std::memmove(whole + (n - length), whole, std::size_t(length));
            std::memset(whole, '0', std::size_t(n - length));
            whole[n] = 0;
            if (decimals == 0) {
                std::memcpy(buf, whole, std::size_t(n) + 1);
                return n;
            }
            const int point = n - decimals;
            std::memcpy(buf, whole, std::size_t(point));
            buf[point] = '.';
            // The extra byte carries the terminating zero along with the decimals.
            std::memcpy(buf + point + 1, whole + point, std::size_t(decimals) + 1);
            return n + 1;
        }
    }
    // Taken for non-finite values, for more than 15 decimals and when 15 or more digits must be
    // kept. The cap keeps the returned length inside buf, since format searches that many bytes.
    const int written =
        rtl::PrintCNumber(buf, size, 'f', decimals, std::fabs(rtl::RoundHalfAwayFromZero(value, decimals)));
    return std::min<qsizetype>(written, qsizetype(size) - 1);
}

} // namespace

QString formatNumber(double value, const QString& mask)
{
    return NumberMask(mask).format(value);
}

// The order of the steps matters: FM has to go before a leading S can be seen, and signs and $
// have to go before positions are taken. "FMS9990D00" ends as "9990D00" with point 4, slots 4,
// decimals 2 and firstZero 3.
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

// Written into one buffer, a character per mask position: a file formats
// rows x columns of numbers with one mask.
QString NumberMask::format(double value) const
{
    char buf[400];
    const qsizetype length = fixedDigits(value, decimals, buf, sizeof buf);
    const char* dot = static_cast<const char*>(std::memchr(buf, '.', std::size_t(length)));
    const char* intDigits = buf;
    qsizetype intCount = dot ? dot - buf : length;
    const char* fracDigits = dot ? dot + 1 : buf + length;
    const qsizetype fracCount = dot ? length - intCount - 1 : 0;
    const auto allZeros = [](const char* d, qsizetype n) {
        for (qsizetype i = 0; i < n; ++i)
            if (d[i] != '0')
                return false;
        return true;
    };
    // A negative value whose digits all round to zero counts as positive: -0.001 with two decimals
    // prints no minus sign.
    const bool negative = value < 0 && (!allZeros(intDigits, intCount) || !allZeros(fracDigits, fracCount));
    if (intCount == 1 && intDigits[0] == '0' && (point >= 0 || firstZero < 0))
        intCount = 0; // Oracle drops the zero before the decimal point
    // Without a decimal part, zero still needs a digit, so the mask "999" shows 0 as "0" and not
    // as blanks.
    if (intCount == 0 && point < 0) {
        intDigits = "0";
        intCount = 1;
    }

    // The mask has lost its sign and $ marks by now, so the width adds one place for the sign and
    // one for $: "999" gives four # characters.
    if (intCount > slots) {
        return QString(mask.size() + 1 + (dollar ? 1 : 0), u'#');
    }
    // Fill the integer part from the right, then write the whole text into
    // one buffer: a QString is made only for the result.
    QVarLengthArray<QChar, 64> intText(intMask.size(), QChar(u' '));
    QChar* at = intText.data();
    qsizetype next = intCount - 1;
    for (qsizetype k = intMask.size() - 1; k >= 0; --k) {
        const QChar m = intMask[k];
        // From the first 0 of the mask rightwards, places without a digit show zeros; to its left
        // they stay blank. Under "990D00", 0.5 has no integer digit left, yet the last place
        // prints 0.
        const bool zeroFill = firstZero >= 0 && k >= firstZero;
        if (m == u'9' || m == u'0') {
            if (next >= 0)
                at[k] = QChar(char16_t(intDigits[next--]));
            else if (zeroFill)
                at[k] = u'0';
            else
                at[k] = u' ';
        } else if (m == u'G' || m == u',') {
            // A separator appears only when digits remain for its left side or zero filling has
            // begun before it: "9G990" shows 1234 as "1.234", but 12 without a separator.
            const bool digitLeft = next >= 0 || (firstZero >= 0 && k > firstZero);
            at[k] = digitLeft ? QChar(m == u'G' ? u'.' : u',') : QChar(u' ');
        } else {
            at[k] = m;
        }
    }
    // The sign takes the place just before the first character written.
    qsizetype firstUsed = 0;
    while (firstUsed < intText.size() && at[firstUsed] == u' ')
        ++firstUsed;

    QVarLengthArray<QChar, 96> out;
    out.reserve(firstUsed + intMask.size() + fracMask.size() + 4);
    if (!fm)
        out.insert(out.end(), firstUsed, QChar(u' '));
    const QChar sign = negative ? u'-' : u'+';
    // A mask without any sign mark still reserves a place here, blank for positive values, so that
    // columns of mixed signs line up.
    if (leadingSign)
        out.append(sign);
    else if (!trailingSign && !minusSuffix)
        out.append(negative ? u'-' : u' ');
    if (dollar)
        out.append(u'$');
    out.append(at + firstUsed, intText.size() - firstUsed);
    if (point >= 0) {
        const qsizetype fracStart = out.size();
        out.append(mask[point] == u'D' ? u',' : u'.');
        int used = 0;
        for (QChar m : fracMask) {
            if ((m == u'9' || m == u'0') && used < fracCount)
                out.append(QChar(char16_t(fracDigits[used++])));
        }
        if (fm) {
            // FM drops the trailing zeros that stand on '9' positions.
            qsizetype keep = out.size() - fracStart;
            qsizetype maskPos = fracMask.size() - 1;
            // keep counts the decimal separator too and stops at 1, so the separator itself stays:
            // "FM990D99" shows 5 as "5,". A 0 in the mask ends the trimming: "FM990D09" gives
            // "5,0".
            while (keep > 1 && out[fracStart + keep - 1] == u'0' && maskPos >= 0 &&
                   fracMask[maskPos] == u'9') {
                --keep;
                --maskPos;
            }
            out.resize(fracStart + keep);
        }
    }
    if (trailingSign)
        out.append(sign);
    else if (minusSuffix)
        out.append(negative ? u'-' : u' ');
    QStringView text(out.constData(), out.size());
    return (fm ? text.trimmed() : text).toString();
}

QString numberText(double value)
{
    // Whole values below 1e15 fit a long long exactly and need no decimal formatting. NaN fails
    // the first test, as it equals nothing.
    if (value == std::floor(value) && std::fabs(value) < 1e15)
        return QString::number(static_cast<long long>(value));
    char buf[64];
    rtl::PrintCNumber(buf, sizeof buf, 'g', 15, value);
    QString text = QString::fromLatin1(buf);
    // Exponent text keeps its leading digit; only the decimal sign changes.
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
    // The mask settles what the marks mean: D or G makes the comma decimal, otherwise a point in
    // the mask makes the point decimal. With neither, a comma in the text decides, so "1.234" is
    // 1.234 without a mask but 1234 under "9G999".
    const bool comma = upper.contains(u'D') || upper.contains(u'G') ? true
                       : upper.contains(u'.')                       ? false
                                                                    : text.contains(u',');
    if (comma) {
        // Group points must go before the comma becomes a point, or the decimal sign would be
        // removed with them: "1.234,50" becomes "1234.50".
        text.remove(u'.');
        text.replace(u',', u'.');
    } else if (!mask.isEmpty()) {
        text.remove(u',');
    }
    // Accepts the trailing minus that S or MI masks write: "12-" is read as -12.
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
    // Places left of the point are rounded on the scaled value: 1250 at -2 becomes 12.5, then 13,
    // then 1300.
    const double scale = tenTo(-decimals);
    return rtl::RoundHalfAwayFromZero(value / scale, 0) * scale;
}

double truncNumber(double value, int decimals)
{
    // Whole days and most other values cut to no decimals need no text:
    // reading at 15 digits can only carry a fraction just short of 1 over to
    // the next whole number, which the margin leaves to the exact path.
    if (decimals == 0 && std::isfinite(value)) {
        // For 45000.75 the distance to the next whole number is 0.25, far above the margin of
        // about 4.5e-9, so 45000 is returned at once.
        const double whole = std::trunc(value);
        if (1 - std::fabs(value - whole) > std::fabs(value) * 1e-13 + 1e-15)
            return whole;
    }
    // Read the value at 15 significant digits first, so 2.675 truncates as written.
    const auto at15Digits = [](double v) {
        char buf[64];
        const int length = rtl::PrintCNumber(buf, sizeof buf, 'g', 15, v);
        double read = 0;
        rtl::ReadCNumber(buf, buf + length, read);
        return read;
    };
    const double exact = at15Digits(value);
    const double scale = tenTo(decimals);
    // The product is read at 15 digits again because scaling brings new noise: 4.35 at two places
    // gives 434.99999999999994, which would truncate to 4.34 without this step.
    return std::trunc(at15Digits(exact * scale)) / scale;
}

} // namespace db::dialect
