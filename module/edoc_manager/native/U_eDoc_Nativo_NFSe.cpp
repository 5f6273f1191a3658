// The NFS-e tab of the in-process manager: the entry that opens the window
// on the NFS-e of a key list, its operations and its status. The RPS text,
// the batch, the replies, the resolve, the discard and the e-mail are the
// web-API manager's; they reach the document-manager service through this
// manager's transport, bound for the company of the NFS-e shown before its
// first request.
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_EmailEntidade.h"

#include "module/edoc_manager/nfe/U_eDoc_NFeTX2.h"
#include "module/edoc_manager/nfse/U_eDoc_NFSeCancelamento.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"

#include <QPushButton>

void TF_eDoc_Nativo::ligaNFSe()
{
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Envia, [this] {
        TEnvioNFSe envio(nucleo(), contextoEnvioNFSeNativo());
        envio.enviarNFSeFacade(selecionarNFSe());
    });
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Resolve, [this] {
        TEnvioNFSe envio(nucleo(), contextoEnvioNFSeNativo());
        envio.resolverNFSeFacade(selecionarNFSe());
    });
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Email, [this] {
        TEnvioNFSe envio(nucleo(), contextoEnvioNFSeNativo());
        envio.gerenciaReenvioemailsNFSe(selecionarNFSe());
    });
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Status, [this] { atualizarStatusNFSe(); });
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Imprime, [this] { imprimeFacade(); });
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Preview, [this] { previewFacade(); });
    nucleo().defineOperacao(TAbaEdoc::NFSe, TOperacaoEdoc::Exporta, [this] { exportarXmlFacade(); });
}

TContextoEnvioNFSe TF_eDoc_Nativo::contextoEnvioNFSeNativo()
{
    // The key dialog is the web-API manager's.
    TContextoEnvioNFSe c = contextoEnvioNFSe();
    // The printer rule of this manager's texts: the user's preference names it.
    c.impressora = [this] { return contextoTX2NFe().impressora; };
    // No status query before a send or resolve; the boletos after a send
    // by this manager's boleto road.
    c.consultarStatus = {};
    c.boletos = [this] { processarBoletosFaturamento(selecionarNFe()); };
    c.cancelada = [this](const TRetornoManager& r) { gravarNFSeCancelada(r); };
    // The recipient's billing addresses beside the parameters of the
    // company whose tax number and city the request carries; its reply whole.
    c.abreEmails = [this](db::Query& Q_email, double idEntidade) {
        db::Query& p = nucleo().Q_Parametros();
        abreEmailsEntidadeNativo(
            Q_email, idEntidade,
            p.Active() && !p.IsEmpty() ? p.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat() : 0);
    };
    c.retornoEmailSemOK = false;
    return c;
}

void TF_eDoc_Nativo::gravarNFSeCancelada(const TRetornoManager& retorno)
{
    // The city hall's reply carries the cancellation; it is what is kept.
    GravarNFSeCancelada(nucleo(), retorno);
}

void TF_eDoc_Nativo::atualizarStatusNFSe()
{
    if (!btnAtualizaStatus->isEnabled())
        return;
    // The city's services report no status: production in the normal mode.
    ui::setShown(pnlVerificaCertificado, false);
    consultarStatusServicoNFSe();
}

void TF_eDoc_Nativo::carregarModosNFSe()
{
    configurarModosNFSe();
}

void TF_eDoc_Nativo::gerenciarNFSe(int id_nota_fiscal)
{
    fechaQuerys();
    nucleo().mostraSomente(TAbaEdoc::NFSe);
    PageControl1->setActivePage(TabSheetNFSe);
    ui::setShown(btnExportaRomaneioExcel, false);
    ui::setShown(btnComprovante, false);
    db::Query& q = nucleo().Q_NFSe();
    q.Close();
    q.ParamByName(QStringLiteral("ID_NOTA_FISCAL")).SetAsInteger(id_nota_fiscal);
    q.Open();
    ui::setShown(Panel4, true);
    if (q.IsEmpty()) {
        ui::MessageDlg(QStringLiteral("Nenhum documento eletrônico (Próprio) a ser gerenciado"),
                       ui::mtWarning, ui::mbOK);
        return;
    }
    q.First();
    // The service itself is bound before the first request, not here.
    nucleo().abreParametros(nucleo().empresaAtual());
    VerificaVencimentoCertificado(QStringLiteral("nfse"));
    db::Query& p = nucleo().Q_Parametros();
    carregarMotivosContingencia(p.Active() && !p.IsEmpty()
                                    ? p.FieldByName(QStringLiteral("EDOC_MOTIVOS_CONTINGENCIA")).AsString()
                                    : QString());
    if (!nucleo().empresaUtilizaNFe()) {
        layoutSomenteImpressao();
    } else {
        ui::setShown(Panel1, true);
        ui::setShown(Pnl_Impressao, false);
        resize(width(), 600);
    }
    ShowModal();
    // Not before the window shows: when it closes (the NFS-e's own rule).
    carregarModosNFSe();
}
