// NF-e e-mail and XML export of the in-process manager: the NF-e component
// sends the XML and the DANFE over the company's SMTP settings; the XML
// written to the chosen folder is the one stored with the note.
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"
#include "module/edoc_manager/core/U_eDoc_VerificaSelecao.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_EmailEntidade.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

// The state and stored XML of a note now, not as the selection read them
// before a send.
struct NotaGravada {
    // Compared with "A" after a send; a note in any other state gets no e-mail then.
    QString situacao;
    QString xml;
};

// Runs its own query for each call, so it sees what was stored since the selection was opened. An
// id that is not found gives two empty strings, and an empty state is not "A", so such a note is
// skipped by the mailing after a send.
NotaGravada notaGravada(db::Database* banco, double id)
{
    db::Query q(banco);
    q.SQL.SetText(u"SELECT SITUACAO, ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID"_s);
    q.ParamByName(u"ID"_s).SetAsFloat(id);
    q.Open();
    if (q.IsEmpty())
        return {};
    return {q.Fields(0).AsString(), q.Fields(1).AsString()};
}

} // namespace

void gravaArquivoTextoNativo(const QString& caminho, const QString& texto)
{
    // Opened without the text flag, so line ends go out exactly as they are in the text, and a
    // file of the same name is replaced. The text is written as UTF-8.
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto.toUtf8()) < 0)
        throw Excecao(u"Não foi possível gravar "_s + caminho + u": "_s + arquivo.errorString());
}

void abreEmailsEntidadeNativo(db::Query& Q_email, double idEntidade, double codigoEmpresa)
{
    // Closed first because the caller's query may still be open on an earlier statement. The two
    // tables are not joined to each other: each has its own filter, so one settings row is
    // repeated beside every address. Without a settings row for the company the result is empty,
    // just as when the entity has no 'FA' address. Grouping by every selected column folds equal
    // rows, so an address registered twice gets one message.
    Q_email.Close();
    Q_email.SQL.SetText(
        u"SELECT E.ID_ENTIDADE, E.EMAIL, E.TIPO_MAIL, P.SERVIDOR_SMTP, P.PORTA_SMTP, P.EMAIL_REMETENTE,\n"
        u"       P.USUARIO_AUT_SMTP, P.SENHA_EMAIL\n"
        u"  FROM KORDA_VEN.ENTIDADE_EMAIL E, KORDA_NFE.PARAMETROS P\n"
        u" WHERE E.TIPO_MAIL = 'FA' AND E.ID_ENTIDADE = :ID_ENTIDADE AND P.CODIGO_EMPRESA = "
        u":CODIGO_EMPRESA\n"
        u" GROUP BY E.ID_ENTIDADE, E.EMAIL, E.TIPO_MAIL, P.SERVIDOR_SMTP, P.PORTA_SMTP, "
        u"P.EMAIL_REMETENTE,\n"
        u"          P.USUARIO_AUT_SMTP, P.SENHA_EMAIL\n"
        u" ORDER BY E.EMAIL"_s);
    Q_email.ParamByName(u"ID_ENTIDADE"_s).SetAsFloat(idEntidade);
    Q_email.ParamByName(u"CODIGO_EMPRESA"_s).SetAsFloat(codigoEmpresa);
    Q_email.Open();
}

void preencheEmailNativo(edoc::MailSettings& email, db::Query& Q_email, const QString& assunto,
                         const QString& mensagem)
{
    // The settings object belongs to the component and is reused from message to message, so every
    // field used here is set again and the copies are cleared; otherwise values of the previous
    // message would stay in it.
    email.smtpServer = Q_email.FieldByName(u"SERVIDOR_SMTP"_s).AsString();
    email.smtpPort = int(Q_email.FieldByName(u"PORTA_SMTP"_s).AsInteger());
    email.sender = Q_email.FieldByName(u"EMAIL_REMETENTE"_s).AsString();
    email.smtpUser = Q_email.FieldByName(u"USUARIO_AUT_SMTP"_s).AsString();
    email.smtpPassword = Q_email.FieldByName(u"SENHA_EMAIL"_s).AsString();
    email.recipient = Q_email.FieldByName(u"EMAIL"_s).AsString();
    email.cc.clear();
    email.bcc.clear();
    email.subject = assunto;
    email.message = mensagem;
}

// Asks two separate questions. A "no" to the first still leads to the boleto question, which
// appears only when the company's parameters enable it.
void TF_eDoc_Nativo::reenviarEmailFacade()
{
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    // The CT-e and MDF-e tabs have their own e-mail entries; the NF-e tabs
    // are the ones that reach this.
    db::Query& selecao = selecionarNFe();
    // The check returns nothing, so it can stop the resend only by raising.
    verificaSelecaoReenviarEmail(selecao, false);
    if (ui::MessageDlg(u"Deseja reenviar o email da nota Fiscal eletrônica?"_s, ui::mtConfirmation,
                       ui::mbYesNo) == ui::mrYes) {
        nucleo().limpaLog();
        nucleo().habilitarBotoes(false);
        gerenciaReenvioemails(selecao, false);
    }
    db::Query& parametros = nucleo().Q_Parametros();
    // Parameters that are closed or have no row count as boleto e-mail switched off.
    if (!parametros.Active() || parametros.IsEmpty() ||
        parametros.FieldByName(u"ENVIAR_EMAIL_BOLETO"_s).AsInteger() != 1)
        return;
    if (ui::MessageDlg(u"Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"_s,
                       ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    nucleo().limpaLog();
    nucleo().habilitarBotoes(false);
    gerarBoletosFaturamento(selecao, 1);
}

void TF_eDoc_Nativo::verificaSelecaoReenviarEmail(db::Query& Q_Documentos, bool pEnviandoAposAutorizacao)
{
    // After an authorisation there is no user's choice to check, so the call does nothing. The
    // leading "::" is needed because this member hides the free function of the same name.
    if (!pEnviandoAposAutorizacao)
        ::verificaSelecaoReenviarEmail(Q_Documentos);
}

// Serves both the user's resend and the automatic mailing after a send. The first takes each row
// as selected; the second reads each note again and passes over those not authorised: if two notes
// of three come back as "A", two are mailed. It moves the cursor of the caller's query to the end.
void TF_eDoc_Nativo::gerenciaReenvioemails(db::Query& Q_Documentos, bool pEnviandoAposAutorizacao)
{
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next()) {
        QString xml = xmlGravadoNFe(Q_Documentos);
        if (pEnviandoAposAutorizacao) {
            // The selection was read before the send: the state and the XML
            // the send stored are the database's.
            const NotaGravada nota =
                notaGravada(nucleo().banco(), Q_Documentos.FieldByName(u"ID_NOTA_FISCAL"_s).AsFloat());
            if (nota.situacao != u"A")
                continue;
            xml = nota.xml;
        }
        // The log flag is the reverse of the parameter: a resend asked for by the user shows its
        // progress, the mailing after a send does not.
        enviarEmailNFe(Q_Documentos.FieldByName(u"CHAVE_ACESSO"_s).AsString(), !pEnviandoAposAutorizacao,
                       QStringList{xml}, Q_Documentos.FieldByName(u"CODIGO_EMPRESA"_s).AsFloat(),
                       Q_Documentos.FieldByName(u"NOME_DEST"_s).AsString(),
                       Q_Documentos.FieldByName(u"NUMERO_DOCUMENTO"_s).AsString(),
                       Q_Documentos.FieldByName(u"ID_ENTIDADE_DEST"_s).AsFloat());
    }
}

// Writes the PDF and the XML to files once, then sends them in one message per address. Failures
// inside the try block are logged and not raised, so gerenciaReenvioemails goes on to the next
// note; the files are made before it, and their failures do reach the caller.
void TF_eDoc_Nativo::enviarEmailNFe(const QString& chave, bool exibeLog, const QStringList& xml,
                                    double codigoEmpresa, const QString& nomeDestinatario,
                                    const QString& numero, double idEntidadeDest)
{
    // The files of the message; a failure here ends the whole resend.
    const QString arquivoPdf = exportarDanfe(chave, xml.join(u'\n'));
    // The access key names the file, so notes mailed in the same run do not overwrite each other's
    // XML.
    const QString arquivoXml = GetNomeDiretorioTemp() + u'/' + chave + u".xml"_s;
    gravaArquivoTextoNativo(arquivoXml, xml.join(u'\n'));

    const auto log = [&](const QString& texto, const QColor& cor) {
        if (exibeLog)
            nucleo().exibirLog(texto, cor);
    };
    try {
        const QString assunto = u"NOTA FISCAL ELETRÔNICA : "_s + numero;
        const QString mensagem = u"Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica"_s;
        log(u"Configurando envio de email..."_s, Qt::black);
        log(u"Carregando parâmetros..."_s, Qt::black);
        db::Query Q_email(nucleo().banco());
        abreEmailsEntidadeNativo(Q_email, idEntidadeDest, codigoEmpresa);
        // Only a log line is needed here: with no rows the loop below does not run.
        if (Q_email.IsEmpty())
            log(u"Não  existe email cadastrado para destinatário: "_s + nomeDestinatario + u", nota :"_s +
                    numero,
                Qt::red);
        // A failure at one address leaves the loop: if the second of three raises, the third is
        // not tried.
        for (; !Q_email.Eof(); Q_email.Next()) {
            log(u"Enviando email..."_s, Qt::black);
            preencheEmailNativo(m_spdNFe->mail, Q_email, assunto, mensagem);
            m_spdNFe->sendMail({arquivoPdf, arquivoXml});
            log(u"Recuperando retorno..."_s, Qt::black);
            log(u"! Nota: "_s + numero + u" ! Destinatário :"_s + nomeDestinatario, Qt::green);
        }
    } catch (const rtl::AbortException&) {
        // Caught ahead of the general handler so that an abort ends the whole operation and does
        // not become a log line.
        throw;
    } catch (const std::exception& e) {
        nucleo().habilitarBotoes(true, true);
        // Written to the log directly and not through the lambda, so an error is seen even in the
        // silent mailing after a send.
        log(MensagemDe(e), Qt::red);
    }
    // The password stays with the component only while the message goes.
    m_spdNFe->mail.smtpPassword.clear();
}

void TF_eDoc_Nativo::exportarXmlFacade()
{
    // A true result means the request was dealt with there, and nothing is exported from the
    // selection.
    if (tratarDocumentoDestinado(u"Exportar"_s))
        return;
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    // The CT-e and MDF-e tabs have their own export entries; on the NFS-e
    // tab the ticked NFS-e are exported.
    const auto selecao = [this]() -> db::Query& { return modoNFSe() ? selecionarNFSe() : selecionarNFe(); };
    // The selection is obtained here for the check and once more when the folder is known, so
    // gerenciaExportacao does not depend on where the check left the cursor.
    verificaSelecaoExportaXml(selecao());
    if (ui::MessageDlg(u"Deseja realmente Exportar o XML?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
        return;
    exportarXmlNaPastaEscolhida(nucleo(),
                                [&](const QString& pasta) { gerenciaExportacao(selecao(), pasta); });
}

void TF_eDoc_Nativo::gerenciaExportacao(db::Query& Q_Documentos, const QString& caminho)
{
    for (Q_Documentos.First(); !Q_Documentos.Eof(); Q_Documentos.Next())
        exportarXMLDocumento(Q_Documentos.FieldByName(u"CHAVE_ACESSO"_s).AsString(), caminho,
                             Q_Documentos.FieldByName(u"ID_NOTA_FISCAL"_s).AsFloat());
}

// The NFS-e tab exports by note id and returns early. The other tabs export by access key and hand
// over a function that reads the stored XML, so the database is queried only if the export calls
// it.
void TF_eDoc_Nativo::exportarXMLDocumento(const QString& chave, const QString& caminho, double idNotaFiscal)
{
    // The service's NFS-e XML, kept in the code page the workstation's programs read.
    if (modoNFSe()) {
        TEnvioNFSe(nucleo(), contextoEnvioNFSeNativo()).exportarXMLNFSe(idNotaFiscal, caminho, true);
        return;
    }
    // Each note once, its own stored XML.
    exportarXmlDocumento(nucleo(), chave, caminho,
                         [&] { return notaGravada(nucleo().banco(), idNotaFiscal).xml; });
}
