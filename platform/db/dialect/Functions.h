#pragma once

struct sqlite3;

namespace db::dialect {

// Oracle's built-in functions, as SQLite functions of the same names.
void installOracleFunctions(sqlite3* handle);
// The korda_* helpers the translated text calls (sysdate, user, sequences,
// routines, ||, LISTAGG, EXTRACT, errors).
void installDialectFunctions(sqlite3* handle);
// XMLTYPE and EXTRACTVALUE over stored document texts.
void installXmlFunctions(sqlite3* handle);

} // namespace db::dialect
