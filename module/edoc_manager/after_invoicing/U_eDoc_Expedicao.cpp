// The manager window's work on a load list after invoicing: the carriers'
// e-mails and the expedition files, the undo of its invoicing and the
// freight letters' incoming invoices.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_ArquivosExpedicao.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_EmailTransportadora.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_GanchosFaturamento.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/framework/C_ToolBarStrip.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/WorkUnit.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QBoxLayout>
#include <QPushButton>

// Has to run before enviarArquivosExpedicao(), which works on the object created here. The tab
// sheet must already have a box layout: for another kind the cast gives null.
void TF_eDoc::criaDesfazerFaturamento()
{
    m_arquivosExpedicao = std::make_unique<TArquivosExpedicao>(*m_nucleo);
    auto* caixa = qobject_cast<QBoxLayout*>(TabSheetRomaneio->layout());
    btnDesfazer = ui::create<QPushButton>(TabSheetRomaneio, QStringLiteral("btnDesfazer"));
    btnDesfazer->setText(QStringLiteral("Desfazer Faturamento"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(btnDesfazer);
    // The stretch keeps the button at its own width on the left; index 0 below puts the row above
    // what the sheet already holds.
    linha->addStretch(1);
    caixa->insertLayout(0, linha);
    LigaClique(btnDesfazer, [this](QObject* s) { btnDesfazerClick(s); });
}

void TF_eDoc::EnviarEmailTransportadora(db::Query& query)
{
    // The object lives for this call and its anexos is not set, so mails queued this way carry no
    // files and raise no warning about invalid keys.
    TEmailTransportadora(*m_nucleo).EnviarEmailTransportadora(query);
}

void TF_eDoc::enviarArquivosExpedicao(db::Query& query)
{
    m_arquivosExpedicao->enviarArquivosExpedicao(query);
}

void TF_eDoc::integracoesExpedicaoNFe()
{
    // Each step asks for the selection itself; the mail step leaves the one it gets on its last
    // row.
    EnviarEmailTransportadora(selecionarNFe());
    enviarArquivosExpedicao(selecionarNFe());
}

// The leading :: in the body names the free function, which this member of the same name would
// otherwise hide.
void TF_eDoc::geraNotaEntradaCartaFrete(db::Dataset& Q_CartaFrete, db::Dataset& Q_CartaFreteImpressa)
{
    ::geraNotaEntradaCartaFrete(m_nucleo->banco(), Q_CartaFrete, Q_CartaFreteImpressa);
}

// Undoes the invoicing of the marked orders, one work unit per order. The questions come first and
// change nothing, so answering no leaves everything as it was.
void TF_eDoc::btnDesfazerClick(QObject*)
{
    db::Query& selecao = selecionarNFe();
    verificaSelecaoFaturamento(selecao, TAbaEdoc::Romaneio);
    if (ui::MessageDlg(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;

    db::Query& romaneio = m_nucleo->Q_Romaneio();
    // Read from the current row before the counting loop moves the cursor.
    const int reentregas = romaneio.FieldByName(QStringLiteral("QTDE_REENTREGA")).AsInteger();
    int reentregasMarcadas = 0;
    {
        // The position is put back after the count, unless there was no current row to return to.
        const int atual = romaneio.RecNo();
        for (romaneio.First(); !romaneio.Eof(); romaneio.Next())
            if (romaneio.FieldByName(QStringLiteral("SEL")).AsInteger() == 1 &&
                romaneio.FieldByName(QStringLiteral("REENTREGA")).AsString() == u"Sim")
                ++reentregasMarcadas;
        if (atual > 0)
            romaneio.SetRecNo(atual);
    }
    // Asks when the load has redeliveries and not all are marked: with 3 in the load and 2 marked
    // the question appears, with 3 marked it does not.
    if (reentregas > 0 && reentregas != reentregasMarcadas &&
        ui::MessageDlg(QStringLiteral("Atenção! Este Romaneio possui pedidos de Reentrega que não foram "
                                      "selecionados. Deseja continuar?"),
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;

    // Stays off during the loop; both the error path and the normal end switch the buttons on
    // again.
    habilitarBotoes(false);
    db::Database* banco = m_nucleo->banco();
    for (romaneio.First(); !romaneio.Eof(); romaneio.Next()) {
        if (romaneio.FieldByName(QStringLiteral("SEL")).AsInteger() != 1)
            continue;
        try {
            // One order at a time: the ones undone before a failure stay undone.
            db::WorkUnit unidade(*banco, QStringLiteral("desfazer_faturamento"));
            // An optional hook whose result is not read, so throwing is its one way to refuse. It
            // runs before the package call, while the order is still untouched.
            if (recusaDesfazerFaturamento)
                recusaDesfazerFaturamento(romaneio);
            const double sequencialRomaneio =
                romaneio.FieldByName(QStringLiteral("SEQUENCIAL_ROMANEIO")).AsFloat();
            db::Query desfaz(banco);
            desfaz.SQL.SetText(
                QStringLiteral("BEGIN KORDA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:seq_romaneio, "
                               ":sequencial_pedido); END;"));
            desfaz.ParamByName(QStringLiteral("seq_romaneio")).SetAsFloat(sequencialRomaneio);
            desfaz.ParamByName(QStringLiteral("sequencial_pedido"))
                .SetAsFloat(romaneio.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO")).AsFloat());
            desfaz.ExecSQL();
            // Told only once the package took the order back, in its transaction.
            enviarReclassificacaoWebhook(banco, QString::number(sequencialRomaneio, 'f', 0),
                                         QStringLiteral("D"));
            // Redeliveries skip this part: their control rows are neither recalculated nor
            // deleted.
            if (romaneio.FieldByName(QStringLiteral("REENTREGA")).AsString() == u"Não") {
                const double notaSaida =
                    romaneio.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_SAIDA")).AsFloat();
                db::Query controle(banco);
                controle.SQL.SetText(QStringLiteral("SELECT * FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO "
                                                    "WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA"));
                controle.ParamByName(QStringLiteral("P_NOTA_SAIDA")).SetAsFloat(notaSaida);
                controle.Open();
                if (!controle.IsEmpty()) {
                    // The order matters: the update finds the affected incoming invoices through
                    // the very rows that the delete removes. Swapped, it would find nothing to
                    // correct.
                    atualizarControleICMSSTRetido(banco, notaSaida);
                    excluirControleICMSSTRetido(banco, notaSaida);
                }
            }
            unidade.commit();
        } catch (...) {
            // The window is made usable again before the same exception goes on to the caller. The
            // marked orders after the failed one are not tried.
            habilitarBotoes(true);
            m_nucleo->remarcarSelecionados(selecao);
            throw;
        }
    }
    // Reached only when no marked order failed.
    ui::MessageDlg(QStringLiteral("Processamento Concluído!"), ui::mtInformation, ui::mbOK);
    m_nucleo->remarcarSelecionados(selecao);
    habilitarBotoes(true);
}
