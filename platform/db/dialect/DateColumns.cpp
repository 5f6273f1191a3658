#include "platform/db/dialect/DateColumns.h"

#include "platform/db/dialect/Passes.h"
#include "platform/db/dialect/Translator.h"

#include <QHash>

#include <algorithm>

#include <sqlite3.h>

namespace db::dialect {

namespace {

// Number: a numeric literal, which makes a choice between it and a column a
// number (NVL(d, 0) is no date: Oracle refuses it, the module's texts mean a
// number by it).
enum class Kind { Null, Date, Ref, Number, Other };

// An expression's type. A date, and a reference to the column whose type
// the expression has, carry what stands for the expression in the probe.
struct Typed {
    Kind kind = Kind::Other;
    Nodes probe;
    bool derived = false; // the probe is not the expression's own text
};

Typed other()
{
    return {};
}

Typed null()
{
    return {Kind::Null, {}, false};
}

Typed date()
{
    return {Kind::Date, Nodes{Node::paren({Node::word(QStringLiteral("SELECT D FROM korda_date_type"))})},
            true};
}

Typed ref(Nodes nodes)
{
    return {Kind::Ref, std::move(nodes), false};
}

// The type of a result an expression passes on from one of its parts.
Typed passed(Typed t)
{
    if (t.kind == Kind::Ref)
        t.derived = true;
    return t;
}

bool isName(const Node& n)
{
    return !n.group && (n.tok.kind == Token::Word || n.tok.kind == Token::Quoted);
}

bool isOperator(const Node& n)
{
    return !n.group && n.tok.kind == Token::Op;
}

// Words that end a select list at its own level.
bool endsList(const Node& n)
{
    static const char16_t* const words[] = {u"FROM",  u"INTO",  u"UNION", u"INTERSECT", u"EXCEPT", u"MINUS",
                                            u"ORDER", u"GROUP", u"WHERE", u"HAVING",    u"LIMIT",  u"WINDOW"};
    for (const char16_t* w : words)
        if (n.is(QStringView(w)))
            return true;
    return false;
}

// Words that make an expression a condition or another form no date comes from.
bool conditionWord(const Node& n)
{
    static const char16_t* const words[] = {u"AND",    u"OR",      u"NOT",   u"IS",   u"IN",
                                            u"LIKE",   u"BETWEEN", u"WHEN",  u"THEN", u"ELSE",
                                            u"EXISTS", u"ESCAPE",  u"SELECT"};
    for (const char16_t* w : words)
        if (n.is(QStringView(w)))
            return true;
    return false;
}

std::vector<int> significantIn(const Nodes& v, Range r)
{
    std::vector<int> out;
    for (int i = r.begin; i < r.end; ++i)
        if (!v[std::size_t(i)].trivia())
            out.push_back(i);
    return out;
}

// The position in s of the END that closes the CASE at s[k], or -1.
int caseEnd(const Nodes& v, const std::vector<int>& s, std::size_t k)
{
    int depth = 0;
    for (std::size_t j = k; j < s.size(); ++j) {
        const Node& n = v[std::size_t(s[j])];
        if (n.is(u"CASE"))
            ++depth;
        else if (n.is(u"END") && --depth == 0)
            return int(j);
    }
    return -1;
}

class Typer {
public:
    Typed of(const Nodes& v, Range r)
    {
        const std::vector<int> s = significantIn(v, r);
        if (s.empty())
            return other();
        if (s.size() == 1)
            return single(v[std::size_t(s[0])]);
        if (s.size() == 2 && v[std::size_t(s[0])].isOp(u"-") && !v[std::size_t(s[1])].group &&
            v[std::size_t(s[1])].tok.kind == Token::Number)
            return {Kind::Number, {}, false};
        if (dotted(v, s))
            return ref(slice(v, {s.front(), s.back() + 1}));
        const Node& first = v[std::size_t(s[0])];
        if (first.isWord() && v[std::size_t(s[1])].group &&
            (s.size() == 2 ||
             (s.size() == 4 && v[std::size_t(s[2])].is(u"OVER") && v[std::size_t(s[3])].group)))
            return call(first.tok.text.toLower(), v[std::size_t(s[1])].kids);
        if (first.is(u"CASE") && caseEnd(v, s, 0) == int(s.size()) - 1)
            return caseOf(v, s);
        return arithmetic(v, r, s);
    }

private:
    Typed single(const Node& n)
    {
        if (n.group) {
            const std::vector<int> s = significant(n.kids);
            if (!s.empty() &&
                (n.kids[std::size_t(s[0])].is(u"SELECT") || n.kids[std::size_t(s[0])].is(u"WITH")))
                return ref(Nodes{n}); // a scalar subquery: the engine types it from its own list
            Typed inner = of(n.kids, {0, int(n.kids.size())});
            return inner.kind == Kind::Ref && !inner.derived ? ref(Nodes{n}) : inner;
        }
        if (n.is(u"NULL"))
            return null();
        if (!n.group && n.tok.kind == Token::Number)
            return {Kind::Number, {}, false};
        return isName(n) ? ref(Nodes{n}) : other();
    }

    static bool dotted(const Nodes& v, const std::vector<int>& s)
    {
        if (s.size() % 2 == 0)
            return false;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const Node& n = v[std::size_t(s[k])];
            if (k % 2 ? !n.isOp(u".") : !isName(n))
                return false;
        }
        return true;
    }

    Typed call(const QString& f, const Nodes& kids)
    {
        const std::vector<Range> args = splitByComma(kids, {0, int(kids.size())});
        const auto arg = [&](std::size_t i) { return i < args.size() ? of(kids, args[i]) : other(); };
        if (f == u"korda_sysdate" || f == u"to_date" || f == u"add_months" || f == u"last_day" ||
            f == u"next_day" || f == u"to_timestamp" || f == u"new_time")
            return date();
        if (f == u"trunc" || f == u"round")
            return passed(arg(0));
        if (f == u"min" || f == u"max")
            return passed(of(kids, withoutQuantifier(kids, args.front())));
        const auto from = [&](std::size_t first, std::size_t step) {
            std::vector<Typed> all;
            for (std::size_t i = first; i < args.size(); i += step)
                all.push_back(arg(i));
            return all;
        };
        if (f == u"nvl" || f == u"greatest" || f == u"least")
            return firstResult(from(0, 1));
        if (f == u"nvl2")
            return firstResult(from(1, 1));
        if (f == u"decode") {
            std::vector<Typed> results = from(2, 2);
            if (args.size() >= 4 && args.size() % 2 == 0)
                results.push_back(arg(args.size() - 1));
            return firstResult(std::move(results));
        }
        if (f == u"coalesce")
            return anyDate(from(0, 1));
        if (f == u"cast")
            return castOf(kids);
        return other();
    }

    // MIN(DISTINCT x): the argument without its quantifier.
    static Range withoutQuantifier(const Nodes& kids, Range r)
    {
        const std::vector<int> s = significantIn(kids, r);
        if (!s.empty() && (kids[std::size_t(s[0])].is(u"DISTINCT") || kids[std::size_t(s[0])].is(u"ALL")))
            r.begin = s[0] + 1;
        return r;
    }

    static Typed castOf(const Nodes& kids)
    {
        const std::vector<int> s = significant(kids);
        for (std::size_t k = 0; k + 1 < s.size(); ++k)
            if (kids[std::size_t(s[k])].is(u"AS")) {
                const Node& type = kids[std::size_t(s[k + 1])];
                return type.is(u"DATE") || type.is(u"TIMESTAMP") ? date() : other();
            }
        return other();
    }

    static bool anyNumber(const std::vector<Typed>& results)
    {
        return std::any_of(results.begin(), results.end(),
                           [](const Typed& t) { return t.kind == Kind::Number; });
    }

    // The first result that is not NULL gives the type (Oracle converts the
    // others to it).
    static Typed firstResult(std::vector<Typed> results)
    {
        for (Typed& t : results)
            if (t.kind != Kind::Null)
                return t.kind == Kind::Ref && anyNumber(results) ? other() : passed(std::move(t));
        return null();
    }

    // Branches Oracle requires to be of one type: a date in any makes all dates.
    static Typed anyDate(std::vector<Typed> branches)
    {
        for (const Typed& t : branches)
            if (t.kind == Kind::Date)
                return date();
        if (anyNumber(branches))
            return other();
        for (Typed& t : branches)
            if (t.kind == Kind::Ref)
                return passed(std::move(t));
        for (const Typed& t : branches)
            if (t.kind != Kind::Null)
                return other();
        return null();
    }

    // The results after THEN and ELSE at the CASE's own depth.
    Typed caseOf(const Nodes& v, const std::vector<int>& s)
    {
        std::vector<Typed> results;
        int depth = 0;
        int start = -1;
        for (int at : s) {
            const Node& n = v[std::size_t(at)];
            const bool own = depth == 1;
            if (own && start >= 0 && (n.is(u"WHEN") || n.is(u"ELSE") || n.is(u"END"))) {
                results.push_back(of(v, {start, at}));
                start = -1;
            }
            if (n.is(u"CASE"))
                ++depth;
            else if (n.is(u"END"))
                --depth;
            else if (own && (n.is(u"THEN") || n.is(u"ELSE")))
                start = at + 1;
        }
        return anyDate(std::move(results));
    }

    static bool operand(const Node& n) { return n.group || (!isOperator(n) && !conditionWord(n)); }

    // Terms joined by + and - (a term may multiply or divide: it is then a number).
    Typed arithmetic(const Nodes& v, Range r, const std::vector<int>& s)
    {
        std::vector<Range> terms;
        std::vector<bool> minus;
        int start = r.begin;
        for (std::size_t k = 0; k < s.size(); ++k) {
            const Node& n = v[std::size_t(s[k])];
            if (n.is(u"CASE")) {
                const int end = caseEnd(v, s, k);
                if (end < 0)
                    return other();
                k = std::size_t(end);
                continue;
            }
            if (conditionWord(n))
                return other();
            if (!isOperator(n))
                continue;
            if (n.isOp(u"+") || n.isOp(u"-")) {
                if (k > 0 && operand(v[std::size_t(s[k - 1])])) {
                    terms.push_back({start, s[k]});
                    minus.push_back(n.isOp(u"-"));
                    start = s[k] + 1;
                }
                continue;
            }
            if (!n.isOp(u"*") && !n.isOp(u"/") && !n.isOp(u"%") && !n.isOp(u"."))
                return other();
        }
        if (terms.empty())
            return other();
        terms.push_back({start, r.end});
        Typed t = of(v, terms[0]);
        for (std::size_t i = 1; i < terms.size(); ++i)
            t = combine(std::move(t), minus[i - 1], of(v, terms[i]));
        return t;
    }

    static Typed combine(Typed a, bool minus, Typed b)
    {
        if (a.kind == Kind::Null || b.kind == Kind::Null)
            return other();
        if (!minus) {
            if (a.kind == Kind::Date || b.kind == Kind::Date)
                return a.kind == b.kind ? other() : date();
            if (a.kind == Kind::Ref)
                return passed(std::move(a));
            return b.kind == Kind::Ref ? passed(std::move(b)) : other();
        }
        // d - n is a date, d - d a number; d - c could be either: a number.
        if (b.kind != Kind::Other && b.kind != Kind::Number)
            return other();
        if (a.kind == Kind::Date)
            return date();
        return a.kind == Kind::Ref ? passed(std::move(a)) : other();
    }
};

// The item without its alias ("expr AS name", "expr name").
Range expression(const Nodes& v, Range item)
{
    const std::vector<int> s = significantIn(v, item);
    if (s.size() < 2)
        return item;
    const Node& last = v[std::size_t(s.back())];
    const Node& before = v[std::size_t(s[s.size() - 2])];
    if (!isName(last) || last.is(u"END"))
        return item;
    if (before.is(u"AS"))
        return {item.begin, s[s.size() - 2]};
    if (isOperator(before))
        return item; // a.b, x + y
    return {item.begin, s.back()};
}

// Rewrites the select lists of this level and of every level inside it;
// true when something was replaced.
bool probeLevel(Nodes& v)
{
    bool changed = false;
    for (Node& n : v)
        if (n.group)
            changed = probeLevel(n.kids) || changed;
    struct Replacement {
        Range range;
        Nodes with;
    };
    std::vector<Replacement> replacements;
    const std::vector<int> s = significant(v);
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (!v[std::size_t(s[k])].is(u"SELECT"))
            continue;
        std::size_t first = k + 1;
        while (first < s.size() &&
               (v[std::size_t(s[first])].is(u"DISTINCT") || v[std::size_t(s[first])].is(u"ALL") ||
                v[std::size_t(s[first])].is(u"UNIQUE")))
            ++first;
        std::size_t end = first;
        while (end < s.size() && !endsList(v[std::size_t(s[end])]))
            ++end;
        const Range list{first < s.size() ? s[first] : int(v.size()),
                         end < s.size() ? s[end] : int(v.size())};
        for (const Range item : splitByComma(v, list)) {
            const Range expr = trimmed(v, expression(v, item));
            Typed t = Typer().of(v, expr);
            if (t.kind == Kind::Date || (t.kind == Kind::Ref && t.derived))
                replacements.push_back({expr, std::move(t.probe)});
        }
        k = end > k ? end - 1 : k;
    }
    for (auto it = replacements.rbegin(); it != replacements.rend(); ++it) {
        const auto at = v.begin() + it->range.begin;
        v.insert(v.erase(at, v.begin() + it->range.end), it->with.begin(), it->with.end());
    }
    return changed || !replacements.empty();
}

QString buildProbe(const QString& sql)
{
    Tokens tokens;
    tokenize(sql, tokens);
    const auto first = std::find_if(tokens.begin(), tokens.end(), [](const Token& t) { return !t.trivia(); });
    if (first == tokens.end() || !(first->is(u"SELECT") || first->is(u"WITH") || first->isOp(u"(")))
        return {};
    Nodes tree;
    try {
        buildTree(tokens, tree);
    } catch (const TranslateError&) {
        return {};
    }
    return probeLevel(tree) ? renderNodes(tree) : QString();
}

} // namespace

QString dateProbe(const QString& sqliteSql)
{
    static QHash<QString, QString> probes;
    if (const auto it = probes.constFind(sqliteSql); it != probes.constEnd())
        return it.value();
    QString probe = buildProbe(sqliteSql);
    if (probes.size() >= 4096)
        probes.clear();
    probes.insert(sqliteSql, probe);
    return probe;
}

void createDateProbeTable(sqlite3* handle)
{
    sqlite3_exec(handle, "CREATE TEMP TABLE IF NOT EXISTS korda_date_type (D DATE)", nullptr, nullptr,
                 nullptr);
}

} // namespace db::dialect
