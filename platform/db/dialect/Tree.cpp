/*
 * Nests a flat token list by parentheses and renders such a tree back to text. Building consumes
 * each matched pair, so a group node stands for both and rendering writes them again. Emptied node
 * lists are kept per thread, so that rebuilding a level can reuse their capacity.
 */
#include "platform/db/dialect/Tree.h"

#include "platform/db/dialect/Translator.h"

namespace db::dialect {

namespace {

// The index is shared with the recursive calls: for a(b)c the inner call takes b and the closing
// parenthesis, and the outer one goes on at c.
void build(const Tokens& tokens, size_t& i, int depth, Nodes& out) {
    const bool nested = depth > 0;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (t.isOp(u"(")) {
            // Every pass walks the tree recursively: the depth is bounded
            // here, where the text is first read.
            if (depth >= kMaxNesting)
                throw TranslateError{
                    QStringLiteral("ORA-00036: maximum number of recursive SQL levels (%1) exceeded")
                        .arg(kMaxNesting)};
            ++i;
            Nodes kids;
            build(tokens, i, depth + 1, kids);
            out.push_back(Node::paren(std::move(kids)));
            continue;
        }
        // At depth 0 there is no group to close, so a stray closing parenthesis stays an ordinary
        // node.
        if (t.isOp(u")") && nested) {
            ++i;
            return;
        }
        out.push_back(Node{t, {}, false});
        ++i;
    }
}

thread_local std::vector<Nodes> scratch;

} // namespace

void buildTree(const Tokens& tokens, Nodes& out) {
    out.clear();
    out.reserve(tokens.size());
    size_t i = 0;
    build(tokens, i, 0, out);
}

Nodes takeScratch(size_t capacity) {
    Nodes v;
    if (!scratch.empty()) {
        v = std::move(scratch.back());
        scratch.pop_back();
    }
    v.reserve(capacity);
    return v;
}

void giveScratch(Nodes&& nodes) {
    // Clearing keeps the capacity, which is what makes the list worth keeping.
    nodes.clear();
    if (scratch.size() < 4)
        scratch.push_back(std::move(nodes));
}

void renderTo(const Nodes& nodes, QString& out) {
    for (const Node& n : nodes) {
        if (n.group) {
            out += u'(';
            renderTo(n.kids, out);
            out += u')';
        } else {
            out += n.tok.text;
        }
    }
}

QString renderNodes(const Nodes& nodes) {
    QString out;
    renderTo(nodes, out);
    return out;
}

// For a, a space and (b) the result is 0 and 2; the indexes hold only while the list is unchanged.
std::vector<int> significant(const Nodes& nodes) {
    std::vector<int> out;
    out.reserve(nodes.size());
    for (size_t i = 0; i < nodes.size(); ++i) {
        if (!nodes[i].trivia())
            out.push_back(static_cast<int>(i));
    }
    return out;
}

} // namespace db::dialect
