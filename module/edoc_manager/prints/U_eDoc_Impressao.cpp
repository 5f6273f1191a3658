// Printing and previewing the selected documents of the web-API manager:
// the service prints or renders what it can (authorised, cancelled or
// contingency documents), the rest goes to the manager's conference reports.
#include "module/edoc_manager/prints/U_eDoc_Impressao.h"

#include "module/edoc_manager/core/U_eDoc.h"
#include "module/edoc_manager/nfe/U_eDoc_EnvioNFe.h"
#include "module/edoc_manager/prints/U_eDoc_DacteConferencia.h"
#include "module/edoc_manager/prints/U_eDoc_DanfeConferencia.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/net/HttpClient.h"
#include "platform/os/Shell.h"
#include "platform/report/PdfMerge.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QTextStream>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// Shared by the print and preview paths. It stays a plain literal and becomes a QString where it
// is shown, so no static object has to be built at start-up.
constexpr char16_t NenhumSelecionado[] = u"Nenhum Documento Selecionado para ser Impresso!";

// Judges by content, not by extension: the first five bytes must be the PDF signature. A file that
// cannot be opened or is shorter than that gives false. The local QFile closes on return, so the
// caller can delete the file straight away.
bool arquivoPdf(const QString& arquivo)
{
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

// The route builders below pass their values through here before joining them into the query
// string, so that a printer or city name holding a space or an ampersand does not break the
// parameters after it.
QString valorUrl(const QString& texto)
{
    return QString::fromLatin1(net::managerQueryValue(texto));
}

QString texto(db::Query& q, const char16_t* campo)
{
    return q.FieldByName(QString::fromUtf16(campo)).AsString();
}

int inteiro(db::Query& q, const char16_t* campo)
{
    return q.FieldByName(QString::fromUtf16(campo)).AsInteger();
}

} // namespace

// Chooses among three outcomes. With "12" and "15" refused and nothing printed, only the refusal
// naming "12, 15" is shown; if others were printed, a second sentence says so; with nothing
// refused, the plain success message appears. Callers pass the refused numbers in selection order.
void MensagemImpressaoEdoc(const QStringList& naoImpressos, bool algumImpresso)
{
    // Nothing printed and nothing refused: the run ended on an error, which
    // the log holds; a refusal naming no document would say nothing true.
    if (naoImpressos.isEmpty() && !algumImpresso)
        return;
    const QString lista = naoImpressos.join(u", "_s);
    const QString recusa =
        u"Os Documentos "_s + lista +
        u" não serão impressos pois não se encontram Autorizados, Cancelados ou Denegados!"_s;
    if (!algumImpresso)
        ui::MessageDlg(recusa, ui::mtWarning, ui::mbOK);
    else if (!naoImpressos.isEmpty())
        ui::MessageDlg(recusa + u'\r' + u"OS outros Documentos Selecionados foram impressos!"_s,
                       ui::mtWarning, ui::mbOK);
    else
        ui::MessageDlg(u"Documentos impressos na impressora padrão!"_s, ui::mtInformation, ui::mbOK);
}

// Being a destructor, this runs on a normal return, an early return and an exception alike. It
// turns the buttons on whatever their state was before, so an inner guard that ends first would
// enable them while an outer one is still alive.
TReabilitaBotoesEdoc::~TReabilitaBotoesEdoc()
{
    nucleo.habilitarBotoes(true);
}

// Status "A" passes with any emission form, and a form other than 1 passes with any status. So "C"
// with form 1 gives false, which is what leads a cancelled invoice to the stripe branch of
// ImprimeNFeSelecionadas.
bool NFeImprimivelServico(const QString& situacao, int formaEmissao)
{
    return situacao == u"A" || formaEmissao != 1;
}

// Wider than the NF-e rule: "E" and "C" pass here as well as "A", even with emission form 1. With
// any other status the form alone decides.
bool MDFeImprimivelServico(const QString& situacao, int formaEmissao)
{
    return situacao == u"E" || situacao == u"A" || situacao == u"C" || formaEmissao != 1;
}

// Printing and previewing differ only for documents that are neither "A" nor "C". With form 7, for
// instance, printing gives true and previewing false, because the preview accepts form 5 alone;
// with form 5 both give true, with form 1 both give false.
bool CTeImprimivelServico(const QString& situacao, int formaEmissao, bool visualizacao)
{
    if (situacao == u"A" || situacao == u"C")
        return true;
    return visualizacao ? formaEmissao == 5 : formaEmissao != 1;
}

// The stamp is day, month, year, then 24-hour time: prefix "Danfe" at 14:07:09 on 5 March 2024
// gives Danfe05032024140709.pdf. It goes down to the second, so merges made in different seconds
// get different names.
QString NomeArquivoMescladoEdoc(const QString& prefixo, const QDateTime& momento)
{
    return prefixo + momento.toString(u"ddMMyyyyhhmmss"_s) + u".pdf"_s;
}

QString CaminhoImprimeNFe(const QString& chave, const QString& impressora)
{
    return u"/ManagerAPIWeb/nfe/imprime?ChaveNota="_s + valorUrl(chave) + u"&Impressora="_s +
           valorUrl(impressora) + u"&ModoImpressao=Impressora&quantidade=1&Url=0"_s;
}

// Asks for a PDF instead of a print job. The reply to this kind of route is taken as the address
// of the file, which TDownloadPdfEdoc then fetches.
QString CaminhoPdfNFe(const QString& chave)
{
    return u"/ManagerAPIWeb/nfe/imprime?ChaveNota="_s + valorUrl(chave) + u"&url=1&ModoImpressao=PDF"_s;
}

QString CaminhoImprimeMDFe(const QString& chave, const QString& impressora)
{
    return u"/ManagerAPIWeb/mdfe/imprime?ChaveNota="_s + valorUrl(chave) + u"&Impressora="_s +
           valorUrl(impressora) + u"&ModoImpressao=Impressora&quantidade=1&Url=0"_s;
}

QString CaminhoPdfMDFe(const QString& chave)
{
    return u"/ManagerAPIWeb/mdfe/imprime?ChaveNota="_s + valorUrl(chave) + u"&Url=1"_s;
}

// Unlike the NF-e and MDF-e print routes, this one takes no printer from the caller, so the
// printer selected in the window has no effect on a CT-e.
QString CaminhoImprimeCTe(const QString& chave)
{
    return u"/ManagerAPIWeb/cte/imprime?ChaveNota="_s + valorUrl(chave) +
           u"&Url=2&Impressora=&ModoImpressao=impressora&quantidade=1"_s;
}

QString CaminhoPdfCTe(const QString& chave)
{
    return u"/ManagerAPIWeb/cte/imprime?ChaveNota="_s + valorUrl(chave) + u"&url=1"_s;
}

namespace {

// The common part of both NFS-e routes. An NFS-e is identified by city, RPS number and series
// along with the key; the two functions below add only the ending that asks for an address or for
// a print.
QString CaminhoNFSe(const QString& cidade, const QString& numero, const QString& serie, const QString& chave)
{
    return u"/ManagerAPIWeb/nfse/imprime?NomeCidade="_s + valorUrl(cidade) + u"&NumRPS="_s +
           valorUrl(numero) + u"&SerieRPS="_s + valorUrl(serie) + u"&ChaveNota="_s + valorUrl(chave);
}

} // namespace

QString CaminhoPdfNFSe(const QString& cidade, const QString& numero, const QString& serie,
                       const QString& chave)
{
    return CaminhoNFSe(cidade, numero, serie, chave) + u"&url=1"_s;
}

QString CaminhoImprimeNFSe(const QString& cidade, const QString& numero, const QString& serie,
                           const QString& chave, const QString& impressora)
{
    return CaminhoNFSe(cidade, numero, serie, chave) + u"&Impressora="_s + valorUrl(impressora) +
           u"&ModoImpressao=Impressora&quantidade=1&Url=0"_s;
}

// The key is checked before the request is sent, so an invalid one costs no call to the service.
// Returns the path of the downloaded file, or throws.
QString TDownloadPdfEdoc::baixar(const QString& caminho, const QString& chave)
{
    // The key names the file: a stored value never picks the path.
    if (!envio_nfe::chaveValida(chave))
        throw Excecao(u"Chave de acesso inválida: "_s + chave);
    return baixarEndereco(m_nucleo.transporte().get(caminho), chave);
}

// For callers that already hold the service's reply, such as gerenciarDocumentoDestinado, which
// has to look for a refusal first. The key is checked here too, because it becomes the file name
// on this way in as well.
QString TDownloadPdfEdoc::baixarEndereco(const QString& resposta, const QString& chave)
{
    if (!envio_nfe::chaveValida(chave))
        throw Excecao(u"Chave de acesso inválida: "_s + chave);
    return baixarArquivo(resposta, chave);
}

// The number becomes a file name in the temp folder, so only plain digits are accepted: "1234"
// passes, while "12/3", "12 " and an empty text throw.
void validarNumeroArquivoNFSe(const QString& numero)
{
    bool digitos = !numero.isEmpty();
    // QChar::isDigit also accepts the decimal digits of other scripts, so the code limit is needed
    // to keep the name in ASCII.
    for (QChar c : numero)
        digitos = digitos && c.isDigit() && c.unicode() < 0x80;
    if (!digitos)
        throw Excecao(u"Número da NFSe inválido: "_s + numero);
}

// Files of this kind are named by the invoice number instead of the access key, hence the separate
// check, which again comes before the request.
QString TDownloadPdfEdoc::baixarNFSe(const QString& caminho, const QString& numero)
{
    validarNumeroArquivoNFSe(numero);
    return baixarArquivo(m_nucleo.transporte().get(caminho), numero);
}

// Common end of the three public ways in, which must have checked nome already, since it goes into
// the path as it is. Takes the reply as an address, downloads it and returns the local path; a
// failure on the way is thrown, so a returned path passed the PDF check.
QString TDownloadPdfEdoc::baixarArquivo(const QString& resposta, const QString& nome)
{
    // The reply is tested for a service error before it is read as an address; otherwise the
    // service's own message would be reported as an invalid address.
    m_nucleo.validaException(resposta);
    // Only a web address is fetched: anything else is reported.
    const QUrl url(resposta.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https"))
        throw Excecao(u"Endereço do documento "_s + nome + u" inválido: "_s + resposta.trimmed());
    // The path depends only on the name, so fetching the same document again targets the same file
    // instead of adding another.
    const QString arquivo = os::shell().tempFolder() + u'/' + nome + u".pdf"_s;
    net::HttpClient().download(url, arquivo);
    // A download can succeed and still bring something else, such as an error page. It is deleted
    // before the throw, so no file with a .pdf name and other content stays behind or reaches the
    // merge.
    if (!arquivoPdf(arquivo)) {
        QFile::remove(arquivo);
        throw Excecao(u"O serviço não devolveu um arquivo PDF para a chave "_s + nome);
    }
    return arquivo;
}

// Returns the merged file's path without opening it. The time is taken at the call, and the pages
// follow the order of the list, which the callers fill in selection order.
QString MesclaPdfsEdoc(const QStringList& arquivos, const QString& prefixo)
{
    const QString destino =
        os::shell().tempFolder() + u'/' + NomeArquivoMescladoEdoc(prefixo, QDateTime::currentDateTime());
    report::mergePdf(arquivos, destino);
    return destino;
}

QString TDownloadPdfEdoc::mesclarEAbrir(const QStringList& arquivos, const QString& prefixo)
{
    const QString destino = MesclaPdfsEdoc(arquivos, prefixo);
    os::shell().open(destino);
    return destino;
}

// The shared loop for CT-e and MDF-e printing; the caller supplies the rule, the number column for
// the message and the print call. There is no try here: an exception from imprime ends the run at
// that document, later rows are not sent and no result message is shown.
void ImprimeSelecaoEdoc(db::Query& selecao, const std::function<bool(db::Query&)>& imprimivel,
                        const QString& campoNumero, const std::function<void(db::Query&)>& imprime)
{
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QString::fromUtf16(NenhumSelecionado), ui::mtWarning, ui::mbOK);
        return;
    }
    QStringList naoImpressos;
    bool impresso = false;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (imprimivel(selecao)) {
            imprime(selecao);
            // Set only after imprime has returned, so a document whose print call threw is not
            // counted as printed.
            impresso = true;
        } else {
            naoImpressos << selecao.FieldByName(campoNumero).AsString();
        }
    }
    MensagemImpressaoEdoc(naoImpressos, impresso);
}

// Sorts the selected invoices into service PDFs, service print jobs, conference ids in list 5 and
// refused numbers, then reports once. The policy supplies the steps that differ between callers:
// preparar and imprimirConferencia may be left unset, while pdf and saidaPdf are needed in PDF
// mode and imprimir outside it.
void ImprimeNFeSelecionadas(EdocManagerCore& nucleo, const std::function<db::Query&()>& seleciona,
                            const TPoliticaImpressaoNFe& politica)
{
    // Cleared before anything else, so that ids left by an earlier print or preview do not join
    // this run.
    LimpaClausulaIn(5);
    db::Query& selecao = seleciona();
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QString::fromUtf16(NenhumSelecionado), ui::mtWarning, ui::mbOK);
        return;
    }
    QStringList naoImpressos;
    bool impresso = false;
    bool falhou = false;
    try {
        // Comes after the selection and before the first document, because the preparation may
        // depend on the selected invoices, as configurarUnidadeTributadaImpressao does. If it
        // throws, nothing is printed by the service.
        if (politica.preparar)
            politica.preparar();
        // Read once, from the row current before the loop, so the whole run goes either to PDF or
        // to the printer, never a mix decided row by row.
        const bool modoPdf = inteiro(selecao, u"IMPRIME_DOCUMENTO_PDF") != 0;
        QStringList arquivos;
        for (selecao.First(); !selecao.Eof(); selecao.Next()) {
            const QString situacao = texto(selecao, u"SITUACAO");
            const QString numero = texto(selecao, u"NUMERO_DOCUMENTO");
            const bool imprimivel = NFeImprimivelServico(situacao, inteiro(selecao, u"FORMA_EMISSAO"));
            if (imprimivel && modoPdf) {
                arquivos << politica.pdf(selecao);
            } else if (imprimivel) {
                // A document the peer refuses is not printed, whatever the others do.
                if (politica.imprimir(selecao))
                    impresso = true;
                else
                    naoImpressos << numero;
            } else if (modoPdf && politica.pdfConferenciaTodos) {
                InsereClausulaIn(5, selecao.FieldByName(u"ID_NOTA_FISCAL"_s).Value());
            } else if (situacao == u"C" && inteiro(selecao, u"NFE_TARJA_CANCELADA") == 1) {
                InsereClausulaIn(5, selecao.FieldByName(u"ID_NOTA_FISCAL"_s).Value());
                impresso = true;
            } else {
                naoImpressos << numero;
            }
        }
        // The output step waits until the loop is done, so the user gets one merged document. If
        // one download throws, control goes to the handler below and none of the collected files
        // is opened.
        if (!arquivos.isEmpty()) {
            politica.saidaPdf(arquivos);
            impresso = true;
        }
    } catch (const rtl::AbortException&) {
        // An abort leaves at once: unlike an ordinary error it is not logged, and the conference
        // step after the handlers is skipped.
        throw;
    } catch (const std::exception& e) {
        // The run ends here: its error is in the log, and no result message
        // follows (what printed before it would be told as the whole).
        nucleo.exibirLog(MensagemDe(e), Qt::red);
        falhou = true;
    }
    if (!falhou)
        MensagemImpressaoEdoc(naoImpressos, impresso);

    // The cancelled documents of a company that prints them with a stripe.
    selecao.Last();
    if (!selecao.IsEmpty() && texto(selecao, u"SITUACAO") == u"C" &&
        inteiro(selecao, u"NFE_TARJA_CANCELADA") == 1) {
        // A caller's own conference printing replaces the built-in report completely. This point
        // is also reached after an error that was logged above, because only an abort leaves the
        // function there.
        if (politica.imprimirConferencia) {
            politica.imprimirConferencia();
            return;
        }
        TDanfeConferencia danfe(nucleo.banco());
        if (danfe.abre()) {
            // Nothing in this function turns the buttons back on; that is left to the caller, as
            // imprimeFacade does with its guard.
            nucleo.habilitarBotoes(false);
            danfe.marcas(u"Documento"_s, u" "_s, u"Cancelado"_s);
            danfe.imprime();
        }
    }
}

// Works in two stages. First the documents the service can render are downloaded, merged and
// opened, while the ids of the others go to list 5; then the conference report is tried. Only
// preparar and pdf of the policy are used, so the other members may stay unset.
void VisualizaNFeSelecionadas(EdocManagerCore& nucleo, const std::function<db::Query&()>& seleciona,
                              const TPoliticaImpressaoNFe& politica, QWidget* dono)
{
    LimpaClausulaIn(5);
    // A pointer, because the selection is obtained inside the guarded block but its row is read
    // again after that block has closed.
    db::Query* selecao = nullptr;
    {
        // Created before the buttons go off, so that they come back on however the block ends,
        // including when the selection itself throws.
        const TReabilitaBotoesEdoc reabilita{nucleo};
        nucleo.habilitarBotoes(false);
        selecao = &seleciona();
        if (selecao->IsEmpty()) {
            ui::MessageDlg(QString::fromUtf16(NenhumSelecionado), ui::mtWarning, ui::mbOK);
        } else {
            try {
                if (politica.preparar)
                    politica.preparar();
                nucleo.exibirLog(u"Buscando documentos eletrônicos..."_s, Qt::black);
                QStringList arquivos;
                for (selecao->First(); !selecao->Eof(); selecao->Next()) {
                    if (NFeImprimivelServico(texto(*selecao, u"SITUACAO"),
                                             inteiro(*selecao, u"FORMA_EMISSAO"))) {
                        nucleo.exibirLog(u"Realizando download da NF-e "_s +
                                             texto(*selecao, u"NUMERO_DOCUMENTO") + u" ..."_s,
                                         Qt::black);
                        arquivos << politica.pdf(*selecao);
                    } else {
                        InsereClausulaIn(5, selecao->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
                    }
                    // Lets the window repaint and the log lines appear between downloads. It
                    // delivers pending clicks too, which is why the buttons were turned off before
                    // the loop.
                    QCoreApplication::processEvents();
                }
                if (!arquivos.isEmpty()) {
                    nucleo.exibirLog(u"Donwload realizado com sucesso, abrindo arquivo ..."_s, Qt::black);
                    os::shell().open(MesclaPdfsEdoc(arquivos, u"Danfe"_s));
                }
            } catch (const rtl::AbortException&) {
            } catch (const std::exception& e) {
                // The error is logged and swallowed, so the conference stage below still runs,
                // with whatever ids reached list 5 before the failure.
                nucleo.exibirLog(MensagemDe(e), Qt::red);
            }
        }
    }

    // Outside the try above: an exception from here on goes to the caller, and previewFacade
    // writes it to the log.
    TDanfeConferencia danfe(nucleo.banco());
    if (!danfe.abre())
        return;
    selecao->Last();
    const bool cancelada = !selecao->IsEmpty() && texto(*selecao, u"SITUACAO") == u"C";
    if (cancelada && inteiro(*selecao, u"NFE_TARJA_CANCELADA") == 0) {
        ui::MessageDlg(u"ATENÇÃO! Somente é permitido visualizar uma nota que não esteja cancelada!"_s,
                       ui::mtWarning, ui::mbOK);
        return;
    }
    // The marks are set before the viewer opens: a cancelled invoice that got this far is marked
    // as cancelled, any other as a copy for checking.
    if (cancelada)
        danfe.marcas(u"Documento"_s, u" "_s, u"Cancelado"_s);
    else
        danfe.marcas(u"Documento"_s, u"para"_s, u"Conferência"_s);
    // A second guard is needed because the first ended with its block. This one keeps the buttons
    // off until visualiza returns or throws.
    const TReabilitaBotoesEdoc reabilita{nucleo};
    nucleo.habilitarBotoes(false);
    danfe.visualiza(dono);
}

// Binds the same two entry points to all six tabs; they find out which tab is shown when they run,
// so a new tab needs both an entry here and a branch there.
void TF_eDoc::defineOperacoesImpressao()
{
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio, TAbaEdoc::CTe, TAbaEdoc::Viagem, TAbaEdoc::MDFe,
                         TAbaEdoc::DFe}) {
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Imprime, [this] { imprimeFacade(); });
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Preview, [this] { previewFacade(); });
    }
    // The received document's stored XML ("Exporta" of the viewer).
    m_nucleo->defineOperacao(TAbaEdoc::DFe, TOperacaoEdoc::Exporta,
                             [this] { tratarDocumentoDestinado(u"Exportar"_s); });
    for (TAbaEdoc aba : {TAbaEdoc::NFe, TAbaEdoc::Romaneio})
        m_nucleo->defineOperacao(aba, TOperacaoEdoc::Comprovante,
                                 [this] { btnComprovanteClick(btnComprovante); });
    // The receipts of companies that print pre-printed forms.
    btnComprovantePy->setEnabled(true);
    btnComprovantePy->setToolTip({});
    // This button hands itself over as the sender, while the receipt operation above passes
    // btnComprovante, so btnComprovanteClick can tell which of the two was used.
    LigaClique(btnComprovantePy, [this](QObject* s) { btnComprovanteClick(s); });
}

// The order of the tests matters: the query must be open and hold a row before IMPORTADA is read.
// The window's vIdentificador has to match as well, so the same row opened from elsewhere gives
// false.
bool TF_eDoc::documentoDestinadoImportado() const
{
    db::Query& destinadas = m_nucleo->Q_NotasDestinadas();
    return destinadas.Active() && !destinadas.IsEmpty() &&
           destinadas.FieldByName(u"IMPORTADA"_s).AsInteger() == 1 &&
           m_nucleo->vIdentificador == u"Ex_F_Nota_Entrada_Novo";
}

// The result means "dealt with here", not "succeeded": after an error or an abort it is still
// true, which keeps imprimeFacade and previewFacade from going on to the tab's own selection.
// False means that nothing was done.
bool TF_eDoc::tratarDocumentoDestinado(const QString& tipo)
{
    if (!documentoDestinadoImportado())
        return false;
    // Set before the call because gerenciarDocumentoDestinado takes no argument and reads vTipo to
    // choose between exporting, viewing and printing.
    vTipo = tipo;
    try {
        gerenciarDocumentoDestinado();
    } catch (const rtl::AbortException&) {
    } catch (const std::exception& e) {
        m_nucleo->exibirLog(MensagemDe(e), Qt::red);
    }
    return true;
}

// Tells the service whether to print the taxable unit. It reads the invoices from list 1, so it
// has to run after the selection; that is why it is handed over as preparar and not called
// directly by the facades.
void TF_eDoc::configurarUnidadeTributadaImpressao()
{
    db::Query q(m_nucleo->banco());
    // Counts the items whose taxable unit differs from their commercial one. KG against TON
    // counts; KG against null does not, since the null falls back to KG; and two nulls compare as
    // equal blanks, where a plain comparison with null would never be true.
    q.SQL.SetText(
        u"SELECT COUNT(*) FROM KORDA_NFE.ITEM_NOTA I\n"
        u" WHERE I.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
        u"   AND NVL(I.UNIDADE_MEDIDA, ' ') <> NVL(I.UNIDADE_TRIBUTAVEL, NVL(I.UNIDADE_MEDIDA, ' '))"_s);
    q.Open();
    // One differing item is enough to turn the setting on for the whole run. The named
    // installation sends 1 whatever the count is.
    const bool imprime = q.Fields(0).AsInteger() > 0 || NomeInstalacao() == u"SORVANTA";
    const QString resposta = m_nucleo->transporte().get(
        u"/ManagerAPIWeb/nfe/modo?ImprimirUnidadeTributada="_s + (imprime ? u"1"_s : u"0"_s));
    m_nucleo->validaException(resposta);
}

// A received document is tried first and ends the action if it applies. Then come MDF-e, CT-e with
// the trip tab, and NFS-e; whatever is left takes the NF-e road. Unlike previewFacade there is no
// try around the branches, so their uncaught errors go to the caller.
void TF_eDoc::imprimeFacade()
{
    if (tratarDocumentoDestinado(u"Imprimir"_s))
        return;
    // Placed after the received document attempt, which therefore runs with the buttons as they
    // were. From here on, each return below turns them back on.
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    m_nucleo->habilitarBotoes(false);
    const TAbaEdoc aba = abaMostrada();

    if (abaMDFeAtiva()) {
        // Read once before the loop, so all the manifests of one run go to the same printer.
        const QString impressora = impressoraSelecionada();
        ImprimeSelecaoEdoc(
            selecionarMDFe(),
            [](db::Query& q) {
                return MDFeImprimivelServico(texto(q, u"SITUACAO_MDFE"), inteiro(q, u"FORMA_EMISSAO"));
            },
            u"NUMERO_MDFE"_s,
            [&](db::Query& q) {
                m_nucleo->validaException(
                    m_nucleo->transporte().get(CaminhoImprimeMDFe(texto(q, u"CHAVE_ACESSO"), impressora)));
            });
        return;
    }

    if (aba == TAbaEdoc::CTe || aba == TAbaEdoc::Viagem) {
        ImprimeSelecaoEdoc(
            selecionarCTe(),
            [](db::Query& q) {
                return CTeImprimivelServico(texto(q, u"SITUACAO"), inteiro(q, u"FORMA_EMISSAO"), false);
            },
            u"NUMERO_DOCUMENTO"_s,
            [&](db::Query& q) {
                // A refusal of the service reaches the error dialog.
                m_nucleo->validaException(
                    m_nucleo->transporte().get(CaminhoImprimeCTe(texto(q, u"CHAVE_ACESSO"))));
            });
        return;
    }

    // The NFS-e tab: the NF-e road with the NFS-e routes.
    if (abaNFSeAtiva()) {
        imprimeNFSe();
        return;
    }

    // The lambdas below hold this object by reference, so it has to live until
    // ImprimeNFeSelecionadas returns; the policy must not be stored for later use.
    TDownloadPdfEdoc download(*m_nucleo);
    TPoliticaImpressaoNFe politica;
    politica.preparar = [this] { configurarUnidadeTributadaImpressao(); };
    politica.imprimir = [this, impressora = impressoraSelecionada()](db::Query& q) {
        const QString resposta =
            m_nucleo->transporte().get(CaminhoImprimeNFe(texto(q, u"CHAVE_ACESSO"), impressora));
        // True from this check means the service refused. The refusal is logged and given back as
        // false instead of thrown, so the number joins the refused list and the loop goes on with
        // the next invoice.
        if (!m_nucleo->validaExceptionSemRetornarExcecao(resposta))
            return true;
        m_nucleo->exibirLog(u"NF-e "_s + texto(q, u"NUMERO_DOCUMENTO") + u": "_s + resposta.trimmed(),
                            Qt::red);
        return false;
    };
    politica.pdf = [&download](db::Query& q) {
        const QString chave = texto(q, u"CHAVE_ACESSO");
        return download.baixar(CaminhoPdfNFe(chave), chave);
    };
    politica.saidaPdf = [&download](const QStringList& arquivos) {
        download.mesclarEAbrir(arquivos, u"Danfe"_s);
    };
    // In PDF mode, sends an invoice the service cannot render to list 5 instead of to the refused
    // numbers.
    politica.pdfConferenciaTodos = true;
    ImprimeNFeSelecionadas(
        *m_nucleo, [this]() -> db::Query& { return selecionarNFe(); }, politica);
}

// Chooses the preview by tab, with NF-e as the fallback. An abort ends quietly, since the user has
// already been told, as in previewMDFe with an empty selection; other errors go to the log in red.
void TF_eDoc::previewFacade()
{
    if (tratarDocumentoDestinado(u"Visualizar"_s))
        return;
    try {
        const TAbaEdoc aba = abaMostrada();
        if (aba == TAbaEdoc::CTe || aba == TAbaEdoc::Viagem)
            previewCTe();
        else if (abaMDFeAtiva())
            previewMDFe();
        else if (abaNFSeAtiva())
            previewNFSe();
        else
            previewNFe();
    } catch (const rtl::AbortException&) {
    } catch (const std::exception& e) {
        m_nucleo->exibirLog(MensagemDe(e), Qt::red);
    }
}

void TF_eDoc::previewNFe()
{
    // Only the two steps that VisualizaNFeSelecionadas uses are filled in. The lambda refers to
    // this local object, which lasts until the call below has returned.
    TDownloadPdfEdoc download(*m_nucleo);
    TPoliticaImpressaoNFe politica;
    politica.preparar = [this] { configurarUnidadeTributadaImpressao(); };
    politica.pdf = [&download](db::Query& q) {
        const QString chave = texto(q, u"CHAVE_ACESSO");
        return download.baixar(CaminhoPdfNFe(chave), chave);
    };
    VisualizaNFeSelecionadas(
        *m_nucleo, [this]() -> db::Query& { return selecionarNFe(); }, politica, this);
}

// Downloads what the service renders and leaves the rest to the conference preview. The flags in
// visualizacao are set while the rows are sorted, so after a failed download the conference still
// opens if an earlier row needed it, although none of the collected PDFs does.
void TF_eDoc::previewCTe()
{
    // Both lists are emptied before sorting: SeparaCTeVisualizacao only adds to them, so ids from
    // an earlier preview would otherwise remain.
    LimpaClausulaIn(5);
    LimpaClausulaIn(25);
    TVisualizacaoCTe visualizacao;
    {
        const TReabilitaBotoesEdoc reabilita{*m_nucleo};
        m_nucleo->habilitarBotoes(false);
        db::Query& selecao = selecionarCTe();
        if (selecao.IsEmpty()) {
            ui::MessageDlg(QString::fromUtf16(NenhumSelecionado), ui::mtWarning, ui::mbOK);
        } else {
            try {
                TDownloadPdfEdoc download(*m_nucleo);
                SeparaCTeVisualizacao(selecao, visualizacao, [&download](db::Query& q) {
                    const QString chave = texto(q, u"CHAVE_ACESSO");
                    return download.baixar(CaminhoPdfCTe(chave), chave);
                });
                if (!visualizacao.arquivos.isEmpty())
                    download.mesclarEAbrir(visualizacao.arquivos, u"Dactes"_s);
            } catch (const rtl::AbortException&) {
            } catch (const std::exception& e) {
                m_nucleo->exibirLog(MensagemDe(e), Qt::red);
            }
        }
    }
    // Runs after the guarded block has ended, so the buttons are already on again. With an empty
    // selection both flags are still false and nothing opens.
    if (visualizacao.conferencia || visualizacao.manual)
        previewConferenciaCTe(visualizacao.conferencia, visualizacao.manual);
}

// Gives each CT-e one destination, in this order: service PDF, list 25 for manual documents, list
// 5 for the rest. With status "E", form 5 is downloaded even if the document is manual; form 1
// goes to list 25 when DOCUMENTO_MANUAL is not 0 and to list 5 when it is.
void SeparaCTeVisualizacao(db::Query& selecao, TVisualizacaoCTe& visualizacao,
                           const std::function<QString(db::Query&)>& pdf)
{
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        const rtl::Variant id = selecao.FieldByName(u"ID_CTE"_s).Value();
        if (CTeImprimivelServico(texto(selecao, u"SITUACAO"), inteiro(selecao, u"FORMA_EMISSAO"), true)) {
            visualizacao.arquivos << pdf(selecao);
        } else if (inteiro(selecao, u"DOCUMENTO_MANUAL") != 0) {
            InsereClausulaIn(25, id);
            visualizacao.manual = true;
        } else {
            InsereClausulaIn(5, id);
            visualizacao.conferencia = true;
        }
    }
}

// Works on the current row of the received invoices, so tratarDocumentoDestinado must have checked
// that there is one and set vTipo. Exporting reads the XML stored in the database; viewing and
// printing ask the service. What is thrown here ends up in the log through that caller.
void TF_eDoc::gerenciarDocumentoDestinado()
{
    m_nucleo->limpaLog();
    db::Query& destinada = m_nucleo->Q_NotasDestinadas();
    const QString chave = destinada.FieldByName(u"CHAVE_ACESSO"_s).AsString();
    if (vTipo == u"Exportar") {
        db::Query xml(m_nucleo->banco());
        xml.SQL.SetText(u"SELECT X.CHAVE, X.ARQUIVO_ZIP_NOME, X.ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE X\n"
                        u" WHERE X.CHAVE = :CHAVE AND X.ARQUIVO_XML IS NOT NULL"_s);
        xml.ParamByName(u"CHAVE"_s).SetAsString(chave);
        xml.Open();
        if (xml.IsEmpty()) {
            m_nucleo->exibirLog(u"Documento eletrônico ainda não disponibilizado pela Sefaz..."_s, Qt::red);
            return;
        }
        // The stored name only proposes the file name; the user picks the place.
        ui::SaveDialog SalvarXMLDFe;
        SalvarXMLDFe.Filter = u"Xml Files (.xml)|.xml"_s;
        SalvarXMLDFe.FileName = xml.FieldByName(u"ARQUIVO_ZIP_NOME"_s).AsString() + u".xml"_s;
        // Cancelling the dialog ends the export without a message and before any file is touched.
        if (!SalvarXMLDFe.Execute())
            return;
        QFile arquivo(SalvarXMLDFe.FileName);
        // An existing file of that name is emptied on opening. A failure to open throws, and the
        // message reaches the log.
        if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw Excecao(u"Não foi possível gravar o arquivo "_s + SalvarXMLDFe.FileName);
        arquivo.write(xml.FieldByName(u"ARQUIVO_XML"_s).AsString().toUtf8());
        arquivo.close();
        m_nucleo->exibirLog(u"Documento eletrônico salvo na pasta selecionada..."_s, Qt::green);
        return;
    }

    // Trimmed and put in upper case, so " nfe" matches as well. Species other than NFE and CTE end
    // here without a message, but only for viewing and printing: exporting has already returned.
    const QString especie = destinada.FieldByName(u"ESPECIE"_s).AsString().trimmed().toUpper();
    const bool nfe = especie == u"NFE";
    if (!nfe && especie != u"CTE")
        return;
    m_nucleo->exibirLog(u"Buscando documento eletrônico..."_s, Qt::black);
    m_nucleo->exibirLog((nfe ? u"Realizando download da NF-e "_s : u"Realizando download da CT-e "_s) +
                            destinada.FieldByName(u"NOTA_ENTRADA"_s).AsString() + u" ..."_s,
                        Qt::black);
    // A reply the service refuses in any case of "exception" ends here.
    auto recusada = [this](const QString& resposta) {
        if (!m_nucleo->validaExceptionSemRetornarExcecao(resposta))
            return false;
        m_nucleo->exibirLog(resposta, Qt::red);
        return true;
    };
    if (vTipo == u"Visualizar") {
        // baixarEndereco checks the key again, but doing it here stops an invalid one before it is
        // sent to the service.
        if (!envio_nfe::chaveValida(chave))
            throw Excecao(u"Chave de acesso inválida: "_s + chave);
        const QString resposta =
            m_nucleo->transporte().get(nfe ? CaminhoPdfNFe(chave) : CaminhoPdfCTe(chave));
        if (recusada(resposta))
            return;
        TDownloadPdfEdoc download(*m_nucleo);
        // The reply is already at hand because recusada had to look at it, so the address is
        // passed on instead of asking the service a second time.
        const QString arquivo = download.baixarEndereco(resposta, chave);
        // Even a single file takes the merge road, so it opens under a stamped name like the other
        // previews.
        download.mesclarEAbrir({arquivo}, nfe ? u"Danfe"_s : u"Dactes"_s);
        m_nucleo->exibirLog(u"Donwload realizado com sucesso, abrindo arquivo ..."_s, Qt::green);
    } else if (vTipo == u"Imprimir") {
        const QString resposta = m_nucleo->transporte().get(
            nfe ? CaminhoImprimeNFe(chave, impressoraSelecionada()) : CaminhoImprimeCTe(chave));
        // A refusal has been logged by then, and returning here keeps the success message from
        // following it.
        if (recusada(resposta))
            return;
        ui::MessageDlg(u"Documento impresso na impressora padrão!"_s, ui::mtInformation, ui::mbOK);
    }
}

void TF_eDoc::previewConferenciaCTe(bool conferencia, bool manual)
{
    VisualizaConferenciaCTe(*m_nucleo, conferencia, manual, this);
}

// Has no handler of its own: a failed download leaves through previewFacade, which logs it, and
// since files are opened only at the end, none of those already fetched is shown.
void TF_eDoc::previewMDFe()
{
    const TReabilitaBotoesEdoc reabilita{*m_nucleo};
    m_nucleo->habilitarBotoes(false);
    db::Query& selecao = selecionarMDFe();
    if (selecao.IsEmpty()) {
        ui::MessageDlg(QString::fromUtf16(NenhumSelecionado), ui::mtWarning, ui::mbOK);
        // Ends the preview after the message. The exception unwinds through the guard, which turns
        // the buttons back on, and previewFacade swallows it.
        rtl::Abort();
    }
    TDownloadPdfEdoc download(*m_nucleo);
    QStringList pulados, arquivos;
    for (selecao.First(); !selecao.Eof(); selecao.Next()) {
        if (!MDFeImprimivelServico(texto(selecao, u"SITUACAO_MDFE"), inteiro(selecao, u"FORMA_EMISSAO"))) {
            pulados << texto(selecao, u"NUMERO_MDFE");
            continue;
        }
        const QString chave = texto(selecao, u"CHAVE_ACESSO");
        arquivos << download.baixar(CaminhoPdfMDFe(chave), chave);
    }
    // The message appears only when something was skipped, because with nothing skipped it would
    // announce a printing that did not happen. The selection is not empty here, so an empty file
    // list means that all its manifests were skipped.
    if (arquivos.isEmpty() || !pulados.isEmpty())
        MensagemImpressaoEdoc(pulados, !arquivos.isEmpty());
    if (!arquivos.isEmpty())
        download.mesclarEAbrir(arquivos, u"MDFe"_s);
}
