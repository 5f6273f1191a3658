#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "module/framework/U_RotinasGlobais_Anexos.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <initializer_list>

class QAction;
class QBoxLayout;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Titulo_Pagar;
class TTitulo_Pagar_Modalidade;

namespace ui {
class DataComboBox;
class DataDateEdit;
class DataEdit;
class DataGrid;
class DataMemo;
class DataRadioGroup;
class PageControl;
} // namespace ui

// The payable-title editor: it edits the current record of its list's
// Q_TituloPagar (the list owns it and binds it at creation); every data
// control is bound to the list's DS_TituloPagar.
class TF_Titulo_Pagar_Detalhe : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe(TF_Titulo_Pagar& Lista);
    ~TF_Titulo_Pagar_Detalhe() override;

    TF_Titulo_Pagar& Lista() const { return m_lista; }

    // Set by the opener: the title is opened for insert or change (false:
    // shown read-only).
    bool AtivaOuDesativa = false;
    bool nao_gravou = false;
    int gerou_parcela = 0;
    bool v_nota_entrada_fechado = false;
    bool altera_distribuicao = false;
    int plano_contas_unificado = 0;

    // The header panel above the pages.
    QWidget* Panel1 = nullptr;
    ui::DataRadioGroup* RG_Origem = nullptr;
    ui::DataEdit* DBEdit20 = nullptr; // company
    QToolButton* b_Empresa = nullptr;
    ui::DataEdit* DBEdit13 = nullptr; // collecting company
    QToolButton* B_Local = nullptr;
    ui::DataEdit* DBEdit15 = nullptr; // kind
    QToolButton* B_Especie = nullptr;
    ui::DataEdit* DBEdit1 = nullptr; // number
    ui::DataEdit* DBEdit2 = nullptr; // supplier
    QToolButton* b_Fornecedor = nullptr;
    ui::DataEdit* DBEdit10 = nullptr; // bearer bank
    QToolButton* b_Banco = nullptr;
    QLabel* Label40 = nullptr; // contract
    ui::DataEdit* DBEdit18 = nullptr;
    QToolButton* B_Contrato = nullptr;
    QLabel* lblDocumento = nullptr; // student registration
    ui::DataEdit* dbdtDocumento = nullptr;
    QToolButton* b_Matricula = nullptr;
    QLabel* Label32 = nullptr;               // "Emissão" of the invoice titles
    QLabel* Label6 = nullptr;                // emission date caption
    ui::DataDateEdit* DBDateEdit1 = nullptr; // emission
    ui::DataDateEdit* DBDateEdit4 = nullptr; // discount date
    QLabel* lblOrdemVenda = nullptr;
    QToolButton* b_parcela = nullptr;

    // The pages. TabSheet4 ("Modalidade Pagamento") is left empty here: the
    // payment-modality rows are built on it by their own unit.
    ui::PageControl* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;    // "Documento"
    QWidget* TabSheet2 = nullptr;    // "Distribuição Financeira"
    QWidget* tbFavorecido = nullptr; // "Favorecido"
    QWidget* TabSheet4 = nullptr;    // "Modalidade Pagamento"
    QWidget* TabSheet3 = nullptr;    // "Histórico Pagamento"
    QWidget* TabSheet5 = nullptr;    // "Ocorrências"
    QWidget* tabAnexos = nullptr;    // "Anexos"
    QWidget* TabSheet6 = nullptr;    // "Nota Entrada" / "Compensação"
    ui::PageControl* pgcObservacao = nullptr;
    ui::DataMemo* edmObservacao = nullptr;
    ui::DataMemo* edmObservacaoPagEletronico = nullptr;
    QWidget* p_Total = nullptr;
    QGroupBox* gbTipoBaixa = nullptr;
    QGroupBox* gbNotaEntrada = nullptr;

    // Payee page.
    ui::DataEdit* edtFavorecido = nullptr;
    QLabel* lblCNPJ = nullptr;
    ui::DataEdit* edtCGCFavorecido = nullptr;

    // The title's cost rows and, for an advance, its compensation totals.
    db::Query Q_Custo_Titulo_Pagar;
    db::Query Q_Total;
    // The incoming invoices the title pays.
    db::Query Q_NotaEntrada;
    // The cost-distribution buttons of "Distribuição Financeira".
    QToolButton* b_adiciona = nullptr;
    QToolButton* b_modifica = nullptr;
    QToolButton* b_exclui = nullptr;
    void HabilitaBotoesCusto(bool Habilita);
    // The distribution of a title taken from its incoming invoice, and the
    // check that the rows add up to the title's value.
    void GeraCustoTituloPagar();
    // The title list's after-post: the same generation, once the save that
    // posted the title has stored it (the package reads the stored title
    // and commits).
    void GeraCustoAposPost();
    void Verifica_Rateio();
    db::UpdateSql Upd_Custo_Titulo_Pagar;
    db::DataSource DS_Custo_Titulo_Pagar;
    db::Query Q_Total_Custo;
    ui::DataGrid* DBGrid2 = nullptr;
    QLabel* lblDistribuido = nullptr;
    QLabel* lblADistribuir = nullptr;
    void b_adicionaClick();
    void b_modificaClick();
    void b_excluiClick();
    // Refuses (after its message) an action on the rows the user may not do.
    void VerificaPermissaoDistribuicao(const QString& Acao);
    void Q_Custo_Titulo_PagarBeforePost(db::Dataset& DataSet);
    // The row's commitment and cost object for the user and the company, and
    // the minimum term its commitment asks of the title.
    void VerificaDestinoCusto(db::Dataset& DataSet);
    void VerificaPrazoCusto(db::Dataset& DataSet);
    // Under the unified chart: the row's ledger account, the cost object it
    // takes and that it is visible to the financial module.
    void VerificaContaCusto(db::Dataset& DataSet);
    void ReabreCusto();

    // Occurrences.
    db::Query Q_HistoricoOcorrencia;
    db::UpdateSql Upd_HistoricoOcorrencia;
    db::DataSource DS_HistoricoOcorrencia;
    ui::DataGrid* DBGrid4 = nullptr;
    QToolButton* b_add_ocorrencia = nullptr;
    QToolButton* b_del_ocorrencia = nullptr;
    QAction* PopupMenu4Adiciona = nullptr; // the grid's menu: "Adiciona" (Insert)
    QAction* PopupMenu4Exclui = nullptr;   // "Exclui" (Ctrl+Del)
    void b_add_ocorrenciaClick();
    void b_del_ocorrenciaClick();
    // A click on a cell of the occurrence grid (the column's index): the
    // description column shows the whole observation.
    void DBGrid4CellClick(int Coluna);
    void Q_HistoricoOcorrenciaBeforeDelete(db::Dataset& DataSet);
    // The title as the database now holds it, after an occurrence changed it.
    void RecarregaTitulo();
    void ReabreOcorrencias();

    // Attachments and the invoices the title pays.
    db::Query Q_TituloPagarAnexos;
    db::UpdateSql UPD_TituloPagarAnexos;
    db::DataSource DS_TituloPagarAnexos;
    ui::DataGrid* cxGridAnexos = nullptr;
    QToolButton* B_AdicionaAnexos = nullptr;
    QToolButton* B_ModificaAnexos = nullptr;
    QToolButton* B_ExcluiAnexos = nullptr;
    // The grid's menu: the same three actions (Insert, Alt+Enter, Ctrl+Del).
    QAction* Adiciona_Anexo = nullptr;
    QAction* Modifica_Anexo = nullptr;
    QAction* Exclui_Anexo = nullptr;
    void B_AdicionaAnexosClick();
    void B_ModificaAnexosClick();
    void B_ExcluiAnexosClick();
    // The page was shown: change and delete only with attachments.
    void tabAnexosShow();
    // The link of the "Arquivo" column: writes the current attachment into
    // the temporary folder and opens it.
    void AbreAnexo();
    db::DataSource DS_NotaEntrada;
    ui::DataGrid* cxGrid2 = nullptr;
    // The due dates of the current invoice (also the grid's menu item).
    QToolButton* SpeedButton6 = nullptr;
    QAction* Vencimentos1 = nullptr;
    void SpeedButton6Click();
    void Vencimentos1Click();
    // The attachments of the current invoice and of all its titles.
    QToolButton* B_AnexosNotaEntrada = nullptr;
    void B_AnexosNotaEntradaClick();

    // Instalments.
    void b_parcelaClick();

    // Origin items: their index in RG_Origem by letter, -1 when absent
    // ("Acadêmico" only with utiliza_academico).
    int IndiceOrigem(QChar Origem) const;
    void HabilitaOrigem(QChar Origem, bool Habilitado);
    // Store: a title needs its number and kind.
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void Grava() override;
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::CloseAction& Action) override;
    void AtivaDesativaControle();
    void PageControl1Change(QObject* Sender);
    void AjustaDataEmissao();
    void b_imprimirClick(QObject* Sender);

    // Header fields and origin rules.
    void DBEdit20Exit(QObject* Sender);
    void DBEdit13Exit(QObject* Sender);
    void DBEdit15Exit(QObject* Sender);
    void DBEdit1Exit(QObject* Sender);
    void DBEdit2Exit(QObject* Sender);
    void DBEdit10Exit(QObject* Sender);
    void DBEdit18Exit(QObject* Sender);
    void edtFavorecidoExit(QObject* Sender);
    // The payee's document caption and mask for its person type ("J" legal,
    // "F" natural).
    void AjustaDocumentoFavorecido(const QString& TipoPessoa);
    void VerificaEmpresaPermitida(int Empresa, QWidget* Controle);
    void VerificaLocalCobranca();
    void RG_OrigemEnter();
    // A contract title goes on to its contract.
    void RG_OrigemExit();
    void RG_OrigemChange();
    void RG_OrigemClick();
    void habilita_origem_previsao();
    // The company edit under the data-replication setting.
    void RegraReplicacao();
    // Set when the user agreed to drop the title's invoices on an origin
    // change; the unlink is done by the next store.
    bool desvincula_notas = false;

    // Values and currency.
    QWidget* pnlFechamentoCambio = nullptr;
    ui::DataEdit* DBEdit7 = nullptr;     // value
    ui::DataEdit* dbMultaPerc = nullptr; // fine %
    ui::DataEdit* dbMoraPerc = nullptr;  // daily interest %
    db::Query Q_Cotacao;
    db::Query Q_ValorAtualizado;
    ui::DataDateEdit* DBDateEdit2 = nullptr; // original due date
    ui::DataDateEdit* DBDateEdit3 = nullptr; // due date
    ui::DataEdit* DBEdit12 = nullptr;        // fixed interest
    ui::DataEdit* DBEdit16 = nullptr;        // daily discount
    ui::DataEdit* DBEdit4 = nullptr;         // currency index
    QToolButton* b_indice = nullptr;
    ui::DataEdit* AdrockDBCalcEdit4 = nullptr; // discount
    ui::DataComboBox* DBComboBox1 = nullptr;   // discount kind
    ui::DataEdit* DBEdit14 = nullptr;          // expenses
    ui::DataEdit* DBEdit8 = nullptr;           // fine
    ui::DataEdit* DBEdit9 = nullptr;           // daily interest
    ui::DataEdit* dbEdtTaxaBoleto = nullptr;
    ui::DataEdit* DBEdit11 = nullptr; // bank title number
    QLabel* Label45 = nullptr;        // "Cotação Dia"
    QLabel* lblCotacaoDia = nullptr;
    void DBEdit4Exit(QObject* Sender);
    void DBEdit9Exit(QObject* Sender);
    void AdrockDBCalcEdit4Exit(QObject* Sender);
    void DBComboBox1Exit(QObject* Sender);
    void dbEdtTaxaBoletoExit(QObject* Sender);
    QString BuscaCifraIndice(const rtl::Variant& Indice);
    void AjustaCotacaoDia(bool Preenche);
    void DBDateEdit2Exit(QObject* Sender);
    void DBDateEdit3Exit(QObject* Sender);
    void DBDateEdit4Exit(QObject* Sender);
    void DBEdit12Exit(QObject* Sender);
    void DBEdit16Exit(QObject* Sender);
    void DBEdit7Exit(QObject* Sender);
    void dbMultaPercExit(QObject* Sender);
    void dbMoraPercExit(QObject* Sender);
    void Calcula_Valor_Liquido();
    void VerificaFechamentoCambio();
    double ValorIndiceHoje(const rtl::Variant& Indice);

    // The payment-modality rows (the "Modalidade Pagamento" tab).
    TTitulo_Pagar_Modalidade* Modalidades = nullptr;

    // Payments.
    db::Query Q_Baixa;
    db::DataSource DS_Baixa;
    ui::DataGrid* DBGrid1 = nullptr;
    QToolButton* b_imprimir = nullptr;
    QAction* MenuItem6 = nullptr; // the grid's menu: "Imprime" (Ctrl+P)
    void MenuItem6Click();
    // The summary panels: national currency, quotation, foreign currency
    // (the last two only for a foreign title) and the grid's legend.
    QFrame* pMoedaNacional = nullptr;
    QFrame* pCotacao = nullptr;
    QFrame* pnlMoedaEstrangeira = nullptr;
    QFrame* pLegenda = nullptr;
    QLabel* lbMoedaNacional = nullptr;
    QLabel* lbMoedaEstrangeira = nullptr;
    QLabel* LbNacional = nullptr;
    QLabel* LbEstrangeira1 = nullptr;
    QLabel* LbEstrangeira2 = nullptr;
    ui::DataEdit* DBText10 = nullptr; // liquidated in the national currency
    ui::DataEdit* DBText27 = nullptr; // in the first foreign one
    ui::DataEdit* DBText28 = nullptr; // in the second
    QLabel* lblEmAberto = nullptr;
    void AjustaPaineisMoeda(bool Estrangeira);
    double CalculaValorAtualizadoHoje();
    double SomaBaixasSemModalidade();

    // Only the "Outras Despesas" choice for a list record of origin D or P
    // while the list is shown.
    void desabilita_origem_avulso();

    // The payment summary per currency (national, first and second foreign).
    db::Query Q_ConfigKorda;
    db::Query Q_Resumo;
    db::DataSource DS_Resumo;
    // Histories: cancelled electronic payments, cancelled settlements and
    // approvals (the last shown when a title takes more than one approval).
    db::Query Q_HistoricoCancelamentoPagFor;
    db::Query Q_HistoricoCancelamento;
    db::Query Q_HistoricoAprovacao;
    db::Query Q_Parametros;
    db::DataSource DS_HistoricoCancelamentoPagFor;
    db::DataSource DS_HistoricoCancelamento;
    db::DataSource DS_HistoricoAprovacao;
    QWidget* TabSheet7 = nullptr;                    // "Histórico Cancelamento PagFor"
    QWidget* tbHistoricoCancelamentoBaixa = nullptr; // "Hist. Cancelamento Baixa"
    QWidget* tbsHistoricoAprovacao = nullptr;        // "Histórico Aprovação"
    // The conversion the title belongs to: the titles converted and made.
    db::Query Q_ConversaoOrigem;
    db::Query Q_ConversaoDestino;
    db::DataSource DS_ConversaoOrigem;
    db::DataSource DS_ConversaoDestino;
    QWidget* tbs_Conversao = nullptr;
    ui::DataGrid* dbg_Origem = nullptr;
    ui::DataGrid* dbg_Destino = nullptr;
    // The advance titles that paid this title; for an advance, the titles it
    // paid.
    db::Query Q_TitulosAdiantamento;
    db::DataSource DS_TitulosAdiantamento;
    QWidget* tabTitulosAdiantamento = nullptr;
    db::Query Q_TipoBaixa;
    db::DataSource DS_TipoBaixa;
    db::DataSource DS_Total;
    // The sales order of a title settled against receivables.
    QWidget* pnlOrdemVenda = nullptr;
    ui::DataEdit* edtOrdemExp = nullptr;
    QToolButton* btnOrdemVenda = nullptr;
    QToolButton* btnFavorecido = nullptr;
    void edtOrdemExpExit(QObject* Sender);
    void btnFavorecidoClick();
    void VerificaTitulosCompensados();
    // The cost page's apportionment table, shown with the unified chart.
    QWidget* Panel12 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLabel* lblTabelaRateio = nullptr;
    QToolButton* SpeedButton4 = nullptr;
    QToolButton* SpeedButton5 = nullptr;
    void SpeedButton4Click();
    void SpeedButton5Click();
    void Edit2Exit();

private:
    void CriaControles();
    void CriaPaginas();
    // The pages of the cost rows, occurrences, attachments and invoices.
    void CriaPaginasTitulo();
    void CriaDocumento(QWidget* Pagina);
    void CriaHistoricoPagamento(QWidget* Pagina);
    void LigaSaidas();
    void HabilitaCabecalho(bool Habilita, std::initializer_list<QWidget*> Controles);
    void ExibeInclusao();
    void ExibeAprovacao();
    void ExibeOrigens();
    void ExibeTravado();
    void CoresCabecalho();
    void ReabreConsultas();
    // The close-time minimum due period; false (after its message) when the
    // title's dates are too close.
    bool PrazoMinimoAtendido();
    void ReativaCabecalho();
    void DesvinculaNotas();
    void AjustaCaptionsMoeda();
    void CriaConsultasCusto();
    void CriaPaginaCusto();
    void ReabreTotalCusto();
    double ADistribuir() const;
    bool ValorAlterado() const;
    // The title comes from an invoice entered since cost accounting of
    // invoices began, and has no distribution yet or a changed value.
    bool CustoAGerar();
    void ExecutaGeraCusto();
    bool m_custoAposGravar = false;
    bool m_custoGerado = false;
    // A title of an invoice entered since cost accounting of invoices began
    // takes its destinations from the invoice.
    bool CustoVemDaNota();
    // Stores the title and leaves it in edit.
    void GravaEEdita();
    void CriaPaginaOcorrencias();
    void CriaPaginaAnexos();
    void CriaPaginaNotaEntrada();
    void CriaBotoesNotaEntrada(QWidget* Barra);
    void LigaPesquisas();
    void ReabreAnexos();
    void RemoveCopiasAnexos();
    // Pages of other units: their queries and buttons.
    void ReabreConsultasPaginas();
    void HabilitaOcorrencias(bool Habilita);
    void HabilitaAnexos(bool Habilita);
    void CriaConsultas();
    void PreencheOrigens();
    void CriaTabelaRateio();
    void CriaOrdemVenda();
    void CriaConsultasHistorico();
    void CriaPaginasHistorico();
    void CriaPaginaConversao();
    void CriaResumo(QWidget* Pagina, QBoxLayout* Coluna);
    // Reversals in red, and the grid's menu.
    void LigaGradeBaixa();
    void ReabreResumo();
    void ReabreHistoricos();
    void ExibeConversao();
    void ExibeTitulosAdiantamento();
    // The incoming invoice's editor adding this title: its due dates and
    // company come from the invoice.
    void ExibeAcordoNota();
    void ExibeMetodoC();
    void ExibePlanoContas();

    void CriaConsultasValores();
    void CriaConsultaBaixa();
    bool Editando() const;
    db::Field& Campo(const char* Nome) const;

    TF_Titulo_Pagar& m_lista;
    int oldOrigem = -1;
    bool m_cliqueOrigemLigado = false;
    QString sql_baixa;
    QStringList m_origens;        // the letters of RG_Origem's items, in order
    TCopiasAnexos m_copiasAnexos; // temporary copies of opened attachments
};

extern TF_Titulo_Pagar_Detalhe* F_Titulo_Pagar_Detalhe;

class TF_Titulo_Pagar_Detalhe_Custo;
class TF_Titulo_Pagar_Detalhe_Ocorrencia;
class TF_Titulo_Pagar_Detalhe_Anexos;
extern TF_Titulo_Pagar_Detalhe_Custo* F_Titulo_Pagar_Detalhe_Custo;
extern TF_Titulo_Pagar_Detalhe_Ocorrencia* F_Titulo_Pagar_Detalhe_Ocorrencia;
extern TF_Titulo_Pagar_Detalhe_Anexos* F_Titulo_Pagar_Detalhe_Anexos;
