#include "hostdb/standins/TituloCustoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

Variant procuraContaEmpenho(sqlite3* h, std::vector<Variant>& a)
{
    const Variant empenho = a[0], empresa = a[1], objeto = a[2];
    if (empenho.isNull())
        return Variant();
    const Variant daLinha =
        scalar(h,
               "SELECT CC.CONTA FROM KORDA_GER.EMPENHO_CONTA EC, KORDA_FIS.CONTA_CONTABIL CC "
               "WHERE EC.CODIGO_EMPENHO = :1 AND EC.CODIGO_EMPRESA = :2 AND EC.CODIGO_OBJETO_CUSTO = :3 "
               "AND CC.CODIGO_CONTA_CONTABIL = EC.CODIGO_CONTA_CONTABIL ORDER BY CC.CODIGO_CONTA_CONTABIL",
               {empenho, empresa, objeto.isNull() ? Variant(0) : objeto});
    if (!daLinha.isNull())
        return daLinha;
    return scalar(h,
                  "SELECT CC.CONTA FROM KORDA_GER.EMPENHO E, KORDA_FIS.CONTA_CONTABIL CC "
                  "WHERE E.CODIGO_EMPENHO = :1 AND CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL",
                  {empenho});
}

} // namespace

void registerTituloCustoStandIns()
{
    db::routines::registerRoutine({QStringLiteral("KORDA_FIN.PROCURA_CONTA_EMPENHO"),
                                   {Mode::In, Mode::In, Mode::In},
                                   true,
                                   procuraContaEmpenho});
}

} // namespace hostdb
