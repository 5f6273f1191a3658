#include "platform/db/dialect/BoundSwitches.h"

#include "platform/db/dialect/Lexer.h"

#include <QHash>

#include <algorithm>

namespace db::dialect {

namespace {

struct Significant {
    const Token* token;
    qsizetype at; // position in the text
};

// The significant tokens with their positions (trivia left out).
std::vector<Significant> significant(const QString& sql, const Tokens& tokens)
{
    std::vector<Significant> out;
    out.reserve(tokens.size() / 2);
    for (const Token& t : tokens)
        if (!t.trivia())
            out.push_back({&t, qsizetype(t.text.constData() - sql.constData())});
    return out;
}

bool truthOnlyBefore(const Significant* before)
{
    if (!before)
        return false;
    const Token& t = *before->token;
    return t.is(u"WHERE") || t.is(u"ON") || t.is(u"HAVING") || t.is(u"AND") || t.is(u"OR") || t.is(u"NOT") ||
           t.is(u"WHEN");
}

bool truthOnlyAfter(const Significant* after)
{
    if (!after)
        return true;
    const Token& t = *after->token;
    return t.isOp(u")") || t.isOp(u";") || t.is(u"AND") || t.is(u"OR") || t.is(u"THEN") || t.is(u"ORDER") ||
           t.is(u"GROUP") || t.is(u"UNION") || t.is(u"INTERSECT") || t.is(u"EXCEPT") || t.is(u"LIMIT") ||
           t.is(u"WINDOW");
}

// :p = literal, or :p IS NULL, as a whole operand.
bool switchOperand(const Significant* first, const Significant* end, BoundSwitch& out)
{
    const qsizetype n = end - first;
    if (n != 3 || first[0].token->kind != Token::Bind)
        return false;
    const Token& op = *first[1].token;
    const Token& rhs = *first[2].token;
    out.param = first[0].token->text.mid(1);
    if (op.is(u"IS") && rhs.is(u"NULL")) {
        out.kind = BoundSwitch::IsNull;
        return true;
    }
    if (!op.isOp(u"="))
        return false;
    out.kind = BoundSwitch::Equals;
    if (rhs.kind == Token::String) {
        QString text = rhs.text.mid(1, rhs.text.size() - 2);
        out.literal = rtl::Variant(text.replace(QStringLiteral("''"), QStringLiteral("'")));
        return true;
    }
    if (rhs.kind != Token::Number)
        return false;
    bool ok = false;
    const qint64 whole = rhs.text.toLongLong(&ok);
    if (ok) {
        out.literal = rtl::Variant(std::int64_t(whole));
        return true;
    }
    const double real = rhs.text.toDouble(&ok);
    if (ok)
        out.literal = rtl::Variant(real);
    return ok;
}

// The group from open to close (indexes of its parentheses).
void scanGroup(const std::vector<Significant>& s, size_t open, size_t close, BoundSwitches& out)
{
    const Significant* before = open > 0 ? &s[open - 1] : nullptr;
    const Significant* after = close + 1 < s.size() ? &s[close + 1] : nullptr;
    if (!truthOnlyBefore(before) || !truthOnlyAfter(after))
        return;
    // The AND of a BETWEEN joins two values, not two conditions.
    if (before->token->is(u"AND")) {
        int depth = 0;
        for (size_t i = open - 1; i-- > 0;) {
            const Token& t = *s[i].token;
            if (t.isOp(u")"))
                ++depth;
            else if (t.isOp(u"("))
                if (--depth < 0)
                    break;
            if (depth != 0)
                continue;
            if (t.is(u"BETWEEN"))
                return;
            if (t.is(u"AND") || t.is(u"OR") || t.is(u"WHERE") || t.is(u"ON") || t.is(u"WHEN"))
                break;
        }
    }
    std::vector<size_t> ors;
    int depth = 0;
    for (size_t i = open + 1; i < close; ++i) {
        const Token& t = *s[i].token;
        if (t.isOp(u"("))
            ++depth;
        else if (t.isOp(u")"))
            --depth;
        else if (depth == 0 && (t.isOp(u",") || t.is(u"SELECT") || t.is(u"CASE")))
            return;
        else if (depth == 0 && t.is(u"OR"))
            ors.push_back(i);
    }
    if (ors.empty())
        return;
    // Operand k runs from bounds[k] + 1 to bounds[k + 1] - 1.
    std::vector<size_t> bounds{open};
    bounds.insert(bounds.end(), ors.begin(), ors.end());
    bounds.push_back(close);
    for (size_t k = 0; k + 1 < bounds.size(); ++k) {
        BoundSwitch sw;
        if (!switchOperand(&s[bounds[k] + 1], &s[bounds[k + 1]], sw))
            continue;
        sw.open = s[open].at;
        sw.close = s[close].at;
        // The operand and the OR before it; the first operand takes the OR after it.
        if (k > 0) {
            sw.cutFrom = s[bounds[k]].at;
            sw.cutTo = s[bounds[k + 1]].at;
        } else {
            sw.cutFrom = s[bounds[k] + 1].at;
            sw.cutTo = s[bounds[k + 1] + 1].at;
        }
        out.push_back(std::move(sw));
        return; // one switch per group: its edits would overlap
    }
}

// The truth of the operand for the bound value; nothing when unknown.
std::optional<bool> truth(const BoundSwitch& sw, const rtl::Variant& v)
{
    using T = rtl::Variant::Type;
    const bool isNull = v.isNull() || (v.type() == T::String && v.stringValue().isEmpty());
    if (sw.kind == BoundSwitch::IsNull) {
        if (v.type() == T::Bytes)
            return std::nullopt;
        return isNull;
    }
    if (isNull)
        return std::nullopt;
    const T lit = sw.literal.type();
    switch (v.type()) {
    case T::Int:
    case T::Bool: {
        const std::int64_t i = v.type() == T::Bool ? (v.boolValue() ? 1 : 0) : v.intValue();
        if (lit == T::Int)
            return i == sw.literal.intValue();
        if (lit == T::Float)
            return double(i) == sw.literal.floatValue() && std::int64_t(double(i)) == i;
        return false;
    }
    case T::Float:
    case T::DateTime: {
        const double d = v.type() == T::Float ? v.floatValue() : v.dateTimeValue();
        if (lit == T::Int)
            return d == double(sw.literal.intValue());
        if (lit == T::Float)
            return d == sw.literal.floatValue();
        return false;
    }
    case T::String:
        return lit == T::String && v.stringValue() == sw.literal.stringValue();
    default:
        return std::nullopt;
    }
}

} // namespace

BoundSwitches findBoundSwitches(const QString& sqliteSql)
{
    const Tokens tokens = tokenize(sqliteSql);
    const std::vector<Significant> s = significant(sqliteSql, tokens);
    BoundSwitches out;
    std::vector<size_t> opens;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i].token->isOp(u"(")) {
            opens.push_back(i);
        } else if (s[i].token->isOp(u")") && !opens.empty()) {
            scanGroup(s, opens.back(), i, out);
            opens.pop_back();
        }
    }
    return out;
}

std::shared_ptr<const BoundSwitches> boundSwitches(const QString& sqliteSql)
{
    static QHash<QString, std::shared_ptr<const BoundSwitches>> cache;
    if (auto it = cache.constFind(sqliteSql); it != cache.constEnd())
        return it.value();
    auto found = std::make_shared<const BoundSwitches>(findBoundSwitches(sqliteSql));
    if (cache.size() >= 4096)
        cache.clear();
    cache.insert(sqliteSql, found);
    return found;
}

QString specialize(const QString& sqliteSql, const BoundSwitches& switches, const BoundValue& value)
{
    struct Edit {
        qsizetype from, to;
        bool whole;
    };
    std::vector<Edit> edits;
    for (const BoundSwitch& sw : switches) {
        const std::optional<rtl::Variant> v = value(sw.param);
        if (!v)
            continue;
        const std::optional<bool> t = truth(sw, *v);
        if (!t)
            continue;
        if (*t)
            edits.push_back({sw.open, sw.close + 1, true});
        else
            edits.push_back({sw.cutFrom, sw.cutTo, false});
    }
    if (edits.empty())
        return sqliteSql;
    std::sort(edits.begin(), edits.end(),
              [](const Edit& a, const Edit& b) { return a.from != b.from ? a.from < b.from : a.to > b.to; });
    QString out;
    out.reserve(sqliteSql.size());
    qsizetype at = 0;
    for (const Edit& e : edits) {
        if (e.from < at)
            continue; // inside a group already replaced
        out += QStringView(sqliteSql).mid(at, e.from - at);
        if (e.whole)
            out += QStringLiteral("(1)");
        at = e.to;
    }
    out += QStringView(sqliteSql).mid(at);
    return out;
}

} // namespace db::dialect
