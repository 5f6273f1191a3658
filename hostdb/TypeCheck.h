#pragma once

#include <QStringList>

namespace db {
class Database;
}

namespace hostdb {

// The stored values an Oracle database would refuse for their column's
// declared type: text longer than a VARCHAR2/CHAR length (counted in
// characters), a value that is no number in a NUMBER column or one with
// more integer digits than its precision leaves, text in a DATE column
// (dates are stored as day numbers). SQLite keeps all of them silently.
// One line per offending value: "SCHEMA.TABLE.COLUMN TYPE: value".
QStringList valuesOutsideDeclaredTypes(db::Database& database);

} // namespace hostdb
