#include "hostdb/standins/TituloNotaEntradaStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

void registerTituloNotaEntradaStandIns()
{
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA"),
         {},
         true,
         [](sqlite3* handle, std::vector<rtl::Variant>& args) -> rtl::Variant {
             if (args.empty() || args[0].isNull())
                 return {};
             return scalar(
                 handle,
                 "SELECT LISTAGG(NUMERO_ORDEM_COMPRA, ', ') WITHIN GROUP (ORDER BY NUMERO_ORDEM_COMPRA) "
                 "FROM (SELECT DISTINCT NUMERO_ORDEM_COMPRA FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE "
                 "WHERE SEQUENCIAL_NOTA_ENTRADA = :1)",
                 {args[0]});
         }});
}

} // namespace hostdb
