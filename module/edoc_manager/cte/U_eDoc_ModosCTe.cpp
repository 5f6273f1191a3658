// The CT-e's service status and emission mode in the web-API manager, and
// the alert of the NF-e left pending in EPEC.

#include "module/edoc_manager/core/U_eDoc.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/fiscal_docs/U_eDocContingenciaEPEC.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "platform/net/HttpClient.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

// A visible CT-e tab is enough whatever page is in front; the trip tab counts only while it is the
// page shown.
bool TF_eDoc::abaCTeAtiva() const
{
    return m_nucleo->abaVisivel(TAbaEdoc::CTe) ||
           (m_nucleo->abaVisivel(TAbaEdoc::Viagem) && abaMostrada() == TAbaEdoc::Viagem);
}

void TF_eDoc::criaModosCTe()
{
    for (TAbaEdoc aba : {TAbaEdoc::CTe, TAbaEdoc::Viagem}) {
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Status, [this] { consultarStatusServicoCTe(); });
        // The combo is read inside the handler, so the mode sent is the one chosen at the click
        // and not the one present at registration.
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Modo,
                                 [this] { alterarModoCTe(formaEmissaoCTeSelecionada().descricao); });
    }
    btnContingencia->setEnabled(true);
    LigaClique(btnContingencia, [this](QObject* s) { btnContingenciaClick(s); });
}

// The enabled state of the button doubles as the guard: while it is disabled a call returns
// without querying, including the call made by alterarModoCTe. A reply that passes the checks
// fills the labels and combo, clears the log and starts the timer.
void TF_eDoc::consultarStatusServicoCTe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    try {
        btnAtualizaStatus->setEnabled(false);
        m_nucleo->exibirLog(QStringLiteral("Consultando Status do Serviço..."), Qt::black);
        const QString retorno = m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/cte/status"));
        QString vencido;
        // Tested before validaException so that an expired certificate ends in the display made by
        // exibirFalhaComunicacao and a plain return, not in an exception.
        const bool certificadoVencido = verificarCertificadoVencido(retorno, vencido);
        exibirFalhaComunicacao(certificadoVencido, vencido);
        // Queried at most once a period: the timer gives the button back.
        btnAtualizaStatus->setEnabled(false);
        if (certificadoVencido)
            return;
        m_nucleo->validaException(retorno);
        lerStatusServicoCTe(retorno);
        // The log is cleared only after the reply has been read, so a failure before this point
        // leaves the progress text in place.
        m_nucleo->limpaLog();
        TimerAtualizaStatus->setEnabled(true);
    } catch (const rtl::AbortException&) {
        // An abort is passed on untouched and must be caught first; the general handler could
        // otherwise turn a silent stop into an error with a message.
        throw;
    } catch (const std::exception& e) {
        throw Excecao(MensagemDe(e));
    }
}

// A negative indiceModo means no mode to show, so the combo, the last permitted mode and the
// reason box stay as they are while the labels are still updated.
void TF_eDoc::lerStatusServicoCTe(const QString& retorno)
{
    const TStatusServicoCTe status = validarStatusCTe(retorno);
    lblAmbiente->setText(status.ambiente);
    if (status.indiceModo >= 0) {
        // The position reflects the service's answer, so the change signal is held back to keep it
        // from being handled as a choice by the user.
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(status.indiceModo);
        // Index 1 is FS-DA. If the service reports it while the company may not use it, the combo
        // shows 1 but the last permitted mode keeps its earlier value, for example 0.
        if (status.indiceModo != 1 || m_nucleo->vPermiteContigenciaFSDA)
            m_ultimoModoPermitido = status.indiceModo;
        ui::setShown(GroupBoxMotivoContingencia, status.indiceModo == 1);
    }
    lblScan->setText(status.scan);
    lblSefaz->setText(status.sefaz);
}

// Failures end in a dialog and are not thrown, abort excepted, so a caller cannot tell from the
// return whether the mode changed.
void TF_eDoc::alterarModoCTe(const QString& descricao)
{
    try {
        m_nucleo->limpaLog();
        m_nucleo->exibirLog(QStringLiteral("Solicitando alteração de modo ..."), Qt::black);
        QString modo = descricao;
        // The service receives the name without hyphens, "FS-DA" becoming "FSDA"; descricao keeps
        // its hyphen for the comparison and messages below.
        modo.remove(u'-');
        const QString retorno =
            m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/cte/modo?Modo=") +
                                       QString::fromLatin1(net::managerQueryValue(modo.trimmed())));
        m_nucleo->exibirLog(QStringLiteral("recuperando retorno ..."), Qt::black);
        m_nucleo->validaException(retorno);
        m_nucleo->validarModo(retorno);
        // For modes other than FS-DA the status is read again, which refreshes the labels and may
        // move the combo to the mode the service reports.
        if (comboModo->currentIndex() != 1)
            consultarStatusServicoCTe();
        if (descricao.compare(QStringLiteral("FS-DA"), Qt::CaseInsensitive) != 0) {
            ui::setShown(GroupBoxMotivoContingencia, false);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para ") + descricao,
                           ui::mtInformation, ui::mbOK);
        } else {
            ui::setShown(GroupBoxMotivoContingencia, true);
            ui::MessageDlg(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência ") +
                               descricao + u'\r' + QStringLiteral("Informe o Motivo da Contingência."),
                           ui::mtInformation, ui::mbOK);
        }
    } catch (const rtl::AbortException&) {
        throw;
    } catch (const std::exception& e) {
        ui::MessageDlg(
            QStringLiteral(
                "Problemas ao alterar Modo! Verifique a mensagem em vermelho no campo Progresso!") +
                u'\r' + MensagemDe(e),
            ui::mtError, ui::mbOK);
    }
}

// Asks the service for its configuration and returns "NORMAL" or "CONTINGENCIA". Only the FSDA
// answer touches the window, setting the environment label, the combo and the reason box. The
// search runs on upper-case text, so the reply's letter case does not matter.
QString TF_eDoc::retornaModoCTe()
{
    const QString retorno = m_nucleo->transporte().get(QStringLiteral("/ManagerAPIWeb/cte/modo?getconfig"));
    m_nucleo->validaException(retorno);
    const QString maiusculo = retorno.toUpper();
    if (!maiusculo.contains(u"MODOOPERACAO=FSDA"))
        return QStringLiteral("NORMAL");
    const qsizetype p = maiusculo.indexOf(u"AMBIENTE=");
    // "AMBIENTE=" has 9 characters, so p + 9 is the digit after it: "AMBIENTE=2" gives
    // Homologação. Any other digit, a missing digit or a missing key gives Produção.
    const bool homologacao = p >= 0 && maiusculo.mid(p + 9, 1) == u"2";
    lblAmbiente->setText(homologacao ? QStringLiteral("Homologação") : QStringLiteral("Produção"));
    {
        const QSignalBlocker bloqueio(comboModo);
        comboModo->setCurrentIndex(1);
    }
    ui::setShown(GroupBoxMotivoContingencia, true);
    return QStringLiteral("CONTINGENCIA");
}

// EPEC transmission is allowed only from Normal mode, compared without regard to case. Abort
// leaves the handler after the warning, so the dialog is never built in another mode.
void TF_eDoc::btnContingenciaClick(QObject*)
{
    if (formaEmissaoSelecionada().descricao.toUpper() != u"NORMAL") {
        ui::MessageDlg(QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as "
                                      "transmissões. Por Favor Verifique"),
                       ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }
    // The dialog works for the manager that opened it, which outlives it.
    const std::shared_ptr<IImplementsEdoc> gerenciador(std::shared_ptr<void>(),
                                                       static_cast<IImplementsEdoc*>(this));
    // The pointer passed shares an empty owner, so it counts no references and destroying the
    // dialog does not delete this window.
    TF_eDocContingenciaEPEC dialogo(m_nucleo->banco(), gerenciador, this);
    dialogo.ShowModal();
}
