#pragma once

#include <QString>

#include <vector>

namespace plsql {

// One token of a block's text, with its place (offsets into the text, 1-based
// line and column) so that statements can be cut out of the text verbatim and
// errors can point at the spot.
struct Token {
    enum class Kind { Ident, QuotedIdent, Number, String, Bind, Symbol, End };
    Kind kind = Kind::End;
    QString text; // identifiers upper case; strings unquoted; symbols as written
    int begin = 0;
    int end = 0;
    int line = 1;
    int column = 1;

    bool is(Kind k, QStringView t) const { return kind == k && text == t; }
    bool isWord(QStringView t) const { return kind == Kind::Ident && text == t; }
    bool isSymbol(QStringView t) const { return kind == Kind::Symbol && text == t; }
};

// Splits the text into tokens, comments dropped. Throws db::DbError
// (ORA-06550 with line and column) on an unterminated string or comment.
std::vector<Token> tokenize(const QString& text);

// "ORA-06550: line L, column C: PLS-00103: <message>", as a db::DbError.
[[noreturn]] void throwParseError(int line, int column, const QString& message);

} // namespace plsql
