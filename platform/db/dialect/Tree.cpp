#include "platform/db/dialect/Tree.h"

namespace db::dialect {

namespace {

Nodes build(const Tokens& tokens, size_t& i, bool nested) {
    Nodes out;
    while (i < tokens.size()) {
        const Token& t = tokens[i];
        if (t.isOp(u"(")) {
            ++i;
            Node g = Node::paren(build(tokens, i, true));
            out.push_back(std::move(g));
            continue;
        }
        if (t.isOp(u")") && nested) {
            ++i;
            return out;
        }
        out.push_back(Node{t, {}, false});
        ++i;
    }
    return out;
}

} // namespace

Nodes buildTree(const Tokens& tokens) {
    size_t i = 0;
    return build(tokens, i, false);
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
