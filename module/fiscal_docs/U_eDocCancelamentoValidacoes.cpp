// The checks of the physical reception and of the destination order of a
// cancellation, and the two lookups that offer valid values.
#include "module/fiscal_docs/U_eDocCancelamentoCorpo.h"

#include "module/edoc_manager/core/U_eDoc_Auxiliares.h"
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos_SQL.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// The lookups read the document's invoice and company from key lists of their own.
constexpr int kChaveNotaPesquisa = 6177;
// Both lookups use this company list, while the invoice list serves the reception lookup alone.
// Each lookup empties the lists it uses before filling them, so a query text returned earlier
// reads the values of the latest call.
constexpr int kChaveEmpresaPesquisa = 6178;

// Leaves by the exception of rtl::Abort, so nothing after a call runs and callers need no return.
// Where a value must be cleared between the message and the abort, as in ValidaPedidoDestino, the
// two steps are written out instead.
[[noreturn]] void Recusa(const QString& mensagem)
{
    ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
    rtl::Abort();
}

// Closed receptions of the invoice :sequencial_nota of company :codigo_empresa
// (the conditions both the check and the lookup apply).
QString RecepcoesEncerradas(const QString& nota, const QString& empresa)
{
    // The parameters arrive as invoice, then company, but %1 is the company and %2 the invoice,
    // hence the swapped order in arg(). Each text must bring its own operator, such as "=
    // :CODIGO_EMPRESA" or "IN (SELECT ...)". The fragment runs from FROM into an open WHERE
    // clause, so a caller puts the select list before it and may append AND conditions or an ORDER
    // BY; both callers rely on the alias rp.
    return QStringLiteral("  FROM KORDA_VEN.RECEPCAO_PRODUTO rp\n"
                          " WHERE rp.tipo_recepcao = 'N'\n"
                          "   AND rp.data_encerramento IS NOT NULL\n"
                          "   AND rp.codigo_empresa %1\n"
                          "   AND rp.sequencial_nota_saida %2\n"
                          "   AND EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_SAIDA ns, KORDA_VEN.ITEM_PEDIDO ip\n"
                          "                WHERE ns.sequencial_nota_saida = rp.sequencial_nota_saida\n"
                          "                  AND ip.sequencial_pedido = ns.sequencial_pedido\n"
                          "                  AND ip.modo_embarque = 'L')\n"
                          "   AND EXISTS (SELECT 1 FROM KORDA_VEN.ITEM_RECEPCAO_PRODUTO irp\n"
                          "                WHERE irp.id_recepcao_produto = rp.id_recepcao_produto)\n")
        .arg(empresa, nota);
}

struct SituacaoExpedicao {
    // 0 when the order is not in situation 'A', has no manifest or belongs to another company;
    // ValidaPedidoDestino refuses it on that alone.
    std::int64_t total = 0;
    // The flag of the order's manifest; the checks react only to the value 1.
    std::int64_t expedido = 0;
    // Lot rows of the other orders in the same manifest; the order's own are left out.
    std::int64_t expedidoPedido = 0;
    // Lot rows of the order itself, counted whatever its situation or company, so ValidaPedido can
    // use it without looking at total.
    std::int64_t expedidoPedidoAtual = 0;
};

// The outer query aggregates without GROUP BY, so it returns exactly one row even when the order
// meets none of the conditions, and the fields can be read without testing for an empty result.
// The two subqueries depend on :SEQUENCIAL_PEDIDO alone, not on the outer conditions.
SituacaoExpedicao LeSituacao(double pedido, const rtl::Variant& empresa)
{
    db::Query q(&Banco());
    q.SQL.SetText(QStringLiteral(
        "SELECT COUNT(*) TOTAL, MAX(r.expedido) EXPEDIDO,\n"
        "       (SELECT COUNT(*) FROM KORDA_VEN.ITEM_PEDIDO_LOTE l, KORDA_VEN.ITEM_PEDIDO i, "
        "KORDA_VEN.PEDIDO o\n"
        "         WHERE i.sequencial_item_pedido = l.sequencial_item_pedido\n"
        "           AND o.sequencial_pedido = i.sequencial_pedido\n"
        "           AND o.sequencial_pedido <> :SEQUENCIAL_PEDIDO\n"
        "           AND o.sequencial_romaneio IN (SELECT x.sequencial_romaneio FROM KORDA_VEN.PEDIDO x\n"
        "                                          WHERE x.sequencial_pedido = :SEQUENCIAL_PEDIDO)) "
        "EXPEDIDO_PEDIDO,\n"
        "       (SELECT COUNT(*) FROM KORDA_VEN.ITEM_PEDIDO_LOTE l, KORDA_VEN.ITEM_PEDIDO i\n"
        "         WHERE i.sequencial_item_pedido = l.sequencial_item_pedido\n"
        "           AND i.sequencial_pedido = :SEQUENCIAL_PEDIDO) EXPEDIDO_PEDIDO_ATUAL\n"
        "  FROM KORDA_VEN.PEDIDO p, KORDA_VEN.ROMANEIO r\n"
        " WHERE r.sequencial_romaneio = p.sequencial_romaneio\n"
        "   AND p.situacao = 'A'\n"
        "   AND p.sequencial_romaneio IS NOT NULL\n"
        "   AND p.sequencial_pedido = :SEQUENCIAL_PEDIDO\n"
        "   AND p.codigo_empresa = :CODIGO_EMPRESA"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_PEDIDO")).SetAsFloat(pedido);
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetValue(empresa);
    q.Open();
    // The values are matched to the members by position. All four have the same type, so a changed
    // order here or in SituacaoExpedicao would still compile and mix up the counts.
    return {q.FieldByName(QStringLiteral("TOTAL")).AsInteger(),
            q.FieldByName(QStringLiteral("EXPEDIDO")).AsInteger(),
            q.FieldByName(QStringLiteral("EXPEDIDO_PEDIDO")).AsInteger(),
            q.FieldByName(QStringLiteral("EXPEDIDO_PEDIDO_ATUAL")).AsInteger()};
}

// Without composicao, one returned row is enough for a yes. With it, a row counts only if one of
// its two flags is 1: items flagged 0/0 and 0/1 give true at the second. The SQL passed in must
// have the parameter sequencial_pedido and, for composicao, both flag columns.
bool AlgumaLinha(const QString& sql, double pedido, bool composicao)
{
    db::Query q(&Banco());
    q.SQL.SetText(sql);
    q.ParamByName(QStringLiteral("sequencial_pedido")).SetAsFloat(pedido);
    q.Open();
    if (!composicao)
        return !q.IsEmpty();
    // Every item counts, not only the first one the database returns.
    for (; !q.Eof(); q.Next())
        if (q.FieldByName(QStringLiteral("ROMANEIO_COMPOSICAO")).AsInteger() == 1 ||
            q.FieldByName(QStringLiteral("COMPOSICAO_VIRTUAL")).AsInteger() == 1)
            return true;
    return false;
}

} // namespace

// A typed number takes precedence only while a single document is answered in the fields. With
// several, the current row holds the answer and the edit is ignored. The row is read without a
// test here, so the selection must be open, which ValidarRecepcaoFisica checks first.
double TF_eDocCancelamentoCorpo::RecepcaoEmVigor() const
{
    const QString texto = edtRecepcaoFisica->text().trimmed();
    if (!vVariosDocumentosComLeitor && !texto.isEmpty())
        return rtl::StrToInt(texto);
    return Selecao()->FieldByName(QStringLiteral("id_recepcao_produto")).AsFloat();
}

// Follows the same precedence as RecepcaoEmVigor: with 4521 typed and 4400 in the row, a single
// document gives 4521 and a list gives 4400.
double TF_eDocCancelamentoCorpo::PedidoEmVigor() const
{
    const QString texto = edtPedidoDestino->text().trimmed();
    if (!vVariosDocumentosComLeitor && !texto.isEmpty())
        return rtl::StrToInt(texto);
    return Selecao()->FieldByName(QStringLiteral("sequencial_pedido_destino")).AsFloat();
}

// Length is the only criterion: 14 characters are refused, 15 pass. No message is shown, so
// reporting a refusal is up to the caller.
bool TF_eDocCancelamentoCorpo::validaJustificativa(const QString& texto)
{
    return texto.size() >= 15;
}

// Passes silently when no reception is given, so whether one is mandatory has to be decided
// elsewhere. A given one must satisfy RecepcoesEncerradas for the current row's invoice and
// company; if not, the method ends in an abort that also stops the caller.
void TF_eDocCancelamentoCorpo::ValidarRecepcaoFisica()
{
    if (!SelecaoAberta())
        return;
    const double recepcao = RecepcaoEmVigor();
    if (recepcao == 0)
        return;
    db::Query& linha = *Selecao();
    db::Query q(&Banco());
    q.SQL.SetText(
        QStringLiteral("SELECT COUNT(*)\n") +
        RecepcoesEncerradas(QStringLiteral("= :SEQUENCIAL_NOTA"), QStringLiteral("= :CODIGO_EMPRESA")) +
        QStringLiteral("   AND rp.id_recepcao_produto = :ID_RECEPCAO_PRODUTO"));
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA"))
        .SetValue(linha.FieldByName(QStringLiteral("sequencial_nota")).Value());
    q.ParamByName(QStringLiteral("CODIGO_EMPRESA"))
        .SetValue(linha.FieldByName(QStringLiteral("codigo_empresa")).Value());
    q.ParamByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsFloat(recepcao);
    q.Open();
    if (q.Fields(0).AsInteger() > 0)
        return;
    // The check looks at the current row only, so with several documents the message has to name
    // the one that failed.
    if (vVariosDocumentosComLeitor)
        Recusa(
            QStringLiteral("Documento Nº ") +
            linha.FieldByName(QStringLiteral("numero_documento")).AsString() +
            QStringLiteral(", não será possível cancelar a Nota porque a Recepção Física informada não foi "
                           "Encerrado! Por favor, verifique!"));
    Recusa(QStringLiteral(
        "Não é possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! Por "
        "favor, verifique!"));
}

// Answers through its return value, with the message already shown. Unlike ValidaPedidoDestino it
// neither aborts nor clears the refused order, so the caller must act on false.
bool TF_eDocCancelamentoCorpo::ValidaPedido(double vOrigem, double vDestino, double vOldDestino)
{
    if (vDestino == vOrigem) {
        ui::MessageDlg(
            QStringLiteral("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "),
            ui::mtWarning, ui::mbOK);
        return false;
    }
    // An unchanged destination is not queried again: after a transfer it can hold lots of its own
    // and would be refused as already shipped.
    if (vDestino != vOldDestino &&
        LeSituacao(vDestino, Selecao()->FieldByName(QStringLiteral("codigo_empresa")).Value())
                .expedidoPedidoAtual > 0) {
        ui::MessageDlg(
            QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por "
                           "favor, verifique!"),
            ui::mtWarning, ui::mbOK);
        return false;
    }
    return true;
}

// Clears the refused order in one place per call: the edit if it is shown, enabled and filled,
// otherwise the current row. The transfer tick goes with the edit, because it referred to the
// order just removed.
void TF_eDocCancelamentoCorpo::LimpaPedidoRecusado()
{
    if (ui::isShown(edtPedidoDestino) && ui::isShown(pnlPedidoDestino) && edtPedidoDestino->isEnabled() &&
        !edtPedidoDestino->text().isEmpty()) {
        edtPedidoDestino->clear();
        ckbRealizaTransferencia->setChecked(false);
        return;
    }
    db::Query& q = *Selecao();
    if (!q.FieldByName(QStringLiteral("sequencial_pedido_destino")).IsNull())
        EscreveLinha(QStringLiteral("sequencial_pedido_destino"), rtl::Variant());
}

void TF_eDocCancelamentoCorpo::ValidaPedidoDestino()
{
    if (!SelecaoAberta())
        return;
    const double pedido = PedidoEmVigor();
    if (pedido == 0)
        return;
    const bool novo = rdbNovoFaturamento->isChecked();
    db::Query& linha = *Selecao();
    // A finished transfer leaves lots on the destination, which the tests below could take for a
    // foreign shipment, so they are skipped. For a single document the tick tells that it is
    // finished, for several the row's finalizada_tranferencia_pedido.
    if (novo && !vVariosDocumentosComLeitor && ui::isShown(pnlRealizouTransferencia) &&
        ckbRealizaTransferencia->isChecked())
        return;
    if (novo && vVariosDocumentosComLeitor &&
        linha.FieldByName(QStringLiteral("finalizada_tranferencia_pedido")).AsInteger() > 0)
        return;
    const SituacaoExpedicao s =
        LeSituacao(pedido, linha.FieldByName(QStringLiteral("codigo_empresa")).Value());
    // Comes first because without a matching order there is no manifest flag for the next tests to
    // judge by.
    if (s.total == 0)
        Recusa(QStringLiteral(
            "Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui "
            "Romaneio ou não está na situação de Aprovado! Por favor, verifique!"));
    // Lots refuse the order only together with the manifest flag. With expedido 1 and
    // expedidoPedido 3 it stops here, even if the order itself has no lot yet.
    if (s.expedido == 1 && s.expedidoPedido > 0) {
        ui::MessageDlg(
            QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio "
                           "Expedido! Por favor, verifique!"),
            ui::mtWarning, ui::mbOK);
        // Has to precede the abort, which leaves the method at once.
        LimpaPedidoRecusado();
        rtl::Abort();
    }
    if (s.expedido == 1 && s.expedidoPedidoAtual > 0) {
        ui::MessageDlg(
            QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por "
                           "favor, verifique!"),
            ui::mtWarning, ui::mbOK);
        LimpaPedidoRecusado();
        rtl::Abort();
    }
    // This refusal and the next leave the entered order in place, as Recusa clears nothing.
    if (AlgumaLinha(ExportacaoSQL::VerificaSimilar(false), pedido, false))
        Recusa(QStringLiteral(
            "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado "
            "a fazer a transferência de produtos Expedidos manualmente! "));
    if (AlgumaLinha(ExportacaoSQL::VerificaComposto(false), pedido, true))
        Recusa(QStringLiteral(
            "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado "
            "a fazer a transferência de produtos Expedidos manualmente!"));
}

// The returned text has no bound parameters, so the row's invoice and company reach it through
// KORDA.CLAUSULA_IN. The lists are emptied even without an open selection, so that values from an
// earlier call are not offered again.
QString TF_eDocCancelamentoCorpo::SQLPesquisaRecepcaoFisica()
{
    LimpaClausulaIn(kChaveNotaPesquisa);
    LimpaClausulaIn(kChaveEmpresaPesquisa);
    if (SelecaoAberta()) {
        InsereClausulaIn(kChaveNotaPesquisa,
                         Selecao()->FieldByName(QStringLiteral("sequencial_nota")).Value());
        InsereClausulaIn(kChaveEmpresaPesquisa,
                         Selecao()->FieldByName(QStringLiteral("codigo_empresa")).Value());
    }
    // A template used twice: its %1 becomes 6177 for the invoice and 6178 for the company.
    const QString chave = QStringLiteral("IN (SELECT numero FROM KORDA.CLAUSULA_IN WHERE chave = %1)");
    return QStringLiteral(
               "SELECT rp.id_recepcao_produto \"Nº Recepção Física\", rp.data_recepcao \"Data Recepção\"\n") +
           RecepcoesEncerradas(chave.arg(kChaveNotaPesquisa), chave.arg(kChaveEmpresaPesquisa)) +
           QStringLiteral(" ORDER BY rp.id_recepcao_produto DESC");
}

// Offers approved orders of the row's company that have a manifest and no lot rows, which matches
// total above 0 and expedidoPedidoAtual 0 in LeSituacao. The manifest flag and composed items are
// not looked at, so ValidaPedidoDestino can still refuse an order chosen here.
QString TF_eDocCancelamentoCorpo::SQLPesquisaPedidoDestino()
{
    LimpaClausulaIn(kChaveEmpresaPesquisa);
    if (SelecaoAberta())
        InsereClausulaIn(kChaveEmpresaPesquisa,
                         Selecao()->FieldByName(QStringLiteral("codigo_empresa")).Value());
    return QStringLiteral(
               "SELECT p.sequencial_pedido \"Nº Pedido Destino\", p.codigo_cliente \"Cliente\",\n"
               "       e.fantasia \"Nome Fantasia\", p.data_emissao \"Data Emissao\"\n"
               "  FROM KORDA_VEN.PEDIDO p, KORDA_VEN.ENTIDADE e\n"
               " WHERE e.codigo_entidade = p.codigo_cliente\n"
               "   AND p.situacao = 'A'\n"
               "   AND p.sequencial_romaneio IS NOT NULL\n"
               "   AND p.codigo_empresa IN (SELECT numero FROM KORDA.CLAUSULA_IN WHERE chave = %1)\n"
               "   AND NOT EXISTS (SELECT 1 FROM KORDA_VEN.ITEM_PEDIDO i, KORDA_VEN.ITEM_PEDIDO_LOTE l\n"
               "                    WHERE i.sequencial_pedido = p.sequencial_pedido\n"
               "                      AND l.sequencial_item_pedido = i.sequencial_item_pedido)\n"
               " ORDER BY p.sequencial_pedido DESC")
        .arg(kChaveEmpresaPesquisa);
}
