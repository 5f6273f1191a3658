// The DAMDFE preview and print, the e-mail of an authorised manifest with
// its XML and DAMDFE, and the XML export, all from the manifest's stored XML
// through the MDF-e component.
#include "module/edoc_manager/core/U_eDoc_ExportacaoPasta.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/mdfe/U_eDoc_OperacoesMDFe.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_Campo.h"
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

#include <QDir>
#include <QFile>

namespace {

constexpr char16_t NadaSelecionado[] = u"Nenhum Documento Selecionado para ser Impresso!";

using nativo::campo;

// The warning of the manifests left out, and of the others when some went.
void avisoNaoImpressos(const QStringList& numeros, bool algum)
{
    // With nothing left out there is no dialog, so a fully printable selection ends silently.
    if (numeros.isEmpty())
        return;
    const QString recusa =
        QStringLiteral("Os Documentos ") + numeros.join(QStringLiteral(", ")) +
        QStringLiteral(" não serão impressos pois não se encontram Autorizados, Cancelados "
                       "ou Denegados!");
    ui::MessageDlg(algum
                       ? recusa + u'\r' + QStringLiteral("OS outros Documentos Selecionados foram impressos!")
                       : recusa,
                   ui::mtWarning, ui::mbOK);
}

// The company's SMTP settings beside each billing address of the manifest.
QString emailComParametros()
{
    // The address query is wrapped as X and the parameters are joined from outside. The LEFT JOIN
    // keeps an address even when the company has no parameter row. The join depends on the bound
    // company alone, so several rows for one company would repeat each address. The caller binds
    // CODIGO_EMPRESA for the join and ID_MDFE for the inner statement.
    return QStringLiteral("SELECT X.*, P.SERVIDOR_SMTP, P.EMAIL_REMETENTE, P.PORTA_SMTP, P.USUARIO_AUT_SMTP, "
                          "P.SENHA_EMAIL\n  FROM (") +
           operacoes_mdfe_sql::MDFeEmail() +
           QStringLiteral(") X\n  LEFT JOIN KORDA_NFE.PARAMETROS P ON P.CODIGO_EMPRESA = :CODIGO_EMPRESA");
}

} // namespace

// The loop shared by preview and print. It calls imprime with the selection standing on the record
// to handle, so the callback reads that record and must leave the cursor where it is. exigeChave
// adds the access key check for a caller that needs the key.
void TF_eDoc_Nativo::imprimirSelecionadosMDFe(bool exigeChave,
                                              const std::function<void(db::Query& selecao)>& imprime)
{
    // Held for the whole method, so it is destroyed on each way out, the Abort below included.
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    nucleo().habilitarBotoes(false);
    db::Query& selecao = selecionarMDFe();
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QString::fromUtf16(NadaSelecionado), ui::mtWarning, ui::mbOK);
        // Abort leaves by exception after the message, so the callers do not go on to anything
        // they do after the loop.
        rtl::Abort();
    }
    QStringList pulados;
    bool algum = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        // The key is looked at only when exigeChave is set: a printable manifest with an invalid
        // key is left out of the preview but still goes to the printer.
        if (!MDFeImprimivelServico(campo(selecao, "SITUACAO_MDFE"),
                                   int(selecao.FieldByName(QStringLiteral("FORMA_EMISSAO")).AsInteger())) ||
            (exigeChave && !envio_nfe::chaveValida(campo(selecao, "CHAVE_ACESSO")))) {
            pulados << campo(selecao, "NUMERO_MDFE");
            continue;
        }
        imprime(selecao);
        // Set only once imprime has returned. If it raises, the loop ends there and the warning
        // below is not shown, though earlier manifests have already been handled.
        algum = true;
    }
    // One warning for the whole batch: with 12 and 15 left out and 13 printed, it names "12, 15"
    // and adds that the others were printed.
    avisoNaoImpressos(pulados, algum);
}

void TF_eDoc_Nativo::previewMDFe()
{
    QStringList arquivos;
    // The key is required here because it becomes the name of the temporary PDF.
    imprimirSelecionadosMDFe(true, [&](db::Query& selecao) {
        const QString pdf =
            QDir(GetNomeDiretorioTemp()).filePath(campo(selecao, "CHAVE_ACESSO") + QStringLiteral(".pdf"));
        m_spdMDFe->exportMdfe(campo(selecao, "ARQUIVO_MDFE"), QString(), pdf, 1);
        // Added after the export returns, so the list holds just the exported files, in selection
        // order.
        arquivos << pdf;
    });
    // When each record was left out there is no file to merge or open.
    if (!arquivos.isEmpty())
        TDownloadPdfEdoc(nucleo()).mesclarEAbrir(arquivos, QStringLiteral("MDFe"));
}

void TF_eDoc_Nativo::imprimirMDFe()
{
    // No file is named after the key, so an invalid one does not keep a manifest from the printer.
    imprimirSelecionadosMDFe(false, [this](db::Query& selecao) {
        m_spdMDFe->printMdfe(campo(selecao, "ARQUIVO_MDFE"), QString(), FNomeImpressora);
    });
}

void TF_eDoc_Nativo::reenviarEmailMDFeFacade()
{
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    TOperacoesMDFe operacoes(nucleo(), contextoEnvioMDFeNativo());
    db::Query& selecao = selecionarMDFe();
    // The status check comes before the question, with "A" as the sole accepted status; the loop
    // started below does not filter again when the user asked for the sending.
    operacoes.verificaSituacoes(
        selecao, {QStringLiteral("A")}, QStringLiteral("Para a(s) mdfe(s) "),
        QStringLiteral(" selecionada(s) não é permitido envio de email! Somente é permitido enviar e-mail de "
                       "MDFes Autorizadas! "));
    // Any answer but yes leaves the log as it was and the buttons not yet disabled.
    if (ui::MessageDlg(QStringLiteral("Deseja reenviar o email da MDFe?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    nucleo().limpaLog();
    nucleo().habilitarBotoes(false);
    gerenciaReenvioEmailsMDFe(selecao, false);
}

// The flag decides two things. True skips manifests whose status is not "A" and sends without log
// lines; false takes the selection as it comes and shows progress. An ordinary failure is handled
// inside enviarEmailMDFe, so the next manifest is still tried, while an Abort ends the loop.
void TF_eDoc_Nativo::gerenciaReenvioEmailsMDFe(db::Query& selecao, bool pEnviandoAposAutorizacao)
{
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (pEnviandoAposAutorizacao && campo(selecao, "SITUACAO_MDFE") != u"A")
            continue;
        // The XML is split at line feeds here and joined with the same character in
        // enviarEmailMDFe. Empty lines are kept, so the text comes out unchanged.
        enviarEmailMDFe(
            campo(selecao, "CHAVE_ACESSO"), selecao.FieldByName(QStringLiteral("ID_MDFE")).AsFloat(),
            !pEnviandoAposAutorizacao, campo(selecao, "ARQUIVO_MDFE").split(u'\n'),
            selecao.FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsFloat(), campo(selecao, "NUMERO_MDFE"));
    }
}

// Writes the XML and PDF once, then sends one message per billing address. The first failure ends
// the loop: if the third address fails, two messages have gone and the later ones are not tried.
void TF_eDoc_Nativo::enviarEmailMDFe(const QString& chave, double id_mdfe, bool exibeProgresso,
                                     const QStringList& xml, double empresa, const QString& numero)
{
    try {
        // Checked first because the key names both temporary files. The exception raised here is
        // caught below and becomes a log line when progress is shown.
        if (!envio_nfe::chaveValida(chave))
            throw Excecao(QStringLiteral("Chave de acesso inválida: ") + chave);
        const QDir temporaria(GetNomeDiretorioTemp());
        const QString arquivoXml = temporaria.filePath(chave + QStringLiteral(".xml"));
        const QString arquivoPdf = temporaria.filePath(chave + QStringLiteral(".pdf"));
        const QString texto = xml.join(u'\n');
        QFile arquivo(arquivoXml);
        // Truncate replaces what an earlier sending of the same key left in the folder.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) || arquivo.write(texto.toUtf8()) < 0)
            throw Excecao(QStringLiteral("Não foi possível gravar ") + arquivoXml);
        // Closing flushes the buffered text to disk before the component is given the path to
        // attach.
        arquivo.close();
        m_spdMDFe->exportMdfe(texto, QString(), arquivoPdf, 1);
        const QString assunto = QStringLiteral("Envio de Manifesto Eletrônico de Documentos Fiscais");
        const QString mensagem =
            QStringLiteral("Segue em anexo o XML e o PDF do Manifesto Eletrônico de Documentos Fiscais");
        if (exibeProgresso) {
            exibirLog(QStringLiteral("Configurando envio de email..."), Qt::black);
            exibirLog(QStringLiteral("Carregando parâmetros..."), Qt::black);
        }
        db::Query email(nucleo().banco());
        email.SQL.SetText(emailComParametros());
        email.ParamByName(QStringLiteral("CODIGO_EMPRESA")).SetAsFloat(empresa);
        email.ParamByName(QStringLiteral("ID_MDFE")).SetAsFloat(id_mdfe);
        email.Open();
        // Without a billing address the body never runs: both files exist, but no message is sent.
        for (; !email.Eof(); email.Next()) {
            const QString endereco = campo(email, "EMAIL");
            if (exibeProgresso)
                exibirLog(QStringLiteral("Enviando email..."), Qt::black);
            // Filled again for each address, since the SMTP settings come in the same row as the
            // address.
            preencheEmailNativo(m_spdMDFe->mail, email, assunto, mensagem);
            m_spdMDFe->sendMdfeXmlByEmail(arquivoXml, arquivoPdf, endereco);
            if (exibeProgresso) {
                exibirLog(QStringLiteral("Recuperando retorno..."), Qt::black);
                exibirLog(QStringLiteral("! MDFe: ") + numero + QStringLiteral(" ! Destinatário :") +
                              endereco,
                          Qt::green);
            }
        }
    } catch (const rtl::AbortException&) {
        // An Abort goes on to the caller and is not logged as an error.
        throw;
    } catch (const std::exception& e) {
        // The error stops here: the buttons come back at once and the method returns normally.
        nucleo().habilitarBotoes(true);
        if (exibeProgresso)
            exibirLog(MensagemDe(e), Qt::red);
    }
    // The password stays with the component only while the message goes.
    m_spdMDFe->mail.smtpPassword.clear();
}

void TF_eDoc_Nativo::exportarXmlMDFeFacade()
{
    const TReabilitaBotoesEdoc reabilita{nucleo()};
    TOperacoesMDFe operacoes(nucleo(), contextoEnvioMDFeNativo());
    db::Query& selecao = selecionarMDFe();
    operacoes.verificaSelecaoExportaXMLMDFe(selecao);
    if (ui::MessageDlg(QStringLiteral("Deseja realmente Exportar o XML?"), ui::mtConfirmation, ui::mbYesNo) !=
        ui::mrYes)
        return;
    exportarXmlNaPastaEscolhida(nucleo(), [&](const QString& pasta) {
        // First() restarts the selection, wherever the earlier check left the cursor.
        for (selecao.First(); !selecao.Eof(); selecao.Next())
            exportarXMLMDFe(campo(selecao, "CHAVE_ACESSO"), pasta, campo(selecao, "ARQUIVO_MDFE"));
    });
}

void TF_eDoc_Nativo::exportarXMLMDFe(const QString& chave, const QString& pasta, const QString& xml)
{
    // The lambda holds xml by reference, so it is valid only while this call runs.
    exportarXmlDocumento(nucleo(), chave, pasta, [&xml] { return xml; });
}
