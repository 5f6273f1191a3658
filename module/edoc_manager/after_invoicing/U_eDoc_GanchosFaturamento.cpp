/*
 * Steps that accompany invoicing and its undo: notifying the reclassification webhook about a
 * load, correcting the CONTROLE_ICMSST_RETIDO rows of an outgoing invoice, and creating the
 * incoming invoices of freight letters. The functions keep no state between calls and work on the
 * connection they are given. None of them opens a work unit, so a caller that needs several of
 * them to hold together has to provide one. For an undone invoice the balance is recalculated
 * first and its rows are deleted afterwards.
 */
#include "module/edoc_manager/after_invoicing/U_eDoc_GanchosFaturamento.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_Utilitarios.h"
#include "module/integration/Webhooks_API_Reclassificacao.h"
#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace {

// Counts the load's order items that have at least one lot with a product. EXISTS keeps an item
// with several lots from counting more than once, and the inner joins leave out items without an
// incoming account entry.
const char16_t SqlRomaneioReclassificado[] =
    u"SELECT COUNT(*)\n"
    u"  FROM KORDA_VEN.PEDIDO P, KORDA_VEN.ITEM_PEDIDO IP, KORDA_VEN.CONTA_CORRENTE_PRODUTO CC,\n"
    u"       KORDA_VEN.PRODUTO PE, KORDA_MAT.MATERIAL M, KORDA_FIS.TIPO_ITEM_EFD T\n"
    u" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO\n"
    u"   AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO\n"
    u"   AND CC.SEQUENCIAL_CONTA_CORRENTE = IP.SEQ_CONTA_CORRENTE_ENTRADA\n"
    u"   AND PE.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO\n"
    u"   AND M.CODIGO_MATERIAL = PE.CODIGO_MATERIAL\n"
    u"   AND T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD\n"
    u"   AND EXISTS (SELECT 1 FROM KORDA_VEN.ITEM_PEDIDO_LOTE L, KORDA_VEN.PRODUTO PL\n"
    u"                WHERE L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO\n"
    u"                  AND PL.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO)";

// The incoming invoices and materials the outgoing invoice drew on; the join drops those whose
// incoming item no longer exists.
const char16_t SqlControlesSaida[] =
    u"SELECT C.ID_CONTROLE_ICMSST_RETIDO, C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_MATERIAL\n"
    u"  FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO C, KORDA_MAT.ITEM_ENTRADA IE\n"
    u" WHERE C.SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA\n"
    u"   AND IE.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA\n"
    u"   AND IE.CODIGO_MATERIAL = C.CODIGO_MATERIAL\n"
    u" ORDER BY C.ID_CONTROLE_ICMSST_RETIDO";

// The balance of an incoming item as if the given outgoing invoice had not used it. SUM OVER ()
// adds up all remaining rows, so each row shows the same figure: 100 received with 30 and 20 used
// by others gives 50 on both.
const char16_t SqlSaldoEntrada[] =
    u"SELECT IE.QUANTIDADE - SUM(C.UNIDADES_UTILIZADAS) OVER () QUANTIDADE, C.ID_CONTROLE_ICMSST_RETIDO\n"
    u"  FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO C, KORDA_MAT.ITEM_ENTRADA IE\n"
    u" WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
    u"   AND C.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
    u"   AND C.SEQUENCIAL_NOTA_SAIDA <> :P_NOTA_SAIDA\n"
    u"   AND IE.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA\n"
    u"   AND IE.CODIGO_MATERIAL = C.CODIGO_MATERIAL\n"
    u" ORDER BY C.ID_CONTROLE_ICMSST_RETIDO";

const char16_t SqlAtualizaDisponiveis[] =
    u"BEGIN\n"
    u"  UPDATE KORDA_VEN.CONTROLE_ICMSST_RETIDO SET UNIDADES_DISPONIVEIS = :QUANTIDADE\n"
    u"   WHERE ID_CONTROLE_ICMSST_RETIDO = :ID_CONTROLE_ICMSST_RETIDO;\n"
    u"END;";

const char16_t SqlExcluiControle[] =
    u"BEGIN DELETE FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA; END;";

const char16_t SqlNotaEntradaCartaFrete[] =
    u"BEGIN KORDA_FIS.PKG_CTE.gerar_nota_entrada_carta_frete(:id_cte); END;";

void geraNotaEntrada(db::Database* banco, const rtl::Variant& idCte)
{
    db::Query q(banco);
    q.SQL.SetText(QString::fromUtf16(SqlNotaEntradaCartaFrete));
    q.ParamByName(QStringLiteral("id_cte")).SetAsFloat(idCte.toFloat());
    q.ExecSQL();
}

} // namespace

// COUNT without GROUP BY yields one row even when nothing matches, so the field can be read
// without an empty test.
bool romaneioComItensReclassificados(db::Database* banco, double sequencialRomaneio)
{
    db::Query q(banco);
    q.SQL.SetText(QString::fromUtf16(SqlRomaneioReclassificado));
    q.ParamByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).SetAsFloat(sequencialRomaneio);
    q.Open();
    return q.Fields(0).AsFloat() > 0;
}

// AId_Reclassificacao is the load list's number as text, turned back into a number for the check.
// A failure reaches the caller as an exception; during an undo it comes before the commit, so that
// order's unit stays uncommitted.
void enviarReclassificacaoWebhook(db::Database* banco, const QString& AId_Reclassificacao,
                                  const QString& AOperacao)
{
    // Loads without reclassified items, or a switched-off integration, end the call silently. The
    // load is checked first, so the setting is looked up only when there is something to tell.
    if (!romaneioComItensReclassificados(banco, TextoParaNumero(AId_Reclassificacao, 0)) ||
        !RecursoIntegracaoAtivo(QStringLiteral("KolvarinWebhooks"), QStringLiteral("Reclassificacao")))
        return;
    try {
        TReclassificacao reclassificacao;
        const QString retorno = reclassificacao.Post_Reclassificacao(
            AId_Reclassificacao, AOperacao, QStringLiteral("FAT"), QStringLiteral("N"));
        // Thrown inside the try on purpose: a refusal by the service then gets the same prefix as
        // a failed connection.
        if (retorno != u"OK")
            throw Excecao(retorno);
    } catch (const std::exception& e) {
        throw Excecao(QStringLiteral("Erro ao comunicar com o WebHooks ") + u'\r' + MensagemDe(e));
    }
}

// Writes the units left over once the outgoing invoice no longer counts. It must run while that
// invoice's control rows still exist, because they name the incoming items to correct.
void atualizarControleICMSSTRetido(db::Database* banco, double sequencialNotaSaida)
{
    db::Query controles(banco);
    controles.SQL.SetText(QString::fromUtf16(SqlControlesSaida));
    controles.ParamByName(QStringLiteral("P_NOTA_SAIDA")).SetAsFloat(sequencialNotaSaida);
    controles.Open();
    // The first row decides for the whole call: without a positive incoming invoice number nothing
    // is updated.
    if (controles.IsEmpty() ||
        controles.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat() <= 0)
        return;
    db::Query saldo(banco);
    saldo.SQL.SetText(QString::fromUtf16(SqlSaldoEntrada));
    db::Query atualiza(banco);
    atualiza.SQL.SetText(QString::fromUtf16(SqlAtualizaDisponiveis));
    for (; !controles.Eof(); controles.Next()) {
        // The query is reused for each incoming item, so it is closed before new values are bound.
        saldo.Close();
        saldo.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"))
            .SetAsFloat(controles.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat());
        saldo.ParamByName(QStringLiteral("CODIGO_MATERIAL"))
            .SetAsFloat(controles.FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat());
        saldo.ParamByName(QStringLiteral("P_NOTA_SAIDA")).SetAsFloat(sequencialNotaSaida);
        saldo.Open();
        // No other outgoing invoice used this item, so no control row will remain that could hold
        // the balance.
        if (saldo.IsEmpty())
            continue;
        const double quantidade = saldo.FieldByName(QStringLiteral("QUANTIDADE")).AsFloat();
        // A balance of zero or less is not written; the stored figure stays. With 100 received and
        // 100 used by others the row is skipped.
        if (quantidade <= 0)
            continue;
        // The new balance goes into the row with the lowest id, the first of the sorted result;
        // the item's other rows keep theirs.
        atualiza.ParamByName(QStringLiteral("QUANTIDADE")).SetAsFloat(quantidade);
        atualiza.ParamByName(QStringLiteral("ID_CONTROLE_ICMSST_RETIDO"))
            .SetAsFloat(saldo.FieldByName(QStringLiteral("ID_CONTROLE_ICMSST_RETIDO")).AsFloat());
        atualiza.ExecSQL();
    }
}

// Removes all control rows of the outgoing invoice at once; finding none is no error.
void excluirControleICMSSTRetido(db::Database* banco, double sequencialNotaSaida)
{
    db::Query q(banco);
    q.SQL.SetText(QString::fromUtf16(SqlExcluiControle));
    q.ParamByName(QStringLiteral("P_NOTA_SAIDA")).SetAsFloat(sequencialNotaSaida);
    q.ExecSQL();
}

// Generates one incoming invoice for each row of the first set, and for rows of the second only
// where none exists yet. Both sets are left at their end.
void geraNotaEntradaCartaFrete(db::Database* banco, db::Dataset& Q_CartaFrete,
                               db::Dataset& Q_CartaFreteImpressa)
{
    if (!Q_CartaFrete.IsEmpty())
        for (Q_CartaFrete.First(); !Q_CartaFrete.Eof(); Q_CartaFrete.Next())
            geraNotaEntrada(banco, Q_CartaFrete.FieldByName(QStringLiteral("ID_CTE")).Value());
    if (!Q_CartaFreteImpressa.IsEmpty())
        for (Q_CartaFreteImpressa.First(); !Q_CartaFreteImpressa.Eof(); Q_CartaFreteImpressa.Next()) {
            // Looked up by the freight letter's number. A null answer is taken as no incoming
            // invoice yet, so a letter that already has one does not get a second.
            const rtl::Variant nota = BuscaValorCampo(
                QStringLiteral("KORDA_MAT.NOTA_ENTRADA"), QStringLiteral("sequencial_nota_entrada"),
                QStringLiteral("sequencial_carta_frete"), QString(),
                Q_CartaFreteImpressa.FieldByName(QStringLiteral("SEQUENCIAL_CARTA_FRETE")).Value());
            if (nota.isNull())
                geraNotaEntrada(banco, Q_CartaFreteImpressa.FieldByName(QStringLiteral("ID_CTE")).Value());
        }
}
