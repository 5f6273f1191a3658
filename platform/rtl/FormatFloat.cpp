/*
 * Formats doubles as text, either by a mask or in a general form with up to 15 significant digits.
 * A mask is parsed into sections of tokens and kept in a small per-thread cache. The value is
 * reduced to decimal digits, which are rounded as characters and then laid over the tokens of the
 * section chosen by sign and zero. Values or masks that the mask path does not take go to the
 * general form.
 */
#include "platform/rtl/FormatFloat.h"

#include "platform/rtl/FormatSettings.h"
#include "platform/rtl/SignificantDigits.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace rtl {

namespace {

// Decimals beyond this are zeros at 15 significant digits anyway; the cap
// keeps the digit buffers fixed.
constexpr int MaxDecimals = 40;

// Literal text is held as an offset and a length, not as a pointer or view, so a Section can be
// copied into the cache without its tokens pointing at the old string.
struct Token {
    enum class Kind : std::uint8_t { Literal, IntegerDigit, Point, DecimalDigit };
    Kind kind;
    qsizetype start = 0; // literal text within Section::literals
    qsizetype length = 0;
};

// One part of the mask between semicolons. ",0.00" gives one integer placeholder, at least one
// integer digit, two decimals at most and at least, and grouping on; "#.##" gives one placeholder,
// no minimum digits, and from none to two decimals.
struct Section {
    bool empty = true;
    QString literals;
    std::vector<Token> tokens;
    int integerPlaceholders = 0;
    int minIntegerDigits = 0; // placeholders from the first "0" to the point
    int maxDecimals = 0;
    int minDecimals = 0; // up to the last "0" after the point
    bool thousands = false;
};

// Sections stand in mask order: positive, negative, zero. Those from count on were not in the
// mask.
struct Mask {
    std::array<Section, 3> sections;
    int count = 0;
};

void appendLiteral(Section& s, QStringView text) {
    if (text.isEmpty())
        return;
    // Neighbouring literal characters grow one token. A comma makes no token, so the text on both
    // sides of it is merged as well.
    if (!s.tokens.empty() && s.tokens.back().kind == Token::Kind::Literal &&
        s.tokens.back().start + s.tokens.back().length == s.literals.size()) {
        s.tokens.back().length += text.size();
    } else {
        // The start is the size before the append below, which is where the new text will begin.
        s.tokens.push_back({Token::Kind::Literal, s.literals.size(), text.size()});
    }
    s.literals.append(text);
}

Section parseSection(QStringView text) {
    Section s;
    s.empty = text.isEmpty();
    bool seenPoint = false;
    int firstIntegerZero = -1;
    int lastDecimalZero = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype close = text.indexOf(c, i + 1);
            const qsizetype end = close < 0 ? text.size() : close;
            appendLiteral(s, text.mid(i + 1, end - i - 1));
            // Lands on the closing quote, which the loop's increment then passes; with no closing
            // quote it ends the loop.
            i = end;
        } else if (c == u'0' || c == u'#') {
            if (!seenPoint) {
                if (c == u'0' && firstIntegerZero < 0)
                    firstIntegerZero = s.integerPlaceholders;
                ++s.integerPlaceholders;
                s.tokens.push_back({Token::Kind::IntegerDigit});
            } else {
                if (c == u'0')
                    lastDecimalZero = s.maxDecimals;
                ++s.maxDecimals;
                s.tokens.push_back({Token::Kind::DecimalDigit});
            }
        } else if (c == u'.') {
            // Only the first point places the separator; later ones are ignored.
            if (!seenPoint)
                s.tokens.push_back({Token::Kind::Point});
            seenPoint = true;
        } else if (c == u',') {
            s.thousands = true;
        } else {
            appendLiteral(s, text.mid(i, 1));
        }
    }
    // Placeholders after the first "0" count as required too: "#,##0" has four with the zero at
    // index 3, so one digit at least, while "0##" requires three.
    s.minIntegerDigits = firstIntegerZero < 0 ? 0 : s.integerPlaceholders - firstIntegerZero;
    // Starting from -1, no "0" after the point gives a minimum of 0; "0.0#" has its last zero at
    // index 0, so a minimum of 1.
    s.minDecimals = lastDecimalZero + 1;
    return s;
}

Mask parseMask(QStringView text) {
    Mask mask;
    qsizetype start = 0;
    QChar quote;
    // Runs one step past the last character, so that the end of the text closes a section just as
    // ";" does. Text after a third ";" is ignored.
    for (qsizetype i = 0; i <= text.size() && mask.count < 3; ++i) {
        if (i < text.size()) {
            const QChar c = text[i];
            // A ";" inside quotes is literal text and does not split the mask.
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                continue;
            }
            if (c == u'"' || c == u'\'') {
                quote = c;
                continue;
            }
            if (c != u';')
                continue;
        }
        mask.sections[mask.count++] = parseSection(text.mid(start, i - start));
        start = i + 1;
    }
    return mask;
}

// Formatting the same few masks over and over is the common case (a grid
// column, a report band), so parsed masks are kept per thread.
const Mask& cachedMask(QStringView text) {
    struct Entry {
        QString text;
        Mask mask;
        bool used = false;
    };
    thread_local std::array<Entry, 8> cache;
    thread_local std::size_t next = 0;
    for (const Entry& e : cache) {
        if (e.used && e.text == text)
            return e.mask;
    }
    // Slots are reused in turn, so a ninth mask replaces the oldest entry. The returned reference
    // is good only until its slot is reused by a later call on the same thread.
    Entry& e = cache[next];
    next = (next + 1) % cache.size();
    e.text = text.toString();
    e.mask = parseMask(text);
    e.used = true;
    return e.mask;
}

// The magnitude rounded halves away from zero at `decimals` places.
struct Rounded {
    // FormatFloat turns away magnitudes of 1e18 and more, which keeps the integer part well within
    // this size.
    char integer[24]; // no leading zeros; empty when the integer part is 0
    int integerCount = 0;
    char decimals[MaxDecimals]; // exactly the requested count
    int decimalCount = 0;
    bool zero = true;
};

// Works on the digit characters, so no binary fraction affects the rounding. For 2.675 at two
// decimals the exponent is 0 and keep is 3: "267" is followed by '5' and becomes "268", which is
// split into "2" and "68".
Rounded roundAt(const detail::SignificantDigits& sig, int decimals) {
    decimals = std::min(decimals, MaxDecimals);
    // The digits of magnitude * 10^decimals as an integer, most significant first.
    char scaled[24 + MaxDecimals + 2];
    int count = 0;
    const int keep = sig.exponent + 1 + decimals;
    // With keep at 0 no digit is copied but the first may still round up: 0.006 at two decimals
    // becomes a lone "1", read below as "01". With keep below 0 the value is too small to round up
    // and count stays 0.
    if (keep >= 0) {
        const int fromMantissa = std::min(keep, 15);
        std::memcpy(scaled, sig.digits, static_cast<std::size_t>(fromMantissa));
        count = fromMantissa;
        if (keep < 15 && sig.digits[keep] >= '5') {
            int i = count - 1;
            while (i >= 0 && scaled[i] == '9')
                scaled[i--] = '0';
            if (i >= 0) {
                ++scaled[i];
            } else {
                // The carry ran through nines only: 9.995 at two decimals goes from "999" to "000"
                // and then "1000", giving 10,00.
                std::memmove(scaled + 1, scaled, static_cast<std::size_t>(count));
                scaled[0] = '1';
                ++count;
            }
        }
        for (int i = fromMantissa; i < keep; ++i)
            scaled[count++] = '0';
    }
    Rounded r;
    r.decimalCount = decimals;
    // Negative when there are fewer digits than decimals; the loop below then fills the front with
    // zeros.
    const int integerCount = count - decimals;
    for (int i = 0; i < decimals; ++i) {
        const int from = integerCount + i;
        r.decimals[i] = from >= 0 ? scaled[from] : '0';
    }
    int first = 0;
    while (first < integerCount && scaled[first] == '0')
        ++first;
    for (int i = first; i < integerCount; ++i)
        r.integer[r.integerCount++] = scaled[i];
    // Also true for an empty range, so a value too small to leave a digit counts as zero.
    r.zero = std::none_of(scaled, scaled + count, [](char c) { return c != '0'; });
    return r;
}

QString applySection(const Section& s, const Rounded& r, bool minus) {
    // Integer digits, zero-padded to the mask's minimum.
    char integer[64];
    int n = 0;
    // At most 40 padding zeros plus the 24 characters of Rounded::integer just fill the buffer.
    for (int i = r.integerCount; i < s.minIntegerDigits && n < 40; ++i)
        integer[n++] = '0';
    std::memcpy(integer + n, r.integer, static_cast<std::size_t>(r.integerCount));
    n += r.integerCount;
    // Decimal digits, trailing zeros dropped down to the mask's minimum.
    int decimals = std::min(r.decimalCount, s.maxDecimals);
    while (decimals > s.minDecimals && r.decimals[decimals - 1] == '0')
        --decimals;

    QString out;
    out.reserve(s.literals.size() + n + n / 3 + decimals + 3);
    // The sign goes before the literals too: -5 with "R$ ,0.00" gives "-R$ 5,00".
    if (minus)
        out.append(u'-');
    auto emitInteger = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            out.append(QLatin1Char(integer[k]));
            const int fromRight = n - 1 - k;
            if (s.thousands && fromRight > 0 && fromRight % 3 == 0)
                out.append(settings::ThousandSeparator);
        }
    };
    // Digits align to the placeholders from the right; the first placeholder
    // also takes the digits the mask has no room for.
    int placeholder = 0;
    int decimal = 0;
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Kind::Literal:
            out.append(QStringView(s.literals).mid(t.start, t.length));
            break;
        case Token::Kind::IntegerDigit: {
            // With "00/00" and 12345 the first placeholder takes "12", the next "3", and the last
            // two "4" and "5", giving "123/45". A placeholder with no digit to its name writes
            // nothing.
            const int fromRight = s.integerPlaceholders - 1 - placeholder;
            if (placeholder == 0)
                emitInteger(0, std::max(0, n - fromRight));
            else if (fromRight < n)
                emitInteger(n - 1 - fromRight, n - fromRight);
            ++placeholder;
            break;
        }
        case Token::Kind::Point:
            // A mask such as ".00" has no placeholder to carry the integer part, so it is written
            // here: 3.5 gives "3,50".
            if (s.integerPlaceholders == 0)
                emitInteger(0, n);
            // Keeps "#.##" from leaving a bare separator: 5 gives "5".
            if (decimals > 0)
                out.append(settings::DecimalSeparator);
            break;
        case Token::Kind::DecimalDigit:
            if (decimal < decimals)
                out.append(QLatin1Char(decimal < r.decimalCount ? r.decimals[decimal] : '0'));
            ++decimal;
            break;
        }
    }
    return out;
}

} // namespace

QString FormatFloat(QStringView maskText, double value) {
    if (!std::isfinite(value) || std::fabs(value) >= 1e18)
        return FloatToStr(value);
    const Mask& mask = cachedMask(maskText);
    if (mask.count == 0 || mask.sections[0].empty)
        return FloatToStr(value);

    const detail::SignificantDigits sig = detail::significantDigits(value);
    const Rounded first = roundAt(sig, mask.sections[0].maxDecimals);
    int index = first.zero ? 2 : value < 0 ? 1 : 0;
    if (index >= mask.count || mask.sections[index].empty)
        index = 0;
    const Section& section = mask.sections[index];
    // A negative section brings its own sign, so -3 with "0;(0)" is "(3)". Only the fallback to
    // the first section adds a minus.
    const bool minus = index == 0 && value < 0 && !first.zero;
    if (section.maxDecimals == mask.sections[0].maxDecimals)
        return applySection(section, first, minus);
    // Rounds again from the original digits, not from the first result: -1.5 with "0;0.00" shows
    // "1,50" although the first section rounds it to 2.
    return applySection(section, roundAt(sig, section.maxDecimals), minus);
}

QString FloatToStr(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
    // Negative zero compares equal to 0 as well and so shows no minus.
    if (value == 0)
        return QStringLiteral("0");

    const detail::SignificantDigits sig = detail::significantDigits(value);
    int count = 15;
    while (count > 1 && sig.digits[count - 1] == '0')
        --count;
    const int integerDigits = sig.exponent + 1;

    QString out;
    out.reserve(24);
    if (value < 0)
        out.append(u'-');
    auto digit = [&](int i) { return QLatin1Char(i < count ? sig.digits[i] : '0'); };
    // 0.0001 has exponent -4 and integerDigits -3, so it is still written out as "0,0001"; 0.00001
    // gives -4 and becomes "1E-5".
    if (integerDigits > 15 || integerDigits < -3) {
        out.append(digit(0));
        if (count > 1) {
            out.append(settings::DecimalSeparator);
            for (int i = 1; i < count; ++i)
                out.append(digit(i));
        }
        out.append(u'E');
        if (sig.exponent < 0)
            out.append(u'-');
        out.append(QString::number(std::abs(sig.exponent)));
    } else if (integerDigits <= 0) {
        out.append(u'0');
        out.append(settings::DecimalSeparator);
        for (int i = integerDigits; i < 0; ++i)
            out.append(u'0');
        for (int i = 0; i < count; ++i)
            out.append(digit(i));
    } else {
        // Positions past the significant digits are written as zeros: 100 has count 1 but three
        // integer digits.
        for (int i = 0; i < integerDigits; ++i)
            out.append(digit(i));
        if (count > integerDigits) {
            out.append(settings::DecimalSeparator);
            for (int i = integerDigits; i < count; ++i)
                out.append(digit(i));
        }
    }
    return out;
}

} // namespace rtl
