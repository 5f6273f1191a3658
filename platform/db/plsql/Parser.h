#pragma once

#include "platform/db/plsql/Ast.h"

#include <QString>

#include <memory>

namespace plsql {

// Parses an anonymous block ([DECLARE ...] BEGIN ... END;) into its tree.
// Throws db::DbError (ORA-06550, with line and column) on a syntax error or an
// undeclared name.
std::unique_ptr<ast::BlockNode> parseBlock(const QString& text);

} // namespace plsql
