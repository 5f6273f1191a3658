#pragma once

#include "platform/db/plsql/Ast.h"
#include "platform/db/plsql/Lexer.h"

#include <functional>
#include <optional>
#include <vector>

namespace plsql {

// Cuts a SQL statement out of a block's text and turns the block's variables
// into bind parameters. The rule: an identifier that names a variable in scope
// and is not qualified (no dot before or after it) becomes a bind, as does
// `record.field` for a record in scope; everything else is left to the
// database. Oracle resolves a column before a variable of the same name, which
// this rule cannot know; to stay close, names are never bound as the target of
// SET, in an INSERT's column list, or right after AS. Comments and spacing of
// the statement are kept (they may carry program tags).
//
// SELECT ... INTO targets and RETURNING ... INTO targets are removed from the
// text; their token range is reported for the parser to read.
class SqlRewriter {
public:
    struct Resolved {
        ast::VarRef ref;
        bool record = false;
    };
    using Resolver = std::function<std::optional<Resolved>(const QString& upperName)>;

    struct Result {
        ast::SqlStatement statement;
        size_t intoBegin = 0; // tokens of the INTO target list, empty when none
        size_t intoEnd = 0;
    };

    SqlRewriter(const QString& text, const std::vector<Token>& tokens, Resolver resolver)
        : m_text(text)
        , m_tokens(tokens)
        , m_resolve(std::move(resolver)) {}

    Result rewrite(size_t begin, size_t end) const;

private:
    const QString& m_text;
    const std::vector<Token>& m_tokens;
    Resolver m_resolve;
};

} // namespace plsql
