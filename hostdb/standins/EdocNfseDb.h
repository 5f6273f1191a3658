#pragma once

#include <QString>

namespace db {
class Database;
}

namespace hostdb {

// The NFS-e component's own database ("EdocNFSe"): its table TspdNFSe with
// the columns the module writes (a note per RPS number, SITUACAO
// "ENVIADA" or "REJEITADA"). Created on an open database of its own.
void createEdocNfseTables(db::Database& database);

} // namespace hostdb
