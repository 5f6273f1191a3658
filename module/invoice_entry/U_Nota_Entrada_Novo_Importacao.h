#pragma once

#include "platform/rtl/Variant.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>

class QLabel;
class QToolButton;
class QWidget;
class TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
class TF_Nota_Entrada_Novo;
namespace db {
class Dataset;
}

// What the manual import reads from one XML file.
struct TXmlImportacaoManual {
    QString Texto;   // the file's text, stored as it is
    QString Especie; // "NFe" or "CTe"
    QString Chave;
    rtl::Variant Emissao; // date and time, Null when unreadable
    QString Serie;
    QString Numero;
    rtl::Variant Valor; // the billing value of an NF-e, Null without one
    QString CnpjEmitente, NomeEmitente;
};

// The intake actions of the workspace that turn documents into invoices:
// "&Gerar Nota Entrada" of the "Importação XML" tab with its situation query
// and hand-over to the mapping form, the forced download of a document's
// complete XML, the manual import of XML files, and the "Deruv UVa" tab with
// its automatic CT-e import and positioning. It reads the intake rows
// through the list queries' fields by name (CHAVE, ESPECIE, ...).
class TNota_Entrada_Novo_Importacao : public QObject {
public:
    explicit TNota_Entrada_Novo_Importacao(TF_Nota_Entrada_Novo& Tela);

    TF_Nota_Entrada_Novo& F;

    // Set by any step that refuses the document being imported.
    bool vAborta = false;
    // Company of the import under way.
    rtl::Variant codEmpresa;
    int id_categoria_MultiCTe = 0;
    // The bound CT-e text of the version check (root cteProc).
    QString DocXMLCTe;

    // "Importação XML".
    QToolButton* b_importa_nota = nullptr;
    QToolButton* btnImportarManual = nullptr;
    // Its action runs inside the invoice generation; the button stays hidden.
    QToolButton* btnForcarDownloadXML = nullptr;
    // "Deruv UVa".
    QToolButton* btnImportarMultiCTE = nullptr;
    QToolButton* btnPosicinarInconcistencia = nullptr;
    QLabel* pnlAguarde = nullptr;

    // Generation of an invoice from the selected document.
    void b_importa_notaClick(QObject* Sender);
    void ImportaXmlNFe(const rtl::Variant& Empresa, const QString& Chave, const QString& Especie,
                       const QString& Numero);
    // Checks the layout, creates the mapping form into its global reference
    // and binds the text; `IdRetorno` is the retrieval row a transport guide marks.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*
    ImportaXmlNFeV3(const QStringList& Texto, const QString& Especie, const rtl::Variant& IdRetorno);
    QString ObtemVersaoXml(const QStringList& Texto, const QString& Especie, const rtl::Variant& IdRetorno);
    static QString ValidaSituacaoImportacao(const QString& Situacao);
    static QString DescricaoSituacaoConsulta(const QString& Letra);
    QString UFDoOrgaoSefaz(int Codigo) const;
    // The issuer's tax number of an access key (11 digits for a person).
    static QString DocumentoEmitenteDaChave(const QString& Chave);

    // Forced download of the complete XML of the current intake row.
    void btnForcarDownloadXMLClick(QObject* Sender);
    // Manual import of the XML files chosen in the file dialog.
    void btnImportarManualClick(QObject* Sender);
    // False when the file's structure was not recognised (after the message).
    bool LeXmlImportacaoManual(const QString& Arquivo, TXmlImportacaoManual& Valores);
    void GravaXmlImportacaoManual(const TXmlImportacaoManual& Valores);
    QString ProximoValorSequence(const QString& Sequence) const;
    QString OrgaoSefazDaUF(const QString& UF) const;

    // "Deruv UVa".
    void btnImportarMultiCTEClick(QObject* Sender);
    void ImportaXmlCTe(const rtl::Variant& Empresa, const QString& Chave, const QString& Numero);
    void GravaLogErroMultiCTE(int FProtocoloIntegracao, const QString& FMessage);
    void NotificarErroMultiCTE(std::exception_ptr E);
    void btnPosicinarInconcistenciaClick(QObject* Sender);
    // The tab's grid columns.
    void CriaColunasMultiCTE();

    // Creates the mapping form (owner: the workspace). Tests put a form of
    // their own here to stand for the save.
    std::function<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*(QWidget*)> CriaFormMapeamento;
    // The same for the second-generation form (a CT-e 2.00).
    std::function<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*(QWidget*)> CriaFormMapeamentoSegundaGeracao;
    // The same for the first-generation form (a CT-e 1.04 or 2.0).
    std::function<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo*(QWidget*)> CriaFormMapeamentoPrimeiraGeracao;

private:
    void CriaBotoes();
    void LigaEventos();
    void Registra(const QString& Texto, Qt::GlobalColor Cor);
    void ConsultaSituacao(const QString& Chave, const QString& Especie, const QString& Documento,
                          const QString& UF, int& Codigo, QString& Motivo, QString& CStat);
    void AbreParametrosEDoc(const rtl::Variant& Empresa);
    QString UfEmpresa, AmbienteEmpresa, CnpjEmpresa;
    QString RecusaDuplicada(const rtl::Variant& Empresa, const QString& Chave) const;
    void DownloadNFe(db::Dataset& Linha, const QString& Chave, const QString& Especie);
    void DownloadCTe(db::Dataset& Linha, const QString& Chave, const QString& Especie);
    void GuardaDownload(const QString& Resposta, const QString& Chave, const QString& Especie, bool NFe,
                        const rtl::Variant& IdRetorno);
    void PreparaAutomatico(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form, const rtl::Variant& Empresa,
                           const QString& Chave, const QString& Texto);
    QString ChecaConfiguracaoMultiCte();
    QString CnpjEmpresaSelecionada() const;
    QString UfDaEmpresa(const rtl::Variant& Empresa) const;
    double MultiCteConta = 0, MultiCteObjetoCusto = 0;
    QString MultiCteDescrConta, MultiCteDescrObjetoCusto;
};
