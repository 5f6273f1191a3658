/*
 * Rewrites one level of a statement's node list in place, turning Oracle operator and call forms
 * into calls the embedded engine can run. A parenthesised group is a single node holding its own
 * kids, and most scanning goes through lists of the non-trivia nodes' indexes, which go stale once
 * nodes are inserted or erased. LISTAGG and the special calls are handled first, then || chains,
 * with the bodies of CASE expressions done before the level around them. Chains inside a group are
 * not touched while its outer level is processed.
 */
#include "platform/db/dialect/Passes.h"
#include "platform/db/dialect/TableFunctions.h"

#include <algorithm>

// Expression forms whose SQLite spelling differs: || (NULL-transparent in
// Oracle), LISTAGG ... WITHIN GROUP, EXTRACT(unit FROM x),
// TRIM(LEADING c FROM s) and TABLE(pkg.fn(args)).
namespace db::dialect {

namespace {

// Words that cannot be an operand's name, so an operand search stops at them. NULL is not listed
// because it is a valid operand.
bool stopWord(const Node& n)
{
    static const char16_t* const words[] = {
        u"SELECT", u"FROM",    u"WHERE",     u"AND",    u"OR",        u"NOT",  u"IS",       u"IN",
        u"LIKE",   u"BETWEEN", u"THEN",      u"ELSE",   u"WHEN",      u"AS",   u"ORDER",    u"GROUP",
        u"BY",     u"HAVING",  u"UNION",     u"EXCEPT", u"INTERSECT", u"ALL",  u"DISTINCT", u"ASC",
        u"DESC",   u"INTO",    u"VALUES",    u"SET",    u"ON",        u"JOIN", u"LEFT",     u"ESCAPE",
        u"LIMIT",  u"EXISTS",  u"RETURNING", u"OVER",   u"END",       u"CASE", u"WITHIN",   u"USING"};
    // The longest words in the table, INTERSECT and RETURNING, have 9 letters, so longer names
    // skip the loop. A longer entry would need a higher limit.
    if (!n.isWord() || n.tok.text.size() > 9)
        return false;
    for (const char16_t* w : words) {
        if (n.tok.text.compare(QStringView(w), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Operators that an operand of || takes in: a || b * 2 becomes korda_concat(a, b * 2).
bool arithmetic(const Node& n)
{
    return n.isOp(u"*") || n.isOp(u"/") || n.isOp(u"+") || n.isOp(u"-") || n.isOp(u"%");
}

// Finds and replaces the || chains of one level. Methods take and return positions in m_sig, not
// node indexes; m_sig[k] converts. The index list is built once in the constructor and no longer
// fits after rewriteAll has swapped the nodes, so an object serves for one rewrite.
class Concat {
public:
    explicit Concat(Nodes& v)
        : m_v(v)
        , m_sig(significant(v))
    {
    }

    // Rewrites every chain of the level in one pass.
    void rewriteAll()
    {
        struct Chain {
            int left, right;
            std::vector<int> bars;
        };
        // Chains are collected first and nodes moved afterwards, so the operand searches see an
        // unchanged level. For a || b || c, at positions 0 to 4, the first bar gives left 0 and
        // right 2; the second bar extends right to 4, and the result is korda_concat(a, b, c).
        std::vector<Chain> chains;
        int floor = 0; // sig index before which a chain may not start
        for (int k = 0; k < count(); ++k) {
            if (!at(k).isOp(u"||"))
                continue;
            const int left = leftOperand(k - 1);
            int right = rightOperand(k + 1);
            // A left of -1 is also below floor, so this covers a missing operand. It also stops an
            // overlap: when a || b is followed by a bar with no right operand, that bar finds b,
            // which already belongs to the chain, and is left alone.
            if (left < floor || right < 0)
                continue;
            Chain chain{left, right, {k}};
            while (right + 1 < count() && at(right + 1).isOp(u"||")) {
                const int next = rightOperand(right + 2);
                if (next < 0)
                    break;
                chain.bars.push_back(right + 1);
                right = next;
            }
            chain.right = right;
            chains.push_back(std::move(chain));
            floor = right + 1;
            k = right;
        }
        // Leaves before a scratch buffer is taken, so a level without chains is not rebuilt.
        if (chains.empty())
            return;
        Nodes out = takeScratch(m_v.size());
        // Takes node indexes, end exclusive, and carries whatever lies between chains over
        // unchanged, spaces included.
        auto move = [&](int from, int to) {
            out.insert(out.end(), std::make_move_iterator(m_v.begin() + from),
                       std::make_move_iterator(m_v.begin() + to));
        };
        int done = 0;
        for (const Chain& c : chains) {
            move(done, m_sig[c.left]);
            Nodes args;
            int from = m_sig[c.left];
            // Each bar closes one argument: the nodes before it are moved, a comma takes its
            // place, and the next argument starts right after it.
            for (int bar : c.bars) {
                args.insert(args.end(), std::make_move_iterator(m_v.begin() + from),
                            std::make_move_iterator(m_v.begin() + m_sig[bar]));
                args.push_back(Node::op(QStringLiteral(",")));
                from = m_sig[bar] + 1;
            }
            args.insert(args.end(), std::make_move_iterator(m_v.begin() + from),
                        std::make_move_iterator(m_v.begin() + m_sig[c.right] + 1));
            out.push_back(Node::word(QStringLiteral("korda_concat")));
            out.push_back(Node::paren(std::move(args)));
            done = m_sig[c.right] + 1;
        }
        move(done, static_cast<int>(m_v.size()));
        // The new list becomes the level and the old storage, whose nodes have been moved from,
        // goes back as scratch.
        std::swap(m_v, out);
        giveScratch(std::move(out));
    }

private:
    const Node& at(int k) const { return m_v[m_sig[k]]; }
    int count() const { return static_cast<int>(m_sig.size()); }

    // Sig index of the last node of the primary starting at k, or -1.
    int primaryEnd(int k) const
    {
        if (k >= count())
            return -1;
        const Node& n = at(k);
        if (n.group)
            return k;
        // Tested before names because CASE is a stop word. The depth count makes a nested CASE's
        // END close only the inner one.
        if (n.is(u"CASE")) {
            int depth = 0;
            for (int j = k; j < count(); ++j) {
                if (at(j).is(u"CASE"))
                    ++depth;
                else if (at(j).is(u"END") && --depth == 0)
                    return j;
            }
            return -1;
        }
        if (n.tok.kind == Token::String || n.tok.kind == Token::Number || n.tok.kind == Token::Bind)
            return k;
        if ((n.isWord() && !stopWord(n)) || n.tok.kind == Token::Quoted) {
            int j = k;
            // Extends a name over its dotted parts, then an argument list, then a window clause,
            // so p.f(x) OVER (y) is one operand although OVER is a stop word.
            while (j + 2 < count() && at(j + 1).isOp(u".") && !at(j + 2).group)
                j += 2;
            if (j + 1 < count() && at(j + 1).group)
                ++j;
            if (j + 2 < count() && at(j + 1).is(u"OVER") && at(j + 2).group)
                j += 2;
            return j;
        }
        return -1;
    }

    int rightOperand(int k) const
    {
        // Leading signs belong to the operand, so a || -b is accepted; the caller takes everything
        // from the bar onwards, so only the end is returned.
        while (k < count() && (at(k).isOp(u"-") || at(k).isOp(u"+")))
            ++k;
        int end = primaryEnd(k);
        while (end >= 0 && end + 2 < count() && arithmetic(at(end + 1))) {
            int next = end + 2;
            while (next < count() && (at(next).isOp(u"-") || at(next).isOp(u"+")))
                ++next;
            const int e = primaryEnd(next);
            // An operator with nothing usable after it stays outside, and the operand ends at the
            // last complete primary.
            if (e < 0)
                break;
            end = e;
        }
        return end;
    }

    // END is named explicitly because it is a stop word, yet closes a CASE operand.
    bool endsPrimary(int k) const
    {
        const Node& n = at(k);
        return n.group || n.is(u"END") || n.tok.kind == Token::String || n.tok.kind == Token::Number ||
               n.tok.kind == Token::Bind || n.tok.kind == Token::Quoted || (n.isWord() && !stopWord(n));
    }

    // Sig index of the first node of the primary ending at k, or -1.
    int primaryStart(int k) const
    {
        if (k < 0 || !endsPrimary(k))
            return -1;
        const Node& n = at(k);
        if (n.is(u"END")) {
            int depth = 0;
            for (int j = k; j >= 0; --j) {
                if (at(j).is(u"END"))
                    ++depth;
                else if (at(j).is(u"CASE") && --depth == 0)
                    return j;
            }
            return -1;
        }
        // Mirrors primaryEnd from the right. For s.f(x) OVER (y), at positions 0 to 5, it steps
        // from 5 to the argument group at 3, to f at 2 and to s at 0. A group after a stop word,
        // as in THEN (a), stands alone.
        int j = k;
        if (n.group && j >= 2 && at(j - 1).is(u"OVER") && at(j - 2).group)
            j -= 2;
        if (at(j).group && j >= 1 && (at(j - 1).isWord() || at(j - 1).tok.kind == Token::Quoted) &&
            !stopWord(at(j - 1)))
            --j;
        while (j >= 2 && at(j - 1).isOp(u".") && !at(j - 2).group)
            j -= 2;
        return j;
    }

    int leftOperand(int k) const
    {
        int start = primaryStart(k);
        while (start >= 1) {
            const Node& op = at(start - 1);
            if (!arithmetic(op))
                break;
            // With an operand before it the operator is binary and the search goes on to the left;
            // otherwise it is a sign that begins the operand. In SELECT -a || b, SELECT can't end
            // an operand, so the chain starts at the minus.
            if (start >= 2 && endsPrimary(start - 2)) {
                const int s = primaryStart(start - 2);
                if (s < 0)
                    break;
                start = s;
            } else {
                start -= 1; // a unary sign
                break;
            }
        }
        return start;
    }

    Nodes& m_v;
    std::vector<int> m_sig;
};

std::vector<int> sigOf(const Nodes& v)
{
    return significant(v);
}

// Makes an SQL string literal, doubling quotes inside it.
QString quoted(const QString& s)
{
    return u'\'' + QString(s).replace(u'\'', QStringLiteral("''")) + u'\'';
}

// LISTAGG(x, sep) WITHIN GROUP (ORDER BY k [DESC], ...) -> korda_listagg(x, sep, 'AD', k, ...)
void rewriteListagg(Nodes& v)
{
    // For example, LISTAGG(n, ',') WITHIN GROUP (ORDER BY a DESC, b) becomes korda_listagg(n, ',',
    // 'DA', a, b). Without an ORDER BY no keys are passed, and the stable sort in listaggFinal
    // leaves the rows in order of arrival.
    std::vector<int> s = sigOf(v);
    for (size_t k = 0; k + 4 < s.size(); ++k) {
        if (!(v[s[k]].is(u"LISTAGG") && v[s[k + 1]].group && v[s[k + 2]].is(u"WITHIN") &&
              v[s[k + 3]].is(u"GROUP") && v[s[k + 4]].group))
            continue;
        Nodes args = v[s[k + 1]].kids;
        // A missing separator is filled with NULL so that the directions are always the third
        // argument, where listaggStep reads them.
        if (splitByComma(args, {0, static_cast<int>(args.size())}).size() == 1) {
            args.push_back(Node::op(QStringLiteral(",")));
            args.push_back(Node::word(QStringLiteral("NULL")));
        }
        // Refers into v, so the keys must be copied out before the erase below.
        const Nodes& order = v[s[k + 4]].kids;
        std::vector<int> os = sigOf(order);
        QString dirs;
        Nodes keys;
        if (os.size() >= 2 && order[os[0]].is(u"ORDER") && order[os[1]].is(u"BY")) {
            for (Range key : splitByComma(order, {os[1] + 1, static_cast<int>(order.size())})) {
                Range r = trimmed(order, key);
                std::vector<int> ks;
                for (int i = r.begin; i < r.end; ++i) {
                    if (!order[i].trivia())
                        ks.push_back(i);
                }
                char dir = 'A';
                // The direction word moves into the letter string and is cut from the key, since
                // it can't stand inside a function argument.
                if (!ks.empty() && (order[ks.back()].is(u"DESC") || order[ks.back()].is(u"ASC"))) {
                    dir = order[ks.back()].is(u"DESC") ? 'D' : 'A';
                    r.end = ks.back();
                }
                dirs += QLatin1Char(dir);
                keys.push_back(Node::op(QStringLiteral(",")));
                keys.insert(keys.end(), order.begin() + r.begin, order.begin() + r.end);
            }
        }
        args.push_back(Node::op(QStringLiteral(",")));
        args.push_back(Node::raw(Token::String, quoted(dirs)));
        args.insert(args.end(), keys.begin(), keys.end());
        Nodes replacement{Node::word(QStringLiteral("korda_listagg")), Node::paren(std::move(args))};
        v.erase(v.begin() + s[k], v.begin() + s[k + 4] + 1);
        v.insert(v.begin() + s[k], replacement.begin(), replacement.end());
        // Five significant nodes have become two, so the old indexes no longer match.
        s = sigOf(v);
    }
}

// EXTRACT(unit FROM x), TRIM([LEADING|TRAILING|BOTH] [c] FROM s), TABLE(korda_call('F', ...)).
void rewriteCalls(Nodes& v)
{
    // Only a name node and its group's kids are replaced below, never the number of nodes in v, so
    // these indexes hold for the whole loop.
    std::vector<int> s = sigOf(v);
    for (size_t k = 0; k + 1 < s.size(); ++k) {
        Node& name = v[s[k]];
        Node& group = v[s[k + 1]];
        if (!group.group || !name.isWord())
            continue;
        Nodes& in = group.kids;
        const std::vector<int> is = sigOf(in);
        // Sees only a FROM directly in this group; one in a nested subquery sits in that group's
        // own kids.
        int fromAt = -1;
        for (int i : is) {
            if (in[i].is(u"FROM")) {
                fromAt = i;
                break;
            }
        }
        // EXTRACT(year FROM d) becomes korda_extract('YEAR', d).
        if (name.is(u"EXTRACT") && is.size() >= 3 && in[is[1]].is(u"FROM")) {
            Nodes args{Node::raw(Token::String, quoted(in[is[0]].tok.text.toUpper())),
                       Node::op(QStringLiteral(","))};
            args.insert(args.end(), in.begin() + is[1] + 1, in.end());
            name = Node::word(QStringLiteral("korda_extract"));
            in = std::move(args);
        } else if (name.is(u"TRIM") && fromAt >= 0) {
            // The operands change places: TRIM(LEADING '0' FROM s) becomes ltrim(s, '0'). A TRIM
            // without FROM never gets here and keeps its text.
            QString fn = QStringLiteral("trim");
            int setBegin = is[0];
            if (in[is[0]].is(u"LEADING") || in[is[0]].is(u"TRAILING") || in[is[0]].is(u"BOTH")) {
                fn = in[is[0]].is(u"LEADING")    ? QStringLiteral("ltrim")
                     : in[is[0]].is(u"TRAILING") ? QStringLiteral("rtrim")
                                                 : fn;
                setBegin = is[0] + 1;
            }
            Nodes args(in.begin() + fromAt + 1, in.end());
            args.push_back(Node::op(QStringLiteral(",")));
            Nodes set(in.begin() + setBegin, in.begin() + fromAt);
            // With no characters given, as in TRIM(BOTH FROM s), a single space is what gets
            // trimmed.
            if (sigOf(set).empty())
                set = {Node::raw(Token::String, QStringLiteral("' '"))};
            args.insert(args.end(), set.begin(), set.end());
            name = Node::word(fn);
            in = std::move(args);
        } else if (name.is(u"TABLE") && is.size() == 2 && in[is[0]].is(u"korda_call") && in[is[1]].group) {
            Nodes callArgs = in[is[1]].kids;
            const std::vector<int> cs = sigOf(callArgs);
            // The module is chosen from the routine's name while rewriting, so the name must be a
            // literal; otherwise the call stays as it is.
            if (cs.empty() || callArgs[cs[0]].tok.kind != Token::String)
                continue;
            const QString routine = callArgs[cs[0]].tok.text.mid(1, callArgs[cs[0]].tok.text.size() - 2);
            // Drops the name and the comma after it; with the name alone the argument list is
            // empty.
            Nodes args(callArgs.begin() + (cs.size() > 1 ? cs[1] + 1 : cs[0] + 1), callArgs.end());
            name = Node::word(tableFunctionModule(routine));
            in = std::move(args);
        }
    }
}

} // namespace

namespace {

// || chains of a level, those inside its CASE expressions first: a CASE body
// is flat in its level, so a chain that holds the whole CASE would otherwise
// swallow the chains of its branches unrewritten.
void rewriteConcat(Nodes& level)
{
    const std::vector<int> sig = significant(level);
    Nodes out;
    int done = 0;
    for (size_t k = 0; k < sig.size(); ++k) {
        if (!level[sig[k]].is(u"CASE"))
            continue;
        size_t end = k;
        for (int depth = 0; end < sig.size(); ++end) {
            if (level[sig[end]].is(u"CASE"))
                ++depth;
            else if (level[sig[end]].is(u"END") && --depth == 0)
                break;
        }
        if (end == sig.size())
            break; // no END: the database will say so
        // The body is moved out, rewritten as a level of its own and put back. CASE WHEN x THEN a
        // || b END || c gets korda_concat(a, b) inside first, then the outer chain wraps the whole
        // CASE.
        Nodes body(std::make_move_iterator(level.begin() + sig[k] + 1),
                   std::make_move_iterator(level.begin() + sig[end]));
        rewriteConcat(body);
        out.insert(out.end(), std::make_move_iterator(level.begin() + done),
                   std::make_move_iterator(level.begin() + sig[k] + 1));
        out.insert(out.end(), std::make_move_iterator(body.begin()), std::make_move_iterator(body.end()));
        done = sig[end];
        k = end;
    }
    // Set only when a CASE was processed; otherwise level still holds all its nodes and needs no
    // rebuilding.
    if (done > 0) {
        out.insert(out.end(), std::make_move_iterator(level.begin() + done),
                   std::make_move_iterator(level.end()));
        level = std::move(out);
    }
    // Built only now because its constructor indexes the nodes, which must be back in place.
    Concat(level).rewriteAll();
}

} // namespace

void rewriteExpressions(Nodes& level)
{
    // LISTAGG must be collapsed before the || pass: WITHIN and GROUP are stop words, so in
    // LISTAGG(x) WITHIN GROUP (ORDER BY k) || y the left operand would be just the last group.
    rewriteListagg(level);
    rewriteCalls(level);
    rewriteConcat(level);
}

} // namespace db::dialect
