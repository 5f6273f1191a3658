/*
 * Recognises a few Oracle statements by their leading tokens and returns SQLite text to run
 * instead. Locks and roles become a SELECT that yields nothing, and sequence DDL becomes a SELECT
 * whose WHERE clause calls a korda_ function to do the work. Other statements give nullopt and are
 * left to the caller.
 */
#include "platform/db/dialect/Statements.h"

#include <QStringList>

// Whole statements that Oracle has and SQLite has not.
namespace db::dialect {

namespace {

// The pointers refer into the given tokens, which must outlive the result and stay unchanged.
std::vector<const Token*> significantTokens(const Tokens& tokens) {
    std::vector<const Token*> out;
    for (const Token& t : tokens) {
        if (!t.trivia())
            out.push_back(&t);
    }
    return out;
}

// Doubles inner quotes, so O'X becomes 'O''X'.
QString literal(const QString& s) {
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// A dotted name from position k; k moves past it.
QString dottedName(const std::vector<const Token*>& s, size_t& k) {
    QStringList parts;
    while (k < s.size()) {
        const Token& t = *s[k];
        // A quoted part loses its quotes and keeps its case, an unquoted one is upper-cased:
        // korda."Sq_a" gives KORDA.Sq_a.
        parts << (t.kind == Token::Quoted ? t.text.mid(1, t.text.size() - 2) : t.text.toUpper());
        ++k;
        // A dot is consumed only when another token follows it, so a trailing dot ends the name.
        if (k + 1 < s.size() && s[k]->isOp(u".")) {
            ++k;
            continue;
        }
        break;
    }
    return parts.join(u'.');
}

// A signed integer literal from position k, or the fallback.
qint64 signedNumber(const std::vector<const Token*>& s, size_t& k, qint64 fallback) {
    bool negative = false;
    if (k < s.size() && (s[k]->isOp(u"-") || s[k]->isOp(u"+"))) {
        negative = s[k]->isOp(u"-");
        ++k;
    }
    if (k < s.size() && s[k]->kind == Token::Number) {
        bool ok = false;
        const qint64 v = s[k]->text.toLongLong(&ok);
        ++k;
        // A number that is not an integer or does not fit 64 bits yields the fallback, though k
        // has already moved past it.
        if (ok)
            return negative ? -v : v;
    }
    return fallback;
}

} // namespace

bool startsAnonymousBlock(const Tokens& tokens) {
    for (const Token& t : tokens) {
        if (t.trivia())
            continue;
        return t.is(u"BEGIN") || t.is(u"DECLARE");
    }
    return false;
}

std::optional<QString> translateStatement(const Tokens& tokens) {
    const auto s = significantTokens(tokens);
    // Guarantees that s[0] and s[1] exist for the tests below.
    if (s.size() < 2)
        return std::nullopt;
    // Table locks and roles mean nothing to the embedded database: one writer
    // holds the whole file while it writes.
    static const QString harmless = QStringLiteral("SELECT NULL WHERE 0");
    if ((s[0]->is(u"LOCK") && s[1]->is(u"TABLE")) || (s[0]->is(u"SET") && s[1]->is(u"ROLE")))
        return harmless;
    if (s.size() >= 3 && s[1]->is(u"SEQUENCE") && (s[0]->is(u"CREATE") || s[0]->is(u"DROP"))) {
        size_t k = 2;
        const QString name = dottedName(s, k);
        if (s[0]->is(u"DROP"))
            return QStringLiteral("SELECT NULL WHERE korda_drop_sequence(%1) IS NOT NULL").arg(literal(name));
        qint64 start = 1, increment = 1;
        bool startGiven = false;
        while (k < s.size()) {
            if (s[k]->is(u"START") && k + 1 < s.size() && s[k + 1]->is(u"WITH")) {
                k += 2;
                start = signedNumber(s, k, 1);
                startGiven = true;
            } else if (s[k]->is(u"INCREMENT") && k + 1 < s.size() && s[k + 1]->is(u"BY")) {
                k += 2;
                increment = signedNumber(s, k, 1);
            } else {
                // Clauses with no counterpart here, such as CACHE 20, are skipped one token at a
                // time, so START and INCREMENT are found in either order.
                ++k;
            }
        }
        // Decided after the loop, as INCREMENT BY may follow or precede START WITH: "INCREMENT BY
        // -1" alone starts at -1, where an ascending sequence starts at 1.
        if (!startGiven && increment < 0)
            start = -1;
        return QStringLiteral("SELECT NULL WHERE korda_create_sequence(%1, %2, %3) IS NOT NULL")
            .arg(literal(name))
            .arg(start)
            .arg(increment);
    }
    return std::nullopt;
}

} // namespace db::dialect
