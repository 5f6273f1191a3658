#include "hostdb/standins/TituloRateioStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/DbError.h"
#include "platform/db/Routines.h"

#include <cmath>

namespace hostdb {

namespace {

using db::routines::Mode;
using rtl::Variant;

Variant incluirCustoTituloPagar(sqlite3* h, std::vector<Variant>& a)
{
    const Variant tabela = a[0], titulo = a[1];
    if (scalar(h, "SELECT COUNT(*) FROM KORDA_GER.TABELA_RATEIO WHERE ID_TABELA_RATEIO = :1", {tabela})
            .toInt() == 0)
        throw db::DbError(20001, QStringLiteral("ORA-20001: Tabela de rateio %1 não cadastrada")
                                     .arg(tabela.isNull() ? QString() : tabela.toString()));
    const double saldo = centavos(
        scalar(h,
               "SELECT NVL(T.VALOR, 0) - (SELECT NVL(SUM(C.VALOR), 0) FROM KORDA_FIN.CUSTO_TITULO_PAGAR C "
               "WHERE C.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) FROM KORDA_FIN.TITULO_PAGAR T "
               "WHERE T.SEQUENCIAL_TITULO_PAGAR = :1",
               {titulo})
            .toFloat());
    const int partes =
        scalar(h, "SELECT COUNT(*) FROM KORDA_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO = :1", {tabela})
            .toInt();
    double distribuido = 0;
    for (int i = 0; i < partes; ++i) {
        const Variant item = scalar(h,
                                    "SELECT ID_TABELA_RATEIO_ITEM FROM KORDA_GER.TABELA_RATEIO_ITEM "
                                    "WHERE ID_TABELA_RATEIO = :1 ORDER BY ID_TABELA_RATEIO_ITEM "
                                    "LIMIT 1 OFFSET :2",
                                    {tabela, Variant(i)});
        const double percentual = scalar(h,
                                         "SELECT NVL(PERCENTUAL, 0) FROM KORDA_GER.TABELA_RATEIO_ITEM WHERE "
                                         "ID_TABELA_RATEIO_ITEM = :1",
                                         {item})
                                      .toFloat();
        const double valor =
            i + 1 == partes ? centavos(saldo - distribuido) : centavos(saldo * percentual / 100.0);
        distribuido += valor;
        scalar(h,
               "INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
               "CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) "
               "SELECT KORDA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, :1, CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, :2, "
               "'M' "
               "FROM KORDA_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO_ITEM = :3",
               {titulo, Variant(valor), item});
    }
    return rtl::Null;
}

} // namespace

void registerTituloRateioStandIns()
{
    db::routines::registerRoutine(
        {QStringLiteral("KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR"),
         {Mode::In, Mode::In},
         false,
         incluirCustoTituloPagar});
}

} // namespace hostdb
