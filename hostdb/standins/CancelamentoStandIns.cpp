#include "hostdb/standins/CancelamentoStandIns.h"

#include "hostdb/standins/StandInSql.h"
#include "platform/db/Routines.h"

namespace hostdb {

namespace {

using db::routines::linked;
using db::routines::Mode;
using rtl::Variant;

Variant atualizaItemPedido(sqlite3* h, std::vector<Variant>& args)
{
    const QString lotes = linked(QStringLiteral("KORDA_VEN.ITEM_PEDIDO_LOTE"));
    scalar(h,
           QStringLiteral("UPDATE %1 I SET QUANTIDADE_EXPEDIDA = (SELECT NVL(SUM(L.QUANTIDADE), 0) FROM %2 L "
                          "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO), "
                          "PESO_EXPEDIDO = (SELECT NVL(SUM(L.PESO), 0) FROM %2 L "
                          "WHERE L.SEQUENCIAL_ITEM_PEDIDO = I.SEQUENCIAL_ITEM_PEDIDO) "
                          "WHERE I.SEQUENCIAL_ITEM_PEDIDO = :1")
               .arg(linked(QStringLiteral("KORDA_VEN.ITEM_PEDIDO")), lotes),
           {args[0]});
    return {};
}

Variant atualizaConsistItemRecepcao(sqlite3* h, std::vector<Variant>& args)
{
    const QString itens = linked(QStringLiteral("KORDA_VEN.ITEM_PEDIDO"));
    const QString lotes = linked(QStringLiteral("KORDA_VEN.ITEM_PEDIDO_LOTE"));
    const QString consistencia = linked(QStringLiteral("KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO"));
    const QString caixa = QStringLiteral(" FROM %1 L, %2 I, %3 P, %4 C WHERE L.ID_ITEM_PEDIDO_LOTE = :1 "
                                         "AND I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO "
                                         "AND P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO "
                                         "AND C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO "
                                         "AND C.GERA_CONSISTENCIA_ENTRADA = 1")
                              .arg(lotes, itens, linked(QStringLiteral("KORDA_VEN.PEDIDO")),
                                   linked(QStringLiteral("KORDA_VEN.CATEGORIA_PEDIDO")));
    if (scalar(h, QStringLiteral("SELECT COUNT(*)") + caixa, {args[0]}).toInt() == 0)
        return {};
    scalar(h,
           QStringLiteral(
               "DELETE FROM %1 WHERE (NUMERO_CAIXA, SEQUENCIAL_PEDIDO) IN "
               "(SELECT L.NUMERO_CAIXA, I.SEQUENCIAL_PEDIDO FROM %2 L, %3 I "
               "WHERE L.ID_ITEM_PEDIDO_LOTE = :1 AND I.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO)")
               .arg(consistencia, lotes, itens),
           {args[0]});
    scalar(h,
           QStringLiteral("INSERT INTO %1 (ID_CONSISTENCIA_ITEM_RECEPCAO, NUMERO_CAIXA, SEQUENCIAL_PEDIDO, "
                          "SEQUENCIAL_ITEM_PEDIDO, ID_ITEM_PEDIDO_LOTE) "
                          "SELECT %2, L.NUMERO_CAIXA, I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, "
                          "L.ID_ITEM_PEDIDO_LOTE")
                   .arg(consistencia,
                        linked(QStringLiteral("KORDA_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO.NEXTVAL"))) +
               caixa,
           {args[0]});
    return {};
}

} // namespace

void registerCancelamentoStandIns()
{
    using db::routines::registerRoutine;
    registerRoutine({QStringLiteral("KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO"),
                     {Mode::In},
                     false,
                     atualizaItemPedido});
    registerRoutine({QStringLiteral("KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO"),
                     {Mode::In},
                     false,
                     atualizaConsistItemRecepcao});
    registerRoutine({QStringLiteral("KORDA_MAT.COMPOSICAO_VIRTUAL"),
                     {Mode::In},
                     true,
                     [](sqlite3* h, std::vector<Variant>& args) -> Variant {
                         return Variant(std::int64_t(
                             scalar(h,
                                    QStringLiteral("SELECT NVL(MAX(COMPOSICAO_VIRTUAL), 0) FROM %1 "
                                                   "WHERE CODIGO_MATERIAL = :1")
                                        .arg(linked(QStringLiteral("KORDA_MAT.MATERIAL"))),
                                    {args[0]})
                                 .toInt()));
                     }});
}

} // namespace hostdb
