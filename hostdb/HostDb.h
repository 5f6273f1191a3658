#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Database;
}

namespace hostdb {

// The stand-in for the host's database: its tables per Oracle schema
// (hostdb/schema/*.sql, Oracle DDL run through the dialect), and the
// fillers that put demo rows into a new database.

// Splits a script into statements: a statement ends with a line ending in
// ';' (the ';' is dropped); an anonymous block or a stored-code definition
// runs until a line holding only '/'. Statements of nothing but comments are
// left out.
QStringList splitStatements(const QString& script);

QStringList schemaNames();
// The DDL of one schema (KORDA, KORDA_MAT...), every file of it in name order; empty when unknown.
QString schemaText(const QString& schema);

// Creates every schema's tables on an open database, in one transaction. An
// empty database gets a copy of the schema built once per process.
void applySchema(db::Database& database);

// Opens a new database at path (":memory:" for an in-memory one), refusing
// an existing file, and creates the schema; withDemoData runs the fillers.
std::unique_ptr<db::Database> createDatabase(const QString& path, bool withDemoData = false);

// Attaches the master database that names written with "@MASTER" reach (the
// installation's database link) under the name MASTER, and gives it the same
// schema when it is new: ":memory:" for an in-memory one, else a file. Its
// tables and its own sequences then take part in the connection's
// transactions. Outside a transaction only.
void attachMaster(db::Database& database, const QString& path = QStringLiteral(":memory:"));

// Later work adds its demo rows here; fillers run in registration order.
void addDemoDataFiller(std::function<void(db::Database&)> filler);
void fillDemoData(db::Database& database);

} // namespace hostdb
