#pragma once

#include "module/edoc_manager/core/U_eDoc_Retorno.h"
#include "module/edoc_manager/core/U_eDoc_Transporte.h"
#include "module/framework/U_RotinasGlobais_Retornos.h"
#include "platform/rtl/Variant.h"

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Dataset;
class Query;
} // namespace db

// The kinds of work of the e-document managers, one tab each.
enum class TAbaEdoc { NFe, CTe, NFSe, Romaneio, OrdemCompra, Viagem, MDFe, DFe };
inline constexpr int QuantidadeAbasEdoc = 8;

// The operation buttons habilitarBotoes switches.
enum class TBotaoEdoc {
    Envia,
    Resolve,
    Cancela,
    Imprime,
    Preview,
    Reenvia,
    Exporta,
    Inutiliza,
    Encerra,
    Atualiza,
    ObservacoesRomaneio,
    ObservacoesCompraGado,
    Documentos,
    TermoCompromisso,
    Comprovante
};
inline constexpr int QuantidadeBotoesEdoc = 15;

// What each kind of document does for each operation; a kind fills in the
// operations it has. An operation left empty is not offered.
enum class TOperacaoEdoc {
    Envia,
    Resolve,
    Consulta,
    Cancela,
    Imprime,
    Preview,
    Email,
    Exporta,
    Status,
    Modo,
    Comprovante,
    Inutiliza,
    Encerra,
    Documentos,
    TermoCompromisso
};

struct TLinhaLogEdoc {
    QString texto;
    QColor cor;
    bool negrito = false;
};

// The answers of the cancellation dialog kept for the cancellation that
// follows: one set for the whole module.
struct TDadosCancelamentoEdoc {
    QString justificativa;
    QString motivo;
    int reimprime = 0;
    int id_recepcao_produto = 0;
    int sequencial_pedido_destino = 0;
    bool cancelamento_nota = false;
};
extern TDadosCancelamentoEdoc DadosCancelamentoEdoc;

// The answers belong to one cancellation run: they are cleared when the run
// starts and again when it ends, however it ends, so a cancellation that a
// later send or resolve finds at the service never takes the justification,
// reason or order of another document.
class TEscopoCancelamentoEdoc {
public:
    TEscopoCancelamentoEdoc() { DadosCancelamentoEdoc = {}; }
    ~TEscopoCancelamentoEdoc() { DadosCancelamentoEdoc = {}; }
    TEscopoCancelamentoEdoc(const TEscopoCancelamentoEdoc&) = delete;
    TEscopoCancelamentoEdoc& operator=(const TEscopoCancelamentoEdoc&) = delete;
};

// The widget-free engine of an e-document manager window: the list
// queries of each kind, the tabs shown, the log, the button states, the
// selection, the service client's parameters and reply checks. A view
// (TF_eDoc) shows it and forwards its events here.
class EdocManagerCore {
public:
    EdocManagerCore(db::Database* banco, std::unique_ptr<DocumentTransport> transporte);
    ~EdocManagerCore();
    EdocManagerCore(const EdocManagerCore&) = delete;
    EdocManagerCore& operator=(const EdocManagerCore&) = delete;

    // State of the window.
    QString vIdentificador;
    int vParametroDataFaturamento = 0;
    int vCodigoEmpresa = 0;
    QString vDataFaturamento;
    double FEmitente_CTe = 0;
    bool FSemControle = false;
    bool utilizaSistemaMonitoramento = false;
    bool utilizaIntegracaoSafeTrace = false;
    bool V_ValidaSigSifApuracaoFechamentoAbate = false;
    bool V_ExistGuiaRecolhimento = false;
    bool vPermiteContigenciaFSDA = false;

    db::Database* banco() const { return m_banco; }
    db::Query& Q_NFe() { return *m_Q_NFe; }
    db::Query& Q_Romaneio() { return *m_Q_Romaneio; }
    db::Query& Q_NotasDestinadas() { return *m_Q_NotasDestinadas; }
    db::Query& Q_Parametros() { return *m_Q_Parametros; }
    db::Query& Q_ParametrosVendas() { return *m_Q_ParametrosVendas; }
    // The selected NF-e (key list 1), in creation, series, species and
    // number order; its number, series and key are refreshed in memory.
    db::Query& Q_NFeSelecionada() { return *m_Q_NFeSelecionada; }
    // The stand-alone CT-e (key list 15), the CT-e of the trips (key list
    // 14) and the selected CT-e (key list 1).
    db::Query& Q_Cte() { return *m_Q_Cte; }
    db::Query& Q_Viagem() { return *m_Q_Viagem; }
    db::Query& Q_CTeSelecionado() { return *m_Q_CTeSelecionado; }
    // The closed MDF-e of key list 16 and the selected MDF-e (key list 1).
    db::Query& Q_MDFe() { return *m_Q_MDFe; }
    db::Query& Q_MDFeSelecionado() { return *m_Q_MDFeSelecionado; }
    // The NFS-e of the key list the NFS-e entry names.
    db::Query& Q_NFSe() { return *m_Q_NFSe; }
    // Key list 1 from the tab shown (the NF-e shown, or the ticked rows of
    // the load list) and the selection opened on its first row.
    db::Query& selecionarNFe(TAbaEdoc aba);
    // The list query of a kind (nullptr for the kinds no list is built for yet).
    db::Query* queryDaAba(TAbaEdoc aba) const;
    // Closes every query of the core that is open.
    void fechaConsultas();

    // Tabs.
    void mostraAba(TAbaEdoc aba, bool visivel);
    bool abaVisivel(TAbaEdoc aba) const { return m_abas[std::size_t(aba)]; }
    void mostraSomente(TAbaEdoc aba);
    std::function<void(TAbaEdoc, bool)> OnAbaVisivel;

    // The log: black for progress, green for success, red for errors; lines
    // in a colour other than black are bold.
    void exibirLog(const QString& texto, const QColor& cor);
    void limpaLog();
    const std::vector<TLinhaLogEdoc>& log() const { return m_log; }
    std::function<void(const TLinhaLogEdoc&)> OnLog;
    std::function<void()> OnLogLimpo;

    // Buttons.
    void habilitarBotoes(bool on, bool keepExtras = false);
    bool botaoHabilitado(TBotaoEdoc botao) const { return m_botoes[std::size_t(botao)]; }
    std::function<void(TBotaoEdoc, bool)> OnBotao;

    // Operations per kind.
    void defineOperacao(TAbaEdoc aba, TOperacaoEdoc operacao, std::function<void()> executa);
    bool possuiOperacao(TAbaEdoc aba, TOperacaoEdoc operacao) const;
    void executaOperacao(TAbaEdoc aba, TOperacaoEdoc operacao);

    // The service.
    DocumentTransport& transporte() { return *m_transporte; }
    QString ServerURL() const { return m_transporte->servidor(); }
    QString delimitador() const { return m_transporte->delimitador(); }
    // Configures the client for the company of the current list row; a
    // missing parameter shows the parameters error box and leaves the
    // client without address and login.
    void setarParametrosEDoc(const rtl::Variant& cnpj = {});
    TContextoRetorno contextoRetorno() const;
    TRetornoManager lerRetornoConsulta(const QString& linha, double id) const;
    TRetornoManager consultarNFePorChave(const QString& chave, double id);
    TRetornoManager interpretarRetornoManager(int id, const QString& chave, const QString& retorno,
                                              const QString& modo, bool consultarPorChave);
    void validaException(const QString& retorno) const;
    bool validaExceptionSemRetornarExcecao(const QString& retorno) const;
    void validarModo(const QString& retorno);
    TRetornoManager validaRetornoCancelamento(const QString& retorno, const QString& chave_acesso,
                                              double id_nota);
    void dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime,
                           int id_recepcao_produto, int sequencial_pedido_destino, bool cancelamento_nota);
    // Consult by key of the tab shown; kinds other than NF-e plug theirs in.
    std::function<TRetornoManager(const QString& chave, double id)> consultarDocumentoPorChave;

    // Lists.
    db::Query* queryDocumentoAtual() const;
    // Re-opens the list of the kind shown and ticks the documents of the
    // selection; on the NF-e tab a cancelled NF-e shows its cancellation.
    void remarcarSelecionados(db::Dataset& selecao);
    std::function<void()> OnNFeCanceladaRemarcada;
    // The record numbers of a list in the order its grid shows them; the
    // list's own order when no view says otherwise.
    std::function<std::vector<int>(TAbaEdoc)> OrdemVisao;
    // The tab the selection buttons act on: the first visible of Ordem de
    // Compra, Romaneio, Viagem, CTe, MDFe.
    std::optional<TAbaEdoc> abaSelecao() const;
    void b_SelecionarTodosClick();
    void b_DesmarcarTodosClick();
    void b_InverterSelecaoClick();
    // Ticks (1), unticks (0) or inverts (-1) the rows of a kind's list in the
    // order its grid shows them; ticking or unticking reopens the list first.
    void marcar(TAbaEdoc aba, int modo);

    // Opens the lists of an entry point; false when they have no document.
    bool abreNFe(int id_nota_fiscal);
    bool abreRomaneio();
    // The company's parameters and sales parameters for the company of the
    // document shown; sets the two integration flags.
    void abreParametros(double codigoEmpresa);
    bool empresaUtilizaNFe() const;
    bool nfeImportada() const;

    // Checks and lookups of the selected documents.
    bool VerificaBO(int AID_NFe) const;
    bool titulosReceberBaixados() const;
    bool empresaModeloMDFe(int id_mdfe, double& empresa, QString& modelo) const;
    void validarDataFaturamentoRomaneio();
    bool existeGuiaRecolhimentoOrdemCompra(double idOrdemCompra, double codigoEmpresa) const;
    double empresaNotaFiscal(double idNotaFiscal) const;
    // Of the order category that is the NF-e's CATEGORIA.
    QString cnpjIntermediadorNFe(double idNotaFiscal) const;
    QString perfilCategoriaNFe(double idNotaFiscal) const;
    // PERMITE_CONTIGENCIA_FSDA of the company's sales parameters (null allows).
    bool permiteContingenciaFSDA(double codigoEmpresa) const;
    // The company's NF-e (model 55) registered in EPEC (form 4) still in state P.
    int pendentesEpec(double codigoEmpresa) const;
    // A reply of the authority's stopped service ("108"/"109" and "Paralisado"):
    // logged in red.
    bool verificarServicoParalisado(const QString& retorno);
    // The NF-e's model code, "55" without one.
    QString modeloDocumentoNFe(double idNotaFiscal) const;
    // The service's cancellation XML of the key; empty on any failure.
    QString buscarXMLCancelamentoNFe(const QString& chave);
    // The company of the list shown (0 without one).
    double empresaAtual() const { return empresaDoDocumentoAtual(); }

    // Cattle purchase orders: the NF-e of the order's settlements, whether a
    // slaughter date of its batches is closed in the SIG/SIF apuration, the
    // ticked rows into key list 1, and the NF-e operations on their tab.
    db::Query& Q_OrdemCompra() { return *m_Q_OrdemCompra; }
    bool abreOrdemCompra(int id_ordem_compra);
    bool apuracaoAbateFechada(double idOrdemCompraGado) const;
    void selecionarNotasOrdemCompra();
    void repeteOperacoesNFe(TAbaEdoc aba);

private:
    double empresaDoDocumentoAtual() const;
    // The first column of the first row; Null without a row.
    rtl::Variant valorConsulta(const QString& sql, double id) const;
    // A column (named by the code) of the NF-e's order category.
    QString colunaCategoriaNFe(double idNotaFiscal, const QString& coluna) const;

    db::Database* m_banco;
    std::unique_ptr<DocumentTransport> m_transporte;
    std::unique_ptr<db::Query> m_Q_NFe, m_Q_Romaneio, m_Q_NotasDestinadas, m_Q_Parametros,
        m_Q_ParametrosVendas, m_Q_NFeSelecionada, m_Q_Cte, m_Q_Viagem, m_Q_CTeSelecionado;
    std::unique_ptr<db::Query> m_Q_MDFe, m_Q_MDFeSelecionado;
    std::unique_ptr<db::Query> m_Q_NFSe;
    std::unique_ptr<db::Query> m_Q_OrdemCompra;
    void criaOrdemCompra();
    std::array<bool, QuantidadeAbasEdoc> m_abas{};
    std::array<bool, QuantidadeBotoesEdoc> m_botoes{};
    std::vector<TLinhaLogEdoc> m_log;
    std::map<std::pair<int, int>, std::function<void()>> m_operacoes;
};

// The invoicing-date check of a document: returns, or shows its refusal and
// aborts silently.
void validarDataFaturamento(const QString& dataFaturamento, const QString& dataSaida, double codigoEmpresa);
