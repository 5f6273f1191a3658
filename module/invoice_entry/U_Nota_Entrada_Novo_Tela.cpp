
// The controls of the incoming-invoice workspace, built in code.
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"

#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/MaskEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <initializer_list>
#include <utility>

namespace {

// Creates a caption as a child of parent and appends it to layout, so the order of the calls is
// the order on screen. The pointer is returned because callers either attach a buddy to the
// caption or keep it in a member.
QLabel* rotulo(QWidget* parent, QLayout* layout, const QString& nome, const QString& texto)
{
    auto* l = ui::create<QLabel>(parent, nome);
    l->setText(texto);
    layout->addWidget(l);
    return l;
}

// Works like rotulo for a date box and sets only its width. The date itself is left untouched, so
// a caller that needs a starting period must set it separately.
ui::DateEdit* campoData(QWidget* parent, QLayout* layout, const QString& nome)
{
    auto* d = ui::create<ui::DateEdit>(parent, nome);
    ui::fitDateWidth(d);
    layout->addWidget(d);
    return d;
}

// Builds a small button with a hint and places it in the layout. No click is connected here, so
// the returned pointer is what a handler has to be attached to.
QToolButton* botaoPainel(QWidget* parent, QLayout* layout, const QString& nome, const QString& texto,
                         const QString& dica)
{
    auto* b = ui::create<QToolButton>(parent, nome);
    b->setText(texto);
    b->setToolTip(dica);
    layout->addWidget(b);
    return b;
}

} // namespace

// Builds the window from the outside in: toolbar, popup menu, search line, then the page control
// and its tabs. ToolBar1, PopupMenu1, Panel_Client, B_Filtro, B_Print, Imprime1 and Permisses1 are
// used but not created here, so they must exist before this runs.
void TF_Nota_Entrada_Novo::CriaComponentes()
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Novo"));
    setWindowTitle(QStringLiteral("Notas Entrada"));
    resize(1280, 680);

    btnLocaliza = AdicionaBotao(ToolBar1, QStringLiteral("btnLocaliza"), QStringLiteral("&Localiza"),
                                QStringLiteral("Localizar os registros de Notas Fiscais"), 70, 26, B_Filtro);
    // The "&" marks the shortcut letter. The toolbar captions use L, D and I, and the search line
    // uses M, C, O and T; a new caption needs another letter, or the shortcut becomes ambiguous.
    BtneDoc = AdicionaBotao(ToolBar1, QStringLiteral("BtneDoc"), QStringLiteral("e&Doc"),
                            QStringLiteral("Abrir gerenciador eDoc"), 70, 26, B_Print);
    B_Print->setText(QStringLiteral("&Imprimir"));
    // The button is hidden, not deleted, so pointers to it stay valid, including the one passed
    // when BtneDoc was added.
    MostraBotao(B_Print, false);

    Imprime1->setVisible(false);
    Permisses1->setVisible(false);
    ExecutaConsulta1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("ExecutaConsulta1"),
                                        QStringLiteral("Executa Consulta"), QKeySequence(Qt::Key_F9));
    eDoc1 = AdicionaItemMenu(this, PopupMenu1, QStringLiteral("eDoc1"), QStringLiteral("eDoc"));
    ImportaXML1 =
        AdicionaItemMenu(this, PopupMenu1, QStringLiteral("ImportaXML1"), QStringLiteral("Importa XML"));

    // Passing Panel_Client to the constructor installs the layout on it. Qt accepts one layout per
    // widget, so the panel must not have one already.
    auto* cliente = new QVBoxLayout(Panel_Client);
    cliente->setContentsMargins(4, 4, 4, 4);
    Panel1 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel1"));
    cliente->addWidget(Panel1);
    CriaPainelPesquisa(Panel1);

    pgPrincipal = ui::create<ui::PageControl>(Panel_Client, QStringLiteral("pgPrincipal"));
    // Stretch 1 gives the pages all spare height, while the search line above, with no stretch,
    // keeps its own.
    cliente->addWidget(pgPrincipal, 1);
    tsNotasEntrada = ui::create<QWidget>(pgPrincipal, QStringLiteral("tsNotasEntrada"));
    tsImportacaoXML = ui::create<QWidget>(pgPrincipal, QStringLiteral("tsImportacaoXML"));
    tsMultiCte = ui::create<QWidget>(pgPrincipal, QStringLiteral("tsMultiCte"));
    // The pages are added in the order of TAbaPesquisa (NotasEntrada, ImportacaoXML, MultiCTE), so
    // position 1 is the XML import in both. Keep the two orders equal when adding a tab.
    pgPrincipal->addPage(tsNotasEntrada, QStringLiteral("Notas de Entrada"));
    pgPrincipal->addPage(tsImportacaoXML, QStringLiteral("Importação XML"));
    pgPrincipal->addPage(tsMultiCte, QStringLiteral("Deruv UVa"));
    // Both builders install layouts on the pages created above, so they cannot run earlier.
    CriaAbaNotasEntrada();
    CriaAbasEntradaDocumentos();
}

// Lays out one row with company, field, operator, text, issuer button and issuer caption. Field,
// operator and text are the three inputs that MontaCondicaoPesquisa turns into a condition.
void TF_Nota_Entrada_Novo::CriaPainelPesquisa(QWidget* parent)
{
    auto* l = new QHBoxLayout(parent);
    l->setContentsMargins(0, 0, 0, 0);
    QLabel* Label1 = rotulo(parent, l, QStringLiteral("Label1"), QStringLiteral("E&mpresa"));
    Combo_Empresa = ui::create<ui::DataLookupCombo>(parent, QStringLiteral("Combo_Empresa"));
    // The combo shows RAZAO_SOCIAL but its key is CODIGO_EMPRESA, the number the search routines
    // expect for the company.
    Combo_Empresa->setListSource(&DSEmpresa);
    Combo_Empresa->setKeyField(QStringLiteral("CODIGO_EMPRESA"));
    Combo_Empresa->setListField(QStringLiteral("RAZAO_SOCIAL"));
    Combo_Empresa->setMinimumWidth(300);
    l->addWidget(Combo_Empresa);
    QLabel* Label2 = rotulo(parent, l, QStringLiteral("Label2"), QStringLiteral("&Campo"));
    ComboCampo = ui::create<QComboBox>(parent, QStringLiteral("ComboCampo"));
    // The positions must follow TCampoPesquisa: 0 is cpDocumento and 4 is cpNomeEmitente.
    // NomeCampoPesquisa repeats these captions for its message, so a renamed entry has to change
    // there too.
    ComboCampo->addItems({QStringLiteral("Documento"), QStringLiteral("Chave de Acesso"),
                          QStringLiteral("Código Emitente"), QStringLiteral("CPF/CNPJ Emitente"),
                          QStringLiteral("Nome Emitente")});
    l->addWidget(ComboCampo);
    QLabel* Label3 = rotulo(parent, l, QStringLiteral("Label3"), QStringLiteral("&Operador"));
    ComboOperador = ui::create<QComboBox>(parent, QStringLiteral("ComboOperador"));
    // The operator travels as its text. The six symbols must be spelled as in the list inside
    // MontaCondicaoPesquisa, which falls back to "=" for an operator it does not know; the three
    // words are meant for PadraoLike.
    ComboOperador->addItems({QStringLiteral("Contendo"), QStringLiteral("Iniciado"),
                             QStringLiteral("Finalizado"), QStringLiteral("="), QStringLiteral("<"),
                             QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">="),
                             QStringLiteral("<>")});
    // Must follow addItems, because only an existing entry can be selected. Without it the first
    // entry, "Contendo", would stay current.
    ComboOperador->setCurrentText(QStringLiteral("="));
    l->addWidget(ComboOperador);
    QLabel* Label5 = rotulo(parent, l, QStringLiteral("Label5"), QStringLiteral("Con&teúdo"));
    Word_Search = ui::create<ui::MaskEdit>(parent, QStringLiteral("Word_Search"));
    // Typed letters become capitals, so "silva" is searched as "SILVA".
    Word_Search->setCharCase(ui::CharCase::ecUpperCase);
    Word_Search->setFixedWidth(280);
    ui::setEnterKeeps(Word_Search);
    l->addWidget(Word_Search);
    btnPesquisaEmitente = botaoPainel(parent, l, QStringLiteral("btnPesquisaEmitente"), QStringLiteral("..."),
                                      QStringLiteral("Pesquisar Emitente"));
    lbEmitente = rotulo(parent, l, QStringLiteral("lbEmitente"), QString());
    // The captions' "&" marks the short-cut to the control beside them.
    Label1->setBuddy(Combo_Empresa);
    Label2->setBuddy(ComboCampo);
    Label3->setBuddy(ComboOperador);
    Label5->setBuddy(Word_Search);
    // The stretch takes the leftover width and keeps the controls packed to the left.
    l->addStretch(1);
}

// Stacks a filter row, the invoice grid and a footer row with the export button. The boxes and the
// two dates are the inputs that PesquisaNotasEntrada takes as situations and period.
void TF_Nota_Entrada_Novo::CriaAbaNotasEntrada()
{
    auto* aba = new QVBoxLayout(tsNotasEntrada);
    auto* filtros = new QHBoxLayout;
    // The row layout is created without a parent; addLayout hands it over to the tab's layout,
    // which then owns it.
    aba->addLayout(filtros);
    Label6 = rotulo(tsNotasEntrada, filtros, QStringLiteral("Label6"), QStringLiteral("Situação"));
    const auto caixa = [this, filtros](const char* nome, const char* texto, bool marcada) {
        auto* c = ui::create<QCheckBox>(tsNotasEntrada, QString::fromUtf8(nome));
        c->setText(QString::fromUtf8(texto));
        c->setChecked(marcada);
        filtros->addWidget(c);
        return c;
    };
    // The starting ticks equal the defaults of TSituacoesPesquisa: cancelled, denied and closed
    // are off, the other five are on. Change both places together.
    CkbAbertas = caixa("CkbAbertas", "* Abertas", true);
    CkbAdvertencia = caixa("CkbAdvertencia", "* Advertências", true);
    CkbDivergentes = caixa("CkbDivergentes", "* Divergentes", true);
    CkbCanceladas = caixa("CkbCanceladas", "* Canceladas", false);
    CkbDenegadas = caixa("CkbDenegadas", "* Denegadas", false);
    ChkAgAnalise = caixa("ChkAgAnalise", "* Ag. Análise", true);
    ChkAnalisado = caixa("ChkAnalisado", "* Analisado", true);
    CkbFechadas = caixa("CkbFechadas", "* Fechadas", false);
    filtros->addSpacing(16);
    Label7 = rotulo(tsNotasEntrada, filtros, QStringLiteral("Label7"), QStringLiteral("Período Entrada"));
    DataInicialEd = campoData(tsNotasEntrada, filtros, QStringLiteral("DataInicialEd"));
    DataFinalEd = campoData(tsNotasEntrada, filtros, QStringLiteral("DataFinalEd"));
    filtros->addStretch(1);

    grd_NotasEntrada = ui::create<ui::DataGrid>(tsNotasEntrada, QStringLiteral("grd_NotasEntrada"));
    grd_NotasEntrada->view()->setObjectName(QStringLiteral("view_NotasEntrada"));
    grd_NotasEntrada->setDataSource(&DS_Nota_Entrada);
    aba->addWidget(grd_NotasEntrada, 1);
    CriaColunasNotasEntrada();
    // Grid receives the inner view, not the DataGrid that wraps it.
    Grid = grd_NotasEntrada->view();

    Panel5 = ui::create<QWidget>(tsNotasEntrada, QStringLiteral("Panel5"));
    auto* rodape = new QHBoxLayout(Panel5);
    rodape->setContentsMargins(0, 0, 0, 0);
    btn_ExportaExcelNotaEntrada = botaoPainel(Panel5, rodape, QStringLiteral("btn_ExportaExcelNotaEntrada"),
                                              QStringLiteral("Excel"), QStringLiteral("Exportar para Excel"));
    rodape->addStretch(1);
    aba->addWidget(Panel5);
}

// Turns a table of titles and field names into grid columns. The rows are in display order, so
// moving a row moves the column.
void TF_Nota_Entrada_Novo::CriaColunasNotasEntrada()
{
    struct Coluna {
        const char* titulo;
        const char* campo;
        bool visivel;
    };
    // Rows without a title are hidden columns: SITUACAO, SEQUENCIAL_NOTA_ENTRADA and MDE belong to
    // the grid but are not shown.
    static const Coluna colunas[] = {
        {"Emp.", "CODIGO_EMPRESA", true},
        {"Mod.", "CODIGO_MODELO_DOCUMENTO", true},
        {"Esp.", "ESPECIE", true},
        {"Série", "SERIE", true},
        {"Documento", "NOTA_ENTRADA", true},
        {"Situação", "DESC_SITUACAO", true},
        {"Modo", "DESC_FORMA_EMISSAO", true},
        {"Categoria", "SEQUENCIAL_CATEGORIA_ENTRADA", true},
        {"Remetente", "CODIGO_CLIENTE_FORNECEDOR", true},
        {"Razão Social", "NOME_CLIENTE_FORNECEDOR", true},
        {"Emissão", "DATA_EMISSAO", true},
        {"Entrada", "DATA_ENTRADA", true},
        {"Valor Total", "VALOR_TOTAL", true},
        {"Chave de Acesso", "CHAVE_ACESSO_NFE", true},
        {"Importada", "IMPORTADA_D", true},
        {"Criação", "CRIACAO", true},
        {"", "SITUACAO", false},
        {"", "SEQUENCIAL_NOTA_ENTRADA", false},
        {"MDe", "ULTIMO_EVENTO", true},
        {"", "MDE", false},
        {"Deruv Uva", "MULTICTE", true},
    };
    for (const Coluna& c : colunas) {
        ui::GridColumn g;
        g.FieldName = QString::fromUtf8(c.campo);
        g.Caption = QString::fromUtf8(c.titulo);
        g.Visible = c.visivel;
        g.ReadOnly = true;
        // Footers are chosen by field name, not by caption, so a title can change freely. For
        // three invoices of 100.00, 250.50 and 49.50 the footer counts 3 and sums 400.00.
        if (g.FieldName == u"NOTA_ENTRADA")
            g.Footer = ui::FooterKind::Count;
        if (g.FieldName == u"VALOR_TOTAL") {
            g.Footer = ui::FooterKind::Sum;
            g.FooterFormat = QStringLiteral("###,###,##0.00");
        }
        grd_NotasEntrada->addColumn(g);
    }
    grd_NotasEntrada->setFooterVisible(true);
    // Editing is shut off for the whole view, in addition to the ReadOnly mark of each column.
    grd_NotasEntrada->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

// Builds the two remaining tabs: the XML import through its own method, the multi-CT-e tab
// directly here.
void TF_Nota_Entrada_Novo::CriaAbasEntradaDocumentos()
{
    CriaAbaImportacaoXml();

    // "Deruv UVa": the multi-CT-e documents of the integration.
    auto* multi = new QVBoxLayout(tsMultiCte);
    auto* filtrosMulti = new QHBoxLayout;
    multi->addLayout(filtrosMulti);
    lbPeriodoMultiCTE = rotulo(tsMultiCte, filtrosMulti, QStringLiteral("lbPeriodoMultiCTE"),
                               QStringLiteral("Período Emissão"));
    cxDataInicialMultiCTE = campoData(tsMultiCte, filtrosMulti, QStringLiteral("cxDataInicialMultiCTE"));
    cxDataFinalMultiCTE = campoData(tsMultiCte, filtrosMulti, QStringLiteral("cxDataFinalMultiCTE"));
    filtrosMulti->addStretch(1);
    // Unlike the invoice grid, this one gets no columns here, only its data source.
    grd_MultiCTE = ui::create<ui::DataGrid>(tsMultiCte, QStringLiteral("grd_MultiCTE"));
    grd_MultiCTE->view()->setObjectName(QStringLiteral("view_MultiCTE"));
    grd_MultiCTE->setDataSource(&DS_MultiCTE);
    grd_MultiCTE->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    multi->addWidget(grd_MultiCTE, 1);
}
