#pragma once

#include <QString>

#include <vector>

// Splits Oracle SQL into tokens that, written back in order, give the text
// byte for byte; comments and spacing are tokens of their own.
namespace db::dialect {

struct Token {
    enum Kind { Space, Comment, Word, Quoted, String, Number, Bind, Op, OuterMark };
    Kind kind = Op;
    QString text;

    bool trivia() const { return kind == Space || kind == Comment; }
    // Case-insensitive keyword test for unquoted words.
    bool is(QStringView word) const { return kind == Word && text.compare(word, Qt::CaseInsensitive) == 0; }
    bool isOp(QStringView op) const { return kind == Op && text == op; }
};

using Tokens = std::vector<Token>;

// The tokens refer to the characters of `sql`, which must outlive them.
Tokens tokenize(const QString& sql);
void tokenize(const QString& sql, Tokens& out); // into `out`, cleared first
QString render(const Tokens& tokens);

} // namespace db::dialect
