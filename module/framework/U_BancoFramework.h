#pragma once

namespace db {
class Database;
}

// The database object "Data_Base" that the framework dialogs (error dialog,
// lookups, filters, login confirmation) run their queries on. Set by whoever
// opens the shared connection; a DbError when none is set.
db::Database& BancoFramework();
void DefineBancoFramework(db::Database* Banco);
