#pragma once

#include "platform/db/dialect/Lexer.h"

#include <vector>

// Tokens nested by parentheses, so each query level can be rewritten on its
// own: a group node stands for "( ... )" with its contents as children.
namespace db::dialect {

struct Node {
    Token tok;
    std::vector<Node> kids;
    bool group = false;

    static Node word(const QString& w) { return Node{{Token::Word, w}, {}, false}; }
    static Node op(const QString& o) { return Node{{Token::Op, o}, {}, false}; }
    static Node space() { return Node{{Token::Space, QStringLiteral(" ")}, {}, false}; }
    static Node raw(Token::Kind kind, const QString& text) { return Node{{kind, text}, {}, false}; }
    static Node paren(std::vector<Node> kids) { return Node{{Token::Op, {}}, std::move(kids), true}; }

    bool trivia() const { return !group && tok.trivia(); }
    bool is(QStringView w) const { return !group && tok.is(w); }
    bool isOp(QStringView o) const { return !group && tok.isOp(o); }
    bool isWord() const { return !group && tok.kind == Token::Word; }
};

using Nodes = std::vector<Node>;

// Parentheses nested deeper than this are refused (TranslateError); SQLite
// itself stops expressions at 1,000 levels.
inline constexpr int kMaxNesting = 500;

// Builds into `out` (cleared first).
void buildTree(const Tokens& tokens, Nodes& out);
void renderTo(const Nodes& nodes, QString& out);
QString renderNodes(const Nodes& nodes);

// Buffers for rebuilding a level, kept between translations: a long query's
// levels are large, and fresh large blocks cost page faults every time.
Nodes takeScratch(size_t capacity);
void giveScratch(Nodes&& nodes);

// Indexes of the non-trivia nodes.
std::vector<int> significant(const Nodes& nodes);

} // namespace db::dialect
