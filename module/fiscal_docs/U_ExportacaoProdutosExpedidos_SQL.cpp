/*
 * Builds the Oracle texts that look up two sales orders and move shipped boxes between them, in
 * this database or in the one behind the MASTER link. A text that can run on either side carries
 * the marker @@ after table and routine names, which noMaster turns into the link or removes.
 * MoveCaixa chooses by both sides, because a box that changes database is copied and deleted,
 * while one that stays is updated in place. Nothing is executed here: callers bind the named
 * parameters and must fill KORDA.CLAUSULA_IN before running a text that reads it.
 */
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos_SQL.h"

#include <QStringList>

namespace ExportacaoSQL {

namespace {

// Every KORDA_VEN / KORDA_MAT table of a text at the master.
QString noMaster(QString sql, bool remoto)
{
    // Names without the marker stay local even when remoto is true, as KORDA.CLAUSULA_IN does in
    // AtualizaItens. KORDA_VEN.PEDIDO@@ becomes KORDA_VEN.PEDIDO here and KORDA_VEN.PEDIDO@MASTER
    // below.
    if (!remoto)
        return sql.replace(QStringLiteral("@@"), QString());
    return sql.replace(QStringLiteral("@@"), QStringLiteral("@MASTER"));
}

// Paired by position with valoresCopia: a column added here needs its value at the same place
// there. Oracle rejects a different count, but not two swapped columns of compatible types.
const QString kColunasCopia = QStringLiteral(
    "id_item_pedido_lote, sequencial_item_pedido, id_lote, peso, numero_caixa, data_producao, "
    "sequencial_produto, sequencial_conta_corrente, quantidade, data_movimentacao, peso_embalagem, "
    "data_devolucao, id_item_recepcao_produto, distribuido, id_item_saida_produto, conta_corrente_cancelada, "
    "liberado, id_lote_validade, usuario_criacao, id_item_prateleira, codigo_almoxarifado");

// The copy gets a new id and the receiving item. The current account, return, reception and
// outgoing item columns become NULL instead of pointing at rows of the database the box leaves.
QString valoresCopia(const QString& sequencia)
{
    return sequencia +
           QStringLiteral(", :seq_item_pedido_destino, l.id_lote, l.peso, l.numero_caixa, l.data_producao, "
                          "l.sequencial_produto, NULL, l.quantidade, l.data_movimentacao, l.peso_embalagem, "
                          "NULL, NULL, l.distribuido, NULL, NULL, 1, l.id_lote_validade, USER, "
                          "l.id_item_prateleira, l.codigo_almoxarifado");
}

// A box copied into the other database and removed from its own, with the
// replication mode on at the databases named and off again on every path.
QString copiaCaixa(const QString& para, const QString& de, const QString& sequencia)
{
    const QString ligaLocal = QStringLiteral("KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n");
    const QString ligaMaster = QStringLiteral("KORDA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;\n");
    const QString desliga = QStringLiteral("    KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n"
                                           "    KORDA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;\n");
    // The INSERT must come first, since it selects the very row the DELETE removes. %1 is the
    // receiving link and %4 the sending one. The inner block's handler raises the error again
    // after switching the mode off, so the caller still sees the failure.
    return QStringLiteral("BEGIN\n  ") + ligaLocal + QStringLiteral("  ") + ligaMaster +
           QStringLiteral("  BEGIN\n    INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE%1 (%2)\n    SELECT %3\n"
                          "      FROM KORDA_VEN.ITEM_PEDIDO_LOTE%4 l WHERE l.id_item_pedido_lote = "
                          ":id_item_pedido_lote;\n"
                          "    DELETE FROM KORDA_VEN.ITEM_PEDIDO_LOTE%4 WHERE id_item_pedido_lote = "
                          ":id_item_pedido_lote;\n")
               .arg(para, kColunasCopia, valoresCopia(sequencia), de) +
           desliga + QStringLiteral("  EXCEPTION WHEN OTHERS THEN\n") + desliga +
           QStringLiteral("    RAISE;\n  END;\nEND;");
}

} // namespace

// pr is the product in the box and pp the product of the order item; the code filter looks at pp.
// If an item of code 10 was served with boxes of its component 20, filtering by 10 lists them and
// filtering by 20 does not. The codigo_SIF subquery uses maxima to yield a single value, NULL when
// no lot has the box number.
QString Pedido(bool remoto)
{
    return noMaster(
        QStringLiteral(
            "SELECT '%1' tipo, ipl.id_item_pedido_lote, ipl.sequencial_item_pedido, ipl.numero_caixa,\n"
            "       ipl.sequencial_produto,\n"
            "       SUBSTR(TO_CHAR(pr.codigo_produto,'00000000') || ' - ' || pr.descricao, 1, 250) produto,\n"
            "       ipl.peso, ipl.data_producao, ipl.quantidade, ip.sequencial_produto produto_pedido,\n"
            "       ipl.sequencial_produto produto_expedido,\n"
            "       (SELECT NVL(MAX(itp.sif), MAX(le.codigo_sif))\n"
            "          FROM KORDA_PCP.LOTE_ENTRADA le, KORDA_PCP.ITEM_TABELA_PCP itp\n"
            "         WHERE le.numero_caixa = ipl.numero_caixa\n"
            "           AND itp.id_item_tabela_pcp(+) = le.id_item_tabela_pcp) codigo_SIF\n"
            "  FROM KORDA_VEN.ITEM_PEDIDO_LOTE@@ ipl, KORDA_VEN.ITEM_PEDIDO@@ ip, KORDA_VEN.PRODUTO@@ pr,\n"
            "       KORDA_VEN.PRODUTO@@ pp\n"
            " WHERE ip.sequencial_item_pedido = ipl.sequencial_item_pedido\n"
            "   AND ip.sequencial_pedido = :sequencial_pedido\n"
            "   AND pr.sequencial_produto = ipl.sequencial_produto\n"
            "   AND pp.sequencial_produto = ip.sequencial_produto\n"
            "   AND ((:codigo_produto = 0) OR (pp.codigo_produto = :codigo_produto))\n"
            " ORDER BY ipl.numero_caixa, ipl.id_item_pedido_lote")
            .arg(remoto ? QStringLiteral("REMOTO") : QStringLiteral("LOCAL")),
        remoto);
}

// An item takes the box if its product is the one in the box, has it as a component, or has it as
// a component of a component. With 10 made of 20 and 20 made of 30, an item of 10 takes boxes of
// 10, 20 and 30; a fourth level is not searched. MoveCaixas uses the first row.
QString ItemPedidoDestino(bool remoto)
{
    // Repeated in each branch, because a WHERE clause does not reach across a UNION.
    const QString item = QStringLiteral(
        "   AND ((:sequencial_item_pedido = 0) or (ip.sequencial_item_pedido = :sequencial_item_pedido))\n");
    return noMaster(
        QStringLiteral("SELECT ip.sequencial_item_pedido FROM KORDA_VEN.ITEM_PEDIDO@@ ip\n"
                       " WHERE ip.sequencial_pedido = :sequencial_pedido\n"
                       "   AND ip.sequencial_produto = :sequencial_produto_expedido\n") +
            item +
            QStringLiteral("UNION\n"
                           "SELECT ip.sequencial_item_pedido\n"
                           "  FROM KORDA_VEN.ITEM_PEDIDO@@ ip, KORDA_VEN.COMPOSICAO@@ c\n"
                           " WHERE ip.sequencial_pedido = :sequencial_pedido\n"
                           "   AND c.sequencial_produto = ip.sequencial_produto\n"
                           "   AND c.sequencial_produto_filho = :sequencial_produto_expedido\n") +
            item +
            QStringLiteral("UNION\n"
                           "SELECT ip.sequencial_item_pedido\n"
                           "  FROM KORDA_VEN.ITEM_PEDIDO@@ ip, KORDA_VEN.COMPOSICAO@@ c,\n"
                           "       KORDA_VEN.COMPOSICAO@@ cf\n"
                           " WHERE ip.sequencial_pedido = :sequencial_pedido\n"
                           "   AND c.sequencial_produto = ip.sequencial_produto\n"
                           "   AND cf.sequencial_produto = c.sequencial_produto_filho\n"
                           "   AND cf.sequencial_produto_filho = :sequencial_produto_expedido\n") +
            item,
        remoto);
}

// NVL gives a missing situacao a blank value; NULL NOT IN ('F', 'C') is not true in SQL, so
// without it such an order would never be found as a destination.
QString BuscaPedido(bool remoto, bool destino)
{
    return noMaster(
        QStringLiteral("SELECT /*PRG #6174*/ c.razao_social, p.codigo_empresa\n"
                       "  FROM KORDA_VEN.PEDIDO@@ p, KORDA_FIN.CLIENTE@@ c\n"
                       " WHERE c.codigo_cliente = p.codigo_cliente\n"
                       "   AND p.sequencial_pedido = :sequencial_pedido\n") +
            (destino ? QStringLiteral("   AND NVL(p.situacao, ' ') NOT IN ('F', 'C')\n") : QString()),
        remoto);
}

// In the local destination case the (+) keeps the row of an order without items, with a null
// sequencial_item_pedido, and the IS NULL test lets it past the product comparison. The plain
// joins of the other cases give no row for such an order.
QString BuscaItem(bool remoto, bool destino)
{
    const QString cabeca =
        QStringLiteral("SELECT /*PRG #6174*/ pr.descricao, i.sequencial_item_pedido\n"
                       "  FROM KORDA_VEN.PRODUTO@@ pr, KORDA_VEN.ITEM_PEDIDO@@ i, KORDA_VEN.PEDIDO@@ p\n"
                       " WHERE ((:codigo_produto = 0) OR (pr.codigo_produto = :codigo_produto))\n"
                       "   AND p.sequencial_pedido = :sequencial_pedido\n");
    // A local destination order without items is found for any product code.
    if (destino && !remoto)
        return noMaster(cabeca + QStringLiteral("   AND i.sequencial_pedido(+) = p.sequencial_pedido\n"
                                                "   AND (i.sequencial_item_pedido IS NULL OR "
                                                "pr.sequencial_produto = i.sequencial_produto)\n"
                                                " ORDER BY i.sequencial_item_pedido"),
                        false);
    return noMaster(cabeca + QStringLiteral("   AND pr.sequencial_produto = i.sequencial_produto\n"
                                            "   AND i.sequencial_pedido = p.sequencial_pedido\n"
                                            " ORDER BY i.sequencial_item_pedido"),
                    remoto);
}

// Gives a row per item whatever its flags say, so the caller has to read the two values; finding
// rows proves nothing.
QString VerificaComposto(bool remoto)
{
    return noMaster(
        QStringLiteral("SELECT ip.sequencial_item_pedido, pr.romaneio_composicao,\n"
                       "       KORDA_MAT.COMPOSICAO_VIRTUAL@@(PR.CODIGO_MATERIAL) COMPOSICAO_VIRTUAL\n"
                       "  FROM KORDA_VEN.ITEM_PEDIDO@@ ip, KORDA_VEN.PRODUTO@@ pr\n"
                       " WHERE pr.sequencial_produto = ip.sequencial_produto\n"
                       "   AND ip.sequencial_pedido = :sequencial_pedido"),
        remoto);
}

// Here finding a row is the answer. The product may stand on either side of GRUPO_PRODUTO, and
// each branch of the UNION covers one side.
QString VerificaSimilar(bool remoto)
{
    return noMaster(QStringLiteral("SELECT ip.sequencial_item_pedido\n"
                                   "  FROM KORDA_VEN.ITEM_PEDIDO@@ ip, KORDA_VEN.GRUPO_PRODUTO@@ g\n"
                                   " WHERE g.sequencial_produto = ip.sequencial_produto\n"
                                   "   AND ip.sequencial_pedido = :sequencial_pedido\n"
                                   "UNION\n"
                                   "SELECT ip.sequencial_item_pedido\n"
                                   "  FROM KORDA_VEN.ITEM_PEDIDO@@ ip, KORDA_VEN.GRUPO_PRODUTO@@ g\n"
                                   " WHERE g.produto_substituido = ip.sequencial_produto\n"
                                   "   AND ip.sequencial_pedido = :sequencial_pedido"),
                    remoto);
}

// Within one database the box keeps its id and only its item changes; across databases it gets a
// new id. Every case uses the same two parameters, so MoveCaixas binds them without knowing which
// text it runs.
QString MoveCaixa(const QString& tipoEnvio, const QString& tipoRecebe)
{
    // Whatever is not exactly REMOTO counts as local, an empty text included.
    const bool envioLocal = tipoEnvio != u"REMOTO";
    const bool recebeLocal = tipoRecebe != u"REMOTO";
    if (envioLocal && recebeLocal)
        return QStringLiteral(
            "BEGIN\n"
            "  UPDATE KORDA_VEN.ITEM_PEDIDO_LOTE SET sequencial_item_pedido = :seq_item_pedido_destino\n"
            "   WHERE id_item_pedido_lote = :id_item_pedido_lote;\n"
            "  KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO(:id_item_pedido_lote);\n"
            "END;");
    if (envioLocal)
        return copiaCaixa(QStringLiteral("@MASTER"), QString(),
                          QStringLiteral("KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER"));
    if (recebeLocal)
        return copiaCaixa(QString(), QStringLiteral("@MASTER"),
                          QStringLiteral("KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL"));
    // Both orders are at the master, so the replication mode is switched there alone.
    return QStringLiteral(
        "BEGIN\n"
        "  KORDA.PKG_RPL.ENABLE_REPLICATION_MODE@MASTER;\n"
        "  BEGIN\n"
        "    UPDATE KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER SET sequencial_item_pedido = :seq_item_pedido_destino\n"
        "     WHERE id_item_pedido_lote = :id_item_pedido_lote;\n"
        "    KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO@MASTER(:id_item_pedido_lote);\n"
        "    KORDA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;\n"
        "  EXCEPTION WHEN OTHERS THEN\n"
        "    KORDA.PKG_RPL.DISABLE_REPLICATION_MODE@MASTER;\n"
        "    RAISE;\n"
        "  END;\n"
        "END;");
}

// The key list is read in this database even when the items are at the master. IN ignores repeats:
// an item that received five boxes is listed five times but goes through the loop once.
QString AtualizaItens(bool remoto)
{
    return noMaster(
        QStringLiteral(
            "BEGIN\n"
            "  FOR r IN (SELECT ip.sequencial_item_pedido FROM KORDA_VEN.ITEM_PEDIDO@@ ip\n"
            "             WHERE ip.sequencial_item_pedido IN\n"
            "                   (SELECT numero FROM KORDA.CLAUSULA_IN WHERE chave = :chave)) LOOP\n"
            "    UPDATE KORDA_VEN.ITEM_PEDIDO@@ SET expedido = 1\n"
            "     WHERE sequencial_item_pedido = r.sequencial_item_pedido;\n"
            "    KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@@(r.sequencial_item_pedido);\n"
            "  END LOOP;\n"
            "END;"),
        remoto);
}

QString PesquisaPedidoOrigem()
{
    return QStringLiteral("SELECT p.sequencial_pedido \"Pedido\", p.numero_pedido \"Nr. Pedido\",\n"
                          "       p.data_emissao \"Data Emissão\", c.razao_social \"Cliente\"\n"
                          "  FROM KORDA_VEN.PEDIDO p, KORDA_FIN.CLIENTE c\n"
                          " WHERE c.codigo_cliente = p.codigo_cliente");
}

// As in BuscaPedido, NVL keeps orders with a null situacao, which a bare <> 'F' would drop.
QString PesquisaPedidoDestino()
{
    return QStringLiteral("SELECT p.sequencial_pedido \"Pedido\", p.data_emissao \"Data Emissão\",\n"
                          "       c.razao_social \"Cliente\"\n"
                          "  FROM KORDA_VEN.PEDIDO p, KORDA_FIN.CLIENTE c\n"
                          " WHERE c.codigo_cliente = p.codigo_cliente\n"
                          "   AND NVL(p.situacao, ' ') <> 'F'");
}

// The key is written into the text as 6176, so there is no parameter to bind. The order must be
// listed under it first, or no product comes back. DISTINCT folds a product found on several items
// into one line.
QString PesquisaItem()
{
    return QStringLiteral(
               "SELECT DISTINCT pr.codigo_produto \"Produto\", pr.descricao \"Descrição\"\n"
               "  FROM KORDA_VEN.PRODUTO pr, KORDA_VEN.ITEM_PEDIDO i\n"
               " WHERE pr.sequencial_produto = i.sequencial_produto\n"
               "   AND i.sequencial_pedido IN (SELECT numero FROM KORDA.CLAUSULA_IN WHERE chave = %1)")
        .arg(kChavePesquisa);
}

} // namespace ExportacaoSQL
