#pragma once

namespace db {
class Database;
}

// The database object "Data_Base" that the framework dialogs (error dialog,
// lookups, filters, login confirmation) run their queries on: the data
// module's (BancoPorAlias), unless a database was set here (tests run the
// dialogs on a database of their own). A DbError when there is none.
db::Database& BancoFramework();
void DefineBancoFramework(db::Database* Banco);
