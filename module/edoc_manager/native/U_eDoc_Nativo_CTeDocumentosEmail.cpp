// The CT-e e-mail to the party of the taker's role, with the CT-e's XML and
// the DACTE the CT-e component draws from it, over the company's SMTP
// settings (silently for the CT-e just authorised by a send), and the export
// of the stored XML of the selected CT-e into a folder.
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/cte/U_eDoc_OperacoesCTe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_EmailEntidade.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QDir>

namespace {

using nativo::campo;

} // namespace

void TF_eDoc_Nativo::reenviarEmailCTeFacade()
{
    // Held for the whole method, so it is destroyed on each way out: the answer No, the normal end
    // or an exception. No later line of this method turns the buttons back on after
    // habilitarBotoes(false), so keep it in this scope.
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    db::Query& selecao = selecionarCTe();
    verificaSelecaoReenviarEmailCTe(selecao, false);
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email da CTe?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    nucleo().limpaLog();
    nucleo().habilitarBotoes(false);
    gerenciaReenvioEmailsCte(selecao, false);
}

// Only the user's own request is checked. After a send the selection may hold CT-e that were not
// authorised, and gerenciaReenvioEmailsCte skips those row by row instead.
void TF_eDoc_Nativo::verificaSelecaoReenviarEmailCTe(db::Query& selecao, bool pEnviandoAposAutorizacao)
{
    if (!pEnviandoAposAutorizacao)
        ::verificaSelecaoReenviarEmailCTe(selecao);
}

void TF_eDoc_Nativo::gerenciaReenvioEmailsCte(db::Query& selecao, bool pEnviandoAposAutorizacao)
{
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // After a send only the authorised rows are mailed: a row with SITUACAO P is passed over,
        // one with A goes on. On the user's request there is no filter here, as the facade has
        // checked the selection.
        if (pEnviandoAposAutorizacao && campo(selecao, "SITUACAO") != u"A")
            continue;
        const TDestinatarioEmailCTe destinatario = destinatarioEmailCTe(selecao);
        // The second argument turns the log on for the user's request and off after a send.
        enviarEmailCTe(campo(selecao, "CHAVE_ACESSO"), !pEnviandoAposAutorizacao,
                       QStringList{xmlGravadoCTe(selecao)},
                       selecao.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), destinatario.nome,
                       campo(selecao, "NUMERO_DOCUMENTO"), destinatario.entidade);
    }
}

// Writes the DACTE and the XML to the temporary folder, then sends one message with both files for
// each e-mail row of the recipient. An ordinary error is caught here, so the caller's loop goes on
// to the next CT-e; an abort is passed on and ends that loop.
void TF_eDoc_Nativo::enviarEmailCTe(const QString& chave, bool exibeLog, const QStringList& xml,
                                    double codigoEmpresa, const QString& nomeDestinatario,
                                    const QString& numero, double idEntidadeDest)
{
    // Progress and errors go through this, so one flag silences them all in the automatic sending.
    const auto log = [&](const QString& texto, const QColor& cor) {
        if (exibeLog)
            exibirLog(texto, cor);
    };
    try {
        const QString texto = xml.join(u'\n');
        // The DACTE validates the key that names both files.
        const QString arquivoPdf = exportarDacte(chave, texto);
        const QString arquivoXml = QDir(GetNomeDiretorioTemp()).filePath(chave + QStringLiteral(".xml"));
        gravaArquivoTextoNativo(arquivoXml, texto);
        const QString assunto = QStringLiteral("Envio de Conhecimento Transporte Eletrônico CT-e: ") + numero;
        const QString mensagem =
            QStringLiteral("Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico");
        log(QStringLiteral("Configurando envio de email..."), Qt::black);
        log(QStringLiteral("Carregando parâmetros..."), Qt::black);
        db::Query Q_email(nucleo().banco());
        abreEmailsEntidadeNativo(Q_email, idEntidadeDest, codigoEmpresa);
        // A recipient without an address is not an error: the line is logged and the loop below
        // makes no pass.
        if (Q_email.IsEmpty())
            log(QStringLiteral("Não existe email cadastrado para destinatário: ") + nomeDestinatario +
                    QStringLiteral(", cte :") + numero,
                Qt::red);
        for (; !Q_email.Eof(); Q_email.Next()) {
            log(QStringLiteral("Enviando email..."), Qt::black);
            // The component's mail settings are filled again for each row, since they are taken
            // from the row the query stands on.
            preencheEmailNativo(m_spdCTe->mail, Q_email, assunto, mensagem);
            m_spdCTe->sendMail({arquivoXml, arquivoPdf});
            // Called directly and not through log: in the silent mode it still passes an empty
            // text.
            exibirLog(exibeLog ? QStringLiteral("Recuperando retorno...") : QString(), Qt::black);
            log(QStringLiteral("! CTe: ") + numero + QStringLiteral(" ! Destinatário :") + nomeDestinatario,
                Qt::green);
        }
    } catch (const rtl::AbortException&) {
        // The clearing after the try block is not reached when the abort is thrown on, so it is
        // done here as well.
        m_spdCTe->mail.smtpPassword.clear();
        throw;
    } catch (const std::exception& e) {
        // The remaining addresses of this CT-e are skipped. The buttons come back on even in the
        // silent mode, where the message itself is not shown.
        nucleo().habilitarBotoes(true, false);
        log(MensagemDe(e), Qt::red);
    }
    // The password stays with the component only while the message goes.
    m_spdCTe->mail.smtpPassword.clear();
}

void TF_eDoc_Nativo::exportarXmlCTeFacade()
{
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    db::Query& selecao = selecionarCTe();
    verificaSelecaoExportaXMLCTe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    // The function runs with the chosen folder and walks the selection from its first row, one
    // export for each CT-e.
    exportarXmlNaPastaEscolhida(nucleo(), [&](const QString& pasta) {
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            exportarXMLCTe(campo(selecao, "CHAVE_ACESSO"), pasta, xmlGravadoCTe(selecao));
    });
}

void TF_eDoc_Nativo::verificaSelecaoExportaXMLCTe(db::Query& selecao)
{
    ::verificaSelecaoExportaXMLCTe(selecao);
}

// The XML is handed over as a function, so the checks inside it run within exportarXmlDocumento
// and not before it.
void TF_eDoc_Nativo::exportarXMLCTe(const QString& chave, const QString& pasta, const QString& xml)
{
    exportarXmlDocumento(nucleo(), chave, pasta, [&] {
        db::Query& parametros = nucleo().Q_Parametros();
        // Opened only when closed, so parameters already loaded for the company are left as they
        // are.
        if (!parametros.Active())
            parametros.Open();
        validaException(xml);
        // An empty file would pass for the CT-e's XML.
        if (xml.trimmed().isEmpty())
            throw Excecao(QStringLiteral("O CTe não possui XML gravado."));
        return xml;
    });
}
