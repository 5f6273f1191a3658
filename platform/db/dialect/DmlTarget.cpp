#include "platform/db/dialect/Passes.h"

#include <QStringList>

#include <optional>

// The target of an UPDATE or DELETE. Oracle names its alias without AS and
// lets SET name the columns through it ("UPDATE T I SET I.X = ..."); SQLite
// wants "T AS I" and bare column names. "WHERE ROWNUM = 1" / "<= n" limits
// the rows changed; SQLite (built without UPDATE ... LIMIT) takes it as a
// subquery of the row ids, which the ROWNUM pass then limits.
namespace db::dialect {

namespace {

struct Target {
    int tableBegin = -1, tableEnd = -1; // node indexes, end exclusive
    int alias = -1;                     // the alias word, or -1
    int set = -1;                       // SET (UPDATE only)
    int where = -1;
};

bool endsTarget(const Node& n)
{
    return n.is(u"SET") || n.is(u"WHERE") || n.is(u"RETURNING");
}

// The dotted table name from sig[k], k moved past it.
bool tableName(const Nodes& v, const std::vector<int>& sig, size_t& k, Target& t)
{
    if (k >= sig.size() || !v[sig[k]].isWord() || endsTarget(v[sig[k]]))
        return false;
    t.tableBegin = sig[k];
    t.tableEnd = sig[k] + 1;
    ++k;
    while (k + 1 < sig.size() && v[sig[k]].isOp(u".") && v[sig[k + 1]].isWord()) {
        t.tableEnd = sig[k + 1] + 1;
        k += 2;
    }
    return true;
}

std::optional<Target> findTarget(const Nodes& v, const std::vector<int>& sig)
{
    if (sig.size() < 3)
        return std::nullopt;
    size_t k = 1;
    const bool update = v[sig[0]].is(u"UPDATE");
    if (!update) {
        if (!v[sig[0]].is(u"DELETE") || !v[sig[1]].is(u"FROM"))
            return std::nullopt;
        k = 2;
    }
    Target t;
    if (!tableName(v, sig, k, t))
        return std::nullopt;
    if (k < sig.size() && v[sig[k]].is(u"AS"))
        ++k;
    if (k < sig.size() && v[sig[k]].isWord() && !endsTarget(v[sig[k]]))
        t.alias = sig[k++];
    for (; k < sig.size(); ++k) {
        if (update && t.set < 0 && v[sig[k]].is(u"SET"))
            t.set = sig[k];
        else if (t.where < 0 && v[sig[k]].is(u"WHERE"))
            t.where = sig[k];
    }
    if (update && t.set < 0)
        return std::nullopt;
    return t;
}

// "Q.COL" -> "COL" for the qualifiers that name the target.
void unqualify(Nodes& v, Range r, const QStringList& names)
{
    const std::vector<int> sig = [&] {
        std::vector<int> s;
        for (int i = r.begin; i < r.end; ++i) {
            if (!v[i].trivia())
                s.push_back(i);
        }
        return s;
    }();
    if (sig.empty())
        return;
    if (v[sig[0]].group) {
        Nodes& kids = v[sig[0]].kids;
        const std::vector<Range> items = splitByComma(kids, {0, static_cast<int>(kids.size())});
        for (auto it = items.rbegin(); it != items.rend(); ++it) // erasing keeps earlier ranges valid
            unqualify(kids, *it, names);
        return;
    }
    if (sig.size() >= 3 && v[sig[0]].isWord() && v[sig[1]].isOp(u".") && v[sig[2]].isWord() &&
        names.contains(v[sig[0]].tok.text, Qt::CaseInsensitive)) {
        v.erase(v.begin() + sig[0], v.begin() + sig[2]);
    }
}

// Ranges of the SET assignments: top-level commas split them.
void unqualifySet(Nodes& v, const Target& t, const QStringList& names)
{
    const int end = t.where >= 0 ? t.where : static_cast<int>(v.size());
    std::vector<Range> items = splitByComma(v, {t.set + 1, end});
    // Right to left, so erasing keeps the earlier ranges valid.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        unqualify(v, *it, names);
}

bool rownumAtTop(const Nodes& v, int from)
{
    for (int i = from; i < static_cast<int>(v.size()); ++i) {
        if (v[i].is(u"ROWNUM"))
            return true;
    }
    return false;
}

} // namespace

void rewriteDmlTarget(Nodes& v)
{
    const std::vector<int> sig = significant(v);
    if (sig.empty() || !(v[sig[0]].is(u"UPDATE") || v[sig[0]].is(u"DELETE")))
        return;
    std::optional<Target> found = findTarget(v, sig);
    if (!found)
        return;
    Target t = *found;
    const Nodes table = slice(v, {t.tableBegin, t.tableEnd});
    const QString alias = t.alias >= 0 ? v[t.alias].tok.text : QString();

    if (t.where >= 0 && rownumAtTop(v, t.where + 1)) {
        Nodes inner{Node::word(QStringLiteral("SELECT")), Node::space(), Node::word(QStringLiteral("rowid")),
                    Node::space(), Node::word(QStringLiteral("FROM")), Node::space()};
        inner.insert(inner.end(), table.begin(), table.end());
        if (!alias.isEmpty()) {
            inner.push_back(Node::space());
            inner.push_back(Node::word(alias));
        }
        inner.push_back(Node::space());
        inner.insert(inner.end(), std::make_move_iterator(v.begin() + t.where),
                     std::make_move_iterator(v.end()));
        v.erase(v.begin() + t.where + 1, v.end());
        v.push_back(Node::raw(Token::Word, QStringLiteral(" rowid IN ")));
        v.push_back(Node::paren(std::move(inner)));
        // v[t.where] was moved from: put the keyword back.
        v[t.where] = Node::word(QStringLiteral("WHERE"));
    }
    if (t.set >= 0) {
        QStringList names;
        if (!alias.isEmpty())
            names << alias;
        names << table.back().tok.text;
        unqualifySet(v, t, names);
    }
    if (t.alias >= 0) {
        const bool hasAs = [&] {
            for (int i = t.tableEnd; i < t.alias; ++i) {
                if (v[i].is(u"AS"))
                    return true;
            }
            return false;
        }();
        if (!hasAs)
            v.insert(v.begin() + t.alias, {Node::word(QStringLiteral("AS")), Node::space()});
    }
}

} // namespace db::dialect
