// The manager window's trip documents of the selected CT-e: the freight
// letters, their incoming invoices, and the trip tab's observations.
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDoc_ObservacoesDocumento.h"
#include "module/edoc_manager/prints/U_eDoc_CartaFrete.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QBoxLayout>
#include <QPushButton>

// Has to run before imprimeCartaFrete and geraNotaEntradaCartaFrete, which use m_cartaFrete
// without testing it. The two lambdas lend the freight letter object the window's CT-e selection
// and its button switch; they capture this, so the object must not outlive the window.
void TF_eDoc::criaDocumentosViagem()
{
    m_cartaFrete = std::make_unique<TCartaFrete>(
        m_nucleo->banco(), TContextoCartaFrete{[this]() -> db::Query& { return selecionarCTe(); },
                                               [this](bool on) { habilitarBotoes(on); }});

    btnObservacoesViagem = ui::create<QPushButton>(TabSheetViagem, QStringLiteral("btnObservacoesViagem"));
    btnObservacoesViagem->setText(QStringLiteral("Observações"));
    // The cast gives null when the tab has no layout or one that is not a box; the button then
    // stays a child of the tab but joins no layout.
    if (auto* caixa = qobject_cast<QBoxLayout*>(TabSheetViagem->layout()))
        caixa->addWidget(btnObservacoesViagem);
    LigaClique(btnObservacoesViagem, [this](QObject* s) { btnObservacoesViagemClick(s); });
}

void TF_eDoc::imprimeCartaFrete(bool p_imprimir)
{
    m_cartaFrete->imprimeCartaFrete(p_imprimir);
}

void TF_eDoc::geraNotaEntradaCartaFrete()
{
    m_cartaFrete->geraNotaEntradaCartaFrete();
}

void TF_eDoc::validarSelecaoObservacoesCTe(db::Query& Q_Documentos)
{
    verificaSelecaoObservacoesCTe(Q_Documentos);
}

void TF_eDoc::btnObservacoesViagemClick(QObject*)
{
    db::Query& selecao = selecionarCTe();
    // The check comes before the observations are loaded and reuses the selection just made, so
    // the row checked is also the one whose ID_CTE and SITUACAO are read below.
    validarSelecaoObservacoesCTe(selecao);
    abreObservacoesDocumento(Q_Observacoes(), QStringLiteral("ID_CTE"),
                             selecao.FieldByName(QStringLiteral("ID_CTE")).Value());
    abreEditorObservacoes(selecao.FieldByName(QStringLiteral("SITUACAO")).AsString());
}
