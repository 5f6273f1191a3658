// The in-process manager's CT-e and trip tabs: the entries that open the
// window on them, the company's CT-e component, the operations of the two
// tabs, the cancellation event and the cargo-insurance endorsement that
// follows every send, resolve and cancellation.
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/cte/U_eDoc_AverbacaoSeguro.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/U_eDoc_RetornoSefaz.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/U_RotinasGlobais.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QDir>
#include <QFile>
#include <QPushButton>

// Takes a CT-e from the list on screen to its cancellation and insurance endorsement. The two
// entries, gerenciarCTe and gerenciarViagem, pick the tab, reopen its query, leave if it is empty,
// load the company's settings and only then show the window. From there the buttons reach the
// facades wired here, and both tabs share the same ones. Each operation asks selecionarCTe for the
// selection when it runs, not when it is wired. Send and resolve are defined elsewhere in this
// class but call averbarSeguroCTes, as the cancellation does.
void TF_eDoc_Nativo::ligaCTe()
{
    for (TAbaEdoc aba : {TAbaEdoc::CTe, TAbaEdoc::Viagem}) {
        nucleo().defineOperacao(aba, TOperacaoEdoc::Envia, [this] { enviarCTeFacade(selecionarCTe()); });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Resolve, [this] { resolverCTeFacade(selecionarCTe()); });
        nucleo().defineOperacao(aba, TOperacaoEdoc::Cancela, [this] { cancelarCTeFacade(); });
    }
    LigaClique(btnAverbarSeguroManual, [this](QObject* s) { btnAverbarSeguroClick(s); });
    LigaClique(btnAverbarSeguro, [this](QObject* s) { btnAverbarSeguroClick(s); });
}

db::Query& TF_eDoc_Nativo::selecionarCTe()
{
    // The base class is named explicitly: an unqualified call would come back to this method and
    // never end.
    return TF_eDoc::selecionarCTe();
}

// Both entries call this after their list proved not empty and before ShowModal. The company's
// parameters are opened first, because the contingency reasons are read from that query a few
// lines down.
void TF_eDoc_Nativo::prepararEmpresaCTe()
{
    const double empresa = nucleo().empresaAtual();
    nucleo().abreParametros(empresa);
    VerificaVencimentoCertificado(QStringLiteral("cte"));
    db::Query& p = nucleo().Q_Parametros();
    // With the parameters closed or without a row there is no field to read, so the reasons are
    // loaded from an empty text instead.
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    nucleo().vPermiteContigenciaFSDA = nucleo().permiteContingenciaFSDA(empresa);
    carregarModosCTe();
    consultarStatusServicoCTe();
    mostraMotivoContingencia(*m_spdCTe);
    mostraAmbiente(*m_spdCTe);
    ui::setShown(pnlVerificaCertificado, true);
    ui::setShown(Panel1, true);
    ui::setShown(Pnl_Impressao, false);
}

void TF_eDoc_Nativo::gerenciarCTe()
{
    PageControl1->setActivePage(TabSheetCTe);
    preparaAbaCTe(TAbaEdoc::CTe);
    db::Query& q = nucleo().Q_Cte();
    // Closing before opening runs the query again, so the list shows the documents as stored now
    // and not those of an earlier opening.
    q.Close();
    q.Open();
    // An empty list ends the entry here: the company is not prepared and the window is not shown.
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    prepararEmpresaCTe();
    ShowModal();
}

void TF_eDoc_Nativo::gerenciarViagem()
{
    preparaAbaCTe(TAbaEdoc::Viagem);
    // The trip tab is forced only when the tab now showing is not among the visible ones;
    // otherwise the user stays on the tab already shown.
    if (!nucleo().abaVisivel(abaMostrada()))
        PageControl1->setActivePage(TabSheetViagem);
    db::Query& q = nucleo().Q_Viagem();
    q.Close();
    q.Open();
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico a ser gerenciado"), ui::mtWarning,
                       ui::mbOK);
        return;
    }
    prepararEmpresaCTe();
    // The trip is taken from the row the query stands on after Open, which is why this comes after
    // the empty check.
    verificarMDFeRomaneioViagem(0, int(q.FieldByName(QStringLiteral("ID_CTE_VIAGEM")).AsInteger()));
    ShowModal();
}

TContextoEnvioCTe TF_eDoc_Nativo::contextoEnvioCTeNativo()
{
    // The grid order, the list shown and the load list are the window's;
    // the mode is the component's, and no service status is asked.
    TContextoEnvioCTe c = TF_eDoc::contextoEnvioCTe();
    c.formaEmissao = [this] { return formaEmissaoCTeSelecionada(); };
    // Left empty on purpose, as is the next one: the steps after a send are run by this class
    // itself, the e-mails at the end of transmitirCTes and the endorsement in enviarCTeFacade.
    c.consultarStatusServico = {};
    c.aposEnvio = {};
    return c;
}

// Cancellation.

void TF_eDoc_Nativo::cancelarCTeFacade()
{
    // The cancellation flow is TOperacoesCTe's; the policy gives it this window's way of sending
    // the event, and the last argument the endorsement to run on the selection.
    TPoliticaCancelamentoCTe politica;
    politica.enviarEvento = [this](const TDadosEventoCancelamentoCTe& d) { return enviarCancelamentoCTe(d); };
    politica.fimAvisoTituloRecebido = QStringLiteral("\"");
    TOperacoesCTe(nucleo(), contextoEnvioCTeNativo(), std::move(politica))
        .cancelarCTeFacade(selecionarCTe(), [this](db::Query& selecao) { averbarSeguroCTes(selecao); });
}

// Sends the event through the component and turns the reply into the record the cancellation flow
// works with. Code and text come from the event group when it has them and from the general
// situation otherwise: a reply with codigoRetorno 135 gives status 135, whatever situacao holds.
TEventoCancelamentoCTe TF_eDoc_Nativo::enviarCancelamentoCTe(const TDadosEventoCancelamentoCTe& d)
{
    const QString resposta =
        m_spdCTe->cancelCteEvent(d.chave, d.protocolo, d.justificativa,
                                 FormataDataHoraXml(d.fuso, DataHoraServidor()), QStringLiteral("1"));
    // A reply that cannot be read becomes an empty record, so status and protocol come out empty
    // and nothing is read from a missing value.
    const TRetornoManager lido = LeRetornoEvento(resposta).value_or(TRetornoManager{});
    TEventoCancelamentoCTe evento;
    // The CT-e's own reply carries its code and reason in the event group.
    evento.status = (lido.codigoRetorno.isEmpty() ? lido.situacao : lido.codigoRetorno).trimmed();
    evento.texto = lido.descricaoRetorno.isEmpty() ? lido.descricaoSituacao : lido.descricaoRetorno;
    evento.protocolo = lido.protocoloCancelamento;
    evento.dataCancelamento = lido.dataCancelamento;
    // Kept as the component leaves a registered event, the processed event
    // the insurer's endorsement of the cancellation sends; the reply when it
    // left none.
    QFile processado(QDir(m_spdCTe->takerXmlFolder()).filePath(d.chave + QStringLiteral("-caneve.xml")));
    // An access key has 44 characters. The length is tested first, so an empty or cut key opens no
    // file and the reply's own XML is used, or an empty text when it has none.
    if (d.chave.size() == 44 && processado.open(QIODevice::ReadOnly))
        evento.xml = QString::fromUtf8(processado.readAll());
    else
        evento.xml = lido.XML ? lido.XML->join(u'\n') : QString();
    return evento;
}

// Cargo-insurance endorsement.

TContextoAverbacao TF_eDoc_Nativo::contextoAverbacaoNativo()
{
    TContextoAverbacao c;
    c.remarcarSelecaoCTe = [this](db::Query& selecao) { atualizarListaCTesSelecionados(selecao); };
    c.averbaCTe = averbaCTe;
    c.remarcarSelecaoDada = true;
    return c;
}

// Hands over a function that fetches the selection rather than the selection itself, so the
// endorsement code decides when it is read.
void TF_eDoc_Nativo::btnAverbarSeguroClick(QObject*)
{
    TAverbacaoSeguroCTe averbacao(nucleo(), contextoAverbacaoNativo());
    averbacao.btnAverbarSeguroClick([this]() -> db::Query& { return selecionarCTe(); });
}

// Works on the selection the caller already holds. Send and resolve call it as their last step
// inside executarNaSelecaoCTe, so an error here is logged and the list ticked again.
void TF_eDoc_Nativo::averbarSeguroCTes(db::Query& selecao)
{
    TAverbacaoSeguroCTe averbacao(nucleo(), contextoAverbacaoNativo());
    averbacao.averbarSeguroCTe(selecao, false);
}
