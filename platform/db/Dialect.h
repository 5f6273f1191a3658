#pragma once

#include <QString>

struct sqlite3;

namespace db::dialect {

// Turns the module's Oracle SQL text into the SQLite text that runs the same
// way on the embedded database. Translations are cached per text.
QString translate(const QString& oracleSql);

// Registers on a freshly opened embedded connection everything the
// translated text calls (Oracle functions, sequences, stand-in routines).
void install(sqlite3* handle);

} // namespace db::dialect
