#pragma once

#include <QString>

#include <functional>

class EdocManagerCore;
namespace db {
class Dataset;
class Query;
} // namespace db

// The expedition files of the invoices just sent from a load list: a
// customer who asked for it (its preferences name a layout) gets, per
// address of kind 'FA', an e-mail queued with the file of what was shipped
// to it on the invoice, in its layout; the file is removed afterwards.
class TArquivosExpedicao {
public:
    explicit TArquivosExpedicao(EdocManagerCore& nucleo);

    // Every invoice of the selection, from its first row.
    void enviarArquivosExpedicao(db::Query& selecao);
    // The file of one invoice in the layout (its fields in Q_LayoutArquivoCampos
    // order), queued once per address of the recipient entity.
    void gerarArquivoExpedicaoLayout(db::Dataset& Q_LayoutArquivoCampos, const QString& numeroNota,
                                     double codigoEmpresa, const QString& nomeDestinatario, double idLayout,
                                     double idNotaFiscal, double idEntidadeDestinatario);
    // One notification with the file attached, both stored or neither.
    void enviarArquivoExpedicaoEmail(const QString& arquivo, const QString& email, double codigoEmpresa,
                                     const QString& numeroNota, const QString& idNotaFiscal);

    // 1 when a file was built for the invoice being walked.
    int FcontrolaExibicaoMSGExpedicao = 0;
    // The last expedition e-mail found its template.
    bool vExisteAutoTexto = false;
    // Where the files are built (the system's temporary folder unless set).
    QString pastaArquivos;
    // The addresses (column EMAIL) a file goes to: the recipient entity's
    // 'FA' addresses when unset; the in-process manager's are each address
    // once, beside the parameters of the document's company.
    std::function<void(db::Query& Q_email, double idEntidade, double codigoEmpresa)> abreEmails;

    // The statement that reads the invoice's expedition data in the layout's
    // fields, one column per field named by its title; a field that is not a
    // column of the data gives an empty column and its name in `recusados`.
    // `titulos` receives each column's title.
    QString SQLDadosLayout(db::Dataset& campos, QStringList& recusados, QStringList* titulos = nullptr) const;

private:
    EdocManagerCore& m_nucleo;
};
