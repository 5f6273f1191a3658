#pragma once

#include <QString>

struct sqlite3;

// TABLE(pkg.fn(args)) in a FROM clause: every registered table routine is an
// eponymous virtual table "korda_tf_<name>" whose hidden columns take the
// arguments, so the translated text reads FROM korda_tf_PKG_X__FN(args).
namespace db::dialect {

QString tableFunctionModule(const QString& routineName);
// Declares the table routines registered so far on the connection.
void installTableFunctions(sqlite3* handle);

} // namespace db::dialect
