/*
 * Turns a comma-style FROM list and its marked WHERE conditions into join syntax for one query
 * level. The clause positions are found first, each comma-separated FROM entry becomes an item,
 * and the WHERE conjuncts are dealt out: a marked one goes to the item it names, the others to a
 * kept list. The other tables named in a marked condition become that item's dependencies, which
 * settle the join order. The node list is rebuilt only at the end, so indexes taken at the start
 * stay valid until then.
 */
#include "platform/db/dialect/Passes.h"
#include "platform/db/dialect/Translator.h"

#include <QSet>

#include <algorithm>

// Oracle's (+) joins become LEFT JOINs: every WHERE condition that marks a
// table's columns with (+) moves into that table's ON clause, and the table
// joins after the ones it refers to.
namespace db::dialect {

namespace {

struct Clauses {
    int from = -1, where = -1, whereEnd = -1;
};

bool endsWhere(const Node& n) {
    return n.is(u"GROUP") || n.is(u"HAVING") || n.is(u"ORDER") || n.is(u"CONNECT") || n.is(u"START") ||
           n.is(u"LIMIT");
}

// Looks only at the nodes of this level, so a FROM or WHERE inside parentheses, held in a group's
// kids, does not count. A clause that is not found stays at -1; a WHERE with no later clause ends
// at the node count.
Clauses findClauses(const Nodes& v) {
    Clauses c;
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
        const Node& n = v[i];
        if (c.from < 0 && n.is(u"FROM"))
            c.from = i;
        else if (c.from >= 0 && c.where < 0 && n.is(u"WHERE"))
            c.where = i;
        else if (c.where >= 0 && c.whereEnd < 0 && endsWhere(n))
            c.whereEnd = i;
    }
    if (c.where >= 0 && c.whereEnd < 0)
        c.whereEnd = static_cast<int>(v.size());
    return c;
}

bool hasMark(const Nodes& v, Range r) {
    for (int i = r.begin; i < r.end; ++i) {
        if (v[i].tok.kind == Token::OuterMark && !v[i].group)
            return true;
        if (v[i].group && hasMark(v[i].kids, {0, static_cast<int>(v[i].kids.size())}))
            return true;
    }
    return false;
}

// The qualifier of "q.col" ending just before index i (trivia skipped).
QString qualifierBefore(const Nodes& v, int i) {
    int k = i - 1;
    while (k >= 0 && v[k].trivia())
        --k;
    // Only the part right before the column counts: for hr.emp.id the result is EMP. A bare column
    // gives an empty string, which stripMarks reports as unqualified.
    if (k >= 2 && v[k].isWord() && v[k - 1].isOp(u".") && v[k - 2].isWord())
        return v[k - 2].tok.text.toUpper();
    return {};
}

// Removes the marks of a condition, collecting the marked and the other qualifiers.
void stripMarks(Nodes& v, QSet<QString>& marked, QSet<QString>& others, bool& unqualified) {
    // For "a.id = b.id(+)" marked ends up as {B} and others as {A, B}. The marked table lands in
    // both sets, so the caller has to skip it when it reads dependencies from others.
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
        Node& n = v[i];
        if (n.group) {
            stripMarks(n.kids, marked, others, unqualified);
            continue;
        }
        if (n.tok.kind == Token::OuterMark) {
            const QString q = qualifierBefore(v, i);
            if (q.isEmpty())
                unqualified = true;
            else
                marked.insert(q);
            v.erase(v.begin() + i);
            // The following node has moved into slot i; stepping back lets the loop's ++i visit
            // it.
            --i;
            continue;
        }
        if (n.isWord() && i + 2 < static_cast<int>(v.size()) && v[i + 1].isOp(u".") && v[i + 2].isWord() &&
            !(i > 0 && v[i - 1].isOp(u"."))) {
            others.insert(n.tok.text.toUpper());
        }
    }
}

// One comma-separated entry of FROM. range indexes the unmodified node list and dependsOn holds
// positions in the items vector. outer is set together with adding to conditions, so an outer item
// has at least one condition to put after ON.
struct FromItem {
    Range range;
    QSet<QString> names; // alias and table name, upper case
    bool outer = false;
    QSet<int> dependsOn;
    std::vector<Nodes> conditions;
};

// Takes the first and the last word of the entry: "emp e" gives EMP and E, a parenthesised
// subquery with alias x gives just X.
QSet<QString> itemNames(const Nodes& v, Range r) {
    QSet<QString> names;
    std::vector<int> sig;
    for (int i = r.begin; i < r.end; ++i) {
        if (!v[i].trivia())
            sig.push_back(i);
    }
    if (sig.empty())
        return names;
    if (v[sig.front()].isWord())
        names.insert(v[sig.front()].tok.text.toUpper());
    if (sig.size() >= 2 && v[sig.back()].isWord())
        names.insert(v[sig.back()].tok.text.toUpper());
    return names;
}

} // namespace

// Leaves v alone unless the level has a FROM, a WHERE and at least one mark in that WHERE. The
// errors below are thrown before v is changed, because marks are stripped from copies of the
// conditions.
void rewriteOuterJoins(Nodes& v) {
    const Clauses c = findClauses(v);
    if (c.from < 0 || c.where < 0 || !hasMark(v, {c.where + 1, c.whereEnd}))
        return;
    std::vector<FromItem> items;
    for (Range r : splitByComma(v, {c.from + 1, c.where})) {
        if (containsWord(v, r, u"JOIN"))
            throw TranslateError{
                QStringLiteral("ORA-25156: old style outer join (+) cannot be used with ANSI joins")};
        items.push_back({r, itemNames(v, r), false, {}, {}});
    }
    auto itemOf = [&](const QString& q) {
        for (size_t k = 0; k < items.size(); ++k) {
            if (items[k].names.contains(q))
                return static_cast<int>(k);
        }
        return -1;
    };
    std::vector<Nodes> kept;
    for (Range r : splitConjuncts(v, {c.where + 1, c.whereEnd})) {
        Nodes cond = slice(v, r);
        if (!hasMark(v, r)) {
            kept.push_back(std::move(cond));
            continue;
        }
        QSet<QString> marked, others;
        bool unqualified = false;
        stripMarks(cond, marked, others, unqualified);
        // A condition must mark exactly one table of this FROM. "a.x(+) = b.y(+)" marks two and
        // gives ORA-01468; a mark on a bare column, or on a name that FROM does not list, gives
        // ORA-00904.
        if (unqualified || marked.size() != 1 || itemOf(*marked.begin()) < 0) {
            throw TranslateError{
                marked.size() > 1
                    ? QStringLiteral("ORA-01468: a predicate may reference only one outer-joined table")
                    : QStringLiteral("ORA-00904: outer-joined column must name its table alias")};
        }
        FromItem& item = items[itemOf(*marked.begin())];
        item.outer = true;
        for (const QString& q : others) {
            const int dep = itemOf(q);
            // Names that match no FROM item add no dependency, and an item never depends on
            // itself, which could not be satisfied below.
            if (dep >= 0 && &items[dep] != &item)
                item.dependsOn.insert(dep);
        }
        item.conditions.push_back(slice(cond, trimmed(cond, {0, static_cast<int>(cond.size())})));
    }

    // With no other table to keep, the lone outer-joined one drives: Oracle
    // reads its marked conditions as plain filters.
    if (std::none_of(items.begin(), items.end(), [](const FromItem& i) { return !i.outer; })) {
        // Prefers an item that needs no other table and falls back to the first one when the
        // dependencies run in a circle. "FROM emp e WHERE e.id(+) = 5" thus keeps emp in FROM and
        // gets "WHERE (e.id = 5)".
        auto driving =
            std::find_if(items.begin(), items.end(), [](const FromItem& i) { return i.dependsOn.isEmpty(); });
        if (driving == items.end())
            driving = items.begin();
        driving->outer = false;
        for (Nodes& cond : driving->conditions)
            kept.push_back({Node::space(), Node::paren(std::move(cond)), Node::space()});
        driving->conditions.clear();
        const int index = static_cast<int>(driving - items.begin());
        for (FromItem& item : items)
            item.dependsOn.remove(index);
    }

    Nodes from;
    bool first = true;
    // Items without marks stay a comma list in their written order, ahead of the joins, so that an
    // ON clause can refer to them.
    for (const FromItem& item : items) {
        if (item.outer)
            continue;
        if (!first)
            from.push_back(Node::op(QStringLiteral(",")));
        const Nodes part = slice(v, item.range);
        from.insert(from.end(), part.begin(), part.end());
        first = false;
    }
    std::vector<bool> placed(items.size(), false);
    for (size_t k = 0; k < items.size(); ++k)
        placed[k] = !items[k].outer;
    // Each round places the items whose dependencies are already placed. For "FROM c, b, a" with c
    // depending on b and b on a, round 0 places b and round 1 places c. At least one item is
    // placed from the start, so a chain without circles is done before the last round; that round
    // places whatever is left, so circular dependencies cannot drop a table.
    for (size_t round = 0; round < items.size(); ++round) {
        for (size_t k = 0; k < items.size(); ++k) {
            if (placed[k])
                continue;
            bool ready = round + 1 == items.size();
            if (!ready) {
                ready = true;
                for (int dep : items[k].dependsOn)
                    ready = ready && placed[static_cast<size_t>(dep)];
            }
            if (!ready)
                continue;
            placed[k] = true;
            const FromItem& item = items[k];
            from.push_back(Node::space());
            from.push_back(Node::word(QStringLiteral("LEFT JOIN")));
            from.push_back(Node::space());
            const Nodes part = slice(v, trimmed(v, item.range));
            from.insert(from.end(), part.begin(), part.end());
            from.push_back(Node::space());
            from.push_back(Node::word(QStringLiteral("ON")));
            for (size_t n = 0; n < item.conditions.size(); ++n) {
                from.push_back(Node::space());
                if (n > 0) {
                    from.push_back(Node::word(QStringLiteral("AND")));
                    from.push_back(Node::space());
                }
                from.push_back(Node::paren(item.conditions[n]));
            }
        }
    }
    from.push_back(Node::space());

    Nodes out = takeScratch(v.size() + from.size());
    // from and kept hold copies, so the nodes of v can be moved out here. The old FROM list and
    // WHERE conditions are left behind.
    out.insert(out.end(), std::make_move_iterator(v.begin()),
               std::make_move_iterator(v.begin() + c.from + 1));
    out.insert(out.end(), from.begin(), from.end());
    // When every condition has moved into an ON clause, the WHERE word goes too.
    if (!kept.empty()) {
        out.push_back(std::move(v[c.where]));
        for (size_t n = 0; n < kept.size(); ++n) {
            if (n > 0)
                out.push_back(Node::word(QStringLiteral("AND")));
            out.insert(out.end(), kept[n].begin(), kept[n].end());
        }
    }
    out.insert(out.end(), std::make_move_iterator(v.begin() + c.whereEnd), std::make_move_iterator(v.end()));
    std::swap(v, out);
    giveScratch(std::move(out));
}

} // namespace db::dialect
