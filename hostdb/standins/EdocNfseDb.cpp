#include "hostdb/standins/EdocNfseDb.h"

#include "platform/db/Database.h"

namespace hostdb {

void createEdocNfseTables(db::Database& database)
{
    database.Execute(QStringLiteral("CREATE TABLE TspdNFSe (\n"
                                    "  nrps            VARCHAR2(20) NOT NULL,\n"
                                    "  nnota           VARCHAR2(20),\n"
                                    "  nprotocolo      VARCHAR2(100),\n"
                                    "  dtautorizacao   DATE,\n"
                                    "  codverificacao  VARCHAR2(20),\n"
                                    "  situacao        VARCHAR2(20)\n"
                                    ")"));
}

} // namespace hostdb
