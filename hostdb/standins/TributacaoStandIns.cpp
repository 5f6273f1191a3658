#include "hostdb/standins/TributacaoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

#include <cmath>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

double r2(double v)
{
    return std::round(v * 100.0) / 100.0;
}

void moveDistribuicao(sqlite3* handle, std::vector<Variant>& a)
{
    const double mudanca = r2((numero(a[4]) - numero(a[2])) - (numero(a[3]) - numero(a[1])));
    if (mudanca == 0)
        return;
    const double total = numero(scalar(handle,
                                       "SELECT SUM(VALOR) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                                       " WHERE SEQUENCIAL_ITEM_ENTRADA = :1",
                                       {a[0]}));
    const Variant ultima = scalar(handle,
                                  "SELECT MAX(ID_OBJETO_CUSTO_ITEM_ENTRADA) FROM "
                                  "KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = :1",
                                  {a[0]});
    if (ultima.isNull())
        return;
    if (total != 0)
        scalar(handle,
               "UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = VALOR + ROUND(:1 * VALOR / :2, 2)"
               " WHERE SEQUENCIAL_ITEM_ENTRADA = :3",
               {Variant(mudanca), Variant(total), a[0]});
    const double movido = numero(scalar(handle,
                                        "SELECT SUM(VALOR) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA"
                                        " WHERE SEQUENCIAL_ITEM_ENTRADA = :1",
                                        {a[0]})) -
                          total;
    scalar(handle,
           "UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = VALOR + :1"
           " WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :2",
           {Variant(r2(mudanca - movido)), ultima});
}

// The values are bound by position: each statement names them in order.
Variant valorUnitario(sqlite3* handle, std::vector<Variant>& a)
{
    const char* itens =
        " FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND CODIGO_MATERIAL = :2";
    const Variant valor = scalar(
        handle, QStringLiteral("SELECT SUM(NVL(VALOR_TOTAL, 0))") + QString::fromUtf8(itens), {a[0], a[1]});
    if (valor.isNull())
        return rtl::Null;
    const double despesas = numero(
        scalar(handle, QStringLiteral("SELECT SUM(NVL(DESPESAS_ACESSORIAS, 0))") + QString::fromUtf8(itens),
               {a[0], a[1]}));
    const double total = numero(a[3]);
    const double desconto = total == 0 ? 0 : r2(valor.toFloat() * numero(a[2]) / total);
    return Variant(valor.toFloat() + despesas - desconto);
}

} // namespace

void registerTributacaoStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC"),
                     {Mode::In, Mode::In, Mode::In, Mode::In, Mode::In},
                     false,
                     [](sqlite3* handle, std::vector<Variant>& a) -> Variant {
                         moveDistribuicao(handle, a);
                         return rtl::Null;
                     }});
    registerRoutine(
        {QStringLiteral("KORDA_MAT.CALCULA_VALOR_UNITARIO"),
         {Mode::In, Mode::In, Mode::In, Mode::In},
         true,
         [](sqlite3* handle, std::vector<Variant>& a) -> Variant { return valorUnitario(handle, a); }});
}

} // namespace hostdb
