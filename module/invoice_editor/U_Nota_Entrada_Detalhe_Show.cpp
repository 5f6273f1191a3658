// FormShow of the invoice editor: the working fields, the invoice's queries
// and the arrangement of the screen for the invoice being shown.
#include "module/invoice_editor/U_Nota_Entrada_Categoria.h"
#include "module/invoice_editor/U_Nota_Entrada_Custo.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Divergencia.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Partes.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_editor/U_Nota_Entrada_Transporte.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Anexos.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Frete.h"
#include "module/invoice_editor/U_Nota_Entrada_Invoice.h"
#include "module/invoice_editor/U_Nota_Entrada_Vinculos.h"
#include "module/invoice_editor/U_Nota_Entrada_Workflow.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {

// A setting counts as on only when its value reads as exactly 1; an empty value, text that is no
// number, or 2 all count as off.
bool configuracaoLigada(const char* coluna)
{
    return BuscaConfiguracao(QString::fromUtf8(coluna)).toInt() == 1;
}

} // namespace

// The order matters. Leftovers of the last invoice are cleared first, then the base FormShow runs,
// then the queries reopen, and only after that do the steps that read them arrange the screen. The
// last block runs after the general enabling, so that the lock for situation O has the final word.
// The same form can be shown for one invoice after another, so each step has to set both outcomes
// and not only the restrictive one.
void TF_Nota_Entrada_Detalhe_Novo::FormShow(QObject* Sender)
{
    const rtl::Variant sequencial = Campo("SEQUENCIAL_NOTA_ENTRADA").Value();
    const QString situacao = Situacao();
    const bool inserindo = MainTable->State() == db::DataSetState::Insert;

    // Stays false while the queries reopen and the sections fill, and turns true only near the end
    // of this method. An exception on the way leaves it false.
    V_Carrega_CPF_CNPJ = false;
    setWindowState(windowState() | Qt::WindowMaximized);
    EsqueceNotaAnterior();

    v_credito_icms_ativo_permanente = 0;
    nao_gravou_detalhe = false;
    v_larguracoluna = 193;
    OnCommit = [this](bool tipo) { EnviaWebhookReclassificacao(tipo); };
    // These three start at 0 and receive the category's values only when LeFlagsCategoria runs
    // further down, so the steps in between must not rely on them.
    utiliza_registroc100 = 0;
    vObrigatorioTituloPagar = 0;
    vRealizaApontamentoRetornoNotaRemessa = 0;
    FirstTabField = Controle<QWidget>(u"DBEdit1");
    // Keeps the supplier code as text; v_codigo_fornecedor_old below keeps the same field as a
    // number.
    vCGCFornecedorold = Campo("CODIGO_FORNECEDOR").AsString();
    // At least its old height, never less than its tabs need.
    pnlPageControl2->setMinimumHeight(std::max(95, pnlPageControl2->minimumSizeHint().height()));

    TF_DetailGrid2::FormShow(Sender);

    quebraPeso = 0;
    utilizaQuantidadeCaixa = 0;
    FvNFE_Produtor_Rural = 0;
    vNF_Frete = 0;
    // 0 for an invoice being inserted, 1 for one that already exists.
    auxT = inserindo ? 0 : 1;
    v_codigo_cliente_old = Campo("CODIGO_CLIENTE").AsFloat();
    v_codigo_fornecedor_old = Campo("CODIGO_FORNECEDOR").AsFloat();
    if (Transporte)
        Transporte->DBLookupComboBox1->setListFieldIndex(0);

    GERAR_ITEM_ENTRADA =
        static_cast<unsigned char>(BuscaConfiguracao(QStringLiteral("GERAR_ITEM_ENTRADA")).toInt());

    // Has to precede the sections' set-up below, and AplicaCompensacao at the end, which reads the
    // company parameters opened here.
    ReabreConsultasNota();
    Categoria->ConfiguraNotaEnergia();
    Totais->LigaDados();

    // Related documents: editable unless closed or cancelled.
    HabilitaControles(tsDocumentosRelacionados, situacao != u"F" && situacao != u"C");

    if (auto* label32 = Controle<QLabel>(u"Label32"))
        label32->clear();

    // The items page is only the starting choice; the divergence check further down can replace it
    // with the conference page.
    PageControl1->setActivePage(TabSheetItens);
    pgcConferencia->setCurrentIndex(0);

    AplicaConfiguracoes();
    AplicaOrigem();
    Categoria->DBEdit28Exit();
    AplicaCategoriaEFoco();
    AplicaBotoesDivergencia();

    // The number is remembered only in the Edit state; an invoice being inserted has no earlier
    // number to keep.
    if (MainTable->State() == db::DataSetState::Edit)
        numero_antigo = Campo("NOTA_ENTRADA").AsFloat();

    plano_contas_unificado = BuscaConfiguracao(QStringLiteral("plano_contas_unificado")).toInt();

    // Must run before the requester panel and AplicaComissao are arranged, since both decide by
    // the flags it reads.
    LeFlagsCategoria();
    BO->MostraNota();

    utiliza_workflow = ValorSQL(Banco(), QStringLiteral("SELECT NVL(ATIVO, 0) FROM KORDA_GER.GRUPO_WORKFLOW "
                                                        "WHERE ID_TABELA_BASE = 1"))
                           .toInt();
    // All three conditions must hold. With the workflow active (1) but obriga_ordem_compra at 1
    // the panel stays hidden, which is also the result when the invoice has no category row,
    // because that flag then defaults to 1.
    if (auto* solicitante = Controle<QWidget>(u"panel_Solicitante"))
        ui::setShown(solicitante,
                     utiliza_workflow == 1 && obriga_ordem_compra == 0 && Fcontrato_despesa == 0);

    if (PageControl2->isTabVisible(QStringLiteral("tbsTransporte"))) {
        if (Transporte)
            Transporte->ExibePlacaVeiculo(Campo("UTILIZA_PLACA").AsInteger() == 1);
    }

    AplicaComissao();

    Fvalida_ordem_compra_animais = true;

    // Old and new start out equal, so the difference between them is zero until one of the amounts
    // is changed.
    new_despesas_acessorias = old_despesas_acessorias = Campo("DESPESAS_ACESSORIAS").AsFloat();
    new_total_produtos = old_total_produtos = Campo("TOTAL_PRODUTOS").AsFloat();
    new_descontos = old_descontos = Campo("DESCONTOS").AsFloat();
    if (Itens && Itens->ItemForm())
        Itens->ItemForm()->configurarCampoDesconto(0, 0, QStringLiteral("N"));

    // For entity type E the number is shown and typed without the field's format or mask.
    if (Campo("TIPO_ENTIDADE").AsString() == u"E") {
        Campo("NOTA_ENTRADA").DisplayFormat.clear();
        Campo("NOTA_ENTRADA").EditMask.clear();
    }

    Custo->Mostra();
    Vinculos->Vincula();

    if (Partes)
        Partes->AtualizaCamposFornecedorCliente();
    Workflow->verificaWorkflow();
    habilitaDesabilitaCampos();

    // Situations F, C, R and O make the screen inactive; an invoice in situation V, for instance,
    // stays active.
    ativaDesativaTela(situacao != u"F" && situacao != u"C" && situacao != u"R" && situacao != u"O");
    exibePageControlInferior();
    Categoria->ReabreEspecieSerie();

    BO->HabilitaRegraFinanceira();

    v_codigo_modelo_documento_old = Campo("CODIGO_MODELO_DOCUMENTO").AsString();
    v_sequencial_categoria_entrada_old = Campo("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat();
    FErroChaveAcessoSefaz = QStringLiteral("N");
    v_ChaveAcessoNfe.clear();
    SincronizaTecnoSpeed = 0;
    Categoria->ReiniciaConsultaChave();

    Categoria->ExibeConsultaChaveSefaz();
    if (Partes)
        Partes->Vincula();
    if (Referencias)
        Referencias->Vincula();
    if (Transporte)
        Transporte->Vincula();
    Frete->Vincula();
    Invoice->Vincula();
    Anexos->Vincula();

    // The change handler is called directly, so the conference page gets its preparation without
    // depending on the page switch to trigger it.
    if (encontrouDivergencia) {
        PageControl1->setActivePage(TabSheetConferencia);
        PageControl1Change(PageControl1);
    }

    V_Carrega_CPF_CNPJ = true;

    if (Campo("SITUACAO_NOTA").AsString() == u"O") {
        // Locked after the read-only arrangement, so that the lock decides
        // (the button that sends to or recalls from analysis stays usable).
        ativaDesativaTela(false);
        HabilitaEdicaoNota(false);
        b_conferir_nota->setText(QStringLiteral("&Fechar Nota"));
        FecharNota1->setText(QStringLiteral("Fechar Nota"));
    } else {
        // Every situation other than O arrives here, including F, C and R, for which the screen
        // was already made inactive above.
        HabilitaEdicaoNota(true);
    }

    // Comes after the general enabling, as the visibility of the receivable page depends on the
    // parameters and the return flag, not on the situation.
    AplicaCompensacao();
    if (Titulos)
        Titulos->MostraNota();
    if (DocumentosRelacionados)
        DocumentosRelacionados->Mostra();
}

// Undoes the locks that an imported invoice may have left on the sections, so that the next one
// starts unlocked. Totais and Categoria are used without a check and must exist before the form is
// shown; the other sections may be absent.
void TF_Nota_Entrada_Detalhe_Novo::EsqueceNotaAnterior()
{
    if (auto* painel = Controle<QWidget>(u"Panel25"))
        painel->setEnabled(true);
    Totais->TravaNotaImportada(false);
    Categoria->TravaNotaImportada(false);
    if (Partes)
        Partes->TravaNotaImportada(false);
    if (Referencias)
        Referencias->TravaNotaImportada(false);
    if (Transporte)
        Transporte->TravaNotaImportada(false);
    if (Divergencia)
        Divergencia->TravaNotaImportada(false);
    if (Impostos)
        Impostos->LimpaNatureza();
}

// Gives each query the key of the current invoice, except the parameters, which go by its company.
void TF_Nota_Entrada_Detalhe_Novo::ReabreConsultasNota()
{
    const rtl::Variant sequencial = Campo("SEQUENCIAL_NOTA_ENTRADA").Value();
    const QString seq = QStringLiteral("SEQUENCIAL_NOTA_ENTRADA");
    Reabre(Q_Parametros, QStringLiteral("Codigo_empresa"), Campo("CODIGO_EMPRESA").Value());
    Reabre(Q_Ordem_Compra_Entregue, seq, sequencial);
    Reabre(Q_Titulo_Pagar, seq, sequencial);
    // Marks the reopening of the items for code that reacts to scrolling. The flag is cleared on
    // failure too, before the exception goes on; otherwise it would stay on for every later
    // scroll.
    vSelecao = true;
    try {
        Reabre(Q_Item_Entrada, seq, sequencial);
    } catch (...) {
        vSelecao = false;
        throw;
    }
    vSelecao = false;
    // The reopening scrolled while the selection was on: the item form's
    // supplier code is the new invoice's, not the last one shown.
    if (Itens)
        Itens->Q_Item_EntradaAfterScroll(Q_Item_Entrada);
}

void TF_Nota_Entrada_Detalhe_Novo::AplicaConfiguracoes()
{
    const bool complemento = configuracaoLigada("VISUALIZA_NUMERO_COMPLEMENTO");
    const bool documento = configuracaoLigada("Documento_Nota_Entrada");
    (void)complemento;
    (void)documento;
    Categoria->ArranjaDocumentoComplemento(complemento, documento);
    MostraPagina(PageControl2, QStringLiteral("tbsContabil"),
                 configuracaoLigada("Utiliza_Objeto_Custo_Entrada"));
}

// Origin R disables the purchase-order group and any other origin enables it again, so a received
// invoice leaves no lock behind for the next one.
void TF_Nota_Entrada_Detalhe_Novo::AplicaOrigem()
{
    const bool recebida = Campo("ORIGEM").AsString() == u"R";
    // Purchase-order group (the purchase orders' section builds it).
    if (auto* ordens = Controle<QWidget>(u"GroupBox1"))
        ordens->setEnabled(!recebida);
}

void TF_Nota_Entrada_Detalhe_Novo::AplicaCategoriaEFoco()
{
    const bool inserindo = MainTable->State() == db::DataSetState::Insert;
    (void)inserindo;
    // True only in the Insert state, so an existing invoice gets the disabled form of this choice.
    Categoria->HabilitaCategoriaIndice(inserindo);
}

// The buttons and their menu items follow the situation alone: V allows settling divergences, F
// allows the protocol, and C, R and O lock the close button. In situation F, for example, the
// protocol and close buttons are enabled while settling is not.
void TF_Nota_Entrada_Detalhe_Novo::AplicaBotoesDivergencia()
{
    const QString situacao = Situacao();
    if (auto* baixar = Controle<QWidget>(u"b_baixar"))
        baixar->setEnabled(situacao == u"V");
    if (auto* reabrir = Controle<QWidget>(u"b_reabrir"))
        reabrir->setEnabled(false);
    BaixarDivergencias1->setEnabled(situacao == u"V");
    ReabrirDivergencias1->setEnabled(false);
    // An invoice awaiting analysis keeps its close button locked as well.
    b_conferir_nota->setEnabled(situacao != u"C" && situacao != u"R" && situacao != u"O");
    btnProtocolo->setEnabled(situacao == u"F");
    Protocolo1->setEnabled(situacao == u"F");
}

// Reads the category row once, copies its flags to the form's fields and closes the query. Call it
// again if the category changes, as the fields do not follow it by themselves.
void TF_Nota_Entrada_Detalhe_Novo::LeFlagsCategoria()
{
    Reabre(Q_Categoria, QStringLiteral("SEQUENCIAL_CATEGORIA_ENTRADA"),
           Campo("SEQUENCIAL_CATEGORIA_ENTRADA").Value());
    const bool linha = !Q_Categoria.IsEmpty();
    // The default stands in both when the category has no row and when the column is null, so
    // callers never see a null.
    const auto valor = [&](const char* coluna, int nulo) {
        if (!linha)
            return nulo;
        const db::Field& f = Q_Categoria.FieldByName(QString::fromUtf8(coluna));
        return f.IsNull() ? nulo : int(f.AsInteger());
    };
    // The only flag whose default is 1: with no category, or a null column, a purchase order is
    // required. The others default to 0.
    obriga_ordem_compra = valor("OBRIGATORIO_ORDEM_COMPRA", 1);
    Fcontrato_despesa = valor("CONTRATO_DESPESA", 0);
    valida_comissao = valor("VALIDA_COMISSAO", 0) == 1;
    valida_comissao_compra = valor("VALIDA_COMISSAO_COMPRA", 0) == 1;
    valida_fechamento_frete_compra = valor("VALIDA_FECHAMENTO_FRETE_COMPRA", 0) == 1;
    solicita_boletim_ocorrencia = valor("SOLICITAR_BOLETIM_OCORRENCIA", 0);
    exige_ordem_abastecimento = valor("EXIGE_ORDEM_ABASTECIMENTO", 0);
    utiliza_registroc100 = valor("EFD_REGISTROC100", 0);
    vObrigatorioTituloPagar = valor("OBRIGATORIO_TITULO_PAGAR", 0);
    vRealizaApontamentoRetornoNotaRemessa = valor("REALIZAR_APONTAMENTO_RET_REM", 0);
    Q_Categoria.Close();
}

// At most one of the two panels is shown, the sale commission taking precedence. With
// valida_comissao and valida_comissao_compra both true, only the sale panel appears; with purchase
// commission and purchase freight both true, the title is the commission's. Either panel may be
// missing, in which case it is skipped.
void TF_Nota_Entrada_Detalhe_Novo::AplicaComissao()
{
    auto* venda = Controle<QWidget>(u"PnlContaCorrente");
    auto* compra = Controle<QWidget>(u"Pnl_FechamentoComissaEntidade");
    const auto mostra = [](QWidget* w, bool shown) {
        if (w)
            ui::setShown(w, shown);
    };
    if (valida_comissao) {
        mostra(venda, true);
        if (auto* grupo = qobject_cast<QGroupBox*>(venda))
            grupo->setTitle(QStringLiteral("Fechamento Comissão Venda"));
        mostra(compra, false);
    } else if (valida_comissao_compra || valida_fechamento_frete_compra) {
        mostra(venda, false);
        mostra(compra, true);
        const QString texto = valida_comissao_compra ? QStringLiteral("Fechamento Comissão Compra")
                                                     : QStringLiteral("Fechamento Frete Compra");
        (void)texto;
        if (Referencias)
            Referencias->TituloFechamentoCompra(texto);
    } else {
        mostra(venda, false);
        mostra(compra, false);
    }
}

// The receivable page needs the company's compensation setting at 1 and an invoice that is not a
// return: setting 1 with DEVOLUCAO 1 hides it. A closed or empty parameter query counts as the
// setting being off, and the test order keeps the field from being read then.
void TF_Nota_Entrada_Detalhe_Novo::AplicaCompensacao()
{
    const bool compensacao =
        Q_Parametros.Active() && !Q_Parametros.IsEmpty() &&
        Q_Parametros.FieldByName(QStringLiteral("UTILIZA_COMPENSACAO_FINANCEIRA")).AsInteger() == 1;
    const bool receber = compensacao && Campo("DEVOLUCAO").AsInteger() == 0;
    MostraPagina(pgcTitulos, QStringLiteral("tbsTituloReceber"), receber);
}
