#include "hostdb/standins/UnidadeCompraStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

rtl::Variant unidadeCompra(sqlite3* h, std::vector<rtl::Variant>& a)
{
    const rtl::Variant pedido = scalar(
        h,
        "SELECT I.CODIGO_UNIDADE_MEDIDA FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE E, KORDA_MAT.ITEM_COMPRA I\n"
        " WHERE I.NUMERO_ORDEM_COMPRA = E.NUMERO_ORDEM_COMPRA\n"
        "   AND E.SEQUENCIAL_NOTA_ENTRADA = :1 AND I.CODIGO_MATERIAL = :2\n"
        "   AND I.CODIGO_UNIDADE_MEDIDA IS NOT NULL\n"
        " ORDER BY E.NUMERO_ORDEM_COMPRA",
        {a.at(0), a.at(1)});
    if (!pedido.isNull())
        return pedido;
    return scalar(h, "SELECT CODIGO_UNIDADE_MEDIDA FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :1",
                  {a.at(1)});
}

} // namespace

void registerUnidadeCompraStandIns()
{
    using db::routines::Mode;
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_MAT.F_UNIDADE_COMPRA"), {Mode::In, Mode::In}, true, unidadeCompra});
}

} // namespace hostdb
