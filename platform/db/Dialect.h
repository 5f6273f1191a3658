#pragma once

#include <QString>

#include <cstdint>

struct sqlite3;

// The Oracle dialect on the embedded SQLite database.
//
// Use: open the connection, call install(handle) once, then prepare
// translate(oracleSql) instead of the module's text; on a real Oracle the
// text goes unchanged. For example
//     select nvl(a.nome, 'x') from KORDA_MAT.NOTA_ENTRADA a where rownum <= 3
// runs as a select of KORDA_MAT__NOTA_ENTRADA with nvl() registered and a LIMIT.
//
// What the translation does:
// - KORDA*.NAME -> KORDA*__NAME (alias.column untouched), NAME@MASTER ->
//   MASTER.NAME (MASTER is an attached database); FROM DUAL is dropped;
//   SYSDATE/CURRENT_DATE, USER, UID, seq.NEXTVAL/CURRVAL, '' (NULL), ||
//   (NULL-transparent), / (never an integer division), MINUS, (+) joins,
//   ROWNUM (limits the rows before ORDER BY and grouping), FOR UPDATE (dropped),
//   LOCK TABLE and SET ROLE (no effect), CREATE/DROP SEQUENCE, LISTAGG,
//   EXTRACT, TRIM(... FROM ...), TABLE(pkg.fn(args)).
// - Calls of stored routines (a name registered in db::routines, or any
//   KORDA*.PKG_*.NAME / KORDA*.NAME(...)) become korda_call('NAME', args...).
// - Comments, bind variables (:name) and string literals pass byte for byte,
//   so marker comments such as /* Clausula WHERE */ stay where code finds them.
// - Anonymous blocks (BEGIN ... END; / DECLARE ...) come back unchanged: the
//   PL/SQL layer runs them (see isAnonymousBlock).
//
// Dates are REAL day numbers (days since 1899-12-30, the time as the
// fraction), so date + 1 and d1 - d2 work as on Oracle. A select-list
// expression of date type (SYSDATE, TO_DATE(...), NVL(d, ...), d + 1) is a
// date column to the driver as a DATE table column is (dialect/DateColumns.h).
// TO_CHAR/TO_NUMBER use the Brazilian NLS settings: decimal ',' and group '.'.
//
// Errors: every failure of a translated statement, of an Oracle function or
// of a stand-in routine reaches the caller as a SQLite error whose message
// starts with the Oracle code ("ORA-20001: text", "ORA-08002: ...",
// "ORA-06550: ... PLS-00201: ..."). A text the embedded database cannot run is
// translated to a statement that fails with such a message when stepped. The
// driver maps a message starting "ORA-nnnnn" to db::DbError with that code.
namespace db::dialect {

// Turns the module's Oracle SQL text into the SQLite text that runs the same
// way on the embedded database. Translations are cached per text.
QString translate(const QString& oracleSql);

// Registers on a freshly opened embedded connection everything the
// translated text calls (Oracle functions, sequences, stand-in routines).
void install(sqlite3* handle);

// True for an anonymous PL/SQL block (first word BEGIN or DECLARE, after
// blanks and comments); translate() returns such a text unchanged.
bool isAnonymousBlock(const QString& sql);

// The user USER and UID report on this connection (NULL and 0 until set).
void setSessionUser(sqlite3* handle, const QString& user, std::int64_t uid = 0);

// The translation without the cache (the SQL tool's --explain, benchmarks).
QString translateUncached(const QString& oracleSql);
void clearTranslationCache();

} // namespace db::dialect
