/*
 * Builds the XML mapping screen in code and keeps it in step with its engine, Motor, which holds
 * the document's data and the rules. The constructor creates the fields and grids and ties the
 * grids to the engine's tables through data sources. The opener binds the document with ExecutaWS
 * before the form is shown, and FormShow then loads it. From there the handlers follow one path:
 * copy what was typed into Motor or pick the current row, run an engine step, then call
 * AtualizaTela to bring labels, visibility and editable columns back from the engine's state. The
 * destructor parts the grids from the data sources before the engine goes.
 */
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/db/DataSource.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

// The constructor does not assign this pointer; the destructor clears it when it refers to the
// form being destroyed.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo* F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;

namespace {

// The item grid's columns: field, caption, the lookup its button runs, and
// how its cell is drawn; the bands start at the fields named below.
enum class Celula { Texto, Marca, Lista };
// The field name ties the parts together: it names the grid column, marks where a band starts and
// tells cxGrid1ButtonClick which lookup to run.
struct ColunaDePara {
    const char* campo;
    const char16_t* titulo;
    int botao; // -1 none; lookup kinds 0-4, 5 (warehouse), 7 (unit), 10 (remittance note)
    Celula celula = Celula::Texto;
};
// The order here is the order on screen, and the bands depend on it: a new field belongs to the
// band whose first field comes before it. A row with a lookup kind produces two grid columns, the
// field and its button.
constexpr ColunaDePara kColunasDePara[] = {
    {"ProdutoDe", u"Código", -1},
    {"ProdutoDescricao", u"Descrição", -1},
    {"ProdutoQtde", u"Qtde", -1},
    {"ProdutoUnitario", u"Unitário", -1},
    {"ProdutoValor", u"Valor Bruto", -1},
    {"ProdutoValorLiquido", u"Valor Líquido", -1},
    {"UnidadeMedida", u"Und", -1},
    {"ProdutoPara", u"Código", 0},
    {"DescricaoProdutoPara", u"Descrição", -1},
    {"NotaRemessa", u"Nota Remessa", 10},
    {"UnidadeMaterial", u"Und", 7},
    {"QtdeCxPc", u"Qtde Cx/Pç", -1},
    {"QuantidadeCompra", u"Qtde Compra", -1},
    {"FatorConversao", u"Fator", -1},
    {"UnidadeEstoque", u"Und Estoque", -1},
    {"QuantidadeConvertida", u"Qtde Estoque", -1},
    {"AplicacaoDireta", u"Aplicação Direta", -1, Celula::Marca},
    {"CodigoAlmoxarifado", u"Almox", 5},
    {"AgruparMaterial", u"Agrupar Qtde*", -1, Celula::Marca},
    {"CfopDe", u"DE", -1},
    {"CfopPara", u"PARA", 1},
    {"IcmsDe", u"DE", -1},
    {"IcmsPara", u"PARA", 2},
    {"AliquotaIcms", u"Alíq.", -1},
    {"ReducaoIcms", u"% Redução", -1},
    {"FORMATO_ICMS_ST_RETIDO", u"Formato", -1, Celula::Lista},
    {"BASE_CALCULO_ICMS_ST_RETIDO", u"Base Cálculo", -1},
    {"ALIQUOTA_ICMS_ST_RETIDO", u"Alíq.", -1},
    {"VALOR_ICMS_ST_RETIDO", u"Valor", -1},
    {"ALIQUOTA_RED_ICMS_ST_RETIDO", u"Alíq Red.", -1},
    {"IpiDe", u"DE", -1},
    {"IpiPara", u"PARA", 3},
    {"AliquotaIPI", u"Alíq.", -1},
    {"CofinsDe", u"DE", -1},
    {"CofinsPara", u"PARA", 4},
    {"AliquotaPis", u"Alíq.PIS", -1},
    {"AliquotaCofins", u"Alíq.COF", -1},
};
// A band stores just its first field; its width follows from where the next band starts.
struct Banda {
    const char16_t* titulo;
    const char* primeiro;
};
// Keep these in the order of kColunasDePara. A band out of order would get a negative width, since
// the width is the next band's start minus its own.
constexpr Banda kBandas[] = {
    {u"Itens", "ProdutoDe"},     {u"Material", "ProdutoPara"},           {u"CFOP", "CfopDe"},
    {u"ICMS", "IcmsDe"},         {u"ICMS ST", "FORMATO_ICMS_ST_RETIDO"}, {u"IPI", "IpiDe"},
    {u"PIS/COFINS", "CofinsDe"},
};

// The text may be left out for the labels that AtualizaTela fills from the engine.
QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto = {})
{
    auto* r = ui::create<QLabel>(pai, nome);
    r->setText(texto);
    return r;
}

} // namespace

// The data sources are declared after Motor and Q_FormatoST in the class, so they are built once
// the tables they point to exist and are destroyed before them. Moving those declarations would
// break this.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(QWidget* AOwner)
    : TF_DetailGrid5(AOwner)
    , DS_Itens(std::make_unique<db::DataSource>(&Motor.RxMemoryData))
    , DS_DocRelacionados(std::make_unique<db::DataSource>(&Motor.RxMemoryDocRelacionados))
    , DS_FormatoST(std::make_unique<db::DataSource>(&Q_FormatoST))
{
    setObjectName(QStringLiteral("F_Nota_Entrada_DE_PARA_Produtos_V3_Novo"));
    setWindowTitle(QStringLiteral("Importação de XML CTe 3.00 e NFe 4.00"));
    B_Novo->setText(QStringLiteral("&Imprimir Divergencias"));
    MostraBotao(B_Novo, false);
    B_Grava->setText(QStringLiteral("&Importar"));

    auto* caixa = new QVBoxLayout(Panel_Client);
    auto* cabecalho = new QGridLayout;
    cabecalho->addWidget(Rotulo(Panel_Client, QStringLiteral("Label1"), QStringLiteral("Remetente:")), 0, 0);
    L_Remetente = Rotulo(Panel_Client, QStringLiteral("L_Remetente"));
    cabecalho->addWidget(L_Remetente, 0, 1, 1, 3);
    cabecalho->addWidget(Rotulo(Panel_Client, QStringLiteral("Label2"), QStringLiteral("Documento:")), 1, 0);
    L_Documento = Rotulo(Panel_Client, QStringLiteral("L_Documento"));
    cabecalho->addWidget(L_Documento, 1, 1);
    cabecalho->addWidget(Rotulo(Panel_Client, QStringLiteral("Label3"), QStringLiteral("Valor:")), 1, 2);
    L_Valor = Rotulo(Panel_Client, QStringLiteral("L_Valor"));
    cabecalho->addWidget(L_Valor, 1, 3);
    cabecalho->addWidget(Rotulo(Panel_Client, QStringLiteral("Label4"), QStringLiteral("Data Emissão:")), 2,
                         0);
    edt_DataEmissao = ui::create<QLineEdit>(Panel_Client, QStringLiteral("edt_DataEmissao"));
    cabecalho->addWidget(edt_DataEmissao, 2, 1);
    cabecalho->addWidget(Rotulo(Panel_Client, QStringLiteral("Label5"), QStringLiteral("Data Entrada:")), 2,
                         2);
    edt_Data = ui::create<QLineEdit>(Panel_Client, QStringLiteral("edt_Data"));
    edt_Data->setInputMask(QStringLiteral("99/99/9999;_"));
    cabecalho->addWidget(edt_Data, 2, 3);
    cabecalho->addWidget(Rotulo(Panel_Client, QStringLiteral("Label6"), QStringLiteral("Categoria:")), 3, 0);
    edt_CategoriaEntrada = ui::create<QLineEdit>(Panel_Client, QStringLiteral("edt_CategoriaEntrada"));
    cabecalho->addWidget(edt_CategoriaEntrada, 3, 1);
    b_Pesquisa = ui::create<QToolButton>(Panel_Client, QStringLiteral("b_Pesquisa"));
    b_Pesquisa->setText(QStringLiteral("..."));
    cabecalho->addWidget(b_Pesquisa, 3, 2);
    lblCategoria = Rotulo(Panel_Client, QStringLiteral("lblCategoria"));
    cabecalho->addWidget(lblCategoria, 3, 3);
    btnVisualizaRegrasImpostos =
        ui::create<QToolButton>(Panel_Client, QStringLiteral("btnVisualizaRegrasImpostos"));
    btnVisualizaRegrasImpostos->setText(QStringLiteral("Regras"));
    btnVisualizaRegrasImpostos->setToolTip(QStringLiteral("Visualizar Regras de Impostos"));
    cabecalho->addWidget(btnVisualizaRegrasImpostos, 3, 4);
    btnPreview = ui::create<QToolButton>(Panel_Client, QStringLiteral("btnPreview"));
    btnPreview->setText(QStringLiteral("&DANFE"));
    cabecalho->addWidget(btnPreview, 0, 4);
    // The earlier layouts' form inserts its own label at position 2 of this layout, counting on
    // the header at 0, the hint at 1 and the item grid at 2. Anything added in between shifts that
    // label.
    caixa->addLayout(cabecalho);
    lbPreenchimento =
        Rotulo(Panel_Client, QStringLiteral("lbPreenchimento"),
               QStringLiteral("* Preencher a Data de Entrada e Categoria para os ítens serem exibidos"));
    caixa->addWidget(lbPreenchimento);

    cxGrid1 = ui::create<ui::DataGrid>(Panel_Client, QStringLiteral("cxGrid1"));
    for (const ColunaDePara& c : kColunasDePara) {
        ui::GridColumn coluna;
        coluna.FieldName = QString::fromUtf8(c.campo);
        coluna.Caption = QString::fromUtf16(c.titulo);
        if (c.celula == Celula::Marca) {
            // Ticked is 1 and clear is 0; an empty value reads as clear.
            coluna.Kind = ui::ColumnKind::CheckBox;
            coluna.ValueChecked = QStringLiteral("1");
            coluna.ValueUnchecked = QStringLiteral("0");
        }
        const int indice = cxGrid1->addColumn(coluna);
        // The index is taken while the columns are being added because the buttons before it also
        // count, so it differs from the position in kColunasDePara. It stays -1 when no column is
        // a list.
        if (c.celula == Celula::Lista)
            m_colunaFormatoST = indice;
        // The button column repeats the field name of its value column. That lets one visibility
        // change reach both and lets a click find its lookup kind.
        if (c.botao >= 0) {
            ui::GridColumn botao;
            botao.FieldName = QString::fromUtf8(c.campo);
            botao.Caption = QStringLiteral(" "); // the button sits under its field's caption
            botao.Kind = ui::ColumnKind::Button;
            botao.Width = 24;
            cxGrid1->addColumn(botao);
        }
    }
    // Runs after all the columns exist, because starts and widths count the buttons too. "Itens"
    // has 7 fields and no buttons, so it covers 0 to 6; "Material" has 12 fields and 4 buttons, so
    // it starts at 7, is 16 wide and leaves CfopDe at 23. The last band runs to the end of the
    // grid.
    for (std::size_t b = 0; b < std::size(kBandas); ++b) {
        const int primeira = cxGrid1->model()->columnOf(QString::fromUtf8(kBandas[b].primeiro));
        const int seguinte = b + 1 < std::size(kBandas)
                                 ? cxGrid1->model()->columnOf(QString::fromUtf8(kBandas[b + 1].primeiro))
                                 : cxGrid1->ColumnCount();
        cxGrid1->addBand({QString::fromUtf16(kBandas[b].titulo), primeira, seguinte - primeira});
    }
    ConfiguraEdicaoItens();
    if (ui::GridColumn* liquido = cxGrid1->ColumnByFieldName(QStringLiteral("ProdutoValorLiquido"))) {
        liquido->Footer = ui::FooterKind::Sum;
        liquido->FooterFormat = QStringLiteral("###,###,###,##0.00");
    }
    cxGrid1->applyColumns();
    cxGrid1->setFooterVisible(true);
    cxGrid1->setDataSource(DS_Itens.get());
    cxGrid1->OnButtonClick = [this](ui::DataGrid*, int linha, int coluna) {
        cxGrid1ButtonClick(linha, coluna);
    };
    // The items show several rows however little room the window has (the
    // body scrolls below them).
    cxGrid1->setMinimumHeight(cxGrid1->view()->verticalHeader()->defaultSectionSize() * 8 +
                              3 * cxGrid1->view()->horizontalHeader()->sizeHint().height());
    caixa->addWidget(cxGrid1, 1);

    CriaTitulos(caixa);

    grpDocReferenciados = new QGroupBox(QStringLiteral("Documentos Referenciados"), Panel_Client);
    auto* caixaDocs = new QVBoxLayout(grpDocReferenciados);
    GridDocRelacionados =
        ui::create<ui::DataGrid>(grpDocReferenciados, QStringLiteral("GridDocRelacionados"));
    for (const auto& [campo, titulo] :
         {std::pair{"chaveacesso", u"Chave de Acesso"}, std::pair{"Nota", u"Nota"},
          std::pair{"serie", u"Série"}, std::pair{"Mod", u"Mod."}, std::pair{"DataEmissao", u"Emissão"},
          std::pair{"Valor", u"Valor"}, std::pair{"tipo_doc", u"Tipo"}, std::pair{"situacao", u"Situação"}})
        GridDocRelacionados->addColumn(QString::fromUtf8(campo), QString::fromUtf16(titulo));
    GridDocRelacionados->setDataSource(DS_DocRelacionados.get());
    caixaDocs->addWidget(GridDocRelacionados);
    caixa->addWidget(grpDocReferenciados);
    CriaVinculos(caixa);
    CriaDistribuicao(caixa);
    // The body is taller than a laptop's screen: it scrolls inside the window
    // (the subclasses add to it through ui::contentLayout).
    ui::scrollContents(Panel_Client, QStringLiteral("sbxCorpo"));
    // Moving to an item (or storing it) decides again whether its direct
    // application may still be ticked.
    DS_Itens->OnDataChange = [this, distribuicao = DS_Itens->OnDataChange](db::DataSource& ds,
                                                                           db::Field* campo) {
        // Assigning OnDataChange replaces the handler that was there, so the earlier one is
        // captured and still runs first.
        if (distribuicao)
            distribuicao(ds, campo);
        // A change to a single field arrives with that field and is passed over; the editable
        // cells are worked out again when the notice concerns the whole record.
        if (!campo)
            AtualizaColunasItens();
    };

    // The method is virtual, so leaving the edit runs a subclass's override; the earlier layouts'
    // form uses this to close itself after a failed rule lookup.
    ui::events(edt_CategoriaEntrada).OnExit =
        ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit);
    ui::events(edt_Data).OnExit = ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataExit);
    // While the date or the category is typed, the hint tells whether the
    // items can show yet.
    const auto dica = [this] {
        double dia = 0;
        bool numero = false;
        const int categoria = edt_CategoriaEntrada->text().trimmed().toInt(&numero);
        // The hint goes away when the date parses and the category is a whole number other than 0.
        // With a complete date, "12" hides it, while "12a" fails the conversion and "0" counts as
        // no category, so both keep it shown.
        ui::setShown(lbPreenchimento, !rtl::TryStrToDate(edt_Data->text(), dia) || !numero || categoria == 0);
    };
    connect(edt_CategoriaEntrada, &QLineEdit::textChanged, this, dica);
    connect(edt_Data, &QLineEdit::textChanged, this, dica);
    LigaClique(b_Pesquisa, ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_PesquisaClick));
    LigaClique(btnPreview, ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnPreviewClick));
    LigaClique(btnVisualizaRegrasImpostos,
               ui::method(this, &TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnVisualizaRegrasImpostosClick));
    // F3 acts on whatever has the focus. The contract and instalment lookups also require their
    // button to be enabled, so the key cannot start a step that the screen has switched off.
    bindKey(Qt::Key_F3, [this] {
        if (edt_CategoriaEntrada->hasFocus())
            b_PesquisaClick(b_Pesquisa);
        else if (edtContrato->hasFocus() && btnContrato->isEnabled())
            Executa(&TDeParaMotor::btnContratoClick);
        else if (edtParcela->hasFocus() && btnParcela->isEnabled())
            Executa(&TDeParaMotor::btnParcelaClick);
        else if (cxGrid1->isAncestorOf(QApplication::focusWidget()))
            cxGrid1DBBandedTableView1EditKeyDown(Qt::Key_F3);
    });
    // The tax rules window is shared through its global pointer and has no parent, so it outlives
    // this form and the next one reuses it.
    if (!F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto(nullptr);
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo()
{
    // The grids outlive the engine and its data sources (they go with the
    // base widget), so they let go of them first.
    for (ui::DataGrid* g : {cxGrid1, GridTitulos, GridDocRelacionados, grd_OC, grd_BO, grd_OrdCompAnimais,
                            cxGridDBDistribuicaoFinanceira})
        g->setDataSource(nullptr);
    // So do the format lists the grid's cells opened (an editor closed
    // lately waits for its deletion).
    for (auto* lista : cxGrid1->findChildren<ui::DataLookupCombo*>())
        lista->setListSource(nullptr);
    // Another instance may have been registered since, and its pointer must survive this one's
    // destruction.
    if (F_Nota_Entrada_DE_PARA_Produtos_V3_Novo == this)
        F_Nota_Entrada_DE_PARA_Produtos_V3_Novo = nullptr;
}

// Hands the document kind on as text and leaves the layout to the engine. The earlier layouts'
// form overrides this to pass a layout object of its own, so the opener calls both forms the same
// way.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExecutaWS(const QString& sEspecie)
{
    Motor.ExecutaWS(sEspecie);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow(QObject* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    Motor.HabilitaDesabilitaImpostoEntradaAutomatico();
    // Cleared before the document is loaded, so that a warning from an earlier showing does not
    // carry over.
    Motor.pnlDocRefNaoEncontrado = Motor.pnlDocRefNaoEncontradoSaida = false;
    AbreFormatoST();
    Motor.CarregaDadosNotaFiscal();
    Motor.vCategoriaServico = 0;
    // Clearing a filled edit fires textChanged, which works out the hint from the edits alone.
    // AtualizaTela comes afterwards so that the engine's own flag decides what is shown.
    edt_CategoriaEntrada->clear();
    AtualizaTela();
    // It opens maximised: the items take the room the screen has.
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataExit(QObject*)
{
    // A typed date that is no date is refused with its message and stays in
    // the edit to be corrected; only an empty edit means "no date yet".
    const QString digitada = edt_Data->text();
    // The input mask keeps its slashes in the text even when nothing was typed, so an emptiness
    // test would not recognise a blank date; looking for a digit does.
    const bool vazia = !digitada.contains(QRegularExpression(QStringLiteral("[0-9]")));
    // StrToDate raises on an invalid date before the assignment happens, so Motor keeps the date
    // it had and the steps below do not run.
    Motor.DataEntrada = vazia ? rtl::Null : rtl::Variant::fromDateTime(rtl::StrToDate(digitada));
    // The automatic tax setting is worked out again here just when the bound rules make it depend
    // on the entry date; otherwise the result from FormShow stands.
    if (Motor.Regras().ImpostoAutomaticoPelaDataEntrada)
        Motor.HabilitaDesabilitaImpostoEntradaAutomatico();
    Motor.AtualizaHintPreenchimento();
    AtualizaTela();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit(QObject*)
{
    // The text goes over as typed; reading it as a category is left to the engine.
    Motor.CategoriaEntradaTexto = edt_CategoriaEntrada->text();
    try {
        Motor.edt_CategoriaEntradaExit();
    } catch (...) {
        // The engine may have changed part of its state before failing, so the screen is refreshed
        // on this path too. The focus returns to the category, and the rethrow passes the original
        // exception on, which also skips whatever an override does after calling this method.
        AtualizaTela();
        edt_CategoriaEntrada->setFocus();
        throw;
    }
    AtualizaTela();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_PesquisaClick(QObject*)
{
    if (!F_PesquisaGlobal5)
        return;
    const rtl::Variant codigo = F_PesquisaGlobal5->Open(
        QStringLiteral("Select sequencial_categoria_entrada \"Código\", descricao \"Descrição\" From "
                       "KORDA_MAT.CATEGORIA_NOTA_ENTRADA ORDER BY descricao"),
        1, 2, 3, pgWordSearch, QString());
    // A null answer means nothing was chosen, and the category already typed stays.
    if (codigo.isNull())
        return;
    edt_CategoriaEntrada->setText(codigo.toString());
    // Setting the text does not fire the exit event, so the handler is called directly. The call
    // is virtual and therefore includes a subclass's extra steps.
    edt_CategoriaEntradaExit(edt_CategoriaEntrada);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnVisualizaRegrasImpostosClick(QObject*)
{
    // Without items there is no current row to read the three tax rule ids from.
    if (Motor.RxMemoryData.IsEmpty() || !F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        return;
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(
        Motor.Campo("id_parametro_imp_ent_ICMS").AsFloat(), Motor.Campo("id_parametro_imp_ent_IPI").AsFloat(),
        Motor.Campo("id_parametro_imp_ent_PISCOFINS").AsFloat());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid1ButtonClick(int Linha, int Coluna)
{
    // The engine's lookups are not told which row was clicked, so the clicked row has to become
    // the current one before any of them runs.
    cxGrid1->model()->setCurrentRow(Linha);
    const QString campo = cxGrid1->Columns(Coluna).FieldName;
    for (const ColunaDePara& c : kColunasDePara) {
        // The clicked column yields a field name, and that name leads back to the table's lookup
        // kind. The button beside CfopPara gives kind 1, which falls to the default case and calls
        // BotaoPara(1, "CfopPara"); kinds 1 to 4 share that path.
        if (campo != QString::fromUtf8(c.campo) || c.botao < 0)
            continue;
        switch (c.botao) {
        case 0:
            Motor.BotaoMaterial();
            break;
        case 5:
            Motor.BotaoAlmoxarifado();
            break;
        case 7:
            Motor.BotaoUnidadeMaterial();
            break;
        case 10:
            Motor.BotaoNotaRemessa();
            break;
        default:
            // F3 is for an NF-e only; the buttons serve a CT-e's row too.
            if (Motor.Layout())
                Motor.BotaoPara(c.botao, campo);
            break;
        }
        // Ends the search through the table; the breaks above leave just the switch. Field names
        // do not repeat in the table, so the first match is the one.
        break;
    }
    AtualizaTela();
}

// Copies in one direction, from the engine to the screen. The entry date and category edits are
// not written here, so text the user is typing is left alone. A subclass that wants other columns
// sets Motor.tela before calling this, or changes the grid afterwards and applies it again.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaTela()
{
    const TDeParaMotor::Tela& t = Motor.tela;
    L_Remetente->setText(Motor.NomeEmitente);
    L_Documento->setText(Motor.NumeroNota);
    L_Valor->setText(Motor.ValorTotal);
    lblCategoria->setText(Motor.DescricaoCategoria);
    edt_DataEmissao->setText(Motor.DataEmissaoEdit);
    edt_DataEmissao->setEnabled(Motor.DataEmissaoEditHabilitada);
    ui::setShown(lbPreenchimento, t.lbPreenchimento);
    ui::setShown(btnVisualizaRegrasImpostos, t.btnVisualizaRegrasImpostos);
    ui::setShown(btnPreview, t.btnPreview);
    ui::setShown(grpDocReferenciados, t.grpDocReferenciados);
    // A field's button column goes with it.
    const auto mostra = [this](const char* campo, bool visivel) {
        // The loop goes on after a match because a field can own two columns: hiding NotaRemessa
        // must also hide its lookup button.
        for (int i = 0; i < cxGrid1->ColumnCount(); ++i)
            if (cxGrid1->Columns(i).FieldName == QLatin1StringView(campo))
                cxGrid1->Columns(i).Visible = visivel;
    };
    mostra("QtdeCxPc", t.ColunaQtdeXCPC);
    mostra("ReducaoIcms", t.ColunaReducaoIcms);
    mostra("NotaRemessa", t.ColunaNotaRemessa);
    AtualizaColunasItens();
    // Comes after the visibility and editing changes so that the grid takes them up together.
    cxGrid1->applyColumns();
    AtualizaVinculos();
}
