#include "platform/db/plsql/Values.h"

#include "platform/db/plsql/DateFormat.h"
#include "platform/db/plsql/Errors.h"

#include <cmath>
#include <limits>

namespace plsql::values {

using Type = Variant::Type;

namespace {

// Being noreturn, it lets switch cases and value-returning functions end in a call to it without a
// return.
[[noreturn]] void conversionError(const QString& what) {
    throw raised(code::ValueError, what);
}

bool isDate(const Variant& v) {
    return v.type() == Type::DateTime;
}

// An integral double that fits comes back as Int, so that 4/2 and 1.5*2 read as 2.
Variant number(double d) {
    // Catches infinity and NaN before the cast below, which is undefined for them.
    if (!std::isfinite(d))
        conversionError(QStringLiteral("numeric overflow"));
    // The bound lies just under 2^53, up to which a double holds integers exactly, so the cast
    // loses nothing; larger results stay Float.
    if (d == std::floor(d) && std::fabs(d) < 9.0e15)
        return Variant(static_cast<std::int64_t>(d));
    return Variant(d);
}

} // namespace

Variant normalized(Variant v) {
    if (v.type() == Type::String && v.stringValue().isEmpty())
        return Variant();
    return v;
}

Variant toNumber(const Variant& v) {
    switch (v.type()) {
    case Type::Null:
        return Variant();
    case Type::Int:
    case Type::Float:
        return v;
    case Type::DateTime:
        return number(v.dateTimeValue());
    case Type::Bool:
        conversionError(QStringLiteral("BOOLEAN used as a number"));
    case Type::String:
    case Type::Bytes: {
        const QString t = v.toString().trimmed();
        if (t.isEmpty())
            return Variant();
        bool ok = false;
        // Integers are tried first so that long ones keep digits a double would round away. "12"
        // gives Int 12, while "2.0" stays a Float.
        const qlonglong i = t.toLongLong(&ok);
        if (ok)
            return Variant(static_cast<std::int64_t>(i));
        const double d = t.toDouble(&ok);
        // Qt also reads words such as "inf" and "nan" as doubles, hence the extra finite test.
        if (!ok || !std::isfinite(d))
            conversionError(QStringLiteral("character to number conversion error"));
        return Variant(d);
    }
    }
    return Variant();
}

double toDouble(const Variant& v) {
    return toNumber(v).toFloat();
}

// Numbers pass as day counts already; NULL, BOOLEAN and bytes end in the conversion error.
double toDays(const Variant& v) {
    switch (v.type()) {
    case Type::DateTime:
        return v.dateTimeValue();
    case Type::Int:
    case Type::Float:
        return v.toFloat(); // dates are stored as day numbers
    case Type::String: {
        const std::optional<double> d = parseDefaultDate(v.stringValue());
        if (!d)
            conversionError(QStringLiteral("invalid date \"%1\"").arg(v.stringValue()));
        return *d;
    }
    default:
        conversionError(QStringLiteral("value is not a date"));
    }
}

QString toText(const Variant& v) {
    switch (v.type()) {
    case Type::Null:
        return {};
    case Type::Int:
        return QString::number(v.intValue());
    case Type::Float: {
        // Leaves fewer decimals the more integer digits there are: 0.5 gets 15 and 123.25 gets 13.
        // Adding 1 keeps the logarithm defined at zero.
        QString s = QString::number(v.floatValue(), 'f',
                                    15 - std::max(0, int(std::log10(std::fabs(v.floatValue()) + 1))));
        // Zeros are cut only behind a decimal point, so 100 keeps its own.
        if (s.contains(u'.')) {
            while (s.endsWith(u'0'))
                s.chop(1);
            if (s.endsWith(u'.'))
                s.chop(1);
        }
        if (s.startsWith(QLatin1String("0.")))
            s.remove(0, 1);
        else if (s.startsWith(QLatin1String("-0.")))
            s.remove(1, 1);
        // A tiny negative value can shrink to "-0" once its zeros are cut; the sign goes too.
        return s == QLatin1String("-0") ? QStringLiteral("0") : s;
    }
    case Type::DateTime:
        return formatDate(v.dateTimeValue(), defaultDateFormat()).value_or(QString());
    case Type::Bool:
        return v.boolValue() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    default:
        return v.toString();
    }
}

Variant add(const Variant& a, const Variant& b) {
    if (isNull(a) || isNull(b))
        return Variant();
    if (isDate(a) && isDate(b))
        conversionError(QStringLiteral("a date cannot be added to a date"));
    if (isDate(a) || isDate(b)) {
        // The date may stand on either side, and the other operand counts days: adding 0.5 moves
        // it twelve hours ahead.
        const double days = isDate(a) ? a.dateTimeValue() + toDouble(b) : b.dateTimeValue() + toDouble(a);
        return Variant::fromDateTime(days);
    }
    const Variant x = toNumber(a), y = toNumber(b);
    std::int64_t r = 0;
    // The builtin returns true on overflow, and the sum is then redone in double below.
    if (x.type() == Type::Int && y.type() == Type::Int &&
        !__builtin_add_overflow(x.intValue(), y.intValue(), &r))
        return Variant(r);
    return number(x.toFloat() + y.toFloat());
}

Variant subtract(const Variant& a, const Variant& b) {
    if (isNull(a) || isNull(b))
        return Variant();
    // Two dates give the days between them, noon minus midnight of the same day being 0.5. A
    // number minus a date has no case of its own and yields a plain number.
    if (isDate(a) && isDate(b))
        return number(a.dateTimeValue() - b.dateTimeValue());
    if (isDate(a))
        return Variant::fromDateTime(a.dateTimeValue() - toDouble(b));
    const Variant x = toNumber(a), y = toNumber(b);
    std::int64_t r = 0;
    if (x.type() == Type::Int && y.type() == Type::Int &&
        !__builtin_sub_overflow(x.intValue(), y.intValue(), &r))
        return Variant(r);
    return number(x.toFloat() - y.toFloat());
}

Variant multiply(const Variant& a, const Variant& b) {
    if (isNull(a) || isNull(b))
        return Variant();
    const Variant x = toNumber(a), y = toNumber(b);
    std::int64_t r = 0;
    if (x.type() == Type::Int && y.type() == Type::Int &&
        !__builtin_mul_overflow(x.intValue(), y.intValue(), &r))
        return Variant(r);
    return number(x.toFloat() * y.toFloat());
}

Variant divide(const Variant& a, const Variant& b) {
    if (isNull(a) || isNull(b))
        return Variant();
    const double y = toDouble(b);
    // Tested here because the division would give infinity or NaN, which number() reports as a
    // conversion error instead.
    if (y == 0)
        throw raised(code::ZeroDivide);
    return number(toDouble(a) / y);
}

Variant power(const Variant& a, const Variant& b) {
    if (isNull(a) || isNull(b))
        return Variant();
    // Works in double throughout, yet 2 to the power 3 returns Int 8. A negative base with a
    // fractional exponent gives NaN, so number() throws.
    return number(std::pow(toDouble(a), toDouble(b)));
}

Variant negate(const Variant& a) {
    if (isNull(a))
        return Variant();
    const Variant x = toNumber(a);
    // The smallest 64-bit integer has no positive counterpart, so it is negated as a double.
    if (x.type() == Type::Int && x.intValue() != std::numeric_limits<std::int64_t>::min())
        return Variant(-x.intValue());
    return number(-x.toFloat());
}

Variant concat(const Variant& a, const Variant& b) {
    // NULL turns into empty text, so 'a' || NULL is 'a', and two NULLs join to an empty string
    // that becomes NULL again.
    return normalized(Variant(toText(a) + toText(b)));
}

// The order of the type tests picks the conversion: date, BOOLEAN, number, then text. So "10"
// against the number 9 gives 1, but "10" against "9" gives -1, as text.
std::optional<int> compare(const Variant& a, const Variant& b) {
    if (isNull(a) || isNull(b))
        return std::nullopt;
    auto sign = [](double d) { return d < 0 ? -1 : (d > 0 ? 1 : 0); };
    if (isDate(a) || isDate(b))
        return sign(toDays(a) - toDays(b));
    if (a.type() == Type::Bool || b.type() == Type::Bool) {
        if (a.type() != b.type())
            conversionError(QStringLiteral("BOOLEAN compared with another type"));
        return int(a.boolValue()) - int(b.boolValue());
    }
    if (a.isNumeric() || b.isNumeric()) {
        const Variant x = toNumber(a), y = toNumber(b);
        // Compared directly, since large neighbours may be equal as doubles and a subtraction
        // could overflow.
        if (x.type() == Type::Int && y.type() == Type::Int)
            return x.intValue() < y.intValue() ? -1 : (x.intValue() > y.intValue() ? 1 : 0);
        return sign(x.toFloat() - y.toFloat());
    }
    const int c = QString::compare(a.toString(), b.toString(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

namespace {

// Consumes text and pattern together and needs both used up at the end. For "abc" and "a%c", the a
// matches, then the rest "c" is tried against "bc", which fails, and "c", which succeeds.
bool likeAt(QStringView text, QStringView pattern, QChar escape) {
    while (!pattern.isEmpty()) {
        const QChar p = pattern.front();
        // The character after the escape is matched literally; an escape that ends the pattern
        // counts as an ordinary character.
        if (!escape.isNull() && p == escape && pattern.size() > 1) {
            if (text.isEmpty() || text.front() != pattern[1])
                return false;
            text = text.mid(1);
            pattern = pattern.mid(2);
        } else if (p == u'%') {
            // A run of % means the same as one, and collapsing it spares needless recursion.
            while (!pattern.isEmpty() && pattern.front() == u'%')
                pattern = pattern.mid(1);
            if (pattern.isEmpty())
                return true;
            for (qsizetype i = 0; i <= text.size(); ++i) {
                if (likeAt(text.mid(i), pattern, escape))
                    return true;
            }
            return false;
        } else {
            if (text.isEmpty() || (p != u'_' && p != text.front()))
                return false;
            text = text.mid(1);
            pattern = pattern.mid(1);
        }
    }
    return text.isEmpty();
}

} // namespace

bool like(const QString& text, const QString& pattern, QChar escape) {
    return likeAt(text, pattern, escape);
}

Variant logicalAnd(const Variant& a, const Variant& b) {
    const bool aFalse = a.type() == Type::Bool && !a.boolValue();
    const bool bFalse = b.type() == Type::Bool && !b.boolValue();
    // FALSE is tested before NULL because it settles the result alone: FALSE AND NULL is FALSE,
    // TRUE AND NULL is NULL.
    if (aFalse || bFalse)
        return Variant(false);
    if (isNull(a) || isNull(b))
        return Variant();
    return Variant(true);
}

Variant logicalOr(const Variant& a, const Variant& b) {
    // The mirror case: TRUE OR NULL is TRUE, while FALSE OR NULL is NULL.
    if (isTrue(a) || isTrue(b))
        return Variant(true);
    if (isNull(a) || isNull(b))
        return Variant();
    return Variant(false);
}

Variant logicalNot(const Variant& a) {
    // Must precede the type test, which would reject a NULL as not BOOLEAN.
    if (isNull(a))
        return Variant();
    if (a.type() != Type::Bool)
        conversionError(QStringLiteral("NOT applied to a value that is not BOOLEAN"));
    return Variant(!a.boolValue());
}

} // namespace plsql::values
