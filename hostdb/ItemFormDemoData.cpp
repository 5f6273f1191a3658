/*
 * Links ledger accounts to commitment groups and registers that step after the item-periphery
 * filler, at most once per process.
 */
#include "hostdb/ItemFormDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/ItensPeriferiaDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillItemFormDemoData(db::Database& d)
{
    // Only empty groups are filled, so a rerun keeps existing values; an account without a
    // matching commitment stays NULL.
    d.Execute(QStringLiteral("UPDATE KORDA_FIS.CONTA_CONTABIL SET ID_GRUPO_EMPENHO =\n"
                             "  (SELECT E.ID_GRUPO_EMPENHO FROM KORDA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = "
                             "CONTA)\n"
                             " WHERE ID_GRUPO_EMPENHO IS NULL"));
}

void registerItemFormDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerItensPeriferiaDemoData();
    addDemoDataFiller(fillItemFormDemoData);
}

} // namespace hostdb
