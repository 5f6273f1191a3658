#pragma once

#include "platform/db/plsql/Ast.h"
#include "platform/db/plsql/Executor.h"

namespace plsql {

// Runs a parsed block on the executor. The block is atomic as a statement is
// on Oracle: its uncommitted work is undone when it ends with an unhandled
// exception, which then leaves as db::DbError with the Oracle code and text.
// Bind values the block assigns are written back into `params`.
void execute(const ast::BlockNode& root, Executor& executor, Binds& params);

} // namespace plsql
