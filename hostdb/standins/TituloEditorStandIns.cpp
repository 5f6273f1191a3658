#include "hostdb/standins/TituloEditorStandIns.h"
#include "hostdb/standins/StandInSql.h"

#include "platform/db/Routines.h"

#include <sqlite3.h>

namespace hostdb {

void registerTituloEditorStandIns()
{
    using db::routines::registerRoutine;
    using rtl::Variant;
    registerRoutine(
        {QStringLiteral("KORDA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO"),
         {},
         true,
         [](sqlite3* handle, std::vector<Variant>& args) -> Variant {
             if (args.empty() || args[0].isNull())
                 return Variant(0);
             return scalar(handle,
                           "SELECT CASE WHEN NOT EXISTS (SELECT 1 FROM KORDA_FIN.OCORRENCIA_PAGAR_USUARIO U "
                           "WHERE U.CODIGO_OCORRENCIA = :1) OR EXISTS (SELECT 1 FROM "
                           "KORDA_FIN.OCORRENCIA_PAGAR_USUARIO U WHERE U.CODIGO_OCORRENCIA = :1 "
                           "AND UPPER(U.USUARIO) = UPPER(USER)) THEN 1 ELSE 0 END FROM DUAL",
                           {args[0]});
         }});
}

} // namespace hostdb
