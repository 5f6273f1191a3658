#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QColor;
class QTextEdit;
namespace db {
class Query;
}
namespace edoc {
class DocumentComponent;
}

// What the workspace and the fiscal-document dialogs know of an e-document
// manager: the web-API manager and the in-process manager both implement it,
// in this order of operations.

// The result of gerenciarNFe.
struct TNFe {
    int id_nota = 0; // KORDA_NFE.NOTA_FISCAL.ID_NOTA_FISCAL
    QStringList NFe;
    QString chave_acesso;
    QString descricaoFormaEmissao;
    QString situacao;           // the state letter
    QString descricao_situacao; // the state text of the manager's list
};

// The manager pages the boleto form asks about.
enum class TPaginaEdoc { NFe, NFSe };

class IImplementsEdoc {
public:
    virtual ~IImplementsEdoc() = default;

    // Whether the manager's form is showing, and whether the page is its
    // visible one: the boleto form picks its title source and origin by them.
    virtual bool FormularioExibido() const { return false; }
    virtual bool PaginaVisivel(TPaginaEdoc Pagina) const { return false; }

    virtual void parametroControleDataFaturamento(int pParametroDataFaturamento,
                                                  const QString& pDataFaturamento, int pCodigoEmpresa) = 0;
    virtual void gerenciarRomaneio() = 0;
    virtual void gerenciarCTe() = 0;
    virtual void gerenciarMDFe() = 0;
    virtual void gerenciarViagem() = 0;
    virtual void gerenciarNFSe(int id_nota_fiscal) = 0;
    virtual void gerenciarOrdemCompra(int id_ordem_compra) = 0;
    virtual TNFe gerenciarNFe(int id_nota_fiscal) = 0;
    virtual void fncSetIdentificador(const QString& pIdentificador) = 0;
    virtual void fncSetEmitenteCTe(double pEmitente) = 0;
    // Key list 1 (and 10 for NFS-e bills) filled with the selection, the
    // manager's query over it reopened on its first row.
    virtual db::Query& selecionarNFe() = 0;
    virtual db::Query& selecionarCTe() = 0;
    // The manager's query over key list 1, its log, and its resolve: it walks
    // every row of the documents' query from the first and transmits each.
    virtual db::Query& Q_NFeSelecionada() = 0;
    virtual QTextEdit& RichProgresso() = 0;
    virtual void resolverNFeFacade(db::Query& Q_Documentos) = 0;
    // A line in the colour in the manager's log.
    virtual void exibirLog(const QString& Texto, const QColor& Cor) = 0;

    // The trip documents the manager prints itself for its selected CT-e:
    // the freight letters and the trip's fuel supply, printed (true) or
    // previewed. The CT-e documents dialog offers them only from a manager
    // that has them.
    virtual bool ImprimeDocumentosViagem() const { return false; }
    // The fuel supply alone, for a manager that prints it but not (yet) the
    // freight letters.
    virtual bool ImprimeAbastecimentoViagem() const { return ImprimeDocumentosViagem(); }
    virtual void imprimeCartaFrete(bool /*p_imprimir*/) {}
    virtual void previewAbastecimentoViagem(bool /*p_imprimir*/) {}
};

// The in-process manager also hands the factory its three components to configure.
class IImplementsEdocNativo : public IImplementsEdoc {
public:
    virtual edoc::DocumentComponent& spdNFe() = 0;
    virtual edoc::DocumentComponent& spdCTe() = 0;
    virtual edoc::DocumentComponent& spdMDFe() = 0;
};

// The managers plug in here: each creator makes a new manager. The factory
// and the workspace's "e&Doc" button work once one of them is registered.
using TCriaGerenciadorWeb = std::function<std::unique_ptr<IImplementsEdoc>()>;
using TCriaGerenciadorNativo = std::function<std::unique_ptr<IImplementsEdocNativo>()>;
void RegistraGerenciadorWeb(TCriaGerenciadorWeb cria);
void RegistraGerenciadorNativo(TCriaGerenciadorNativo cria);
// Registering a manager also hands the boleto e-mail the managers' logs
// (the web-API manager's first while its form lives); removing both takes
// them back. Both creators removed (module unload, tests).
void RemoveGerenciadoresEdoc();
bool GerenciadorEdocRegistrado();

// A new manager for the company: the web-API manager when its MENSAGEIRO is
// exactly "M", otherwise the in-process manager with its NF-e, CT-e and
// MDF-e components configured from the company's parameters. The manager
// lives as long as the caller holds it. The global references name the
// latest of each kind while it lives.
std::shared_ptr<IImplementsEdoc> CriaTelaEdoc(unsigned char opcao, double codigoEmpresa);
extern std::weak_ptr<IImplementsEdoc> F_eDoc;
extern std::weak_ptr<IImplementsEdoc> F_eDoc_Nativo;

// The workspace's road to an invoice's own NF-e: refuses an invoice without
// a linked document, otherwise opens the company's manager on it, as the
// workspace ("Ex_F_Nota_Entrada_Novo"), and frees it when it returns.
void GerenciaNFeNotaEntrada(db::Query& Q_Nota_Entrada);
