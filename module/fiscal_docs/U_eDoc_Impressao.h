#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

class EdocManagerCore;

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
