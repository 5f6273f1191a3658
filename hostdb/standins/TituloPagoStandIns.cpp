#include "hostdb/standins/TituloPagoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

#include <cmath>

namespace hostdb {

void registerTituloPagoStandIns()
{
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO"),
         {},
         true,
         [](sqlite3* handle, std::vector<rtl::Variant>& args) -> rtl::Variant {
             if (args.empty() || args[0].isNull())
                 return rtl::Variant(0.0);
             const double pago =
                 scalar(handle,
                        "SELECT NVL((SELECT SUM(VALOR_LIQUIDO) FROM KORDA_FIN.PAGAMENTO_TITULO "
                        "WHERE SEQUENCIAL_TITULO_PAGAR = :1), 0) + NVL((SELECT SUM(VALOR_LIQUIDO) "
                        "FROM KORDA_FIN.PAGAMENTO_FATURA WHERE SEQUENCIAL_TITULO_PAGAR = :1), 0) FROM DUAL",
                        {args[0]})
                     .toFloat();
             return rtl::Variant(std::round(pago * 100) / 100);
         }});
}

} // namespace hostdb
