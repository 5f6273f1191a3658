#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class EdocManagerCore;
class QWidget;
namespace db {
class Query;
} // namespace db

// Whether the document-manager service renders the document (the rest are
// printed from the manager's own conference reports).
bool NFeImprimivelServico(const QString& situacao, int formaEmissao);
// The preview takes a CT-e in contingency only when issued in FS-DA (5).
bool CTeImprimivelServico(const QString& situacao, int formaEmissao, bool visualizacao);
// An MDF-e sent, authorised or cancelled, or issued in contingency.
bool MDFeImprimivelServico(const QString& situacao, int formaEmissao);

// A number that names an NFS-e's file (its XML, its PDF): ASCII digits
// only, so that a stored value never picks the path; raises
// "Número da NFSe inválido: <number>" otherwise.
void validarNumeroArquivoNFSe(const QString& numero);

// The merged file of a run: the prefix ("Danfe", "Dactes", "MDFe") and the
// moment "ddmmyyyyhhmmss".
QString NomeArquivoMescladoEdoc(const QString& prefixo, const QDateTime& momento);

// The service's PDF of a document, fetched into the temporary folder.
class TDownloadPdfEdoc {
public:
    explicit TDownloadPdfEdoc(EdocManagerCore& nucleo)
        : m_nucleo(nucleo)
    {
    }

    // GETs the address of the PDF (the reply to `caminho`), checks the reply
    // and downloads it to "<temp>/<key>.pdf". Only a 44-digit key names the
    // file; any other key, an exception reply or a download that is no PDF
    // raises and leaves no file.
    QString baixar(const QString& caminho, const QString& chave);
    // The same from a reply already fetched.
    QString baixarEndereco(const QString& resposta, const QString& chave);
    // An NFS-e's PDF, "<temp>/<number>.pdf"; only digits name the file.
    QString baixarNFSe(const QString& caminho, const QString& numero);
    // Merges the files into "<temp>/<prefix><ddmmyyyyhhmmss>.pdf" and opens it.
    QString mesclarEAbrir(const QStringList& arquivos, const QString& prefixo);

private:
    QString baixarArquivo(const QString& resposta, const QString& nome);
    EdocManagerCore& m_nucleo;
};

// The request paths of the service's print routes (key and printer encoded).
QString CaminhoImprimeNFe(const QString& chave, const QString& impressora);
QString CaminhoPdfNFe(const QString& chave);
QString CaminhoImprimeMDFe(const QString& chave, const QString& impressora);
QString CaminhoPdfMDFe(const QString& chave);
QString CaminhoImprimeCTe(const QString& chave);
QString CaminhoPdfCTe(const QString& chave);
QString CaminhoPdfNFSe(const QString& cidade, const QString& numero, const QString& serie,
                       const QString& chave);
// The NFS-e on a printer (empty: the service's default printer).
QString CaminhoImprimeNFSe(const QString& cidade, const QString& numero, const QString& serie,
                           const QString& chave, const QString& impressora = {});

// The operation buttons come back however the operation ends.
struct TReabilitaBotoesEdoc {
    EdocManagerCore& nucleo;
    ~TReabilitaBotoesEdoc();
};

// Merges the files into "<temp>/<prefix><ddmmyyyyhhmmss>.pdf" and returns its path.
QString MesclaPdfsEdoc(const QStringList& arquivos, const QString& prefixo);

// The result of a print run over the selection: what was not printed, or
// that everything was; nothing when nothing was printed or refused.
void MensagemImpressaoEdoc(const QStringList& naoImpressos, bool algumImpresso);

// The print of a selection of one kind (CT-e, MDF-e): each printable row
// printed, the others named by `campoNumero`; an empty selection warns.
void ImprimeSelecaoEdoc(db::Query& selecao, const std::function<bool(db::Query&)>& imprimivel,
                        const QString& campoNumero, const std::function<void(db::Query&)>& imprime);

// The CT-e preview's split of a selection: an authorised, cancelled or
// FS-DA CT-e gives its DACTE's PDF file by `pdf`; any other goes into key
// list 25 when its category is a manual document, else into key list 5. On
// an error what was split before it stays in `visualizacao`.
struct TVisualizacaoCTe {
    QStringList arquivos;
    bool conferencia = false;
    bool manual = false;
};
void SeparaCTeVisualizacao(db::Query& selecao, TVisualizacaoCTe& visualizacao,
                           const std::function<QString(db::Query&)>& pdf);

// How a manager prints or renders the NF-e of a selection: the service
// renders them for the web-API manager, the components for the in-process one.
struct TPoliticaImpressaoNFe {
    // Before the first document.
    std::function<void()> preparar;
    // One printable row on the printer; false when the peer refused it (the
    // row is listed as not printed).
    std::function<bool(db::Query&)> imprimir;
    // One printable row's PDF file.
    std::function<QString(db::Query&)> pdf;
    // The PDF mode's files once all are made.
    std::function<void(const QStringList&)> saidaPdf;
    // In PDF mode every row that is not printable goes to the conference
    // list; otherwise it is treated as in direct printing.
    bool pdfConferenciaTodos = false;
    // The conference copy of key list 5 printed when the last row is a
    // cancelled document of a company that prints those with a stripe; the
    // DANFE conference when empty.
    std::function<void()> imprimirConferencia;
};

// "Imprime" on NF-e: key list 5 cleared, the selection printed directly or
// as PDF by `imprime_documento_pdf`, the result message, and the cancelled
// stripe's conference DANFE when the last row asks for it. An error of a
// document ends the run in red in the log; what was printed stays printed.
void ImprimeNFeSelecionadas(EdocManagerCore& nucleo, const std::function<db::Query&()>& seleciona,
                            const TPoliticaImpressaoNFe& politica);
// "Preview" on NF-e: the printable rows' PDFs merged and opened, the rest
// in the conference DANFE's preview (owned by `dono`).
void VisualizaNFeSelecionadas(EdocManagerCore& nucleo, const std::function<db::Query&()>& seleciona,
                              const TPoliticaImpressaoNFe& politica, QWidget* dono);
