#include "hostdb/standins/DifalCteStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

rtl::Variant calculaDifalCte(sqlite3* handle, std::vector<rtl::Variant>& a)
{
    return rtl::Variant(numero(scalar(handle,
                                      "SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA"
                                      " WHERE SEQUENCIAL_NOTA_ENTRADA = :1"
                                      "   AND SUBSTR(TO_CHAR(CODIGO_NATUREZA_OPERACAO), 1, 1) = '2'",
                                      {a[0]})));
}

} // namespace

void registerDifalCteStandIns()
{
    db::routines::registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE"),
                                   {db::routines::Mode::In},
                                   true,
                                   calculaDifalCte});
}

} // namespace hostdb
