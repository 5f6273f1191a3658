#pragma once

#include "module/framework/C_DetailGrid2.h"
#include "module/invoice_entry/U_Nota_Entrada_Dados.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"

#include <QStringView>

class QAction;
class QGridLayout;
class QToolButton;

namespace ui {
class PageControl;
}

// The editor's sections: each builds its own controls in the editor's
// containers and is parented to the editor (nullptr until it exists).
class TNota_Entrada_Categoria;
class TNota_Entrada_Totais;
class TNota_Entrada_Partes;
class TNota_Entrada_Referencias;
class TNota_Entrada_Transporte;
class TNota_Entrada_Fechamento;
class TNota_Entrada_Divergencia;
class TNota_Entrada_Workflow;
class TNota_Entrada_BO;
class TNota_Entrada_Itens;
class TNota_Entrada_Titulos;
class TNota_Entrada_Impostos;
class TNota_Entrada_Ordem_Compra;
class TNota_Entrada_Frete;
class TNota_Entrada_Equipamento;
class TNota_Entrada_Invoice;
class TNota_Entrada_Vinculos;
class TNota_Entrada_Anexos;
class TNota_Entrada_Documentos;
class TNota_Entrada_Custo;
class TNota_Entrada_Compensacao;
class TNota_Entrada_Protocolo;

// The incoming-invoice editor: the one screen on which an invoice is typed,
// validated and stored. The workspace creates one and edits its current row
// of Q_Nota_Entrada through NovoRegistro / AlteraRegistro. The editor owns
// the layout, the show, the save sequence and its commit hook, the close and
// the screen states; the header fields and the tabs' contents are built by
// its sections.
//
// Four working fields share their names with the operations of
// TEditorNotaEntrada; they are kept with an F prefix (FErroChaveAcessoSefaz,
// Fcontrato_despesa, FvNFE_Produtor_Rural, Fvalida_ordem_compra_animais)
// and the operations read them.
class TF_Nota_Entrada_Detalhe_Novo : public TF_DetailGrid2, public TEditorNotaEntrada {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Novo(QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_Novo() override;

    // The workspace's invoice data: its Q_Nota_Entrada is the editor's
    // MainTable and its rules ask the editor through TEditorNotaEntrada.
    void SetDados(TNota_Entrada_Dados& dados);
    TNota_Entrada_Dados* Dados() const { return m_dados; }

    // A control or component of the editor by object name; nullptr when
    // absent or of another kind.
    template <class T> T* Controle(QStringView nome) const
    {
        return qobject_cast<T*>(FindComponent(nome.toString()));
    }

    // Handlers.
    void FormShow(QObject* Sender) override;
    void FormClose(QObject* Sender, ui::CloseAction& Action) override;
    void B_GravaClick(QObject* Sender) override;
    void B_NovoClick(QObject* Sender) override;
    void PageControl1Change(QObject* Sender);
    // Every store of the invoice runs as a save of its own (see Gravacao).
    void Grava() override;

    // A save or closing in progress. The memo of the reclassification posted
    // (OperacaoPostadaNaGravacao) belongs to the outermost one: it starts
    // empty and is emptied when that one ends, whichever way it ends.
    class Gravacao {
    public:
        explicit Gravacao(TF_Nota_Entrada_Detalhe_Novo& Editor);
        ~Gravacao();
        Gravacao(const Gravacao&) = delete;
        Gravacao& operator=(const Gravacao&) = delete;

    private:
        TF_Nota_Entrada_Detalhe_Novo& m_editor;
    };

    // Operations offered to the sections.
    bool PossuiItemEntradaComposto(double sequencial);
    void EscolheFornecedorPorCNPJ(const QString& cnpj, rtl::Variant& codigo, rtl::Variant& uf,
                                  rtl::Variant& razao_social);
    // The commit hook: runs inside the save transaction (tipo: a delete).
    void EnviaWebhookReclassificacao(bool tipo);
    // Items whose cost rows do not match their cost value abort the caller.
    void verificaDivergenciaRateioItem();

    // Screen states.
    void ativaDesativaTela(bool status);
    void habilitaDesabilitaCampos();
    void exibePageControlInferior();
    // A page is shown only once a section has built its controls on it: a
    // page still blank stays hidden whatever the category asks.
    void MostraPagina(ui::PageControl* controle, const QString& nome, bool visivel);
    static bool PaginaConstruida(const QWidget* pagina);
    static bool TemControles(const QWidget* pagina);
    void OcultaPaginasVazias();
    void HabilitaEdicaoNota(bool editavel);
    // The header's floor (taller with the contract group), never below what
    // its rows need.
    void AjustaAlturaCabecalho();

    // TEditorNotaEntrada.
    bool Visivel() const override;
    QString ErroChaveAcessoSefaz() const override { return FErroChaveAcessoSefaz; }
    int vNFE_Produtor_Rural() const override { return FvNFE_Produtor_Rural; }
    int contrato_despesa() const override { return Fcontrato_despesa; }
    bool valida_ordem_compra_animais() const override { return Fvalida_ordem_compra_animais; }
    bool NotaFechada() const override;
    bool ChaveAcessoHabilitada() const override;
    void HabilitaFornecedorOuCliente(int Devolucao) override;
    void Foca(const QString& Controle) override;
    void TravaCategoria() override;
    void TravaEmpresa() override;
    int PlanoContasUnificado() const override { return plano_contas_unificado; }
    void verifica_conta_contabil(double codigo_empenho) override;

    // Working fields.
    int tamanho_form = 0;
    double codigo_fornecedor_pesquisa_lupa = 0;
    int v_credito_icms_ativo_permanente = 0;
    bool nao_gravou_detalhe = false;
    int v_larguracoluna = 193;
    int utiliza_registroc100 = 0;
    int vObrigatorioTituloPagar = 0;
    int vRealizaApontamentoRetornoNotaRemessa = 0;
    int obriga_ordem_compra = 1;
    int Fcontrato_despesa = 0;
    int solicita_boletim_ocorrencia = 0;
    int exige_ordem_abastecimento = 0;
    bool valida_comissao = false;
    bool valida_comissao_compra = false;
    bool valida_fechamento_frete_compra = false;
    bool Fvalida_ordem_compra_animais = false;
    int utiliza_workflow = 0;
    int plano_contas_unificado = 0;
    unsigned char GERAR_ITEM_ENTRADA = 0;
    int quebraPeso = 0;
    int utilizaQuantidadeCaixa = 0;
    int FvNFE_Produtor_Rural = 0;
    int vNF_Frete = 0;
    int auxT = 0;
    double v_codigo_cliente_old = 0;
    double v_codigo_fornecedor_old = 0;
    double v_sequencial_categoria_entrada_old = 0;
    QString v_codigo_modelo_documento_old;
    QString vCGCFornecedorold;
    double numero_antigo = 0;
    QString Usuario;
    QString Tipo_Operacao;
    QString EnviaWebHooks;
    // The operation posted during the current save: the divergence check's
    // store posts a pending close and then marks it due again, and one save
    // must tell the peer once.
    QString OperacaoPostadaNaGravacao;
    QString FErroChaveAcessoSefaz;
    QString v_ChaveAcessoNfe;
    int SincronizaTecnoSpeed = 0;
    bool V_Carrega_CPF_CNPJ = false;
    bool vSelecao = false;
    bool encontrouDivergencia = false;
    rtl::Variant valor_total_invoice;
    QString V_Ressarcimento_Automatico;
    bool v_atualiza_boletim = false;
    bool v_nf_importacao_cat108 = false;
    double NFE_transferenciaICMS = 0;
    double NFeEstorno = 0;
    double FsolicitarBoletimOcorrencia = 0;
    int Estoque = 0;
    int vInformarQtdeAuxMovEstoque = 0;
    double new_total_produtos = 0;
    double old_total_produtos = 0;
    double new_descontos = 0;
    double old_descontos = 0;
    double new_despesas_acessorias = 0;
    double old_despesas_acessorias = 0;
    // Workspace state the editor reads (payable-approval mode).
    bool v_AprovacaoTituloPagar = false;

    // Tool bar and pop-up menu.
    QToolButton* b_conferir_nota = nullptr;
    QToolButton* btnProtocolo = nullptr;
    QAction* FecharNota1 = nullptr;
    QAction* BaixarDivergencias1 = nullptr;
    QAction* ReabrirDivergencias1 = nullptr;
    QAction* Protocolo1 = nullptr;

    // Header panel and its sub-panels (each a QWidget with a QGridLayout).
    QWidget* Panel1 = nullptr;
    QWidget* pnlDocumento = nullptr;
    QWidget* pnlParceiros = nullptr;
    QWidget* pnlValores = nullptr;
    QWidget* pnlReferencias = nullptr;

    // Main tab control and its pages.
    ui::PageControl* PageControl1 = nullptr;
    QWidget* TabSheetItens = nullptr;
    QWidget* TabSheetImpostos = nullptr;
    QWidget* TabSheetFrete = nullptr;
    QWidget* TabSheetCusto = nullptr;
    ui::PageControl* pgcTitulos = nullptr;
    QWidget* tbsTituloPagar = nullptr;
    QWidget* tbsTituloReceber = nullptr;
    QWidget* TabSheetEquipamento = nullptr;
    QWidget* TabInvoice = nullptr;
    QWidget* tsDocumentosRelacionados = nullptr;
    QWidget* tabAnexos = nullptr;
    QWidget* TabSheetConferencia = nullptr;
    ui::PageControl* pgcConferencia = nullptr;
    QWidget* tbsDivergenciaNota = nullptr;
    QWidget* tbsDivergenciaCompra = nullptr;
    QWidget* tbsDivergenciaResolvida = nullptr;

    // Lower tab area.
    QWidget* pnlPageControl2 = nullptr;
    ui::PageControl* PageControl2 = nullptr;
    QWidget* tbsTransporte = nullptr;
    QWidget* tbsContabil = nullptr;
    QWidget* tbsEnergia = nullptr;

    // Sections.
    TNota_Entrada_Categoria* Categoria = nullptr;
    TNota_Entrada_Totais* Totais = nullptr;
    TNota_Entrada_Partes* Partes = nullptr;
    TNota_Entrada_Referencias* Referencias = nullptr;
    TNota_Entrada_Transporte* Transporte = nullptr;
    TNota_Entrada_Fechamento* Fechamento = nullptr;
    TNota_Entrada_Divergencia* Divergencia = nullptr;
    TNota_Entrada_Workflow* Workflow = nullptr;
    TNota_Entrada_BO* BO = nullptr;
    TNota_Entrada_Itens* Itens = nullptr;
    TNota_Entrada_Titulos* Titulos = nullptr;
    TNota_Entrada_Impostos* Impostos = nullptr;
    TNota_Entrada_Ordem_Compra* OrdemCompra = nullptr;
    TNota_Entrada_Frete* Frete = nullptr;
    TNota_Entrada_Equipamento* Equipamento = nullptr;
    TNota_Entrada_Invoice* Invoice = nullptr;
    TNota_Entrada_Vinculos* Vinculos = nullptr;
    TNota_Entrada_Anexos* Anexos = nullptr;
    int OrdensCompraAnimais() const override; // rows of the cattle-order section's list
    TNota_Entrada_Documentos* DocumentosRelacionados = nullptr;
    TNota_Entrada_Custo* Custo = nullptr;
    TNota_Entrada_Compensacao* Compensacao = nullptr;
    TNota_Entrada_Protocolo* Protocolo = nullptr;

    // Queries of the invoice's rows (SEQUENCIAL_NOTA_ENTRADA as parameter).
    db::Query Q_Categoria;    // category flags
    db::Query Q_Parametros;   // company parameters (Codigo_empresa)
    db::Query Q_Item_Entrada; // items
    db::Query Q_Ordem_Compra_Entregue;
    db::Query Q_Titulo_Pagar;

private:
    void CriaBotoes();
    void CriaCabecalho();
    void CriaPaginas();
    void CriaConsultas();
    void OrdenaTabulacaoCabecalho();
    void FormDestroy();

    // Show steps.
    void LeFlagsCategoria();
    void ReabreConsultasNota();
    // The one editor shows invoice after invoice: what the last one set on
    // the screen (the locks of an imported invoice, the nature of its
    // taxes) goes before the next one is arranged.
    void EsqueceNotaAnterior();
    void AplicaConfiguracoes();
    void AplicaOrigem();
    void AplicaCategoriaEFoco();
    void AplicaBotoesDivergencia();
    void AplicaComissao();
    void AplicaCompensacao();

    // Save steps.
    bool SolicitanteFaltando() const;
    void RegistraAlteracaoNumero();
    void ExecutaFechamento();

    // Tab loading.
    bool GravaAntesDeGerar();
    void ExecutaBlocoNota(const QString& rotina);
    void FechaConsultas();

    db::Database& Banco() const;
    db::Field& Campo(const char* nome) const;
    QString Situacao() const;
    void Reabre(db::Query& query, const QString& parametro, const rtl::Variant& valor);

    TNota_Entrada_Dados* m_dados = nullptr;
    int m_gravacoes = 0; // saves and closings under way, nested
};

extern TF_Nota_Entrada_Detalhe_Novo* F_Nota_Entrada_Detalhe_Novo;
