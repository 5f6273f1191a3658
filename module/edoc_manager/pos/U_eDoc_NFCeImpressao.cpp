/*
 * Prints, previews, recovers and e-mails fiscal documents by asking the manager service over HTTP
 * and acting on its replies. ImprimirNFe_NFCeManagerEdoc chooses the route from the document kind
 * and, for an NFC-e, from the print form in the parameters; ImprimirNFCe and one branch of
 * PreviewNFCe go through it. PDF and XML files are kept under the access key, which is why the key
 * is checked before a download or a write uses it. A PDF that cannot be fetched or opened is
 * passed over quietly, while a failed service request reaches the caller as an exception.
 */
#include "module/edoc_manager/pos/U_eDoc_NFCe.h"
#include "module/edoc_manager/pos/U_eDoc_NFCeServico.h"

#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/pos/U_eDoc_SituacaoCupom.h"
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"
#include "module/framework/Excecao.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Shell.h"
#include "platform/ui/Dialogs.h"

#include <QFile>
#include <QStringEncoder>

using namespace Qt::StringLiterals;
using namespace nfce_servico;

namespace {

// Only a 44-digit access key names a file of the temporary folder.
void exigeChaveArquivo(const QString& chave)
{
    // Throwing stops the caller before a path is built, so a key holding a slash or dots is
    // refused instead of becoming part of a file name.
    if (!envio_nfe::chaveValida(chave))
        throw Excecao(u"Chave de acesso inválida: "_s + chave);
}

// The PDF the reply points at, downloaded to the key's file; a download or
// a file that is no PDF is not reported: the document just does not show.
QString baixa(EdocManagerCore& nucleo, const QString& resposta, const QString& chave)
{
    try {
        // An empty path is the agreed sign for "no PDF": the callers test it before they open or
        // print, so the error text ends here.
        return TDownloadPdfEdoc(nucleo).baixarEndereco(resposta, chave);
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

// Returns the service's reply for the NFC-e forms that act, and an empty text otherwise. Forms E
// and P act on a reprint (TipoImpressao exactly "R"), form L on a first print as well. For
// example, form E with "I" sends no request and returns empty.
QString TeDocNFCe::ImprimirNFe_NFCeManagerEdoc(const QString& ID_CUPOM, const QString& chave_acesso,
                                               TTipoEnvioNFCe TipoEnvio, const QString& TipoImpressao)
{
    Q_UNUSED(ID_CUPOM);
    if (chave_acesso.trimmed().isEmpty())
        return {};
    try {
        DocumentTransport& t = m_nucleo.transporte();
        // Handled before the parameters are read, so the configured print form has no say here.
        // The PDF is opened on screen, and the result is empty whether or not that worked.
        if (TipoEnvio != TTipoEnvioNFCe::teNFCE) {
            exigeChaveArquivo(chave_acesso);
            const QString resposta = t.get(u"/ManagerAPIWeb/nfe/imprime?chavenota="_s +
                                           chaveUrl(chave_acesso) + u"&url=1&ModoImpressao=PDF"_s);
            const QString arquivo = baixa(m_nucleo, resposta, chave_acesso);
            if (!arquivo.isEmpty()) {
                try {
                    os::shell().open(arquivo);
                } catch (const std::exception&) {
                }
            }
            return {};
        }
        db::Query& p = Q_Parametros_NFCe_DBE();
        const QString forma = p.FieldByName(u"FORMA_IMPRESSAO"_s).AsString();
        const QString impressora = p.FieldByName(u"NFCE_IMPRESSORA"_s).AsString();
        const bool reimpressao = TipoImpressao == u"R";
        if (forma == u"E" && reimpressao) {
            // The service does the printing itself, so no file is fetched. TextoLivre is written
            // already encoded (%20 for the space) because it is joined to the address as it
            // stands.
            QString caminho = u"/ManagerAPIWeb/nfce/imprime?ChaveNota="_s + chaveUrl(chave_acesso) +
                              u"&Url=0&ModoImpressao=impressora"_s;
            // With no printer configured the parameter is left out rather than sent blank.
            if (!impressora.trimmed().isEmpty())
                caminho += u"&Impressora="_s + chaveUrl(impressora);
            return t.get(caminho + u"&quantidade=1&TextoLivre=SEGUNDA%20VIA"_s);
        }
        if (forma == u"P" && reimpressao)
            return t.postForm(u"/ManagerAPIWeb/printmanager"_s,
                              {{u"chave"_s, chave_acesso},
                               {u"Visao"_s, u"TspdNFCe"_s},
                               {u"sincronizadopm"_s, u"0"_s},
                               {u"cnpj"_s, p.FieldByName(u"CNPJ"_s).AsString()},
                               {u"grupo"_s, p.FieldByName(u"EDOC_GRUPO"_s).AsString()}});
        // The PDF is fetched and printed from this workstation. The reply is returned even when
        // the download or the printing failed, so the result does not tell whether paper came out.
        if (forma == u"L") {
            exigeChaveArquivo(chave_acesso);
            const QString resposta =
                t.get(u"/ManagerAPIWeb/nfce/imprime?chavenota="_s + chaveUrl(chave_acesso) +
                      (reimpressao ? u"&url=1&TextoLivre=SEGUNDA%20VIA"_s : u"&url=1"_s));
            const QString arquivo = baixa(m_nucleo, resposta, chave_acesso);
            if (!arquivo.isEmpty()) {
                try {
                    os::shell().print(arquivo);
                } catch (const std::exception&) {
                }
            }
            return resposta;
        }
        return {};
    } catch (const std::exception& e) {
        // Callers get one exception type carrying just the message, including for a key refused
        // above.
        throw Excecao(MensagemDe(e));
    }
}

void TeDocNFCe::ImprimirNFCe(const QString& chave_acesso, QTextEdit* mmFita)
{
    Q_UNUSED(mmFita);
    // "R" makes forms E and P act, since they ignore any other letter; the reply is dropped.
    ImprimirNFe_NFCeManagerEdoc(QString(), chave_acesso, TTipoEnvioNFCe::teNFCE, u"R"_s);
}

void TeDocNFCe::PreviewNFCe(const QString& chave_acesso, QTextEdit* mmFita)
{
    RegistrarLogNFCe(tracos(), mmFita, 0);
    RegistrarLogNFCe(u"  Gerando PDF..."_s, mmFita, 0);
    QString arquivo;
    if (politica.previewPelaNFCe) {
        // The NFC-e's own document, fetched and shown without printing it.
        exigeChaveArquivo(chave_acesso);
        const QString resposta = m_nucleo.transporte().get(u"/ManagerAPIWeb/nfce/imprime?chavenota="_s +
                                                           chaveUrl(chave_acesso) + u"&url=1"_s);
        arquivo = baixa(m_nucleo, resposta, chave_acesso);
    } else {
        // The fetch opens the file as well; the preview shows it again in a
        // normal window, as the caller expects it in front.
        ImprimirNFe_NFCeManagerEdoc(QString(), chave_acesso, TTipoEnvioNFCe::TeNFE, u"I"_s);
        // Built whether or not the fetch worked, so the existence test below is what keeps a
        // failed download from being opened.
        arquivo = os::shell().tempFolder() + u'/' + chave_acesso + u".pdf"_s;
    }
    if (!arquivo.isEmpty() && QFile::exists(arquivo)) {
        try {
            os::shell().open(arquivo);
        } catch (const std::exception&) {
        }
    }
    RegistrarLogNFCe(tracos(), mmFita, 0);
}

// Asks for the xmldestinatario column of authorised documents with this key, so a document in
// another situation yields no XML. The reply is checked for a service error before it is cleaned;
// otherwise the error text would be taken for the XML and saved.
QString TeDocNFCe::buscarXMLNFCe(const QString& chave, TTipoEnvioNFCe tipo)
{
    const QString resposta = m_nucleo.transporte().get(
        rota(tipo) + u"consulta?&Campos=xmldestinatario&Visao="_s + visao(tipo) + u"&Filtro=chave="_s +
        chaveUrl(chave) + u"+and+situacao=AUTORIZADA&Limite=100&Inicio=0&Ordem=handle desc"_s);
    m_nucleo.validaException(resposta);
    return limparCDATA(resposta);
}

void TeDocNFCe::RecuperarXMLNFCe(const QString& chave_acesso, QTextEdit* mmFita, double id_Cupom,
                                 TTipoEnvioNFCe TipoEnvio)
{
    if (chave_acesso.trimmed().isEmpty()) {
        // Without a key nothing is requested; whether the user is told depends on the policy, and
        // the notice goes to the log with no text box.
        if (politica.avisaXMLSemChave)
            RegistrarLogNFCe(u"Não existe chave gerada para recuperar o xml."_s, nullptr, id_Cupom);
        return;
    }
    RegistrarLogNFCe(tracos(), mmFita, id_Cupom);
    RegistrarLogNFCe(u"Recuperando o xml..."_s, mmFita, id_Cupom);
    const QString xml = buscarXMLNFCe(chave_acesso, TipoEnvio);
    if (!xml.trimmed().isEmpty()) {
        exigeChaveArquivo(chave_acesso);
        const QString arquivo = os::shell().tempFolder() + u'/' + chave_acesso + u".xml"_s;
        QFile f(arquivo);
        // Truncate replaces a file saved earlier for the same key, so no tail of a longer XML
        // remains.
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Excecao(u"Não foi possível gravar o arquivo "_s + arquivo);
        // The workstation's code page of the documents: Latin-1.
        QStringEncoder latin1(QStringConverter::Latin1);
        // One byte per character: "é" is written as E9, not as the two bytes UTF-8 would use.
        f.write(latin1.encode(xml));
        // Closed before the question below, so that a viewer opened on the file finds all of its
        // content on disk.
        f.close();
        RegistrarLogNFCe(u"   Arquivo xml gerado em: "_s + arquivo, mmFita, id_Cupom);
        // The id is a double; going through qint64 prints 1234567 in full, where the default
        // format for doubles would give 1.23457e+06.
        if (ui::MessageDlg(u"Deseja visualizar o arquivo XML referente ao cupom nº "_s +
                               QString::number(qint64(id_Cupom)) + u"?"_s,
                           ui::mtConfirmation, ui::mbYesNo) == ui::mrYes)
            os::shell().open(arquivo);
    } else {
        RegistrarLogNFCe(u"  Não foi possível recuperar o xml."_s, mmFita, id_Cupom);
    }
    RegistrarLogNFCe(tracos(), mmFita, id_Cupom);
}

QString TeDocNFCe::postarEmailNFCe(const QString& emails, const QString& chave, TTipoEnvioNFCe tipo)
{
    return m_nucleo.transporte().postTextoCodificado(
        rota(tipo) + u"email"_s, {{u"EmailDestinatario"_s, emails}, {u"ChaveNota"_s, chave}});
}

// Without recipients it returns before logging anything. Otherwise the log block is closed on both
// ways out, and a failure still reaches the caller.
void TeDocNFCe::EnviarEmailNFCe(double idCupom, const QString& Emails, const QString& Chave_Acesso,
                                QTextEdit* mmFita, TTipoEnvioNFCe TipoEnvio)
{
    if (Emails.isEmpty())
        return;
    RegistrarLogNFCe(tracos(), mmFita, idCupom);
    RegistrarLogNFCe(u"Enviando e-mail..."_s, mmFita, idCupom);
    QString resposta;
    // Captures by reference, so it logs the reply as it stands when called: empty if the post
    // itself threw, the service's text if validaException refused it.
    const auto fecha = [&] {
        RegistrarLogNFCe(u"   "_s + resposta, mmFita, idCupom);
        RegistrarLogNFCe(u"   E-mail enviado para: "_s + Emails, mmFita, idCupom);
        RegistrarLogNFCe(tracos(), mmFita, idCupom);
    };
    try {
        resposta = postarEmailNFCe(Emails, Chave_Acesso, TipoEnvio);
        m_nucleo.validaException(resposta);
    } catch (...) {
        // The closing lines must be logged before the rethrow, which passes the original exception
        // on unchanged.
        fecha();
        throw;
    }
    fecha();
}
