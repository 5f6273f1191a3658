#pragma once

#include "platform/db/dialect/Lexer.h"

#include <optional>

struct sqlite3;

// Oracle's global temporary tables: the schema holds one definition, every
// connection its own rows. The embedded database keeps the definition as an
// ordinary (empty) table marked in its DDL; each connection reads its rows
// from a TEMP table of the same name, which hides the shared one.
namespace db::dialect {

inline constexpr char kGlobalTemporaryMark[] = "/*GLOBAL TEMPORARY*/";

// CREATE GLOBAL TEMPORARY TABLE ... ON COMMIT PRESERVE ROWS: the marked
// CREATE TABLE (still to be translated), or nothing for another statement.
// Throws TranslateError for rows kept only to the commit.
std::optional<Tokens> globalTemporaryTable(const Tokens& tokens);

// CREATE INDEX names its table unqualified, which finds a connection's
// private table first: Oracle's indexes belong to the schema, so the index
// goes to the main database (`tokens` already mapped).
void indexInMainSchema(Tokens& tokens);

// The statement that creates the translated definition and this
// connection's private table.
QString createGlobalTemporaryStatement(const QString& translatedDdl);

// DUAL's DML target and a private table, with its indexes, for each marked
// definition of the database; run again, adds what is missing. Throws
// DbError when the database cannot be read.
void createConnectionTables(sqlite3* handle);

void installTemporaryFunctions(sqlite3* handle);

} // namespace db::dialect
