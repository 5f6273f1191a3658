/*
 * Handles ROWNUM at one query level. The level is cut at its set operators and the members are
 * rewritten one by one into a new list, with the operators copied back between them. In a member,
 * the WHERE conjuncts are searched for a ROWNUM bound, which becomes a LIMIT while the remaining
 * conditions stay. Where the LIMIT goes depends on the rest of the member: a plain select takes it
 * at its end, while ordering or aggregation usually needs the rows limited in a subquery first.
 */
#include "platform/db/dialect/Passes.h"
#include "platform/db/dialect/Translator.h"

// (SQLite 3.40 flattens "(SELECT ... LIMIT n) ORDER BY x" and then sorts
// before limiting; an OFFSET keeps the subquery whole.)
// ROWNUM: Oracle numbers the rows as the WHERE clause lets them through,
// before grouping and ordering. "rownum <= n" becomes a LIMIT on that row
// source; ROWNUM anywhere else becomes row_number() over (), which SQLite
// also computes before the ORDER BY.
namespace db::dialect {

namespace {

// One member of a compound select, or the whole level; end is exclusive, and the set operator with
// its ALL lies outside.
struct Segment {
    int begin = 0, end = 0;
};

// A comparison key for expressions: upper case, without blanks or comments, groups written out in
// parentheses. "upper( e.name )" and "UPPER(e.name)" both give UPPER(E.NAME).
QString normalized(const Nodes& v, Range r) {
    QString s;
    for (int i = r.begin; i < r.end; ++i) {
        if (v[i].group)
            s += u'(' + normalized(v[i].kids, {0, static_cast<int>(v[i].kids.size())}) + u')';
        else if (!v[i].trivia())
            s += v[i].tok.text.toUpper();
    }
    return s;
}

std::vector<int> sigIn(const Nodes& v, Range r) {
    std::vector<int> out;
    for (int i = r.begin; i < r.end; ++i) {
        if (!v[i].trivia())
            out.push_back(i);
    }
    return out;
}

// The limit text of "rownum <= n", "rownum < n", "rownum = n", "n >= rownum"...
QString limitOf(const Nodes& v, Range r) {
    // An empty result means the condition is no usable bound, and rewriteSegment then keeps it
    // among the WHERE conditions. The shortest form has three significant nodes: ROWNUM, an
    // operator and a value.
    const std::vector<int> sig = sigIn(v, r);
    if (sig.size() < 3)
        return {};
    QString op;
    Range other;
    if (v[sig.front()].is(u"ROWNUM")) {
        op = v[sig[1]].tok.text;
        other = {sig[2], sig.back() + 1};
    } else if (v[sig.back()].is(u"ROWNUM")) {
        const QString o = v[sig[sig.size() - 2]].tok.text;
        op = o == u">=" ? QStringLiteral("<=") : o == u">" ? QStringLiteral("<") : o;
        other = {sig.front(), sig[sig.size() - 2]};
    } else {
        return {};
    }
    // A bound that itself mentions ROWNUM changes from row to row and cannot be a LIMIT.
    if (containsWord(v, other, u"ROWNUM"))
        return {};
    const QString expr = renderNodes(slice(v, trimmed(v, other)));
    if (op == u"<=")
        return expr;
    // "rownum < 10" admits nine rows and gives "(10) - 1". The parentheses keep a compound bound
    // such as a + b together.
    if (op == u"<")
        return u'(' + expr + u") - 1";
    // Oracle gives out number 2 only after a row has passed as number 1, so "rownum = n" can match
    // just for n = 1. A literal 1 is used as it is; any other expression is tested when the query
    // runs and gives LIMIT 1 or LIMIT 0.
    if (op == u"=")
        return expr == u"1" ? expr : u"CASE WHEN (" + expr + u") = 1 THEN 1 ELSE 0 END";
    return {};
}

// Tells whether the select list collapses rows. If it does, a LIMIT at the end of the select would
// count result rows instead of the rows fed into the aggregate, so rewriteSegment has to limit the
// source. The name must be directly followed by its parenthesised arguments.
bool aggregateCall(const Nodes& v, Range r) {
    for (int i = r.begin; i + 1 < r.end; ++i) {
        const Node& n = v[i];
        if ((n.is(u"COUNT") || n.is(u"SUM") || n.is(u"AVG") || n.is(u"MIN") || n.is(u"MAX") ||
             n.is(u"group_concat") || n.is(u"korda_listagg")) &&
            v[i + 1].group) {
            // An analytic call (OVER) keeps the rows.
            int k = i + 2;
            while (k < r.end && v[k].trivia())
                ++k;
            if (!(k < r.end && v[k].is(u"OVER")))
                return true;
        }
    }
    return false;
}

void replaceRownumWords(Nodes& v) {
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i].is(u"ROWNUM")) {
            v[i] = Node::word(QStringLiteral("row_number() OVER ()"));
        }
    }
}

Nodes wordsNode(const QString& text) {
    return {Node::raw(Token::Word, text)};
}

void append(Nodes& out, const Nodes& part) {
    out.insert(out.end(), part.begin(), part.end());
}

// ORDER BY items of the outer query: a select-list expression becomes its
// position, "alias.col" the output column "col".
Nodes outerOrder(const Nodes& v, Range select, Range order) {
    const std::vector<Range> columns = splitByComma(v, select);
    std::vector<QString> columnTexts;
    for (Range c : columns)
        columnTexts.push_back(normalized(v, c));
    Nodes out;
    bool first = true;
    for (Range item : splitByComma(v, order)) {
        if (!first)
            out.push_back(Node::op(QStringLiteral(",")));
        first = false;
        std::vector<int> sig = sigIn(v, item);
        int exprEnd = sig.empty() ? item.end : sig.back() + 1;
        // Peels the sort suffix off the end: for "sal DESC NULLS LAST" exprEnd moves back to DESC.
        // What remains can be compared with the select list, and the suffix is copied unchanged
        // after it.
        while (!sig.empty() &&
               (v[sig.back()].is(u"ASC") || v[sig.back()].is(u"DESC") || v[sig.back()].is(u"NULLS") ||
                v[sig.back()].is(u"FIRST") || v[sig.back()].is(u"LAST"))) {
            exprEnd = sig.back();
            sig.pop_back();
        }
        const Range expr{item.begin, exprEnd};
        const QString text = normalized(v, expr);
        out.push_back(Node::space());
        bool done = false;
        // Positions count from 1 and the first match wins. With "SELECT e.id, UPPER(e.name)",
        // ordering by upper(e.name) becomes position 2.
        for (size_t c = 0; c < columnTexts.size() && !done; ++c) {
            if (columnTexts[c] == text) {
                out.push_back(Node::raw(Token::Number, QString::number(c + 1)));
                done = true;
            }
        }
        if (!done) {
            std::vector<int> es = sigIn(v, expr);
            // The table aliases are hidden inside the subquery, so only the column name can be
            // used outside: with "SELECT e.*", e.sal becomes sal.
            if (es.size() == 3 && v[es[1]].isOp(u"."))
                out.push_back(v[es[2]]);
            else
                append(out, slice(v, trimmed(v, expr)));
        }
        append(out, slice(v, {exprEnd, item.end}));
    }
    return out;
}

void rewriteSegment(Nodes& v, Segment s, bool compound, bool last, Nodes& out) {
    int select = -1, from = -1, where = -1, whereEnd = -1, order = -1;
    bool grouped = false, distinct = false;
    for (int i = s.begin; i < s.end; ++i) {
        const Node& n = v[i];
        if (select < 0 && n.is(u"SELECT"))
            select = i;
        else if (select >= 0 && from < 0 && n.is(u"FROM"))
            from = i;
        else if (from >= 0 && where < 0 && whereEnd < 0 && n.is(u"WHERE"))
            where = i;
        else if (from >= 0 && (n.is(u"GROUP") || n.is(u"HAVING") || n.is(u"ORDER") || n.is(u"CONNECT"))) {
            if (whereEnd < 0)
                whereEnd = i;
            if (n.is(u"ORDER"))
                order = i;
            else
                grouped = true;
        }
    }
    const Nodes whole = slice(v, {s.begin, s.end});
    // Without a WHERE there is no bound to find; ROWNUM can then only be a value, and only its
    // words are replaced.
    if (select < 0 || where < 0) {
        Nodes copy = whole;
        replaceRownumWords(copy);
        append(out, copy);
        return;
    }
    if (whereEnd < 0)
        whereEnd = s.end;
    {
        std::vector<int> afterSelect = sigIn(v, {select + 1, from});
        distinct =
            !afterSelect.empty() && (v[afterSelect[0]].is(u"DISTINCT") || v[afterSelect[0]].is(u"UNIQUE"));
    }
    QString limit;
    std::vector<Range> kept;
    for (Range c : splitConjuncts(v, {where + 1, whereEnd})) {
        const QString l = limit.isEmpty() ? limitOf(v, c) : QString();
        if (!l.isEmpty())
            limit = l;
        else
            kept.push_back(c);
    }
    if (limit.isEmpty()) {
        Nodes copy = whole;
        replaceRownumWords(copy);
        append(out, copy);
        return;
    }
    // With a compound select the last member's ORDER BY orders the whole.
    const int bodyEnd = (compound && last && order >= 0) ? order : s.end;
    // A negative ownOrder means the member has no ordering that concerns its own limit.
    const int ownOrder = compound ? -1 : order;
    const bool aggregate = grouped || distinct || aggregateCall(v, {select + 1, from});

    // The conditions left once the bound is taken out; with none left the WHERE word is dropped as
    // well, so "WHERE rownum <= 5" leaves just "LIMIT 5".
    auto whereText = [&]() {
        Nodes w;
        if (kept.empty())
            return w;
        w.push_back(v[where]);
        for (size_t k = 0; k < kept.size(); ++k) {
            if (k > 0)
                w.push_back(Node::word(QStringLiteral("AND")));
            append(w, slice(v, kept[k]));
        }
        return w;
    };
    Nodes body;
    const std::vector<Range> items = splitByComma(v, {from + 1, where});
    const bool single = items.size() == 1 && !containsWord(v, items[0], u"JOIN");
    // Nothing after the WHERE sorts or collapses the rows, so a LIMIT at the end counts the same
    // rows ROWNUM would.
    if (ownOrder < 0 && !aggregate) {
        append(body, slice(v, {s.begin, where}));
        append(body, whereText());
        append(body, slice(v, {whereEnd, bodyEnd}));
        body.push_back(Node::raw(Token::Word, u" LIMIT " + limit));
    } else if (single) {
        // The limited rows of the one table, under its own name.
        const Range item = trimmed(v, items[0]);
        const std::vector<int> sig = sigIn(v, item);
        QString alias;
        // The subquery takes the alias, or the table name when there is no alias, so that
        // references such as e.sal in the select list, GROUP BY and ORDER BY still resolve.
        if (sig.size() >= 2 && v[sig.back()].isWord())
            alias = v[sig.back()].tok.text;
        else if (sig.size() == 1 && v[sig[0]].isWord())
            alias = v[sig[0]].tok.text;
        Nodes inner = wordsNode(QStringLiteral("SELECT * FROM "));
        append(inner, slice(v, item));
        inner.push_back(Node::space());
        append(inner, whereText());
        inner.push_back(Node::raw(Token::Word, u" LIMIT " + limit + u" OFFSET 0"));
        // "SELECT COUNT(*) FROM emp e WHERE e.sal > 10 AND rownum <= 5" becomes "SELECT COUNT(*)
        // FROM (SELECT * FROM emp e WHERE e.sal > 10 LIMIT 5 OFFSET 0) e". The filter sits inside
        // with the LIMIT, because ROWNUM counts only rows that pass it; grouping and ordering stay
        // outside.
        append(body, slice(v, {s.begin, from + 1}));
        body.push_back(Node::space());
        body.push_back(Node::paren(inner));
        if (!alias.isEmpty())
            body.push_back(Node::raw(Token::Word, u' ' + alias));
        body.push_back(Node::space());
        append(body, slice(v, {whereEnd, bodyEnd}));
    } else if (!aggregate && limit == u"1") {
        // One row: the order cannot change it.
        append(body, slice(v, {s.begin, where}));
        append(body, whereText());
        append(body, slice(v, {whereEnd, ownOrder}));
        // Comments inside the dropped ORDER BY are carried over. The branch needs the limit text
        // to be exactly 1: "rownum < 2" gives "(2) - 1" and takes the next branch.
        for (int i = ownOrder; i < bodyEnd; ++i) {
            if (v[i].tok.kind == Token::Comment && !v[i].group)
                body.push_back(v[i]);
        }
        body.push_back(Node::raw(Token::Word, QStringLiteral(" LIMIT 1")));
    } else if (!aggregate) {
        // Several tables with an ORDER BY: the select without its ordering is limited inside, then
        // sorted outside. "SELECT a.x, b.y FROM a, b WHERE a.id = b.id AND rownum <= 3 ORDER BY
        // b.y" becomes "SELECT * FROM (SELECT a.x, b.y FROM a, b WHERE a.id = b.id LIMIT 3 OFFSET
        // 0) ORDER BY 2".
        Nodes inner(v.begin() + s.begin, v.begin() + where);
        append(inner, whereText());
        append(inner, slice(v, {whereEnd, ownOrder}));
        inner.push_back(Node::raw(Token::Word, u" LIMIT " + limit + u" OFFSET 0"));
        int by = ownOrder + 1;
        while (by < bodyEnd && !v[by].is(u"BY"))
            ++by;
        body = wordsNode(QStringLiteral("SELECT * FROM "));
        body.push_back(Node::paren(inner));
        body.push_back(Node::raw(Token::Word, QStringLiteral(" ORDER BY")));
        int selectStart = select + 1;
        if (distinct)
            ++selectStart;
        append(body, outerOrder(v, {selectStart, from}, {by + 1, bodyEnd}));
    } else {
        throw TranslateError{QStringLiteral("ORA-00000: ROWNUM limiting a grouped select over several tables "
                                            "is not supported by the embedded database")};
    }
    replaceRownumWords(body);
    if (compound) {
        // A member of a compound select takes no LIMIT of its own.
        Nodes wrapped = wordsNode(QStringLiteral(" SELECT * FROM "));
        wrapped.push_back(Node::paren(body));
        wrapped.push_back(Node::space());
        body = std::move(wrapped);
    }
    append(out, body);
    // Reached only for the ORDER BY of a compound's last member. It has to come after the wrapping
    // parenthesis, or it would sort that member alone.
    if (bodyEnd != s.end) {
        Nodes tail = slice(v, {bodyEnd, s.end});
        replaceRownumWords(tail);
        append(out, tail);
    }
}

} // namespace

// Checks and splits only this level's own nodes. v is read throughout and replaced at the very
// end, so a TranslateError from rewriteSegment leaves it unchanged.
void rewriteRownum(Nodes& v) {
    bool any = false;
    for (const Node& n : v)
        any = any || n.is(u"ROWNUM");
    if (!any)
        return;
    std::vector<Segment> segments;
    int start = 0;
    for (int i = 0; i < static_cast<int>(v.size()); ++i) {
        if (v[i].is(u"UNION") || v[i].is(u"INTERSECT") || v[i].is(u"EXCEPT")) {
            segments.push_back({start, i});
            start = i + 1;
            // ALL belongs to the operator: for "UNION ALL SELECT" the next member starts after
            // ALL, and the gap between the two segments is copied as it stands.
            int k = start;
            while (k < static_cast<int>(v.size()) && v[k].trivia())
                ++k;
            if (k < static_cast<int>(v.size()) && v[k].is(u"ALL"))
                start = k + 1;
        }
    }
    segments.push_back({start, static_cast<int>(v.size())});
    Nodes out;
    for (size_t k = 0; k < segments.size(); ++k) {
        if (k > 0) {
            // The set operator (and ALL) between members.
            for (int i = segments[k - 1].end; i < segments[k].begin; ++i)
                out.push_back(v[i]);
        }
        rewriteSegment(v, segments[k], segments.size() > 1, k + 1 == segments.size(), out);
    }
    v = std::move(out);
}

} // namespace db::dialect
