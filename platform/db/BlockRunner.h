#pragma once

#include <QString>

#include <functional>

namespace db {

class Database;
class Params;

// Runs an anonymous PL/SQL block (a text starting with BEGIN or DECLARE) on
// a database. It reads the bound values from the parameter list and writes
// the values of output parameters back into it. The PL/SQL interpreter
// installs itself here; until then running a block raises a DbError.
using BlockRunner = std::function<void(Database& database, const QString& block, Params& params)>;

// The runner every Database uses unless it has one of its own.
void setDefaultBlockRunner(BlockRunner runner);
const BlockRunner& defaultBlockRunner();

// Whether a statement text is an anonymous block (leading blanks and
// comments skipped).
bool isAnonymousBlock(const QString& sql);

} // namespace db
