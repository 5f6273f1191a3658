/*
 * Evaluates Oracle's common scalar functions in memory, so that an expression need not go to the
 * database. lookup() maps a name to an id and its argument limits, and call() computes the result
 * from arguments that are already evaluated. There are three outcomes: a value (possibly NULL),
 * nullopt when the database or the interpreter has to answer, or a thrown Raised for an argument
 * out of range. The code keeps no state between calls, and SYSDATE is the one result that depends
 * on more than the arguments.
 */
#include "platform/db/plsql/Functions.h"

#include "platform/db/plsql/DateFormat.h"
#include "platform/db/plsql/Errors.h"
#include "platform/db/plsql/Values.h"
#include "platform/rtl/Rounding.h"

#include <algorithm>
#include <cmath>

namespace plsql::functions {

using rtl::Variant;
using namespace plsql::values;

// The argument limits are only reported here. call() indexes its arguments without checking their
// number, so the caller must apply the limits first.
Info lookup(const QString& name) {
    static const struct {
        const char* name;
        Info info;
    } table[] = {
        {"NVL", {Nvl, 2, 2}},
        {"NVL2", {Nvl2, 3, 3}},
        {"DECODE", {Decode, 3, -1}},
        {"COALESCE", {Coalesce, 1, -1}},
        {"UPPER", {Upper, 1, 1}},
        {"LOWER", {Lower, 1, 1}},
        {"TRIM", {Trim, 1, 1}},
        {"LTRIM", {Ltrim, 1, 1}},
        {"RTRIM", {Rtrim, 1, 1}},
        {"SUBSTR", {Substr, 2, 3}},
        {"LENGTH", {Length, 1, 1}},
        {"INSTR", {Instr, 2, 4}},
        {"REPLACE", {Replace, 2, 3}},
        {"LPAD", {Lpad, 2, 3}},
        {"RPAD", {Rpad, 2, 3}},
        {"TO_CHAR", {ToChar, 1, 2}},
        {"TO_NUMBER", {ToNumber, 1, 2}},
        {"TO_DATE", {ToDate, 1, 2}},
        {"ROUND", {Round, 1, 2}},
        {"TRUNC", {Trunc, 1, 2}},
        {"ABS", {Abs, 1, 1}},
        {"MOD", {Mod, 2, 2}},
        {"FLOOR", {Floor, 1, 1}},
        {"CEIL", {Ceil, 1, 1}},
        {"SIGN", {Sign, 1, 1}},
        {"GREATEST", {Greatest, 1, -1}},
        {"LEAST", {Least, 1, -1}},
        {"SYSDATE", {Sysdate, 0, 0}},
        {"SQLCODE", {Sqlcode, 0, 0}},
        {"SQLERRM", {Sqlerrm, 0, 1}},
    };
    for (const auto& e : table) {
        if (name == QLatin1String(e.name))
            return e.info;
    }
    return {};
}

namespace {

Variant text(const QString& s) {
    return normalized(Variant(s));
}

// Oracle's SUBSTR: position 0 reads as 1, a negative one counts from the end.
Variant substr(const QString& s, std::int64_t pos, std::optional<std::int64_t> len) {
    // SUBSTR('hello', -3, 2) has size 5, so the position becomes 5 - 3 + 1 = 3 and the result is
    // 'll'. A negative position that reaches before the first character ends below 1 and gives
    // NULL, as does a length below 1.
    const auto size = std::int64_t(s.size());
    if (pos == 0)
        pos = 1;
    if (pos < 0)
        pos = size + pos + 1;
    if (pos < 1 || pos > size || (len && *len < 1))
        return Variant();
    return text(s.mid(qsizetype(pos - 1), len ? qsizetype(*len) : -1));
}

Variant instr(const QString& s, const QString& sub, std::int64_t pos, std::int64_t occurrence) {
    // Position 0 finds nothing, unlike in substr(), where it reads as 1.
    if (pos == 0 || occurrence < 1)
        return Variant(std::int64_t{0});
    qsizetype at = -1;
    if (pos > 0) {
        qsizetype from = qsizetype(pos - 1);
        for (std::int64_t n = 0; n < occurrence; ++n) {
            at = s.indexOf(sub, from);
            if (at < 0)
                break;
            // The next search starts one character after the start of this match, not after its
            // end, so overlapping matches count. INSTR('aaa', 'aa', 1, 2) finds index 0, then
            // index 1, and returns 2.
            from = at + 1;
        }
    } else {
        qsizetype from = s.size() + qsizetype(pos);
        for (std::int64_t n = 0; n < occurrence && from >= 0; ++n) {
            at = s.lastIndexOf(sub, from);
            if (at < 0)
                break;
            from = at - 1;
        }
    }
    // Positions count from 1, so an index of -1 for no match becomes 0.
    return Variant(std::int64_t(at + 1));
}

// An integer argument; past the 64-bit range Oracle reports an overflow.
std::int64_t integer(const Variant& v) {
    if (v.type() == Variant::Type::Int)
        return v.intValue();
    const double d = toDouble(v);
    // The limit lies just under 2^63 (about 9.22e18), so the check comes before a conversion that
    // could not hold the value. Int values returned above never pass through double and keep all
    // their digits.
    if (std::isfinite(d) && std::fabs(d) >= 9.2e18)
        throw raised(code::NumericOverflow);
    return v.toInt();
}

// PL/SQL's VARCHAR2 holds 32,767 characters.
constexpr std::int64_t kMaxVarchar = 32767;

Variant pad(const QString& s, std::int64_t width, const QString& fill, bool left) {
    // This must come before the padding loop, or a huge width would build a huge string first.
    if (width > kMaxVarchar)
        throw raised(code::ValueError, QStringLiteral("character string buffer too small"));
    if (width < 1 || fill.isEmpty())
        return Variant();
    if (s.size() >= width)
        return text(s.left(qsizetype(width)));
    QString padding;
    // Whole copies of the fill are added and the excess is cut off. LPAD('7', 4, 'ab') builds
    // 'abab', cuts it to 'aba' and returns 'aba7'.
    while (padding.size() < width - s.size())
        padding += fill;
    padding.truncate(qsizetype(width - s.size()));
    return text(left ? padding + s : s + padding);
}

// Serves both GREATEST and LEAST: wanted is 1 or -1 and flips the sign of the comparison. On a tie
// the earlier argument stays. args must not be empty.
Variant extreme(const std::vector<Variant>& args, int wanted) {
    Variant best = args[0];
    for (const Variant& v : args) {
        const auto c = compare(v, best);
        if (!c)
            return Variant();
        if (*c * wanted > 0)
            best = v;
    }
    return best;
}

Variant roundOrTrunc(const std::vector<Variant>& a, bool round) {
    const std::int64_t places = a.size() > 1 ? integer(toNumber(a[1])) : 0;
    const int decimals = int(std::clamp<std::int64_t>(places, -400, 400));
    const double x = toDouble(a[0]);
    if (round)
        return toNumber(Variant(rtl::RoundHalfAwayFromZero(x, decimals)));
    const double scale = std::pow(10.0, decimals);
    // The small nudge away from zero makes up for binary fractions: 4.35 * 100 is
    // 434.99999999999994 in double, which would truncate to 4.34 instead of 4.35.
    return toNumber(Variant(std::trunc(x * scale + (x >= 0 ? 1e-9 : -1e-9)) / scale));
}

std::optional<Variant> dateRoundOrTrunc(const std::vector<Variant>& a, bool round) {
    // Only whole days are handled here. Another unit, such as 'MM', gives nullopt and so goes to
    // the database.
    if (a.size() > 1 && a[1].toString().toUpper() != QLatin1String("DD"))
        return std::nullopt;
    // The time of day is the fraction, so 45000.75 (18:00) truncates to 45000 and rounds to 45001.
    // Noon itself rounds up to the next day.
    const double d = a[0].dateTimeValue();
    return Variant::fromDateTime(round ? std::floor(d + 0.5) : std::floor(d));
}

} // namespace

// Works in two stages. The first switch and the REPLACE test serve the functions that have their
// own rule for NULL; the anyNull() test then returns NULL for the others, so the second switch can
// assume that no argument is NULL. A new function that accepts NULL belongs in the first stage.
std::optional<Variant> call(Id id, const std::vector<Variant>& a) {
    auto anyNull = [&a] {
        for (const Variant& v : a) {
            if (isNull(v))
                return true;
        }
        return false;
    };
    switch (id) {
    case Nvl:
        return isNull(a[0]) ? a[1] : a[0];
    case Nvl2:
        return isNull(a[0]) ? a[2] : a[1];
    case Decode: {
        // DECODE treats two NULLs as equal.
        for (size_t i = 1; i + 1 < a.size(); i += 2) {
            // compare() gives no result when it cannot order the two values, so the NULL pair
            // needs its own test. The first matching pair wins.
            const auto c = compare(a[0], a[i]);
            if ((isNull(a[0]) && isNull(a[i])) || (c && *c == 0))
                return a[i + 1];
        }
        // The expression plus whole pairs is an odd count, so an even count means a trailing
        // default. DECODE(x, 1, 'a', 'z') has four arguments and falls back to 'z'.
        return a.size() % 2 == 0 ? a.back() : Variant();
    }
    case Coalesce:
        for (const Variant& v : a) {
            if (!isNull(v))
                return v;
        }
        return Variant();
    case Sysdate:
        return Variant::fromDateTime(nowDays());
    case Sqlcode:
    case Sqlerrm:
        return std::nullopt; // answered by the interpreter, which knows the current exception
    default:
        break;
    }
    // Handled before the NULL test because a NULL search text returns the source unchanged instead
    // of NULL. Without a third argument the matches are deleted.
    if (id == Replace && !isNull(a[0]) && a.size() >= 2) {
        const QString with = a.size() > 2 ? toText(a[2]) : QString();
        return isNull(a[1]) ? a[0] : text(toText(a[0]).replace(toText(a[1]), with));
    }
    if (anyNull())
        return Variant();
    switch (id) {
    case Upper:
        return text(toText(a[0]).toUpper());
    case Lower:
        return text(toText(a[0]).toLower());
    case Trim:
        return text(toText(a[0]).trimmed());
    case Ltrim: {
        const QString s = toText(a[0]);
        qsizetype i = 0;
        while (i < s.size() && s[i] == u' ')
            ++i;
        return text(s.mid(i));
    }
    case Rtrim: {
        QString s = toText(a[0]);
        while (s.endsWith(u' '))
            s.chop(1);
        return text(s);
    }
    case Substr:
        return substr(toText(a[0]), integer(toNumber(a[1])),
                      a.size() > 2 ? std::optional<std::int64_t>(integer(toNumber(a[2]))) : std::nullopt);
    case Length:
        return Variant(std::int64_t(toText(a[0]).size()));
    case Instr:
        return instr(toText(a[0]), toText(a[1]), a.size() > 2 ? integer(toNumber(a[2])) : 1,
                     a.size() > 3 ? integer(toNumber(a[3])) : 1);
    case Lpad:
    case Rpad:
        return pad(toText(a[0]), integer(toNumber(a[1])), a.size() > 2 ? toText(a[2]) : QStringLiteral(" "),
                   id == Lpad);
    case ToChar:
        // Only dates can take a format here, and a model that formatDate() does not know is passed
        // on as nullopt.
        if (a[0].type() == Variant::Type::DateTime) {
            const auto s =
                formatDate(a[0].dateTimeValue(), a.size() > 1 ? toText(a[1]) : defaultDateFormat());
            return s ? std::optional<Variant>(text(*s)) : std::nullopt;
        }
        if (a.size() > 1)
            return std::nullopt; // number format models are the database's
        return text(toText(a[0]));
    case ToNumber:
        if (a.size() > 1)
            return std::nullopt;
        return toNumber(a[0]);
    case ToDate: {
        if (a[0].type() == Variant::Type::DateTime)
            return a[0];
        const QString s = toText(a[0]);
        const std::optional<double> d = a.size() > 1 ? parseDate(s, toText(a[1])) : parseDefaultDate(s);
        if (!d)
            return std::nullopt; // let the database word the error or read the model
        return Variant::fromDateTime(*d);
    }
    case Round:
    case Trunc:
        if (a[0].type() == Variant::Type::DateTime)
            return dateRoundOrTrunc(a, id == Round);
        return roundOrTrunc(a, id == Round);
    case Abs: {
        const Variant x = toNumber(a[0]);
        return x.type() == Variant::Type::Int ? Variant(std::int64_t(std::llabs(x.intValue())))
                                              : Variant(std::fabs(x.toFloat()));
    }
    case Mod: {
        const Variant x = toNumber(a[0]), y = toNumber(a[1]);
        if (y.toFloat() == 0)
            return x; // Oracle: MOD(m, 0) = m
        // Integer remainder keeps digits that a double would lose in large values. The sign
        // follows the dividend: MOD(-7, 3) is -1.
        if (x.type() == Variant::Type::Int && y.type() == Variant::Type::Int)
            return Variant(x.intValue() % y.intValue());
        return toNumber(Variant(std::fmod(x.toFloat(), y.toFloat())));
    }
    case Floor:
        return toNumber(Variant(std::floor(toDouble(a[0]))));
    case Ceil:
        return toNumber(Variant(std::ceil(toDouble(a[0]))));
    case Sign: {
        const double x = toDouble(a[0]);
        return Variant(std::int64_t(x > 0 ? 1 : (x < 0 ? -1 : 0)));
    }
    case Greatest:
        return extreme(a, 1);
    case Least:
        return extreme(a, -1);
    default:
        return std::nullopt;
    }
}

} // namespace plsql::functions
