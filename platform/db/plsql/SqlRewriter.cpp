/*
 * Turns one SQL statement of a block, given as a range of tokens, into text with named bind
 * parameters plus a list of what each parameter stands for. Two scans run first: one locates the
 * INTO target list, the other collects token positions that must remain column names. The main
 * loop then walks the tokens from left to right and copies the source in stretches, so text
 * between replaced tokens survives unchanged. The range must hold at least one token, because its
 * first is read unchecked.
 */
#include "platform/db/plsql/SqlRewriter.h"

#include <set>

namespace plsql {

using Kind = Token::Kind;

namespace {

// Where the INTO target list of SELECT ... INTO or RETURNING ... INTO lies.
struct IntoClause {
    size_t into = 0; // the INTO token; 0 when none
    size_t end = 0;  // one past the last target
    bool select = false;
};

IntoClause findInto(const std::vector<Token>& t, size_t begin, size_t end) {
    IntoClause c;
    const bool isSelect = t[begin].isWord(u"SELECT");
    const bool isDml = t[begin].isWord(u"INSERT") || t[begin].isWord(u"UPDATE") || t[begin].isWord(u"DELETE");
    int depth = 0;
    bool returning = false;
    for (size_t i = begin; i < end; ++i) {
        if (t[i].isSymbol(u"("))
            ++depth;
        else if (t[i].isSymbol(u")"))
            --depth;
        // Words inside parentheses, such as those of a subquery, are passed over.
        if (depth != 0 || t[i].kind != Kind::Ident)
            continue;
        if (isSelect && t[i].text == QLatin1String("INTO") && c.into == 0) {
            c.into = i;
            c.select = true;
            size_t j = i + 1;
            // For SELECT a INTO x FROM t starting at token 0, into is 2 and end is 4, the FROM;
            // without a FROM the list runs to the end of the range.
            while (j < end && !(t[j].isWord(u"FROM")))
                ++j;
            c.end = j;
            return c;
        }
        if (isDml && (t[i].text == QLatin1String("RETURNING") || t[i].text == QLatin1String("RETURN")))
            returning = true;
        // The INTO of INSERT INTO comes before RETURNING, so it is not taken for a target list.
        if (isDml && returning && t[i].text == QLatin1String("INTO")) {
            c.into = i;
            c.end = end;
            return c;
        }
    }
    return c;
}

// Token indices of names that are columns by position: the column list of
// INSERT INTO table (...), the targets of SET, and aliases after AS.
std::set<size_t> columnPositions(const std::vector<Token>& t, size_t begin, size_t end) {
    std::set<size_t> out;
    if (t[begin].isWord(u"INSERT") && begin + 2 < end && t[begin + 1].isWord(u"INTO")) {
        size_t i = begin + 2;
        // Steps over qualifiers, so that for schema.table the index rests on the last part of the
        // name.
        while (i + 2 < end && t[i + 1].isSymbol(u"."))
            i += 2;
        ++i;
        if (i < end && t[i].kind == Kind::Ident && !t[i].isWord(u"VALUES") && !t[i].isWord(u"SELECT"))
            ++i; // table alias
        // A parenthesis followed by SELECT opens a query, not a column list.
        if (i < end && t[i].isSymbol(u"(") && i + 1 < end && !t[i + 1].isWord(u"SELECT")) {
            for (++i; i < end && !t[i].isSymbol(u")"); ++i)
                out.insert(i);
        }
    }
    int depth = 0;
    bool inSet = false;
    for (size_t i = begin; i < end; ++i) {
        if (t[i].isSymbol(u"("))
            ++depth;
        else if (t[i].isSymbol(u")"))
            --depth;
        if (i > begin && t[i - 1].isWord(u"AS"))
            out.insert(i);
        if (depth != 0)
            continue;
        if (t[i].isWord(u"SET"))
            inSet = true;
        else if (t[i].isWord(u"WHERE") || t[i].isWord(u"RETURNING") || t[i].isWord(u"RETURN"))
            inSet = false;
        // In SET a = x, b = y this picks a and b, while x and y stay open to binding.
        if (inSet && t[i].kind == Kind::Ident && i + 1 < end && t[i + 1].isSymbol(u"=") &&
            (t[i - 1].isWord(u"SET") || t[i - 1].isSymbol(u",")))
            out.insert(i);
    }
    return out;
}

} // namespace

SqlRewriter::Result SqlRewriter::rewrite(size_t begin, size_t end) const {
    Result r;
    ast::SqlStatement& sql = r.statement;
    sql.pos = {m_tokens[begin].line, m_tokens[begin].column};
    const IntoClause into = findInto(m_tokens, begin, end);
    if (into.into != 0) {
        sql.selectInto = into.select;
        sql.returningInto = !into.select;
        r.intoBegin = into.into + 1;
        r.intoEnd = into.end;
    }
    const std::set<size_t> columns = columnPositions(m_tokens, begin, end);

    QString out;
    // Offset in the source up to which text has been copied or dropped; it relies on replacements
    // arriving in token order.
    int copied = m_tokens[begin].begin;
    auto replace = [&](size_t first, size_t last, const QString& with) {
        out += QStringView(m_text).mid(copied, m_tokens[first].begin - copied);
        out += with;
        copied = m_tokens[last].end;
    };
    // A variable used twice shares one parameter. The number counts host binds too, so after one
    // host bind the first variable becomes plsql_2.
    auto useVar = [&](const ast::VarRef& ref) {
        for (const auto& u : sql.uses) {
            if (!u.host && u.ref.depth == ref.depth && u.ref.slot == ref.slot && u.ref.field == ref.field)
                return u.param;
        }
        ast::SqlStatement::Use u;
        u.param = QStringLiteral("plsql_%1").arg(sql.uses.size() + 1);
        u.ref = ref;
        sql.uses.push_back(u);
        return u.param;
    };

    for (size_t i = begin; i < end; ++i) {
        if (into.into != 0 && i == into.into) {
            // Drop "INTO targets", keeping the blank before FROM.
            out += QStringView(m_text).mid(copied, m_tokens[i].begin - copied);
            // When the targets end the statement, this moves past the last token, so the final
            // copy adds nothing.
            copied = into.end < end ? m_tokens[into.end].begin : m_tokens[end - 1].end;
            // Keeps tokens apart where no blank stood before INTO: SELECT (a)INTO x FROM t becomes
            // SELECT (a) FROM t.
            if (into.end < end && !out.isEmpty() && !out.back().isSpace())
                out += u' ';
            i = into.end - 1;
            continue;
        }
        const Token& t = m_tokens[i];
        if (t.kind == Kind::Bind) {
            bool known = false;
            // A host bind keeps its place in the text and is listed once, whatever its letter
            // case.
            for (const auto& u : sql.uses)
                known = known || (u.host && u.param.compare(t.text, Qt::CaseInsensitive) == 0);
            if (!known) {
                ast::SqlStatement::Use u;
                u.param = t.text;
                u.host = true;
                sql.uses.push_back(u);
            }
            continue;
        }
        if (t.kind != Kind::Ident || columns.count(i) != 0)
            continue;
        if (i > begin && m_tokens[i - 1].isSymbol(u"."))
            continue;
        if (i + 1 < end && m_tokens[i + 1].isSymbol(u"("))
            continue;
        const std::optional<Resolved> v = m_resolve(t.text);
        if (!v)
            continue;
        const bool dotted =
            i + 2 < end && m_tokens[i + 1].isSymbol(u".") && m_tokens[i + 2].kind == Kind::Ident;
        if (v->record) {
            // A record name without a field is left in the text; with one, all three tokens give
            // way to a single parameter.
            if (!dotted)
                continue;
            ast::VarRef ref = v->ref;
            ref.field = m_tokens[i + 2].text;
            replace(i, i + 2, QLatin1Char(':') + useVar(ref));
            i += 2;
            continue;
        }
        if (dotted)
            continue; // table.column or schema.table
        replace(i, i, QLatin1Char(':') + useVar(v->ref));
    }
    if (copied < m_tokens[end - 1].end)
        out += QStringView(m_text).mid(copied, m_tokens[end - 1].end - copied);
    sql.text = out.trimmed();
    return r;
}

} // namespace plsql
