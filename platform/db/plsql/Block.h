#pragma once

#include "platform/db/plsql/Executor.h"

#include <QString>

#include <memory>

namespace plsql {

namespace ast {
struct BlockNode;
}

// A parsed anonymous PL/SQL block. Parsing is done once per distinct text:
// parse() keeps the blocks it has seen. Thread-compatible: a Block is
// immutable; the cache is guarded.
class Block {
public:
    // Throws db::DbError (ORA-06550, with line and column) on a syntax error.
    static std::shared_ptr<const Block> parse(const QString& text);

    const ast::BlockNode& root() const { return *m_root; }

    ~Block();
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;

private:
    explicit Block(std::unique_ptr<ast::BlockNode> root);
    std::unique_ptr<ast::BlockNode> m_root;
};

// Whether the text is an anonymous block (begins with BEGIN or DECLARE, after
// blanks and comments), as opposed to a plain SQL statement.
bool isBlock(const QString& text);

// Runs the block on the executor. `params` are the caller query's bind values
// (`:name`); values the block assigns to them are written back, binds it sets
// that were not there are added. An unhandled exception surfaces as
// db::DbError with its Oracle code and text (ORA-20001: x, ORA-01403: no data
// found, ...), after the block's uncommitted work has been undone.
void run(Executor& executor, const QString& text, Binds& params);
void run(Executor& executor, const Block& block, Binds& params);

} // namespace plsql
