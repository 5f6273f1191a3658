#pragma once

#include "platform/db/dialect/Lexer.h"

#include <optional>

namespace db::dialect {

bool startsAnonymousBlock(const Tokens& tokens);

// LOCK TABLE, SET ROLE, CREATE/DROP SEQUENCE: their SQLite form, or nothing
// for a statement the general translation handles.
std::optional<QString> translateStatement(const Tokens& tokens);

} // namespace db::dialect
