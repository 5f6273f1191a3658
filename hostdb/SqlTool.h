#pragma once

#include <QStringList>
#include <QTextStream>

namespace hostdb {

// korda-sql: runs Oracle-dialect statements (a script file or standard
// input; statements end with ';' at a line's end, blocks with a '/' line)
// against a database and prints each result as a header of column names and
// one line per row, values separated by '|'.
//
//   korda-sql [--explain] [--create] DATABASE [SCRIPT]
//
// DATABASE ":memory:" is a new database built from the host schema;
// --create builds a new file the same way. --explain prints, before each
// statement, the SQLite text it runs. Returns 0, or 1 when a statement
// failed (the others still run), 2 for bad arguments.
int runSqlTool(const QStringList& arguments, QTextStream& in, QTextStream& out, QTextStream& err);

} // namespace hostdb
