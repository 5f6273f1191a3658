#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <QList>
#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
class TF_NotaEntradaDetalheItemAdicao_Novo;
class TF_PesquisaGlobal2;
class TItem_Previdencia;
class TItem_BemCiap;
class TItem_Importacao;
class TItem_Quantidade;
class TItem_ObsIcmsIva;
class QMoveEvent;
class TItem_TabelaRateio;

namespace ui {
struct CellStyle;
class DataCheckBox;
class DataEdit;
class DataGrid;
class DataLookupCombo;
class DataRadioGroup;
class PageControl;
} // namespace ui

// The item form: edits one item of an incoming invoice, the current row of
// the editor's Q_Item_Entrada, handed over as MainTable through the edit
// protocol. Saving stores that one row in its own transaction. The show
// rebuilds every enabled, visible and snapshot state from the item, the
// header, the category and the configuration, so nothing carries over
// between items.
//
// The material entry, quantities, values and tax-field handlers, the
// assets, batches and cost distribution have forms and tabs of their own;
// the shell gives them their pages and the checks of the close.
class TF_Nota_Entrada_Detalhe_Item_Novo : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Novo(TF_Nota_Entrada_Detalhe_Novo& Editor,
                                               QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Item_Novo() override;

    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::CloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;

    // Routines other item screens call.
    double Redonda(int casasDecimais, double VR);
    // Rounds to Casas decimals, halves to the even neighbour.
    static double RedondaValores(unsigned char Casas, double Vr);
    void VerificaAplicacaoDireta();
    // The values of an invoice tied to a return report come from the report.
    void verificaBoletimNotaEntrada();
    bool ExisteOrdemCompraMaterial(double material, double nota);
    // The category distributes the items' cost, or the item is of direct application.
    bool DistribuicaoObrigatoria();
    void ValidaTrocaCSTMonofasica();
    void AjustaForm();
    // Keeps the moved window on the screen.
    void WMMove();
    static bool SituacaoMonofasica(const QString& situacao);
    // Automatic entry taxes apply to this invoice: the switch is on and the
    // entry day is not before its start; never for a return category.
    void VerificaImpostoEntradaAutomatico();
    // "Visualizar Regras de Impostos": the three rules the item was entered with.
    void btnRegrasImpostoClick();
    // The item's relieved ICMS, its motive and adjustment code, after the
    // relief rate, the ICMS reduction or the ICMS situation changed.
    void CalculaValorDesoneracao();

    // Quantities and values: the goods value, the item total, the unit price
    // from the goods value and the average unit cost along the complement
    // chain of the invoice.
    void Valor_Total_Item(QObject* Sender = nullptr);
    void Valor_Total(QObject* Sender = nullptr);
    void Valor_Unitario_Item(QObject* Sender = nullptr);
    void Valor_Unitario(QObject* Sender = nullptr);
    double Custo_medio_unit_old = 0;
    double Custo_medio_unit_new = 0;
    void DBEdit3Exit(QObject* Sender);
    void DBEdit4Exit(QObject* Sender);
    void DBEdit5Exit(QObject* Sender);
    void DBEdit12Exit(QObject* Sender);
    void DBEdit14Exit(QObject* Sender);
    void DBEdit15Exit(QObject* Sender);
    void DBEdit17Exit(QObject* Sender);

    // The item's tax routine: what the three codes mean, which tax edits
    // take a value, and the bases and values the flags allow.
    void verifica_situacao(const QString& situacao_icms, const QString& situacao_ipi,
                           const QString& situacao_pis_cofins, bool pergunta, bool atualiza_base,
                           bool atualiza_valor_imposto, bool atualiza_base_ipi, bool atualiza_valor_ipi,
                           bool atualiza_base_pis_cofins, bool atualiza_base_iss, bool atualiza_valor_pis,
                           bool atualiza_valor_cofins, bool atualiza_valor_iss,
                           bool atualiza_valor_desoneracao);
    struct Recalculo {
        bool base = false;
        bool valor_imposto = false;
        bool base_ipi = false;
        bool valor_ipi = false;
        bool base_pis_cofins = false;
        bool base_iss = false;
        bool valor_pis = false;
        bool valor_cofins = false;
        bool valor_iss = false;
        bool valor_desoneracao = false;
    };
    // verifica_situacao with the item's own codes.
    void VerificaSituacao(const Recalculo& r);

    // Tax fields.
    void chkLiberadoICMSClick(QObject* Sender);
    void AtualizaIcmsDestacadoNfe();
    void DBEdit16Exit(QObject* Sender);
    void DBEdit19Exit(QObject* Sender);
    void DBEdit43Exit(QObject* Sender);
    void DBEdit44Exit(QObject* Sender);
    void DBEdit46Exit(QObject* Sender);
    void DBEdit47Exit(QObject* Sender);
    void DBEdit49Exit(QObject* Sender);
    void DBEdit50Exit(QObject* Sender);
    void DBEdit51Exit(QObject* Sender);
    void DBEdit52Exit(QObject* Sender);
    void DBEdit53Exit(QObject* Sender);
    void DBEdit54Exit(QObject* Sender);
    void DBEdit58Exit(QObject* Sender);
    void DBEdit59Exit(QObject* Sender);
    void Edt_BaseCalculoCofinsExit(QObject* Sender);
    void Edt_ValorIcmsDestacadoNfeExit(QObject* Sender);
    void Edt_AliquotaDesoneracaoExit(QObject* Sender);
    void Edt_AliquotaEstadoOrigemExit(QObject* Sender);
    void DbEdtValorSAproveitamentoICMSSTExit(QObject* Sender);
    // The retained ICMS-ST format: the list of formats (an empty first row
    // clears it) and the choice, which rechecks the item's taxes.
    void CriaFormatoIcmsSt(QWidget* grupo);
    void ReabreFormatoIcmsSt();
    void DBLCBFormatoICMSSTCloseUp(QObject* Sender);
    db::Query Q_FormatoICMSSTRetido;
    db::DataSource DS_FormatoICMSSTRetido;
    // The invoice ICMS changed by a computation: the ICMS shown on the
    // invoice follows it and an injunction supplier's PIS/COFINS bases are
    // rebuilt (a typed value is the exit's to handle).
    void DBEdit44Change(QObject* Sender);
    bool Mostrando = false;
    bool SincronizandoIcmsNfe = false;
    void edtIcmsDiferidoExit(QObject* Sender);
    void DBEdit45Exit(QObject* Sender);
    void CreditoClick(QObject* Sender);
    void AtualizaCreditosImpostos(int TipoIcms, int SubstituicaoTributaria, int IncideCustoMedio,
                                  int TipoPisCofins, int TipoIpi);
    void AtualizaDiferencialAliquota();
    void MarcaDiferencialAliquota();
    int LiminarExcluiIcmsBasePis(double Fornecedor);
    bool BuscaBaseICMS();
    void ConfiguraIcmsDestacado(int TipoTributacao);

    // DIFAL: the item's own base and value, silently, and the split between
    // the states on the tab "DIFAL".
    bool MarcarAutoDifal(double Empresa);
    void RecalculaDifalItem();
    void CalculaDifalItem();
    void CalculaDifalPartilha();
    void ConfiguraAbaDifal();
    // A CT-e whose freight owes the difference of rates.
    bool VerificaDifalCTe();
    void cbxDifAliquotaClick(QObject* Sender);
    void CKLIBERABASEDIFClick(QObject* Sender);
    void DBEditBASEDIFERENCIALExit(QObject* Sender);
    void DBEdit37Exit(QObject* Sender);
    void tbDifalShow();
    void btnCalculoDifalClick();
    void edtDifaValorCombatePobrezaExit(QObject* Sender);
    // Rebuilds the PIS/COFINS bases of an injunction supplier once the
    // poverty fund or the invoice ICMS changed.
    void ReaplicaLiminarPisCofins();

    // Monophasic fuel ICMS on the item's quantity in the product's taxable unit.
    double QuantidadeUnidadeTributavel(double Material);
    void CalculaICMSMonofasico();

    // PIS/COFINS bases without the invoice ICMS and the poverty fund, for a
    // supplier whose injunction excludes them.
    void AplicaExclusaoBasePisCofins(double Mercadoria, double Despesas, double Desconto, double Frete);

    // The header discount is the sum of the item discounts while any item has one.
    bool configurarCampoDesconto(double sequencial_item_entrada, double desconto_item,
                                 const QString& gravar_valor);

    // Tax codes.
    void DBEdit18Exit(QObject* Sender);
    void DBEdit20Exit(QObject* Sender);
    void DBEdit38Exit(QObject* Sender);
    void b_cfopClick(QObject* Sender);
    void b_STributariaClick(QObject* Sender);
    void SpeedButton11Click(QObject* Sender);
    void b_sit_pis_cofinsClick(QObject* Sender);

    // Material entry.
    void DBEdit1Exit(QObject* Sender);
    void DBEdit11Exit(QObject* Sender);
    void AplicaTributacaoMonofasica();
    double BuscaAliquotaPisCofins(db::Dataset& QueryItem, int Imposto);
    void LimpaTributacaoRegras();
    void BloqueiaTributacaoRegras();

    // The item's sub-records. Each is stored at once by its own dataset,
    // after the item itself was stored, so a row never refers to an
    // unsaved item.
    //
    // Cost distribution (tab "Distribuição Financeira").
    void b_add_obj_custo_empenhoClick();
    void b_modify_obj_custo_empenhoClick();
    void b_exc_obj_custo_empenhoClick();
    void btnDespesaClick();
    // The distribution grid's menu entry "Despesa": the button's action.
    void Despesa1Click();
    void TabSheet2Show();
    void ReabreDistribuicao();
    void ReabreTotalCusto();
    void Q_Objeto_Custo_EmpenhoAfterInsert(db::Dataset& DataSet);
    void Q_Objeto_Custo_EmpenhoBeforePost(db::Dataset& DataSet);
    void Q_Objeto_Custo_EmpenhoBeforeDelete(db::Dataset& DataSet);
    bool MaterialFamiliaCombustivel();
    bool ValidaNotaAlmoxarifado();
    // What is left to distribute and what already is, from Q_Total_Custo.
    double ADistribuir() const;
    double Distribuido() const;
    // What the item's rows may still take: its goods, expenses, IPI, freight
    // and ST, less its other rows (the row `exceto` left out), to the cent.
    double SaldoDistribuicao(const rtl::Variant& exceto);
    // Stores the item with its own before-post event detached and the
    // editor's item rules run in its place; the item is back in edit after.
    void GravaItemAntesDeSubRegistro();
    db::Query Q_Objeto_Custo_Empenho;
    db::UpdateSql UPD_Objeto_Custo_Empenho;
    db::DataSource DS_Objeto_Custo_Empenho;
    db::Query Q_Total_Custo;
    db::DataSource DS_Total_Custo;
    db::Query Q_Viagem_Despesa;
    double ValorAntigo = 0;
    double ValorUnitarioAntigo = 0;
    ui::DataGrid* cxGridDistribuicao = nullptr;
    QToolButton* b_add_obj_custo_empenho = nullptr;
    QToolButton* b_modify_obj_custo_empenho = nullptr;
    QToolButton* b_exc_obj_custo_empenho = nullptr;
    QToolButton* btnDespesa = nullptr;
    QAction* Despesa1 = nullptr;

    // Import additions (tab "Importação").
    void Q_AdicaoAfterInsert(db::Dataset& DataSet);
    void Q_AdicaoBeforePost(db::Dataset& DataSet);
    void b_AdicionaAdicaoClick();
    void b_ModificaAdicaoClick();
    void b_ExcluiAdicaoClick();
    void ReabreAdicao();
    db::Query Q_Adicao;
    db::UpdateSql Upd_Adiciao;
    db::DataSource DS_Adicao;
    ui::DataGrid* grdAdicao = nullptr;
    QToolButton* b_AdicionaAdicao = nullptr;
    QToolButton* b_ModificaAdicao = nullptr;
    QToolButton* b_ExcluiAdicao = nullptr;

    // REINF suspension processes of the social-security retentions.
    void AbreProcessosReinf(int tipo);
    void TotalizaRetencoesPrevidencia();
    QToolButton* btnProcessoPrincipal = nullptr;
    QToolButton* btnProcessoAdicional = nullptr;

    // Assets and CIAP (tab "Patrimônio").
    void cbGerarCIAPClick();
    void GravaItemCiap();
    bool validaSomaParcelaCIAPBem();
    bool GerarBem();
    void atualizaDadosBemPatrimonio();
    // The item post's asset rules: the CIAP instalments must add up, then a
    // changed item updates its asset and a new one generates its assets.
    void PatrimonioAntesDeGravar(db::Dataset& DataSet);
    void ReabreCiap();
    void excluirCiapItem(double sequencialItemEntrada);
    void Base_Depreciacao_Bem();
    double IdBemPorCodigo(const rtl::Variant& codigo, double empresa);
    db::Query Q_CiapBem;
    db::Query Q_Bem;
    db::Query Q_Localizacao_Bem;
    db::UpdateSql Upd_Localizacao_Bem;
    db::DataSource DS_Localizacao_Bem;
    ui::DataGrid* grdLocalizacao = nullptr;
    QAction* MenuItem1 = nullptr; // the location grid's menu: "Adiciona"
    QAction* MenuItem2 = nullptr; // and "Exclui"
    QToolButton* b_AdicionaHistorico = nullptr;
    QToolButton* b_ExcluiHistorico = nullptr;
    void CriaAbaLocalizacao();
    void ReabreLocalizacao();
    void b_AdicionaHistoricoClick();
    void b_ExcluiHistoricoClick();
    void Q_Localizacao_BemAfterPost(db::Dataset& DataSet);
    // The locations' quantities may not pass the item's purchase quantity.
    void ConfereQuantidadeLocalizacao();
    // The close hands the item's assets to the locations, in order.
    bool DistribuiBensLocalizacao();
    ui::DataCheckBox* cbGerarCIAP = nullptr;
    ui::DataEdit* DBEdit34 = nullptr; // CODIGO_BEM_INICIAL
    ui::DataEdit* DBEdit21 = nullptr; // DESCRICAO_BEM
    ui::DataEdit* DBEdit29 = nullptr; // CODIGO_BEM
    ui::DataEdit* DBEdit22 = nullptr; // ID_CATEGORIA_BEM
    ui::DataEdit* DBEdit25 = nullptr; // CODIGO_MARCA_BEM
    ui::DataEdit* DBEdit24 = nullptr; // CODIGO_MODELO_BEM
    ui::DataEdit* DBEdit23 = nullptr; // CODIGO_OBJETO_CUSTO_BEM
    ui::DataEdit* DBEdit28 = nullptr; // ID_LOCAL_BEM
    ui::DataEdit* DBEdit27 = nullptr; // VIDA_UTIL_BEM
    ui::DataEdit* DBEdit31 = nullptr; // TAXA_DEPRECIACAO_BEM
    ui::DataEdit* DBEdit35 = nullptr; // CODIGO_AGREGADO
    ui::DataEdit* edtValorBaseCiap = nullptr;
    ui::DataEdit* edtValorOriginalCiap = nullptr;
    ui::DataEdit* edtNumeroParcelaCiap = nullptr;
    ui::DataGrid* grdCiap = nullptr;
    db::DataSource DS_CiapBem;
    ui::DataEdit* DBEdit32 = nullptr;  // VALOR_DEPRECIACAO_ACUMULADA, "Acumulada"
    QWidget* TS_Depreciacao = nullptr; // on the asset tab's own pages
    QWidget* pnlDepreciacao = nullptr;
    // The asset's own data (category, brand, model), the place a returned
    // asset goes to (cost object, location, responsible) and the CIAP credit.
    QWidget* pnlGeralBem = nullptr;
    QWidget* pnlLocalizacaoBem = nullptr;
    QWidget* TS_LocalizacaoBem = nullptr;
    QWidget* pnlCiap = nullptr;
    void CriaAbaDepreciacao();
    void CriaAbaLocalizacaoBem();
    void MostraDepreciacao();
    // The asset tab by the category's operation: an acquisition or a transfer
    // makes new assets; a return from repair brings back one of the register.
    void MostraPatrimonioOperacao();
    // A category's own rate locks the rate and the life; without one they are typed.
    void TravaDepreciacao(bool taxaDaCategoria);
    double AbreCategoriaBem(db::Query& categoria, const QString& sql);
    rtl::Variant qtde_objeto;
    double valorBaseCiapOld = 0, valorBaseCiapNew = 0;
    // Asset data lookups and exits.
    void SpeedButton8Click();
    void DBEdit29Exit(QObject* Sender);
    void DBEdit35Exit(QObject* Sender);
    void DBEdit22Exit(QObject* Sender);
    void DBEdit23Exit(QObject* Sender);
    void DBEdit24Exit(QObject* Sender);
    void DBEdit25Exit(QObject* Sender);
    void DBEdit28Exit(QObject* Sender);
    void DBEdit31Exit(QObject* Sender);

    // Batches and validity (tab "Lote Validade").
    void PageControl1Change();
    void b_AdicionaLoteClick();
    void b_ModificaLoteClick();
    void b_ExcluiLoteClick();
    void ReabreLotes();
    void Q_LoteValidadeBeforeInsert(db::Dataset& DataSet);
    void Q_LoteValidadeBeforePost(db::Dataset& DataSet);
    void Q_LoteValidadeAfterPost(db::Dataset& DataSet);
    void Q_LoteValidadeAfterDelete(db::Dataset& DataSet);
    // Leaving a column of the batch grid (its field name).
    void DBGrid2ColExit(const QString& campo);
    double QuantidadeProdutosUnidadeMaterial();
    db::Query Q_LoteValidade;
    int Q_LoteValidadeTag = 0; // 1 once batch inserts are allowed
    db::UpdateSql Upd_LoteValidade;
    db::DataSource DS_LoteValidade;
    ui::DataGrid* DBGrid2 = nullptr;
    QToolButton* b_AdicionaLote = nullptr;
    QToolButton* b_ModificaLote = nullptr;
    QToolButton* b_ExcluiLote = nullptr;
    QMenu* PopupMenuLote = nullptr;
    QAction* Adiciona2 = nullptr;
    QAction* Exclui2 = nullptr;
    void Adiciona2Click();
    void Exclui2Click();

    TF_Nota_Entrada_Detalhe_Novo& Editor;

    // Form state.
    bool Novo = false;
    bool ClickAdiciona = false;
    // Set by the items tab while it opens a stored item for change: the code
    // controls as the change command leaves them, laid over the show's own
    // so that they are what the user gets.
    std::function<void()> CodigoDaAlteracao;
    int controle_patrimonial = 0;
    QString vOperacaoControlePatrimonial;
    int plano_contas_unificado = 0;
    bool vImpostoEntradaAutomatico = false;
    double vDataImpostoEntradaAutomatico = 0;
    bool V_TributacaoMonofasica = false;
    bool V_SituacaoTributariaIcmsOrigemMonofasica = false;
    bool V_CteDifal = false;
    int V_Categoria_CreditaICMS = 0;
    int V_Categoria_CreditaIPI = 0;
    int V_CodigoTipoTributacao = 0;
    int V_Diferimento = 0;
    int V_CodigoTipoReducao = 0;
    QString V_CodigoSituacaoTributaria;
    double V_Valor_ICMS = 0;
    double V_Valor_Desonerado = 0;
    bool executaVerificaSituacao = false;
    bool vCalculaQtdeEstoque = true;
    double v_aliquota_adrem_icms = 0;
    double v_indice_mistura = 0;
    rtl::Variant Cfop_Old, CFOP_new;
    QString codBemOld, codBemNew;

    // The old/new snapshots of the edited fields, by column.
    struct Snapshot {
        QString campo;
        rtl::Variant Old, New;
    };
    std::vector<Snapshot> Snapshots;
    const Snapshot* Instantaneo(const QString& campo) const;
    Snapshot& Par(const QString& campo);
    // Entry: the field's value (0, or empty for a code, when null) becomes
    // the pair's old member; exit: its new member, and whether they differ.
    void Lembra(const QString& campo, bool texto = false);
    bool Mudou(const QString& campo, bool texto = false);
    bool Diferem(const QString& campo, bool texto = false) const;

    db::DataSource DS_Item_Entrada;
    db::DataSource DS_Nota_Entrada;
    db::Query Q_Categoria;
    db::Query Q_TotalLote;
    db::Query Q_Unidade;

    // Controls.
    QToolButton* btnRegrasImposto = nullptr;
    QWidget* Panel1 = nullptr;
    QWidget* pnlCodigo = nullptr;
    QWidget* pnlValores = nullptr;
    QGroupBox* GroupBox1 = nullptr;          // "Tributação"
    QGroupBox* GroupBox2 = nullptr;          // "Estoque"
    ui::DataEdit* DBEdit1 = nullptr;         // CODIGO_MATERIAL
    ui::DataEdit* DBEdit11 = nullptr;        // CODIGO_ALMOXARIFADO
    ui::DataEdit* DBEdit19 = nullptr;        // QUANTIDADE_CAIXA
    ui::DataEdit* DBEdit13 = nullptr;        // QUANTIDADE_CONVERSAO
    ui::DataEdit* DBTxtQdtEstoque = nullptr; // QUANTIDADE_UND
    ui::DataEdit* DBEdit3 = nullptr;         // VALOR_UNITARIO_ITEM
    ui::DataEdit* DBEdit12 = nullptr;        // PERCENTUAL_DESCONTO_ITEM
    ui::DataEdit* DBEdit17 = nullptr;        // VALOR_DESCONTO_ITEM
    ui::DataEdit* DBEdit14 = nullptr;        // VALOR_MERCADORIA
    ui::DataEdit* DBEdit15 = nullptr;        // VALOR_IPI
    ui::DataEdit* DBEdit18 = nullptr;        // CODIGO_NATUREZA_OPERACAO
    ui::DataEdit* DBEdit20 = nullptr;        // CODIGO_SITUACAO_TRIBUTARIA
    ui::DataEdit* DBEdit4 = nullptr;         // ICMS
    ui::DataEdit* DBEdit16 = nullptr;        // REDUCAO_ICMS
    ui::DataEdit* DBEdit38 = nullptr;        // SITUACAO_TRIBUTARIA_IPI
    ui::DataEdit* DBEdit5 = nullptr;         // IPI
    ui::DataEdit* DBEdit51 = nullptr;        // SITUACAO_TRIBUTARIA_PIS
    ui::DataEdit* DBEdit53 = nullptr;        // ALIQUOTA_PERCENTUAL_PIS
    ui::DataEdit* DBEdit54 = nullptr;        // ALIQUOTA_PERCENTUAL_COFINS
    ui::DataEdit* DBEdit55 = nullptr;        // CREDITO_PRESUMIDO_PIS_COFINS
    ui::DataEdit* DBEdit43 = nullptr;        // BASE_CALCULO_ICMS
    ui::DataEdit* DBEdit44 = nullptr;        // VALOR_ICMS_NFE
    ui::DataEdit* edtIcmsDiferido = nullptr; // ICMS_DIFERIDO
    ui::DataEdit* Edt_ValorIcmsDestacadoNfe = nullptr;
    ui::DataEdit* Edt_AliquotaDesoneracao = nullptr;
    ui::DataEdit* Edt_ValorDesoneracao = nullptr;
    ui::DataEdit* DBEdit45 = nullptr; // DIFERENCIAL_ALIQUOTA
    ui::DataEdit* DBEdit37 = nullptr; // ALIQUOTA_ICMS_INTERNO
    ui::DataEdit* Edt_AliquotaEstadoOrigem = nullptr;
    ui::DataEdit* DBEditBASEDIFERENCIAL = nullptr;
    ui::DataEdit* DbEdtBaseAproveitamentoICMSST = nullptr;
    ui::DataEdit* DbEdtAliquotaAproveitamentoICMSST = nullptr;
    ui::DataEdit* DbEdtAliquotaRedAproveitamentoICMSST = nullptr;
    ui::DataEdit* DbEdtValorAproveitamentoICMSST = nullptr; // VALOR_ICMS_ST
    ui::DataEdit* DbEdtBaseSAproveitamentoICMSST = nullptr;
    ui::DataEdit* DbEdtAliquotaSAproveitamentoICMSST = nullptr;
    ui::DataEdit* DbEdtAliquotaRedSAproveitamentoICMSST = nullptr;
    ui::DataEdit* DbEdtValorSAproveitamentoICMSST = nullptr; // VALOR_ICMS_ST_RETIDO
    ui::DataLookupCombo* DBLCBFormatoICMSST = nullptr;       // FORMATO_ICMS_ST_RETIDO
    ui::DataEdit* DBEdit46 = nullptr;                        // VALOR_FRETE
    ui::DataEdit* DBEditValorTotal = nullptr;                // VALOR_TOTAL
    ui::DataEdit* DBEditCustoMedio = nullptr;                // VALOR_UNITARIO, "Custo Médio Unitário"
    ui::DataEdit* DBEdit47 = nullptr;                        // BASE_CALCULO_IPI
    ui::DataEdit* DBEdit48 = nullptr;                        // VALOR_IPI_NFE
    ui::DataEdit* DBEdit49 = nullptr;                        // CODIGO_BASE_CREDITO
    ui::DataEdit* DBEdit50 = nullptr;                        // CODIGO_TIPO_CREDITO
    ui::DataEdit* DBText14 = nullptr;                        // DESCRICAO_BASE_CREDITO
    ui::DataEdit* DBText15 = nullptr;                        // DESCRICAO_TIPO_CREDITO
    ui::DataEdit* DBEdit52 = nullptr;                        // BASE_CALCULO_PIS
    ui::DataEdit* Edt_BaseCalculoCofins = nullptr;
    ui::DataEdit* DBEdit56 = nullptr; // VALOR_PIS_NFE
    ui::DataEdit* DBEdit57 = nullptr; // VALOR_COFINS_NFE
    ui::DataEdit* DBEdit58 = nullptr; // BASE_CALCULO_ISS
    ui::DataEdit* DBEdit59 = nullptr; // ALIQUOTA_ISS
    ui::DataEdit* DBEdit60 = nullptr; // VALOR_ISS
    ui::DataCheckBox* chkLiberadoICMS = nullptr;
    ui::DataCheckBox* chkLiberadaBaseICMS = nullptr;
    ui::DataCheckBox* chkLiberadoIPI = nullptr;
    ui::DataCheckBox* chkLiberadoPIS = nullptr;
    ui::DataCheckBox* chkLiberadoCOFINS = nullptr;
    ui::DataCheckBox* chkLiberadoISS = nullptr;
    ui::DataCheckBox* chkLiberadaValorDesoneracao = nullptr;
    ui::DataCheckBox* CKLIBERABASEDIF = nullptr;
    ui::DataCheckBox* cbNaoConsideraDesconto = nullptr;
    QGroupBox* GB_AproveitamentoICMSST = nullptr;  // "Aproveitamento de Crédito"
    QGroupBox* GB_SAproveitamentoICMSST = nullptr; // "Sem Aproveitamento de Crédito"
    QToolButton* b_cfop = nullptr;
    QToolButton* b_STributaria = nullptr;
    QToolButton* SpeedButton11 = nullptr;
    QToolButton* b_sit_pis_cofins = nullptr;
    ui::DataEdit* DBEditIvaInciso = nullptr;
    ui::DataEdit* DBEditIvaCaixa = nullptr;
    ui::DataCheckBox* cbTipoAplicacao = nullptr; // "Aplicação Direta"
    ui::DataCheckBox* chkPossuiContribuicao = nullptr;
    ui::DataCheckBox* cbIcms = nullptr;
    ui::DataCheckBox* cbIpi = nullptr;
    ui::DataCheckBox* cbPis = nullptr;
    ui::DataCheckBox* cbCofins = nullptr;
    ui::DataCheckBox* CBICMSST = nullptr;
    ui::DataCheckBox* cbxDifAliquota = nullptr;
    QWidget* lblQuantidadeCaixa = nullptr;
    QWidget* tbDifal = nullptr; // "DIFAL"
    ui::DataEdit* edtDifaBaseCalcUFTermino = nullptr;
    ui::DataEdit* edtDifaAliquotaUFDestino = nullptr;
    ui::DataEdit* edtDifaPercentualPartilha = nullptr;
    ui::DataEdit* edtAliquotaReducaoUfDest = nullptr;
    ui::DataEdit* edtDifaAliquotaInterEstadual = nullptr;
    ui::DataEdit* edtDifaValorICMSInicio = nullptr;
    ui::DataEdit* edtDifaValorICMSDestino = nullptr;
    ui::DataEdit* edtDifaPercentualPobreza = nullptr;
    ui::DataEdit* edtDifaValorCombatePobreza = nullptr;
    QPushButton* btnCalculoDifal = nullptr;  // "Calcular"
    ui::PageControl* PageControl1 = nullptr; // item pages
    ui::PageControl* PageControl2 = nullptr; // tax pages

    // Tabs and groups built by units of their own.
    TItem_Previdencia* Previdencia = nullptr;
    TItem_BemCiap* BemCiap = nullptr;
    TItem_Importacao* Importacao = nullptr;
    TItem_Quantidade* Quantidade = nullptr;
    TItem_ObsIcmsIva* ObsIcmsIva = nullptr;
    TItem_TabelaRateio* TabelaRateio = nullptr;

    // The header and the configuration the item reads.
    db::Field& Cabecalho(const char* nome) const;
    QString Situacao() const;
    bool NotaNaoEditavel() const;
    double PaisEmpresa() const;

    // Lookups of the material, the supplier's code, the stock room and the
    // PIS/COFINS credit base and type; the purchase unit the database gives.
    void CriaPesquisas();
    void b_fornecedorClick(QObject* Sender);
    void CorGridPesquisa(TF_PesquisaGlobal2& Pesquisa, int Linha, ui::CellStyle& Estilo);
    void Edit1Exit(QObject* Sender);
    void b_almoxarifadoClick(QObject* Sender);
    void b_base_creditoClick(QObject* Sender);
    void b_tipo_creditoClick(QObject* Sender);
    void UnidadeCompra();
    QToolButton* b_fornecedor = nullptr;
    QLineEdit* Edit1 = nullptr; // "Código Fabricante"
    QToolButton* b_almoxarifado = nullptr;
    QToolButton* b_base_credito = nullptr;
    QToolButton* b_tipo_credito = nullptr;

    // "Aplicação Direta" and the distribution of the item by a sharing table.
    void CriaAplicacaoDireta();
    void cbTipoAplicacaoClick(QObject* Sender);
    ui::DataEdit* DBMemo1 = nullptr; // DETALHES
    // "Não Considerar Desconto nos Impostos".
    void LigaNaoConsideraDesconto();
    void cbNaoConsideraDescontoClick(QObject* Sender);

    // The tab "Tributação Monofásica".
    void CriaAbaMonofasica();
    void ConfiguraTributacaoMonofasica(bool visivel);
    bool MaterialMonofasico();
    void RotulosTributacaoMonofasica(bool monofasica);
    void ConfiguraCamposMonofasicos(const QString& sufixo);
    // `clique`: the user's click, which recomputes; a shown mark only sets states.
    void CkB_Libera_qBCMonoRetenClick(QObject* Sender, bool clique);
    void MonofasicoRecalculaExit(QObject* Sender);
    void Edt_PercentualDestinoExit(QObject* Sender);
    void Destaca(ui::DataEdit* edit, bool liberado);
    ui::DataEdit* BEdt_qBCMonoReten = nullptr;
    ui::DataEdit* BEdt_adRemICMSReten = nullptr;
    ui::DataEdit* Edt_vICMSMonoReten = nullptr;
    ui::DataEdit* Edt_PercentualDestino = nullptr;
    ui::DataRadioGroup* RdG_MotivoReducaoAdRem = nullptr; // MOTREDADREM
    ui::DataEdit* Edt_qBCMonoRet = nullptr;
    ui::DataEdit* Edt_adRemICMSRet = nullptr;
    ui::DataEdit* Edt_vICMSMonoRet = nullptr;
    ui::DataCheckBox* CkB_Libera_qBCMonoReten = nullptr;
    ui::DataCheckBox* CkB_LiberavICMSMonoReten = nullptr;
    ui::DataCheckBox* CkB_LiberaqBCMonoRet = nullptr;
    ui::DataCheckBox* CkB_LiberavICMSMonoRet = nullptr;
    QLabel* Label12 = nullptr; // the "%" after the ICMS rate

    // The ICMS relief fields and the invoice's ICMS field by the item's state.
    void ConfiguraDesoneracao(ui::DataEdit* Aliquota, ui::DataEdit* Valor, ui::DataCheckBox* Liberado,
                              double RegimeEspecial);

    // The other asset data lookups (the asset code's is SpeedButton8).
    void CriaPesquisasBem();
    void SpeedButton9Click();
    void SpeedButton7Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton3Click();
    void B_MarcaClick();
    void SpeedButton4Click();
    ui::DataEdit* DBEdit33 = nullptr; // RESPONSAVEL_BEM
    // The CIAP switch of the show sets the instalment count; the item keeps the stored one.
    void RestauraParcelasCiap();
    // The work orders of the purchase requests behind the invoice's delivered
    // orders; Ordem 0 gives them all.
    void ReabreVerificaOrdemServicoIndustrial(double Ordem);
    db::Query Q_VerificaOrdemServicoIndustrial;

    // Leaving the form: without saving allowed, what was typed goes unasked.
    void B_SairClick(QObject* Sender) override;
    // The customs-clearance state lookup of the tab "Importação".
    void CriaPesquisaUfDesembaraco();
    void B_UF_DesembaracaoClick();
    QToolButton* B_UF_Desembaracao = nullptr;
    friend class TItem_Quantidade;

private:
    void moveEvent(QMoveEvent* event) override;
    void MantemNaTela(int margem);
    void CriaControles();
    void CriaCamposImpostos();
    void LigaEventos();
    QToolButton* Botao(QWidget* parent, ui::DataEdit* edit, const char* nome);
    db::Field& Item(const char* nome) const;
    double ItemValor(const char* nome) const;
    bool ItemEditando() const;
    void CancelaLiberacao(ui::DataCheckBox* box);
    void CancelaLiberacoes(std::initializer_list<ui::DataCheckBox*> boxes);
    Recalculo RecalculoValores(bool mudou) const;
    // An ICMS-transfer or special-regime category, where code "090" keeps the typed rate.
    bool CategoriaMantemAliquota() const;
    // Enabled on the window colour, or disabled on the inactive-border colour.
    static void Habilita(QWidget* w, bool habilita);
    bool Livre(const ui::DataCheckBox* box) const;
    void Foca(QWidget* w);
    // Runs the edit's entry handler, puts the value into its field and runs
    // its exit handler, so that what depends on it is recomputed as if typed.
    void DefinePorEdit(ui::DataEdit* edit, const rtl::Variant& valor);
    void AplicaValorRegra(ui::DataEdit* edit, const rtl::Variant& valor, QWidget* botao = nullptr);
    void AplicaCodigoRegra(ui::DataEdit* edit, const rtl::Variant& valor, QWidget* botao);
    void AplicaCreditoRegra(const char* coluna, const rtl::Variant& valor, ui::DataCheckBox* box);
    void AplicaRegraICMS(const TRetornaRegra& r);
    void AplicaRegraIPI(const TRetornaRegra& r);
    void AplicaRegraPISCOFINS(const TRetornaRegra& r);
    QList<QWidget*> CamposRegras() const;
    double Contraparte();
    void PreencheMaterial();
    void reabreUnidade();
    void PreencheIva();
    void AlmoxarifadoPadrao();
    void DescontoCustoPadrao();
    double ValorLiquidoItem(db::Dataset& row, double& quantidade);
    void MostraPaginaImposto(const char* pagina, QWidget* foco);
    void CriaPaginas();
    void CriaAbaDifal();
    QString FormaCalculoDifal();
    void CriaConsultas();
    void CriaSubRegistros();
    void CriaAbaDistribuicao();
    void CriaAbaAdicao();
    void CriaAbaPatrimonio();
    void CriaAbaLote();
    void CriaBotoesReinf();
    void MostraSubRegistros();
    ui::DataEdit* Edit(QWidget* parent, const char* nome, const char* campo, const char* rotulo);
    ui::DataCheckBox* Check(QWidget* parent, const char* nome, const char* campo, const char* rotulo);

    // Show steps.
    void MostraEstadoNota();
    void MostraPais();
    void MostraCategoria();
    void MostraSnapshots();
    void MostraItemSomenteValor();
    void MostraPaginas();
    void MostraTravaFechada();
    void MostraQuantidadeEstoque(bool pedidosComLinhas);
    void MostraCodigosFiscais();

    // Close steps.
    bool ConfereLote();
    void MostraDetalhesServico();
    void MostraMaterial(bool novoItem);
    bool ItemComLote() const;
    void ExcluiLotesZerados();
    // Work the close decides on before it asks to store: done only when the
    // item is stored (or nothing was pending), never after No or Cancel.
    std::vector<std::function<void()>> m_trabalhoFechamento;
    void ExecutaTrabalhoFechamento();
};

extern TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo;
