// The manager window's trip documents of the selected CT-e: the freight
// letters, their incoming invoices, and the trip tab's observations.
#include "module/fiscal_docs/U_eDoc.h"

#include "module/fiscal_docs/U_eDoc_CartaFrete.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QBoxLayout>
#include <QPushButton>

void TF_eDoc::criaDocumentosViagem()
{
    // Both callbacks run later and through this, so the selection is looked up when the freight
    // letter asks for it, and m_cartaFrete must not outlive the window.
    m_cartaFrete = std::make_unique<TCartaFrete>(
        m_nucleo->banco(), TContextoCartaFrete{[this]() -> db::Query& { return selecionarCTe(); },
                                               [this](bool on) { habilitarBotoes(on); }});

    btnObservacoesViagem = ui::create<QPushButton>(TabSheetViagem, QStringLiteral("btnObservacoesViagem"));
    btnObservacoesViagem->setText(QStringLiteral("Observações"));
    if (auto* caixa = qobject_cast<QBoxLayout*>(TabSheetViagem->layout()))
        caixa->addWidget(btnObservacoesViagem);
    LigaClique(btnObservacoesViagem, [this](QObject* s) { btnObservacoesViagemClick(s); });
}

void TF_eDoc::imprimeCartaFrete(bool p_imprimir)
{
    // Needs criaDocumentosViagem to have run first, as m_cartaFrete is empty until then; the same
    // goes for geraNotaEntradaCartaFrete.
    m_cartaFrete->imprimeCartaFrete(p_imprimir);
}

void TF_eDoc::geraNotaEntradaCartaFrete()
{
    m_cartaFrete->geraNotaEntradaCartaFrete();
}

// Passes when there is at least one row and each has SITUACAO D; otherwise it warns and Abort
// leaves by exception, so the caller's next lines do not run. One issued CT-e among five refuses
// the whole selection.
void TF_eDoc::validarSelecaoObservacoesCTe(db::Query& Q_Documentos)
{
    const auto recusa = [](const QString& mensagem) {
        ui::MessageDlg(mensagem, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    };
    if (Q_Documentos.IsEmpty())
        recusa(QStringLiteral("Selecione um conhecimento para prosseguir!"));
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        if (Q_Documentos.FieldByName(QStringLiteral("SITUACAO")).AsString() != u"D")
            recusa(QStringLiteral(
                "Somente é permitido alterar observações de conhecimento de transporte em digitaçao!"));
    // The loop ends past the last row, and the click handler reads ID_CTE from the current one, so
    // the cursor has to be put back.
    Q_Documentos.First();
}

void TF_eDoc::btnObservacoesViagemClick(QObject*)
{
    db::Query& selecao = selecionarCTe();
    validarSelecaoObservacoesCTe(selecao);
    db::Query& q = Q_Observacoes();
    q.Close();
    // Only the CT-e: a key an earlier invoice's observations left bound
    // would put that invoice's text first.
    for (const char* chave : {"ID_NOTA_FISCAL", "ID_MDFE"})
        q.ParamByName(QString::fromLatin1(chave)).SetValue(rtl::Variant());
    // With several CT-es selected, the first one's observations are opened. The key is set while
    // the query is closed, so that Open reads with it.
    q.ParamByName(QStringLiteral("ID_CTE")).SetValue(selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
    q.Open();
    abreEditorObservacoes(selecao.FieldByName(QStringLiteral("SITUACAO")).AsString());
}
