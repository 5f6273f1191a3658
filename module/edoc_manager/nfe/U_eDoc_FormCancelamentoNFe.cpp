// The manager window's cancellation of the selected NF-e ("Cancela" on the
// NF-e and load-list tabs).
#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_Monitoramento.h"
#include "module/edoc_manager/core/U_eDoc_FimCancelamento.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/Excecao.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"

#include <QGroupBox>

#include <memory>

void TF_eDoc::cancelarFacade()
{
    cancelarFacade(TEnvioCancelamentoNFe{});
}

void TF_eDoc::cancelarFacade(const TEnvioCancelamentoNFe& envio)
{
    // Declared before `fim`, so it is destroyed after it: the answers outlive the dialog that
    // `fim` holds.
    const TEscopoCancelamentoEdoc respostas;
    // Re-enabling the buttons is left to the callback given to `fim`; no statement below does it,
    // neither after success nor in the handlers.
    TFimDialogoCancelamento fim{[this] { m_nucleo->habilitarBotoes(true); }, nullptr};
    db::Query& selecao = selecionarNFe();
    const QString tipoDocumento = verificaSelecaoCancelamento(*m_nucleo, selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"), ui::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
        return;
    try {
        fim.dialogo = std::make_unique<TF_eDocCancelamento>(this);
        F_eDocCancelamento = fim.dialogo.get();
        m_nucleo->limpaLog();
        m_nucleo->habilitarBotoes(false);
        // The selection is queried again for the cancellation, while the document type is the one
        // checked before the question. The global dialog pointer is already set at this point.
        TCancelamentoNFe(*m_nucleo, envio).gerenciaCancelamento(selecionarNFe(), tipoDocumento);
        // The trips whose load lists lost their last invoices end at the
        // monitoring provider too.
        if (m_nucleo->utilizaSistemaMonitoramento)
            TMonitoramentoRomaneios(*m_nucleo, this).cancelarRomaneiosMonitoramento();
        // Cleared before the dialog is destroyed, so that the global pointer does not outlive its
        // target.
        F_eDocCancelamento = nullptr;
        fim.dialogo.reset();
        if (DadosCancelamentoEdoc.cancelamento_nota && m_nucleo->abaVisivel(TAbaEdoc::NFe))
            ui::setShown(GroupCancelamento, true);
    } catch (const rtl::AbortException&) {
        // This handler has to stay ahead of the general one: an abort goes on to the caller and
        // leaves no red line in the log. Other exceptions end here, logged, and the caller sees a
        // normal return.
        throw;
    } catch (const std::exception& e) {
        const QString erro = MensagemDe(e);
        m_nucleo->remarcarSelecionados(m_nucleo->Q_NFeSelecionada());
        m_nucleo->exibirLog(QString(), Qt::red);
        m_nucleo->exibirLog(erro, Qt::red);
    }
}

bool TF_eDoc::gerenciaCancelamento(db::Query& Q_Documentos, const QString& tipoDocumento)
{
    // The object lasts for this call only, so it carries nothing from one cancellation to the
    // next.
    return TCancelamentoNFe(*m_nucleo).gerenciaCancelamento(Q_Documentos, tipoDocumento);
}

void TF_eDoc::setarSituacaoNFeCancelada(const QString& chave, const QString& protocolo, const QString& data,
                                        double id)
{
    TCancelamentoNFe(*m_nucleo).setarSituacaoNFeCancelada(chave, protocolo, data, id);
}
