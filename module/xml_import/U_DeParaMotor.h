#pragma once

// The supplier XML mapping engine behind TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo.
// It holds the form's state and memory tables (with their field rules) and
// runs binding, loading, the category exit and the mapping lookup without any
// widget, so the Deruv UVa batch and the tests drive it as the form does.
//
// Adding a layout: derive TDeParaLayout (U_DeParaLayout.h) with the layout's
// root, information path, issuer and recipient, header, volumes, titles,
// referenced documents and item rows, reading its own elements and calling
// the engine's shared steps (AdicionaTitulo, MapeiaItemNFe, ...); then bind
// it with ExecutaWS(layout). What depends on the category, the entry-tax
// rules, the remembered mappings and the grid rules stays in the engine.
//
// The engine reaches the screen only through plain state (the Tela flags),
// the message service and the lookup dialog.

#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_LeGrupoImpostos.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Colors.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Params;
class Query;
} // namespace db
namespace edoc {
class DocumentComponent;
}
namespace xml {
class Document;
class Node;
} // namespace xml

class TDeParaLayout;

class TDeParaMotor {
public:
    TDeParaMotor();
    ~TDeParaMotor();
    TDeParaMotor(const TDeParaMotor&) = delete;
    TDeParaMotor& operator=(const TDeParaMotor&) = delete;

    // What the opener hands over before binding and loading.
    QString XMLDocument1; // the document text
    QString nChaveAcesso, nEspecie, UfEmpresa;
    double codigo_fornecedor = 0;
    double CodigoEmpresa = 0;
    // The Deruv UVa batch's account and cost object.
    double MultiCte_CONTA = 0, MultiCte_OBJETO_CUSTO = 0;
    QString MultiCte_DESCR_CONTA_CONTABIL_MC, MultiCte_DESCR_OBJETO_CUSTO_MC;

    // The edits the user (or the batch) fills: entry date (Null when empty),
    // the category edit's text, the issue-date edit.
    rtl::Variant DataEntrada;
    QString CategoriaEntradaTexto;
    QString DataEmissaoEdit;
    bool DataEmissaoEditHabilitada = true;

    // Form state.
    bool ExisteRegraCTE = false, ExisteRegraNFE = false;
    QString SQLRegraCFOPCTE, SQLRegraCFOPNFE;
    bool Confere = false;
    rtl::Variant SeqCategoriaEntrada() const
    {
        return FSeqCategoriaEntrada.isNull() ? rtl::Variant(0) : FSeqCategoriaEntrada;
    }
    void SetSeqCategoriaEntrada(const rtl::Variant& v) { FSeqCategoriaEntrada = v; }
    double codFornec = 0, codFornecNf = 0, IdEntidade = 0;
    QString UF, ChaveAcessoNFe, DataEmissao, NumeroNota, Serie, Especie;
    QString DespesasAcessorias, ValorTotal, Descontos, TotalProdutos, ValorFrete, SubstituicaoICMS;
    QString ValorIPI, ValorIPINota, valorServico;
    QString NumeroTitulo;
    double SeqTituloPagar = 0;
    int solicita_boletim_ocorrencia = 0, contrato_despesa = 0, ordem_compra_animais = 0;
    QString PlacaTransporte, UFTransportadora, PesoBruto, PesoLiquido, EspVol;
    double old_Categoria = 0;
    bool permiteAlterarAliqPISCOFINS = false;
    QString cMunicipioOrigem, cMunicipioDestino;
    int vRealizaApontamentoRetornoNotaRemessa = 0, vCategoriaServico = 0, vIdModalidadeTransporte = 0,
        vPermiteTrasporteInterestadual = 0;
    int EnquadramentoFornecedor = 0, EnquadramentoCliente = 0, NaturezaEstabelecimento = 0;
    QString EnquadramentoFornecedorDescricao, EnquadramentoClienteDescricao;
    bool vImpostoEntradaAutomatico = false;
    rtl::Variant vDataImpostoEntradaAutomatico;
    int IdClassificacaoFiscal = 0;
    double nValotTotalNF = 0;
    int V_Categoria_CreditaICMS = 0, V_Categoria_CreditaIPI = 0;
    // UfDestinatario: the receiving company's state (KORDA_FIS.EMPRESA).
    QString CNPJEmitente, CNPJDestinatario, UfDestinatario;
    QString NomeEmitente;       // the label L_Remetente
    QString DescricaoCategoria; // the label lblCategoria
    // The tax strings of the item being read (IPI and PIS/COFINS situation
    // strings survive between items, as the CT-e freight row relies on).
    TGrupoICMS Icms;
    TGrupoImposto Ipi, Pis, Cofins;

    // What the form shows or hides; it reads these after each step.
    struct Tela {
        bool btnVisualizaRegrasImpostos = false;
        bool btnPreview = false;
        bool grpDocReferenciados = false;
        bool pTituloPagar = false;
        bool sbTitulos = false;
        bool lbPreenchimento = true;
        bool ColunaQtdeXCPC = false;
        bool ColunaReducaoIcms = true;
        bool ColunaNotaRemessa = false;
        bool QuantidadesEditaveis = false;
        bool gbOrdemCompra = false, gbBoletimOcorrencia = false, gbContratoDespesas = false,
             gbOrdemCompraAnimais = false, GRB_RegraFinanceira = false;
        bool AliquotaIcmsEditavel = false, AliquotaIPIEditavel = false, AliquotaPisCofinsEditavel = false;
        bool AplicacaoDiretaEditavel = true;
        bool GBDistribuicao = false;
    } tela;

    // Memory tables.
    db::MemDataset RxMemoryData, RxMemoryDataAux, RxMTitulos, RxMemoryDocRelacionados, RxMDistribuicaoCusto,
        RxMDistribuicaoCustoAux, RxMemoryOrdemCompra, RxMemoryBO, RxMemoryOcAnimais;

    // Binding and loading.
    void ExecutaWS(const QString& sEspecie);
    void ExecutaWS(std::unique_ptr<TDeParaLayout> layout);
    void CarregaDadosNotaFiscal();
    const TDeParaLayout* Layout() const { return m_layout.get(); }
    bool EhCTe() const;
    // The bound layout's generation rules (the current ones before binding).
    const TRegrasGeracao& Regras() const { return m_regras; }
    // Set when a rule lookup that failed asks the form to close ("&Sair");
    // the form closes once the category exit returns.
    bool FechamentoSolicitado = false;

    // Category and mapping.
    void edt_CategoriaEntradaExit();
    void HabilitaDesabilitaImpostoEntradaAutomatico();
    void buscaDeParaCategoria();
    void configuraGruposCategoria();
    bool novaDevolucaoFinanceiraAtiva();
    void buscaCreditoCategoria(double Categoria, int& CreditaICMS, int& CreditaIPI);
    void limpaDadosCategoria();
    // Set when a refused category wants the focus back in its edit.
    bool FocoCategoria = false;
    void AtualizaHintPreenchimento();

    // Grid rules and units.
    void atualizaDadosMateriais();
    void rxmDataProdutoChange();
    void montaRegraCFOP();
    void validaCFOPOperacao();
    // The own CFOP among the entry CFOPs of the supplier's state; its
    // default IPI situation goes to the row.
    void CFOPPorTipoNatureza(const QString& cfop);
    bool verificaAlmoxarifadoMaterial(double Material, double Almoxarifado);
    void AtualizaFatorConversao(const QString& CodigoMaterial, const QString& UnidadeDANFE);
    void validaUnidadeMedida(const QString& unidade_medida);
    // The "% Redução" cell's check of a typed value; refuses by a silent abort.
    void ValidaReducaoIcms(const QString& Texto);
    // The "PARA" lookup buttons of CFOP, ICMS, IPI and PIS/COFINS (kinds 1-4),
    // the unit, warehouse, material and remittance-note buttons.
    void BotaoPara(int Tipo, const QString& Campo);
    void BotaoUnidadeMaterial();
    void BotaoAlmoxarifado();
    void BotaoMaterial();
    void BotaoNotaRemessa();

    // The general lookup: the chosen code, empty when nothing was chosen.
    QString pesquisaCodigo(int Tipo);
    // Its statement and default column (kinds 0 to 10; empty text for
    // the others).
    struct Pesquisa {
        QString SQL;
        int ColunaPadrao = 2;
    };
    Pesquisa SQLPesquisaCodigo(int Tipo);
    Pesquisa SQLPesquisaAtual(int Tipo, const QString& material, const QString& empresa);
    Pesquisa SQLPesquisaPorCodigo(int Tipo, const QString& material, const QString& empresa);
    // The earlier forms' material lookup fails, as the server's single-row
    // subquery does, when several suppliers share the issuer's tax number.
    void ConfereFornecedorUnico();
    // The lookup dialog; tests replace it.
    std::function<QString(const QString& SQL, int ColunaPadrao)> abrePesquisa;

    // Steps the layouts share.
    double TotalAdiantamentos();
    void AdicionaTitulo(const rtl::Variant& Valor, const QString& Numero, const rtl::Variant& Vencimento,
                        int Aprovado);
    void AdicionaDocumentoReferenciado(const QString& Chave, const QString& EspecieNaoEncontrada);
    // The supplier side of an NF-e item (its "DE" columns and net value) on
    // the row being inserted; MapeiaItemNFe adds the own side.
    void LadoFornecedorNFe(const xml::Node& det);
    // An item's nItem as a whole number (0 when it is none).
    static int NumeroItem(const xml::Node& det);
    void MapeiaItemNFe(const xml::Node& det);
    void MapeiaFreteCTe(const xml::Node& inf);
    // One CT-e row of the second generation: a vPrest/Comp (Descricao and
    // Valor from it) or the whole service as "FRETE"; Indice is the row's
    // 0-based number.
    void MapeiaComponenteCTe(const xml::Node& inf, const QString& Descricao, const QString& Valor,
                             int Indice);
    // The category's INFORMAR_QTDE_AUX_MOV_ESTOQUE (the stock quantity typed).
    double calcula_qtd = 0;
    // An item's stock quantity: the material's purchase factor for the unit
    // times the quantity, or the converted quantity when it is typed.
    double retornaQtd(const QString& unidade, double qtdeConvertida, double produtoQtde,
                      double codigoMaterial);
    // The title values a CT-e's cobr states, one rule for the loading and
    // the category step: each dup's vDup, or the fat's vOrig when it has no dup.
    static QStringList ValoresTitulosCTe(const xml::Node& cobr);
    void IcmsDoDocumentoCTe();
    // Automatic freight titles of a CT-e (the carrier's parcel rules).
    bool CarregaTitulosFreteAutomatico(double adiantamentos);

    // Helpers used by the layouts and the form.
    static rtl::Variant NumeroXml(const QString& texto); // Null when empty
    static QString DataXml(const QString& texto);        // "yyyy-mm-dd..." -> "dd/mm/yyyy"
    void Atribui(const char* campo, const rtl::Variant& valor);
    void Atribui(const char* campo, rtl::Variant&& valor);
    void Atribui(db::Field& campo, rtl::Variant&& valor);
    db::Field& Campo(const char* campo) const;
    xml::Node Informacoes() const;

    // Linked records, payables and cost distribution ------------------------
    // (the order, incident-report, cattle-order and contract groups, the
    // titles grid, the referenced documents' marking and the cost rows)

    // Purchase orders. Memo_OrdemCompra holds "year/number" per linked
    // order, in table order, rebuilt after every post and delete.
    QStringList Memo_OrdemCompra;
    int ordemCompraDireta = 0;
    void b_add_ordemClick();
    void b_exclui_ordemClick();
    void verificaOrdemCompraDireta();
    // The purchase orders the items named (xPed), as written.
    QStringList PedidosItens;
    // The order list rebuilt from the orders the items named (at the first
    // category exit): each order found ("yyyy/n", any one separator) linked
    // once beside those already linked; a text naming no order adds nothing.
    void AtualizaOrdensCompra();
    bool ordemCompraObrigatoria(double Categoria);
    void geraDistribuicaoCustoOrdem(double Material);
    // The open orders of the supplier family with their bound values.
    using ValoresPesquisa = ValoresSQL;
    QString SQLPesquisaOrdemCompra(ValoresPesquisa& valores) const;
    // The order lookup (values bound, result column 2); tests replace it.
    std::function<QString(const QString& SQL, const ValoresPesquisa& valores)> abrePesquisaOrdem;
    // The lookup of the linked-record pickers: result column 1, the given
    // default column and operator; tests replace it.
    std::function<QString(const QString& SQL, const ValoresPesquisa& valores, int ColunaPadrao, int Operador)>
        abrePesquisa5;

    // Incident reports, cattle orders and the expense-contract instalment.
    double ClienteBOCodigo = 0;
    QString ClienteBOCnpj;
    QString RegraFinanceira; // cxDB_RegraFinanceira: "R" or "C"
    void btnAdicionaBOClick();
    void btnExcluiBOClick();
    void btnAdicionaOcAnimaisClick();
    void btnExcluiOcAnimaisClick();
    struct ContratoDespesa {
        QString edtContrato, txtContrato, edtParcela, txtValor;
        rtl::Variant edtDataVencimento; // Null when empty
        bool btnContrato = true, btnParcela = true;
    } contrato;
    void btnContratoClick();
    void edtContratoExit();
    void btnParcelaClick();
    void edtParcelaExit();
    // The workspace's title number of the chosen instalment.
    QString v_numero_titulo;
    void edtDataVencimentoExit();

    // Payable titles.
    void geraTitulosAutomaticos();
    void sbInserirTituloClick();
    void sbExcluirTituloClick();
    // Whether the titles grid takes insertions, edits and deletions.
    bool TitulosEditaveis = true;
    // Advance titles cannot be edited.
    bool TituloEditavel() const;
    // The supplier cell's lookup.
    void FornecedorTituloButtonClick();
    // The open advances of the supplier (Q_Titulo_Adiantamento), reopened
    // from the key list 1 of the titles already chosen.
    db::Query& Q_Titulo_Adiantamento();
    void AbreTituloAdiantamento();
    // Adds an advance row from the query's current row.
    void AdicionaTituloAdiantamento(double ValorMaximo, double Fornecedor, const QString& RazaoSocial);
    // Opens the advance picker with the document total (the form sets it).
    std::function<void(double ValorTotal)> abreSeletorAdiantamentos;

    // Referenced documents: how a row of the grid is drawn.
    struct MarcaDocumento {
        ui::TColor Cor = ui::clWindowText;
        bool pnlDocRefNaoEncontrado = false, pnlDocRefNaoEncontradoSaida = false;
        QString lbDocRefNaoEncontrado;
    };
    MarcaDocumento cxGridDBTableView1CustomDrawCell();
    // The same for a row's values (the grid draws every row).
    MarcaDocumento MarcaDocumentoDe(int NotaNaoEncontrada, const QString& tipo_doc, const QString& situacao);
    bool pnlDocRefNaoEncontrado = false, pnlDocRefNaoEncontradoSaida = false;
    QString lbDocRefNaoEncontrado;
    void geraDistribuicaoCustoFrete();

    // Cost distribution.
    double CodigoProdutoAux = 0;
    void BIncluirDistribuicaoClick();
    void BExcluirDistribuicaoClick();
    void cxGrid5DBCodigoContaContabilPropertiesButtonClick();
    void cxGrid5DBCodObjetoCustoPropertiesButtonClick();
    // Shows only the cost rows of a material (0 when the text is no number).
    void FiltraDistribuicao(double Material);
    // Moving to an item: the group shows for direct application, filtered.
    void MostraDistribuicaoItem();
    void RateiaCustoOrdemCompra();
    void GeraCustoMultiCte();
    // Lookups of the material among the linked orders (kind 0 with orders),
    // of the accounts (kind 8) and of the cost objects (kind 9).
    QString SQLPesquisaMaterialOrdens();
    QString SQLPesquisaConta();
    QString SQLPesquisaObjetoCusto();

private:
    void LigaEventosVinculos();
    void RxMemoryOrdemCompraAfterPost();
    bool OrdemVinculada(const QString& chave) const;
    // Links the order of key "year/number" unless linked; false when none.
    bool VinculaOrdem(const QString& chave);
    void FonteAlmoxarifadoOrdens(bool todas);
    void AplicacaoDiretaSolicitacao();
    void AdicionaRateio(db::Query& q);
    void OfereceAdiantamentos();
    ConsultaDePara AbreVerificaTransportadora();
    void AdicionaTituloGerado(const rtl::Variant& Valor, const rtl::Variant& Vencimento,
                              const QString& RazaoSocial, int Sequencial, int Aprovado);
    double m_filtroDistribuicao = 0;
    void AdicionaCustoPrimeiroItem(const rtl::Variant& Conta, const rtl::Variant& Objeto, double Valor);
    ConsultaDePara AbreRateioOrdens(bool direta, double Material);
    bool LeFornecedorCliente();
    void LimpaContrato();
    double PendenteContrato();
    void RxMTitulosFornecedorChange(db::Field& f);
    void RxMDistribuicaoCustoCodigoContaContabilChange(db::Field& f);
    void RxMDistribuicaoCustoCodigoObjetoCustoChange(db::MemDataset& d);
    // The caption of the cost grid's refusals.
    QString TituloDistribuicao() const;
    void RxMDistribuicaoCustoBeforePost();
    std::unique_ptr<db::Query> m_qTituloAdiantamento;

public:
    // The save of the mapped invoice (B_GravaClick) ------------------------
    // Checks first (nothing written), then one transaction for the invoice
    // and everything linked and learned, then the hand-over to the editor.
    void B_GravaClick();
    // The steps, each on its own so the earlier layouts' saves can run the
    // same sequence with their own switches.
    void VerificaAntesDeGravar();                       // checks 1 to 11 and the key already imported
    void GravaNotaEmTransacao();                        // steps 12 to 26
    void AposGravar();                                  // steps 27 to 29
    void ConfereChaveDocumento();                       // the key against the document's fields
    void VerificaVinculosAntesDeGravar(double entrada); // checks 6 to 11
    void VerificaChaveJaGravada();
    // What the save's messages begin with (" - " in the second generation).
    QString PrefixoAvisos() const;
    // What the field checks' message boxes begin with.
    QString PrefixoCampos() const;
    void VerificaCamposPara(); // step 13
    void VerificaDistribuicaoCusto();
    void VerificaTitulos();
    void ResolveFornecedorCliente();
    [[noreturn]] void RecusaParceiro(const QString& texto);
    void GravaCabecalho();
    void GravaOrdensCompraAnimais();
    void GravaBoletinsOcorrencia();
    bool verificaBOPedidoCartao(double Nota);
    void GravaMaterialFornecedor();
    void AgrupaItens();
    void AprendeConversoesECodigos();
    void GravaItens();
    void gravaParametrosCte(const db::Params& Item);
    void GravaDistribuicaoCusto();
    void GravaOrdensCompra();
    void GravaTitulos();
    void gravaDocumentosReferenciados(double Nota);
    void AtualizaCaixasTransferencia();
    void gravaXMLNotaEntrada(double Nota);
    void ConfirmaOperacaoDestinatario();
    // The linked orders' keys ("year/number"), as Memo_OrdemCompra holds them.
    QStringList LinhasOrdemCompra() const;

    // Whether the user may still pick the "Regra Financeira" (a card-paid
    // incident report forces 'R').
    bool cxDB_RegraFinanceiraHabilitado = true;
    // The screens the committed invoice is handed to; left empty when the
    // workspace does not exist.
    struct EntregaNota {
        std::function<void(double Nota)> Abre;               // the workspace's query and the editor on it
        std::function<void()> Fecha;                         // the editor's closing
        std::function<void()> AlteraRegistro;                // the editor shown on it
        std::function<void(bool)> Painel;                    // "Aguarde, criando nota!"
        std::function<void()> MoveArquivo;                   // the import folder's file to its backup
        std::function<void(double Nota)> AtualizaCustoMedio; // the items' unit values, in the editor
    } Entrega;
    std::function<std::unique_ptr<edoc::DocumentComponent>(int codigoEmpresa)> CriaComponenteNFeDestinatario;
    // Set by the commit: the invoice saved and whether its closing failed.
    double NotaGravada = 0;
    bool ImportadoComInconsistencias = false;
    bool geraCustoMedio = false;
    bool FormularioFechado = false;

private:
    void CriaTabelas();
    void SaidaCategoriaSemGrupos();
    void LigaEventosItens();
    void ConfereDestinatario();
    void LeEmitente();
    void CarregaAdiantamentosETitulos();
    void AplicaRegraICMS();
    void AplicaRegraIPI();
    void AplicaRegraPISCOFINS();
    void AplicaRegras();
    void AtribuiValoresLidos();
    [[noreturn]] void FalhaRegra(const QString& mensagem);
    QString MensagemRegraICMS() const;
    QString MensagemRegraIPI() const;
    QString MensagemRegraPISCOFINS() const;
    QString EntradaTexto() const;
    double DataEntradaDias() const;
    int Enquadramento() const;
    QString DescricaoEnquadramento() const;
    int CategoriaEdit() const;
    bool CategoriaDevolucao() const;
    bool ExcecaoUfCfop();
    QString SQLNaturezasPermitidas();
    void Avisa(const QString& texto, const QString& titulo, unsigned icone);
    void AvisaOuLevanta(const QString& texto, const QString& titulo, unsigned icone);
    void AvisaSituacao(const QString& texto, const QString& titulo);
    void AplicaMaterial(bool unidadeMaiuscula);
    void FonteAlmoxarifado();
    void PostaSeEditando();

    void RxMemoryDataProdutoParaValidate(db::Field& f);
    void RxMemoryDataCfopParaValidate(db::Field& f);
    void RxMemoryDataIcmsParaValidate(db::Field& f);
    void RxMemoryDataIcmsParaChange(db::Field& f);
    void RxMemoryDataIpiParaValidate(db::Field& f);
    void RxMemoryDataIpiParaChange(db::Field& f);
    void RxMemoryDataCofinsParaValidate(db::Field& f);
    void RxMemoryDataCofinsParaChange(db::Field& f);
    void RxMemoryDataUnidadeMaterialValidate(db::Field& f);
    void RxMemoryDataFatorConversaoChange(db::Field& f);
    void RxMemoryDataNotaRemessaValidate(db::Field& f);

    // The item table's fields by the names the engine writes them with:
    // its fields are defined once, with the table, and every item row sets
    // a score of them.
    mutable QHash<QByteArray, db::Field*> m_campos;
    // The names are literals: the last field found through each address is
    // kept beside its name, checked before use, so most look-ups hash nothing.
    struct CampoRecente {
        const char* endereco = nullptr;
        const char* nome = nullptr; // the key's bytes in m_campos
        db::Field* campo = nullptr;
    };
    mutable std::array<CampoRecente, 256> m_camposRecentes{};
    // The fields the supplier side of an NF-e item writes, found once.
    std::array<db::Field*, 12> m_camposFornecedor{};

    // Declared first so the queries below go back to it before it goes.
    std::shared_ptr<TConsultasDePara> m_consultas = ConsultasDaThread();
    rtl::Variant FSeqCategoriaEntrada;
    std::shared_ptr<xml::Document> m_documento;
    std::unique_ptr<TDeParaLayout> m_layout;
    TRegrasGeracao m_regras;
    // The tax rules the mapping run found, by their arguments: the items of
    // a document share a handful (see TRodadaDePara). Empty outside a run.
    bool m_emRodada = false;
    std::map<QString, TRetornaRegra> m_regrasDaRodada;
    TRetornaRegra BuscaRegraDaRodada(QString chave, const std::function<TRetornaRegra()>& busca);
    ConsultaDePara q_CategoriaEntrada;
    int m_proximoTitulo = 1;

    // The save's own state.
    int ColunaCategoria(const char* nome) const;
    void GravaItem(db::Params& p);
    void RegrasImpostoItem(db::Params& p);
    bool LigaCreditoPisCofins(db::Params& p, double& aliqPis, double& aliqCofins);
    // The taxes of the grouped line as the document states them.
    void RegrasImpostoItemComoDocumento(db::Params& p);
    // The item's cost rows apportioned from the linked orders.
    void GravaCustosOrdensItem(double Material);
    void InsereCustoItem(double Material, double Almoxarifado, const rtl::Variant& ObjetoCusto,
                         const rtl::Variant& Empenho, double Valor);
    double BaseCalculada();
    double m_ultimoAlmoxarifado = 0;
    bool m_parametroCteAprendido = false;
    double m_codigoCliente = 0;
    double m_localCobranca = 0;
};
