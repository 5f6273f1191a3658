/*
 * Gives an SQLite connection a set of Oracle's SQL functions. installOracleFunctions registers the
 * rows of a constant table, and SQLite hands the matching row back on each call to guarded, which
 * runs its function and turns exceptions into SQL errors. The functions settle NULL arguments
 * first, then convert the rest through numberOf, textOf or dateOf, and leave exactly one result or
 * error in the context. Calendar work and number masks are passed on to the OraDate and OraNumber
 * functions. Nothing is kept between calls, so a result depends on the arguments and, where a date
 * text is parsed, on the current date.
 */
#include "platform/db/dialect/Functions.h"

#include "platform/db/DbError.h"
#include "platform/db/dialect/OraDate.h"
#include "platform/db/dialect/OraNumber.h"
#include "platform/db/dialect/SqlValues.h"

#include <QList>

#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

// NVL, DECODE, TO_CHAR, SUBSTR ... with Oracle's semantics: an empty text is
// NULL, text positions start at 1, numbers convert with the decimal comma.
namespace db::dialect {

namespace {

using Fn = void (*)(sqlite3_context*, int, sqlite3_value**);

bool anyNull(int argc, sqlite3_value** argv) {
    for (int i = 0; i < argc; ++i) {
        if (isNullish(argv[i]))
            return true;
    }
    return false;
}

// Looks at the storage type only: the text '12' is not numeric here, even though numberOf may read
// it.
bool numeric(sqlite3_value* v) {
    const int t = sqlite3_value_type(v);
    return t == SQLITE_INTEGER || t == SQLITE_FLOAT;
}

// Oracle's comparison in DECODE: NULL matches NULL; numbers compare by value.
// Called for every pair of every row: two texts compare as their bytes, two
// numbers as numbers, and only a number against a text converts the text.
bool oraEqual(sqlite3_value* a, sqlite3_value* b)
{
    const bool na = isNullish(a), nb = isNullish(b);
    if (na || nb)
        return na && nb;
    const int ta = sqlite3_value_type(a), tb = sqlite3_value_type(b);
    // Integers compare as 64-bit values, because a conversion to double would make neighbours
    // above 2^53 equal.
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER)
        return sqlite3_value_int64(a) == sqlite3_value_int64(b);
    const bool numA = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
    const bool numB = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (numA && numB)
        return sqlite3_value_double(a) == sqlite3_value_double(b);
    // A text that does not read as a number is simply unequal to the number; DECODE goes on to the
    // next pair and reports no error.
    if (numA || numB) {
        const auto x = numberOf(a), y = numberOf(b);
        return x && y && *x == *y;
    }
    if (ta == SQLITE_TEXT && tb == SQLITE_TEXT) {
        const auto* x = sqlite3_value_text(a);
        // The byte count is asked for after the text, as SQLite requires: fetching the text may
        // convert the value and change its size.
        const int nx = sqlite3_value_bytes(a);
        const auto* y = sqlite3_value_text(b);
        return nx == sqlite3_value_bytes(b) && std::memcmp(x, y, size_t(nx)) == 0;
    }
    return textOf(a) == textOf(b);
}

// An integer argument, truncated as Oracle does; past the range of the
// engine's integers Oracle reports an overflow.
int intArg(sqlite3_value* v) {
    const double d = std::trunc(numberOf(v).value_or(0));
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The cast below would be undefined for such values. The exception ends in guarded as the
    // statement's error.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()))
        throw DbError(1426, QStringLiteral("ORA-01426: numeric overflow"));
    return static_cast<int>(d);
}

// SQL's VARCHAR2 holds 4,000 characters.
constexpr int kMaxVarchar = 4000;

// Hands on the chosen argument itself, so its storage type survives; nvl2 and decode do the same.
void nvl(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[1] : argv[0]);
}

void nvl2(sqlite3_context* ctx, int, sqlite3_value** argv) {
    sqlite3_result_value(ctx, isNullish(argv[0]) ? argv[2] : argv[1]);
}

// The arguments are the value, then search and result pairs, then perhaps a default. The first
// match wins, and a NULL search value matches a NULL value through oraEqual.
void decode(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc < 3) {
        resultError(ctx, QStringLiteral("ORA-00938: not enough arguments for function"));
        return;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        if (oraEqual(argv[0], argv[i])) {
            sqlite3_result_value(ctx, argv[i + 1]);
            return;
        }
    }
    // An even count means one argument is left over after the pairs: DECODE(x, 1, 'a', 'b') has 4,
    // and argv[3] is the default. Without a default the result is NULL.
    if (argc % 2 == 0)
        sqlite3_result_value(ctx, argv[argc - 1]);
    else
        sqlite3_result_null(ctx);
}

void toDate(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // A number is taken as a day number already and only marked as a date; the mask plays no part.
    if (numeric(argv[0])) {
        resultDate(ctx, *numberOf(argv[0]));
        return;
    }
    const QString mask =
        argc > 1 && !isNullish(argv[1]) ? textOf(argv[1]) : QStringLiteral("DD/MM/YYYY HH24:MI:SS");
    QString error;
    const auto days = parseDate(textOf(argv[0]), mask, nowCivil(), &error);
    if (!days)
        resultError(ctx, error);
    else
        resultDate(ctx, *days);
}

// Shared way of reading a date argument: numbers are day numbers, anything else is parsed with the
// default mask. An empty result means that error holds the message to report. Callers rule out
// NULL first.
std::optional<double> dateOf(sqlite3_value* v, QString* error) {
    if (numeric(v))
        return numberOf(v);
    return parseDate(textOf(v), QStringLiteral("DD/MM/YYYY HH24:MI:SS"), nowCivil(), error);
}

void toChar(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc == 1 || isNullish(argv[1])) {
        resultText(ctx, textOf(argv[0]));
        return;
    }
    const QString mask = textOf(argv[1]);
    QString error;
    // The mask, not the value, decides between date and number. TO_CHAR(45000, 'DD/MM/YYYY')
    // therefore reads 45000 as a day number and gives 15/03/2023.
    if (isDateMask(mask)) {
        const auto days = dateOf(argv[0], &error);
        if (!days)
            resultError(ctx, error);
        else
            resultText(ctx, formatDate(*days, mask));
        return;
    }
    // A text argument is converted first, so a number mask can be applied to it as well.
    const auto value = numberOf(argv[0]);
    if (!value)
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    else
        resultText(ctx, formatNumber(*value, mask));
}

void toNumber(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // A numeric argument goes back unchanged, without a detour through text that could cost
    // digits.
    if (numeric(argv[0])) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    const auto v = parseNumber(textOf(argv[0]), argc > 1 ? textOf(argv[1]) : QString());
    if (!v)
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    else
        resultNumber(ctx, *v);
}

// TRUNC and ROUND: a text second argument (or a DATE first one) works on dates.
template <bool Round> void truncRound(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || (argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_NULL)) {
        sqlite3_result_null(ctx);
        return;
    }
    // A text counts as a date unit only if it does not read as a number: 'MM' selects the date
    // branch, while '2' remains a count of decimal places.
    const bool dateUnit = argc > 1 && sqlite3_value_type(argv[1]) == SQLITE_TEXT && !numberOf(argv[1]);
    // With a single argument, only a value marked as a date is cut to a day; a plain number falls
    // through to the numeric branch.
    if (dateUnit || (argc == 1 && isDate(argv[0])) || (!numeric(argv[0]) && dateUnit)) {
        QString error;
        const auto days = dateOf(argv[0], &error);
        if (!days) {
            resultError(ctx, error);
            return;
        }
        bool ok = true;
        const QString unit = argc > 1 ? textOf(argv[1]) : QString();
        const double r = Round ? roundDate(*days, unit, &ok) : truncDate(*days, unit, &ok);
        if (!ok)
            resultError(ctx, QStringLiteral("ORA-01899: bad precision specifier"));
        else
            resultDate(ctx, r);
        return;
    }
    const auto value = numberOf(argv[0]);
    if (!value) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    // Negative places work left of the point, and a missing argument means whole numbers.
    const int places = argc > 1 ? intArg(argv[1]) : 0;
    resultNumber(ctx, Round ? roundNumber(*value, places) : truncNumber(*value, places));
}

// Adapter for date functions that take a whole number; the calculation is a template argument, so
// it is fixed at compile time. The count loses its fraction: ADD_MONTHS(d, 1.9) adds one month.
template <double (*F)(double, int)> void dateWithInt(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    const auto days = dateOf(argv[0], &error);
    if (!days)
        resultError(ctx, error);
    else
        resultDate(ctx, F(*days, intArg(argv[1])));
}

void lastDayFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    QString error;
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto days = dateOf(argv[0], &error);
    if (!days)
        resultError(ctx, error);
    else
        resultDate(ctx, lastDay(*days));
}

void monthsBetweenFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    QString error;
    // Both arguments are read before either is checked, and they share one message.
    const auto a = dateOf(argv[0], &error), b = dateOf(argv[1], &error);
    if (!a || !b)
        resultError(ctx, error);
    else
        resultNumber(ctx, monthsBetween(*a, *b));
}

// Left chooses the side that gets the padding. LPAD('7', 4, 'ab') needs three characters, repeats
// the fill to "abab", cuts it to "aba" and returns "aba7".
template <bool Left> void pad(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    const int width = intArg(argv[1]);
    const QString fill = argc > 2 ? textOf(argv[2]) : QStringLiteral(" ");
    // The limit is checked before any padding is built, so a huge width costs no memory.
    if (width > kMaxVarchar) {
        resultError(ctx, QStringLiteral("ORA-01489: result of string concatenation is too long"));
        return;
    }
    // An empty fill has to stop here, since the loop below would never reach its length with it.
    if (width < 1 || fill.isEmpty()) {
        sqlite3_result_null(ctx);
        return;
    }
    // Both variants keep the left end of a text that is too long: LPAD('abcdef', 3) and
    // RPAD('abcdef', 3) give 'abc'.
    if (s.size() >= width) {
        resultText(ctx, s.left(width));
        return;
    }
    QString padding;
    while (padding.size() < width - s.size())
        padding += fill;
    padding.truncate(width - s.size());
    resultText(ctx, Left ? padding + s : s + padding);
}

void instr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]), sub = textOf(argv[1]);
    const int start = argc > 2 ? intArg(argv[2]) : 1;
    const int occurrence = argc > 3 ? intArg(argv[3]) : 1;
    if (occurrence < 1) {
        resultError(ctx, QStringLiteral("ORA-01428: argument '%1' is out of range").arg(occurrence));
        return;
    }
    // found is 0-based and -1 means no match; the result adds 1, so 0 tells the caller that
    // nothing was found. A start of 0 enters neither branch and gives 0.
    qsizetype found = -1;
    if (start > 0) {
        qsizetype from = start - 1;
        for (int n = 0; n < occurrence; ++n) {
            found = s.indexOf(sub, from);
            if (found < 0)
                break;
            // Moving on by one character lets matches overlap: the second 'aa' in 'aaa' is at
            // position 2.
            from = found + 1;
        }
    } else if (start < 0) {
        // A negative start counts from the end and searches backwards. INSTR('banana', 'an', -1,
        // 2) starts at index 5, finds index 3, goes on from 2, finds index 1 and returns 2.
        qsizetype from = s.size() + start;
        for (int n = 0; n < occurrence && from >= 0; ++n) {
            found = s.lastIndexOf(sub, from);
            if (found < 0)
                break;
            from = found - 1;
        }
    }
    sqlite3_result_int64(ctx, found < 0 ? 0 : found + 1);
}

void substr(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    qsizetype start = intArg(argv[1]);
    if (start == 0)
        start = 1;
    // -1 is the last character: SUBSTR('abcdef', -2) starts at 6 - 2 + 1 = 5 and gives 'ef'. A
    // start before the first character stays below 1 and gives NULL.
    if (start < 0)
        start = s.size() + start + 1;
    if (start < 1 || start > s.size()) {
        sqlite3_result_null(ctx);
        return;
    }
    if (argc > 2) {
        const int length = intArg(argv[2]);
        if (length < 1) {
            sqlite3_result_null(ctx);
            return;
        }
        // A length past the end is harmless, as mid stops at the end of the text.
        resultText(ctx, s.mid(start - 1, length));
    } else {
        resultText(ctx, s.mid(start - 1));
    }
}

// The second argument is a set of characters, not a word: RTRIM('a1010', '01') removes all four
// digits and leaves 'a'.
template <bool Leading, bool Trailing> void trimSet(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    const QString set = argc > 1 ? textOf(argv[1]) : QStringLiteral(" ");
    qsizetype b = 0, e = s.size();
    if (Leading) {
        while (b < e && set.contains(s[b]))
            ++b;
    }
    if (Trailing) {
        // Stopping at b keeps the range from turning negative when the leading pass has already
        // removed everything.
        while (e > b && set.contains(s[e - 1]))
            --e;
    }
    resultText(ctx, s.mid(b, e - b));
}

// Kind 0 gives upper case, 1 lower case, and any other value capitalises words.
template <int Kind> void caseFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString s = textOf(argv[0]);
    if (Kind == 0) {
        resultText(ctx, s.toUpper());
    } else if (Kind == 1) {
        resultText(ctx, s.toLower());
    } else {
        QString out = s.toLower();
        bool wordStart = true;
        // Letters and digits continue a word and every other character ends it: 'são-paulo x2b'
        // becomes 'São-Paulo X2b'.
        for (QChar& c : out) {
            if (c.isLetterOrNumber()) {
                if (wordStart)
                    c = c.toUpper();
                wordStart = false;
            } else {
                wordStart = true;
            }
        }
        resultText(ctx, out);
    }
}

// Only a NULL first argument makes the result NULL, which is why anyNull is not used. A NULL
// search text leaves the text as it is, and a missing replacement deletes the matches.
void replaceFn(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    QString s = textOf(argv[0]);
    if (!isNullish(argv[1]))
        s.replace(textOf(argv[1]), argc > 2 ? textOf(argv[2]) : QString());
    resultText(ctx, s);
}

// Counts QString's UTF-16 units, the same units in which instr and substr measure positions, so
// the results can be combined.
void lengthFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0]))
        sqlite3_result_null(ctx);
    else
        sqlite3_result_int64(ctx, textOf(argv[0]).size());
}

// The first argument sets the comparison for all: if it is a number, the others must convert or
// the call fails; otherwise all compare as texts.
template <bool Greatest> void extreme(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (anyNull(argc, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    int best = 0;
    if (numeric(argv[0])) {
        double bestValue = *numberOf(argv[0]);
        for (int i = 1; i < argc; ++i) {
            const auto v = numberOf(argv[i]);
            if (!v) {
                resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
                return;
            }
            if (Greatest ? *v > bestValue : *v < bestValue) {
                bestValue = *v;
                best = i;
            }
        }
    } else {
        // Texts compare by their UTF-8 bytes, without regard to language or numeric value, so '10'
        // is less than '9'.
        QByteArray bestText = textOf(argv[0]).toUtf8();
        for (int i = 1; i < argc; ++i) {
            const QByteArray t = textOf(argv[i]).toUtf8();
            if (Greatest ? t > bestText : t < bestText) {
                bestText = t;
                best = i;
            }
        }
    }
    // Returns the winning argument itself, not its converted form. The comparisons are strict, so
    // the earliest of equal arguments wins.
    sqlite3_result_value(ctx, argv[best]);
}

void modFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && sqlite3_value_type(argv[1]) == SQLITE_INTEGER) {
        const sqlite3_int64 m = sqlite3_value_int64(argv[0]), n = sqlite3_value_int64(argv[1]);
        // A divisor of 0 returns the dividend, as Oracle does. -1 is handled apart because the
        // smallest 64-bit integer % -1 overflows; the remainder is 0 in any case.
        sqlite3_result_int64(ctx, n == 0 ? m : (n == -1 ? 0 : m % n));
        return;
    }
    const auto m = numberOf(argv[0]), n = numberOf(argv[1]);
    if (!m || !n) {
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
        return;
    }
    // The quotient is cut towards zero, so the sign follows the dividend, as with % above:
    // MOD(-7.5, 2) is -7.5 - 2 * -3 = -1.5.
    resultNumber(ctx, *n == 0 ? *m : *m - *n * std::trunc(*m / *n));
}

// Adapter for functions of one number. F is a template argument, so each one becomes a plain
// function that fits the table.
template <double (*F)(double)> void math1(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto v = numberOf(argv[0]);
    if (!v)
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    else
        resultNumber(ctx, F(*v));
}

double signOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}
double floorOf(double v) {
    return std::floor(v);
}
double ceilOf(double v) {
    return std::ceil(v);
}

void powerFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (anyNull(2, argv)) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto a = numberOf(argv[0]), b = numberOf(argv[1]);
    if (!a || !b)
        resultError(ctx, QStringLiteral("ORA-01722: invalid number"));
    else
        resultNumber(ctx, std::pow(*a, *b));
}

void chrFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    const char32_t code = static_cast<char32_t>(intArg(argv[0]));
    if (code == 0) {
        sqlite3_result_text(ctx, "", 1, SQLITE_STATIC); // CHR(0) is one NUL character
        return;
    }
    // Works on whole code points: one above U+FFFF becomes a surrogate pair in the QString.
    resultText(ctx, QString::fromUcs4(&code, 1));
}

void asciiFn(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (isNullish(argv[0])) {
        sqlite3_result_null(ctx);
        return;
    }
    // UCS-4 joins surrogate pairs, so the first entry is a full code point, the counterpart of
    // chrFn.
    const QList<uint> codes = textOf(argv[0]).toUcs4();
    sqlite3_result_int64(ctx, codes.isEmpty() ? 0 : codes.first());
}

// Case-sensitive LIKE, as Oracle compares; % and _ over characters.
bool likeMatch(QStringView p, QStringView s, QChar escape, bool hasEscape) {
    // starP is the last % seen, or -1, and starS the text position up to which that % currently
    // reaches. Earlier % signs need no memory, because the latest one can absorb whatever they
    // could.
    qsizetype pi = 0, si = 0, starP = -1, starS = 0;
    while (si < s.size()) {
        if (pi < p.size()) {
            QChar c = p[pi];
            // An escaped character must match literally; if it does not, control drops to the
            // retry below. An escape at the very end of the pattern has nothing to protect and is
            // compared like any other character.
            if (hasEscape && c == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == s[si]) {
                    pi += 2;
                    ++si;
                    continue;
                }
            } else if (c == u'%') {
                starP = pi++;
                starS = si;
                continue;
            } else if (c == u'_' || c == s[si]) {
                ++pi;
                ++si;
                continue;
            }
        }
        if (starP < 0)
            return false;
        // After a mismatch the last % takes one more character and matching resumes behind it.
        // With '%ab' on 'aab', the b fails against the second a, starS becomes 1, and 'ab' then
        // matches.
        pi = starP + 1;
        si = ++starS;
    }
    // The text is used up, so what remains of the pattern may only be % signs, which match
    // nothing.
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

void like(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (isNullish(argv[0]) || isNullish(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const QString escape = argc > 2 ? textOf(argv[2]) : QString();
    if (argc > 2 && escape.size() != 1) {
        resultError(ctx, QStringLiteral("ORA-01425: escape character must be character string of length 1"));
        return;
    }
    // SQLite passes the pattern first and the text second: x LIKE y arrives as like(y, x).
    // Swapping these arguments would reverse the operator.
    sqlite3_result_int(ctx, likeMatch(textOf(argv[0]), textOf(argv[1]),
                                      escape.isEmpty() ? QChar() : escape[0], !escape.isEmpty()));
}

// One row per name and argument count. Its address serves as SQLite's user data, from which
// guarded finds the function to run.
struct Def {
    const char* name;
    int argc;
    Fn fn;
    bool deterministic;
};

// Every function runs through here: an exception must not unwind through
// the engine's C frames, so it ends as the statement's error.
void guarded(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    try {
        static_cast<const Def*>(sqlite3_user_data(ctx))->fn(ctx, argc, argv);
    } catch (const DbError& e) {
        resultError(ctx, e.text());
    } catch (const std::exception& e) {
        resultError(ctx, QStringLiteral("ORA-20000: ") + QString::fromUtf8(e.what()));
    } catch (...) {
        resultError(ctx, QStringLiteral("ORA-00600: internal error code"));
    }
}

} // namespace

void installOracleFunctions(sqlite3* handle) {
    // Static because SQLite keeps pointers to the rows after this function returns. A count of -1
    // accepts any number of arguments. to_date is not deterministic, since its mask may take the
    // year and month from the current date. Registering like replaces the built-in LIKE operator
    // on this connection, with and without ESCAPE.
    static const Def defs[] = {
        {"nvl", 2, nvl, true},
        {"nvl2", 3, nvl2, true},
        {"decode", -1, decode, true},
        {"to_date", 1, toDate, false},
        {"to_date", 2, toDate, false},
        {"to_char", 1, toChar, true},
        {"to_char", 2, toChar, true},
        {"to_number", 1, toNumber, true},
        {"to_number", 2, toNumber, true},
        {"trunc", 1, truncRound<false>, true},
        {"trunc", 2, truncRound<false>, true},
        {"round", 1, truncRound<true>, true},
        {"round", 2, truncRound<true>, true},
        {"add_months", 2, dateWithInt<addMonths>, true},
        {"last_day", 1, lastDayFn, true},
        {"months_between", 2, monthsBetweenFn, true},
        {"lpad", 2, pad<true>, true},
        {"lpad", 3, pad<true>, true},
        {"rpad", 2, pad<false>, true},
        {"rpad", 3, pad<false>, true},
        {"instr", 2, instr, true},
        {"instr", 3, instr, true},
        {"instr", 4, instr, true},
        {"substr", 2, substr, true},
        {"substr", 3, substr, true},
        {"ltrim", 1, trimSet<true, false>, true},
        {"ltrim", 2, trimSet<true, false>, true},
        {"rtrim", 1, trimSet<false, true>, true},
        {"rtrim", 2, trimSet<false, true>, true},
        {"trim", 1, trimSet<true, true>, true},
        {"trim", 2, trimSet<true, true>, true},
        {"upper", 1, caseFn<0>, true},
        {"lower", 1, caseFn<1>, true},
        {"initcap", 1, caseFn<2>, true},
        {"replace", 2, replaceFn, true},
        {"replace", 3, replaceFn, true},
        {"length", 1, lengthFn, true},
        {"greatest", -1, extreme<true>, true},
        {"least", -1, extreme<false>, true},
        {"mod", 2, modFn, true},
        {"sign", 1, math1<signOf>, true},
        {"floor", 1, math1<floorOf>, true},
        {"ceil", 1, math1<ceilOf>, true},
        {"power", 2, powerFn, true},
        {"chr", 1, chrFn, true},
        {"ascii", 1, asciiFn, true},
        {"like", 2, like, true},
        {"like", 3, like, true},
    };
    for (const Def& d : defs) {
        // SQLITE_DETERMINISTIC lets the engine reuse a result for equal arguments within a
        // statement, so a function that reads the clock or other outside state must not carry it.
        const int flags = SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0);
        sqlite3_create_function_v2(handle, d.name, d.argc, flags, const_cast<Def*>(&d), guarded, nullptr,
                                   nullptr, nullptr);
    }
}

} // namespace db::dialect
