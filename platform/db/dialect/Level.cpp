/*
 * Translates one Oracle statement into SQLite text. The work goes from tokens to mapped names to a
 * tree of nodes, in which a parenthesised group is one node with its own kids, and back to text;
 * blocks and special statement forms leave early. Clause rewriting runs level by level from the
 * innermost group outwards. The range helpers take half-open index ranges into a single level, so
 * they see nothing inside a group.
 */
#include "platform/db/dialect/Passes.h"
#include "platform/db/dialect/Statements.h"
#include "platform/db/dialect/Temporaries.h"
#include "platform/db/dialect/Translator.h"

namespace db::dialect {

void rewriteExpressions(Nodes& level); // Expressions.cpp

// Cuts a condition at its ANDs, except the one that belongs to a BETWEEN: "a BETWEEN 1 AND 2 AND b
// = 3" gives two pieces, not three. An OR is no cut and stays inside its piece.
std::vector<Range> splitConjuncts(const Nodes& v, Range r) {
    std::vector<Range> out;
    int start = r.begin;
    int between = 0;
    for (int i = r.begin; i < r.end; ++i) {
        if (v[i].is(u"BETWEEN"))
            ++between;
        else if (v[i].is(u"AND")) {
            if (between > 0) {
                --between;
                continue;
            }
            out.push_back({start, i});
            start = i + 1;
        }
    }
    // The last piece is added even when empty, so the result holds at least one range.
    out.push_back({start, r.end});
    return out;
}

std::vector<Range> splitByComma(const Nodes& v, Range r) {
    std::vector<Range> out;
    int start = r.begin;
    for (int i = r.begin; i < r.end; ++i) {
        if (v[i].isOp(u",")) {
            out.push_back({start, i});
            start = i + 1;
        }
    }
    out.push_back({start, r.end});
    return out;
}

Nodes slice(const Nodes& v, Range r) {
    return Nodes(v.begin() + r.begin, v.begin() + r.end);
}

// Stops at a comment, so comments at either end stay in the range.
Range trimmed(const Nodes& v, Range r) {
    while (r.begin < r.end && v[r.begin].trivia() && v[r.begin].tok.kind == Token::Space)
        ++r.begin;
    while (r.end > r.begin && v[r.end - 1].trivia() && v[r.end - 1].tok.kind == Token::Space)
        --r.end;
    return r;
}

bool containsWord(const Nodes& v, Range r, QStringView word) {
    for (int i = r.begin; i < r.end; ++i) {
        if (v[i].is(word))
            return true;
    }
    return false;
}

namespace {

// FOR UPDATE [OF ...] [NOWAIT | WAIT n | SKIP LOCKED]: SQLite locks the whole
// database on write, so the clause has nothing to add; its comments stay.
void dropForUpdate(Nodes& v) {
    // Works on indices of significant nodes, so blanks or a comment between FOR and UPDATE do not
    // hide the clause.
    const std::vector<int> sig = significant(v);
    for (size_t k = 0; k + 1 < sig.size(); ++k) {
        if (v[sig[k]].is(u"FOR") && v[sig[k + 1]].is(u"UPDATE")) {
            Nodes kept(v.begin(), v.begin() + sig[k]);
            for (size_t i = static_cast<size_t>(sig[k]); i < v.size(); ++i) {
                if (v[i].tok.kind == Token::Comment && !v[i].group)
                    kept.push_back(v[i]);
            }
            v = std::move(kept);
            return;
        }
    }
}

// MINUS is absent because mapNames has already written it as EXCEPT.
bool isSetOperator(const Node& n) {
    return n.is(u"UNION") || n.is(u"INTERSECT") || n.is(u"EXCEPT");
}

} // namespace

void rewriteLevel(Nodes& level) {
    // Inner groups go first, so a level is rewritten with its subqueries already in their final
    // form.
    for (Node& n : level) {
        if (n.group)
            rewriteLevel(n.kids);
    }
    dropForUpdate(level);
    // Each member of a compound select has its own FROM and WHERE.
    bool compound = false;
    for (const Node& n : level)
        compound = compound || isSetOperator(n);
    if (!compound) {
        rewriteOuterJoins(level);
    } else {
        Nodes rebuilt;
        int start = 0;
        // Moves the nodes from start up to end out of the level, rewrites them as one select and
        // appends them; the level holds moved-from nodes until it is replaced below.
        auto flush = [&](int end) {
            Nodes segment(std::make_move_iterator(level.begin() + start),
                          std::make_move_iterator(level.begin() + end));
            rewriteOuterJoins(segment);
            rebuilt.insert(rebuilt.end(), std::make_move_iterator(segment.begin()),
                           std::make_move_iterator(segment.end()));
        };
        for (int i = 0; i < static_cast<int>(level.size()); ++i) {
            if (isSetOperator(level[i])) {
                flush(i);
                rebuilt.push_back(std::move(level[i]));
                start = i + 1;
            }
        }
        // The last member has no operator after it to trigger its flush.
        flush(static_cast<int>(level.size()));
        level = std::move(rebuilt);
    }
    rewriteRownum(level);
    rewriteExpressions(level);
}

namespace {

// Oracle accepts "DELETE table WHERE ..."; SQLite needs the FROM.
void addFromToDelete(Tokens& tokens) {
    size_t i = 0;
    while (i < tokens.size() && tokens[i].trivia())
        ++i;
    if (i == tokens.size() || !tokens[i].is(u"DELETE"))
        return;
    size_t j = i + 1;
    while (j < tokens.size() && tokens[j].trivia())
        ++j;
    if (j == tokens.size() || tokens[j].is(u"FROM"))
        return;
    Token from;
    from.kind = Token::Word;
    from.text = QStringLiteral("FROM");
    Token space;
    space.kind = Token::Space;
    space.text = QStringLiteral(" ");
    // Goes directly before the table name, so comments after DELETE keep their place: "DELETE emp"
    // becomes "DELETE FROM emp".
    tokens.insert(tokens.begin() + std::ptrdiff_t(j), {from, space});
}

} // namespace

QString translateText(const QString& oracleSql) {
    // Buffers kept between calls (see takeScratch); tokens point into oracleSql.
    thread_local Tokens tokens, mapped;
    thread_local Nodes tree;
    tokenize(oracleSql, tokens);
    if (startsAnonymousBlock(tokens))
        return oracleSql;
    if (auto special = translateStatement(tokens))
        return *special;
    if (auto temporary = globalTemporaryTable(tokens)) {
        const QString ddl = render(*temporary); // before the buffers are reused
        // The nested call refills the same thread-local buffers, so nothing here may read them
        // afterwards.
        return createGlobalTemporaryStatement(translateText(ddl));
    }
    addFromToDelete(tokens);
    mapNames(tokens, mapped);
    indexInMainSchema(mapped);
    tokens.clear();
    buildTree(mapped, tree);
    mapped.clear();
    // Empties the tree on every way out, exceptions included, because its nodes may still point
    // into the caller's text.
    struct Clear {
        ~Clear() { tree.clear(); }
    } clearOnExit;
    rewriteDmlTarget(tree);
    rewriteLevel(tree);
    QString out;
    out.reserve(oracleSql.size() + oracleSql.size() / 4);
    renderTo(tree, out);
    return out;
}

// Quotes are doubled because the text becomes an SQL literal. It is inserted by a single arg(), so
// a "%1" inside it is not expanded.
QString raisingStatement(const QString& oracleText) {
    return QStringLiteral("SELECT korda_raise('%1')")
        .arg(QString(oracleText).replace(u'\'', QStringLiteral("''")));
}

} // namespace db::dialect
