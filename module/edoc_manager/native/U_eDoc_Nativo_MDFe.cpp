// The MDF-e tab of the in-process manager: its entry, the tab's set-up,
// modes and service status through the MDF-e component, the operations it
// offers, and the live-manifest check of the cancellations.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/mdfe/U_eDoc_EnvioMDFe.h"
#include "module/edoc_manager/mdfe/U_eDoc_MDFeAtivo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

// The handlers ask for the selection when the operation runs, not when it is bound, so each action
// works on the manifests ticked at that moment. They capture this form, which must live as long as
// the bindings.
void TF_eDoc_Nativo::ligaMDFe()
{
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Envia, [this] { enviarMDFe(selecionarMDFe()); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Resolve,
                            [this] { resolverMDFe(selecionarMDFe()); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Status, [this] { atualizarStatusMDFe(); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Modo,
                            [this] { alterarModoMDFe(modoEmissaoMDFe().descricao); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Cancela, [this] { cancelarMDFeFacade(); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Encerra, [this] { encerrarFacade(); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Email, [this] { reenviarEmailMDFeFacade(); });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Exporta, [this] { exportarXmlMDFeFacade(); });
    // A failed preview ends here: an abort is silent and any other error becomes a red line in the
    // log, so nothing reaches the caller.
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Preview, [this] {
        try {
            previewMDFe();
        } catch (const rtl::AbortException&) {
        } catch (const std::exception& e) {
            nucleo().exibirLog(MensagemDe(e), Qt::red);
        }
    });
    nucleo().defineOperacao(TAbaEdoc::MDFe, TOperacaoEdoc::Imprime, [this] { imprimirMDFe(); });
    // The closing button speaks to the MDF-e component here.
    LigaClique(btnEncerra, [this](QObject*) { encerrarFacade(); });
}

// The free function knows only the combo's index, so the contingency reason is added here from its
// own control. A caller gets both in one value, read from the screen at the time of the call.
TFormaEmissao TF_eDoc_Nativo::modoEmissaoMDFe() const
{
    TFormaEmissao f = ::formaEmissaoMDFeSelecionada(comboModo->currentIndex());
    f.MotivoContingencia = motivoContingenciaSelecionado();
    return f;
}

void TF_eDoc_Nativo::carregarModosMDFe()
{
    // Clearing and refilling the combo would otherwise emit index changes, and a handler of the
    // user's choice would run on a half-built list.
    const QSignalBlocker bloqueio(comboModo);
    comboModo->clear();
    comboModo->addItems(modosMDFe());
    // The component's mode decides what is shown: contingency selects index 1, any other mode
    // index 0. The order of modosMDFe() must agree with these positions.
    comboModo->setCurrentIndex(m_spdMDFe->operationMode() == edoc::OperationMode::Contingency ? 1 : 0);
    m_ultimoModoPermitido = comboModo->currentIndex();
}

// The comparison ignores case but not accents: "Contingencia" matches, while a text that is
// neither name leaves the mode empty and is passed on so, together with the original description.
void TF_eDoc_Nativo::alterarModoMDFe(const QString& descricao)
{
    const QString nome = descricao.toUpper();
    std::optional<edoc::OperationMode> modo;
    if (nome == u"NORMAL")
        modo = edoc::OperationMode::Normal;
    else if (nome == u"CONTINGENCIA")
        modo = edoc::OperationMode::Contingency;
    alteraModoComponente(*m_spdMDFe, modo, descricao, ComboBoxMotivoContingencia, GroupBoxMotivoContingencia);
}

void TF_eDoc_Nativo::atualizarStatusMDFe()
{
    // The disabled button doubles as the guard: a call that finds it disabled returns without
    // querying the service again.
    if (!btnAtualizaStatus->isEnabled())
        return;
    try {
        btnAtualizaStatus->setEnabled(false);
        nucleo().exibirLog(QStringLiteral("Consultando Status do Serviço..."), Qt::black);
        consultarStatusServicoMDFe();
        // The timer is started only while the server's clock has not passed the certificate's
        // expiry; the workstation's clock plays no part.
        if (DataHoraServidor() <= rtl::FromQDateTime(m_spdMDFe->certificateExpiry()))
            TimerAtualizaStatus->setEnabled(true);
    } catch (const rtl::AbortException&) {
        // An abort goes on unchanged; wrapped in Excecao like the other errors, it would stop
        // being a quiet end and show a message.
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

// With entrada true, as gerenciarMDFe calls it, the environment, the service status and the
// buttons are refreshed too. With false it stops once the modes are shown, so no status query is
// made.
void TF_eDoc_Nativo::configurarAbaMDFeNativo(bool entrada)
{
    db::Query& q = nucleo().Q_MDFe();
    // Closing first makes the query run again, so the rows are current.
    q.Close();
    q.Open();
    for (QPushButton* b : {btnComprovante, btnDocumentos, btnTermoCompromisso, btnInutiliza, BtnCertificados})
        ui::setShown(b, false);
    // The preview is offered when the window opens on the manifests. The
    // driver inclusion stays on the tab: hidden, nothing would reach it.
    ui::setShown(btnPreview, entrada);
    for (QPushButton* b : {btnEncerra, btnExporta, btnInserirCondutor})
        ui::setShown(b, true);
    LblDanfeDacte->setText(QStringLiteral("DAMDFE"));
    if (q.IsEmpty())
        return;
    // The first manifest picks the company whose parameters are opened, and the contingency
    // reasons are read from them. With no manifest there is no company, hence the return above.
    q.First();
    nucleo().abreParametros(q.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat());
    db::Query& p = nucleo().Q_Parametros();
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    carregarModosMDFe();
    mostraMotivoContingencia(*m_spdMDFe);
    if (!entrada)
        return;
    mostraAmbiente(*m_spdMDFe);
    // The window must still open when the service does not answer, so a failed status query is
    // only logged. An abort does go on and ends the opening.
    try {
        consultarStatusServicoMDFe();
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        nucleo().exibirLog(MensagemDe(e), Qt::red);
    }
    for (auto it = m_botoes.cbegin(); it != m_botoes.cend(); ++it)
        atualizaBotao(it.key());
}

void TF_eDoc_Nativo::gerenciarMDFe()
{
    for (int i = 0; i < QuantidadeAbasEdoc; ++i)
        nucleo().mostraAba(TAbaEdoc(i), TAbaEdoc(i) == TAbaEdoc::MDFe);
    PageControl1->setActivePage(TabSheetMDFe);
    ui::setShown(Panel4, true);
    ui::setShown(btnExportaRomaneioExcel, false);
    configurarAbaMDFeNativo(true);
    // This test has to follow configurarAbaMDFeNativo, which reopens the query; before that it
    // would judge old rows. With no manifest the window is not shown.
    if (nucleo().Q_MDFe().IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    VerificaVencimentoCertificado(QStringLiteral("mdfe"));
    ui::setShown(pnlVerificaCertificado, true);
    ui::setShown(Panel1, true);
    ui::setShown(Pnl_Impressao, false);
    ShowModal();
}

bool TF_eDoc_Nativo::mdfeVinculadoAtivo(double id_cte, double id_nota_fiscal)
{
    return documentoEmMDFeAtivo(nucleo().banco(), id_cte, id_nota_fiscal);
}

// The cancelling and closing actions call this when they break off, handing over the selection
// they were working on so that its marks are restored.
void TF_eDoc_Nativo::atualizarListaMDFe(db::Query& processados)
{
    TEnvioMDFe(nucleo(), contextoEnvioMDFeNativo()).remarcarSelecaoMDFe(processados);
}
