/*
 * Builds the window for one item of an incoming invoice and holds several of the rules applied
 * while it is edited. The constructor lays out panels and pages in a fixed order, and small
 * builder helpers bind each edit or check box to the item's data source. The rule methods read the
 * item from MainTable and the invoice header through the editor's own MainTable, combine them with
 * the configuration and some short queries, then write fields, lock controls or show a message. A
 * check that refuses the item ends in rtl::Abort, so code after the call does not run.
 */
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/invoice_items/U_Item_Entrada_Controles.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_items/U_DesoneracaoItem.h"
#include "module/invoice_items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_ObsIcmsIva.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Quantidade.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_TabelaRateio.h"
#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "platform/db/Database.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Application.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScreenFit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMoveEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// The constructor does not set this pointer. The destructor clears it only when it points at the
// form being destroyed.
TF_Nota_Entrada_Detalhe_Item_Novo* F_Nota_Entrada_Detalhe_Item_Novo = nullptr;

namespace {

// Item pages and the tax pages, by object name and caption.
struct PaginaItem {
    // Becomes the page's object name, which is also the key that isTabVisible takes in AjustaForm,
    // so renaming a page here means renaming it there.
    const char* nome;
    // The tab caption, stored as UTF-8 because of the accents and decoded in novaPagina.
    const char* titulo;
};
// Table order is tab order. These pages start with nothing but a grid layout and are reached later
// by name.
constexpr PaginaItem kPaginasItem[] = {
    {"TS_DistribuicaoFinanceira", "Distribuição Financeira"},
    {"TS_LoteValidade", "Lote Validade"},
    {"TS_Patrimonio", "Patrimônio"},
    {"TS_Agregado", "Agregado"},
    {"TS_ObjetoCusto", "Objeto Custo"},
    {"TS_Importacao", "Importação"},
};
// The order matters beyond the tabs: CriaPaginas reaches these pages by position (0 ICMS, 2 IPI, 3
// PIS/COFINS, 5 IVA) and loops over exactly six entries. Inserting or moving an entry puts edits
// on the wrong tax page unless those indexes change too.
constexpr PaginaItem kPaginasImposto[] = {
    {"TSICMS", "ICMS"}, {"TSICMSST", "ICMS ST"}, {"TSIPI", "IPI"}, {"TSPISCOFINS", "PIS/COFINS"},
    {"TSISS", "ISS"},   {"TSIVA", "IVA"},
};

// Adds an empty page and gives it a grid layout, which adicionaLinha relies on when Edit or Check
// later puts controls on the page.
QWidget* novaPagina(ui::PageControl* controle, const PaginaItem& p)
{
    auto* sheet = new QWidget(controle);
    sheet->setObjectName(QString::fromUtf8(p.nome));
    new QGridLayout(sheet);
    controle->addPage(sheet, QString::fromUtf8(p.titulo));
    return sheet;
}

// A plain named container with the same grid layout as a page, so Edit and Check can fill either
// one.
QWidget* painel(QWidget* parent, const char* nome)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromUtf8(nome));
    new QGridLayout(w);
    return w;
}

// Appends one row with the label in column 0 and the control in column 1. The container must
// already have a QGridLayout, because the cast is unchecked.
void adicionaLinha(QWidget* container, QWidget* rotulo, QWidget* controle)
{
    auto* grade = static_cast<QGridLayout*>(container->layout());
    // An empty QGridLayout already reports one row, so the first control lands on row 1 and the
    // next on row 2; row 0 stays empty and takes no space.
    const int linha = grade->rowCount();
    // Check boxes carry their own text and pass no label, which leaves column 0 free on their row.
    if (rotulo)
        grade->addWidget(rotulo, linha, 0);
    grade->addWidget(controle, linha, 1);
}

} // namespace

// The order of the steps counts: CriaControles installs the layout of Panel_Client that
// CriaPaginas then extends, and the later steps work on controls and pages that must exist by
// then. Scrolling is set up last, once the pages have been filled.
TF_Nota_Entrada_Detalhe_Item_Novo::TF_Nota_Entrada_Detalhe_Item_Novo(TF_Nota_Entrada_Detalhe_Novo& editor,
                                                                     QWidget* AOwner)
    : TF_DetailGrid2(AOwner)
    , Editor(editor)
{
    setObjectName(QStringLiteral("F_Nota_Entrada_Detalhe_Item_Novo"));
    setWindowTitle(QStringLiteral("Detalhes Item Entrada"));
    CriaConsultas();
    CriaControles();
    CriaPaginas();
    CriaSubRegistros();
    resize(900, 515);
    LigaEventos();
    CriaPesquisas();
    CriaAplicacaoDireta();
    LigaNaoConsideraDesconto();
    CriaAbaMonofasica();
    btnRegrasImposto = AdicionaBotao(ToolBar1, QStringLiteral("btnRegrasImposto"),
                                     QStringLiteral("Visualizar Regras de Impostos"),
                                     QStringLiteral("Visualizar Regras de Impostos"), 170);
    connect(btnRegrasImposto, &QToolButton::clicked, this,
            [this] { ui::guard([this] { btnRegrasImpostoClick(); }); });
    // The rules window is a single global shared through its pointer, so it is created only when
    // there is none yet. This form deletes it in its destructor.
    if (!F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto();
    Quantidade = new TItem_Quantidade(*this);
    ObsIcmsIva = new TItem_ObsIcmsIva(*this);
    TabelaRateio = new TItem_TabelaRateio(*this);
    CriaPesquisaUfDesembaraco();
    // The longest pages are taller than a laptop's screen: each page scrolls.
    ui::scrollPages(PageControl2);
    ui::scrollPages(PageControl1);
}

// Deletes the secondary windows first, then unbinds the controls. The data sources are members and
// die right after this body, while the child widgets are deleted later by the QWidget base, so a
// control still bound would point at a dead data source in between.
TF_Nota_Entrada_Detalhe_Item_Novo::~TF_Nota_Entrada_Detalhe_Item_Novo()
{
    delete F_Nota_Entrada_Detalhe_Item_RegrasImposto;
    F_Nota_Entrada_Detalhe_Item_RegrasImposto = nullptr;
    delete F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
    delete F_NotaEntradaDetalheItemAdicao_Novo;
    // The controls outlive this form's data sources (children go last).
    for (QWidget* w : findChildren<QWidget*>())
        if (auto* dados = dynamic_cast<ui::DataAware*>(w))
            dados->setDataSource(nullptr);
    for (ui::DataGrid* grade : findChildren<ui::DataGrid*>())
        grade->setDataSource(nullptr);
    // The combo's list of choices is a binding separate from its field binding, so the loops above
    // do not release it.
    DBLCBFormatoICMSST->setListSource(nullptr);
    if (F_Nota_Entrada_Detalhe_Item_Novo == this)
        F_Nota_Entrada_Detalhe_Item_Novo = nullptr;
}

// Creates an edit on a field of the item row, with its label beside it. The label is named "lbl"
// plus the edit's name, so code can find it again without a member of its own.
ui::DataEdit* TF_Nota_Entrada_Detalhe_Item_Novo::Edit(QWidget* parent, const char* nome, const char* campo,
                                                      const char* rotulo)
{
    auto* edit = ui::create<ui::DataEdit>(parent, QString::fromUtf8(nome));
    edit->setDataSource(&DS_Item_Entrada);
    edit->setDataField(QString::fromUtf8(campo));
    auto* label = new QLabel(QString::fromUtf8(rotulo), parent);
    label->setObjectName(QStringLiteral("lbl") + edit->objectName());
    adicionaLinha(parent, label, edit);
    return edit;
}

// Creates a check box that stores 1 when marked and 0 when unmarked in the given field of the item
// row.
ui::DataCheckBox* TF_Nota_Entrada_Detalhe_Item_Novo::Check(QWidget* parent, const char* nome,
                                                           const char* campo, const char* rotulo)
{
    auto* box = ui::create<ui::DataCheckBox>(parent, QString::fromUtf8(nome));
    box->setText(QString::fromUtf8(rotulo));
    box->setValueChecked(QStringLiteral("1"));
    box->setValueUnchecked(QStringLiteral("0"));
    box->setDataSource(&DS_Item_Entrada);
    box->setDataField(QString::fromUtf8(campo));
    adicionaLinha(parent, nullptr, box);
    return box;
}

// Only names the queries and sets their text. Parameters are filled and the queries opened
// elsewhere, which is why VerificaImpostoEntradaAutomatico tests whether Q_Categoria is active
// before reading it.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaConsultas()
{
    Q_Categoria.Name = QStringLiteral("Q_Categoria");
    // Only the special regime and the ICMS and IPI credit flags turn null into 0; the other
    // columns can come back null.
    Q_Categoria.SQL.SetText(QStringLiteral(
        "SELECT CONTROLE_PATRIMONIAL, OPERACAO_CONTROLE_PATRIMONIAL, SOLICITAR_BOLETIM_OCORRENCIA,\n"
        "       NOTA_COMPLEMENTO, IMPORTACAO, NOTA_TRANSFERENCIA_ICMS, NVL(POSSUI_REGIME_ESPECIAL, 0) "
        "POSSUI_REGIME_ESPECIAL,\n"
        "       OBJETO_CUSTO_ITEM_NOTA_ENTRADA, RESSARCIMENTO_ST, NVL(CREDITA_ICMS, 0) CREDITA_ICMS,\n"
        "       NVL(CREDITA_IPI, 0) CREDITA_IPI, UTILIZA_QUANTIDADE_CAIXA, DEVOLUCAO\n"
        "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA"));
    // The stock-unit total of the item's batches: its own and those moved in
    // from another item (a batch of its own that was also moved in counts
    // once), each converted from its product's packaging.
    Q_TotalLote.Name = QStringLiteral("Q_TotalLote");
    // UNION ALL is needed because rows are compared by product and quantity only: two batches of
    // 10 of the same product must give 20, and a plain UNION would merge them into 10. The NOT
    // EXISTS keeps a batch from being counted in both halves, so own batches of 10 and 5, the 5
    // also moved in, give 15 before conversion. An item with no batches gives 0.
    Q_TotalLote.SQL.SetText(QStringLiteral(
        "SELECT NVL(SUM(KORDA_VEN.PKG_CONTA_CORRENTE_PRODUTO.QUANTIDADE_CONVERTIDA(L.SEQUENCIAL_PRODUTO, "
        "L.QUANTIDADE)), 0) QUANTIDADE\n"
        "  FROM (SELECT LV.SEQUENCIAL_PRODUTO, LV.QUANTIDADE FROM KORDA_MAT.LOTE_VALIDADE LV\n"
        "         WHERE LV.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA\n"
        "           AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA T\n"
        "                            WHERE T.ID_LOTE_VALIDADE = LV.ID_LOTE_VALIDADE\n"
        "                              AND T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA)\n"
        "        UNION ALL\n"
        "        SELECT LV.SEQUENCIAL_PRODUTO, T.QUANTIDADE\n"
        "          FROM KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA T\n"
        "          LEFT JOIN KORDA_MAT.LOTE_VALIDADE LV ON LV.ID_LOTE_VALIDADE = T.ID_LOTE_VALIDADE\n"
        "         WHERE T.SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA) L"));
    Q_Unidade.Name = QStringLiteral("Q_Unidade");
    // Offers only the units that have a conversion row for this material to the given unit; a unit
    // without one is not listed.
    Q_Unidade.SQL.SetText(QStringLiteral("SELECT U.CODIGO_UNIDADE_MEDIDA, U.DESCRICAO\n"
                                         "  FROM KORDA_MAT.UNIDADE_MEDIDA U, KORDA_MAT.CONVERSAO_UNIDADE C\n"
                                         " WHERE C.CODIGO_UNIDADE_MEDIDA = U.CODIGO_UNIDADE_MEDIDA\n"
                                         "   AND C.UNIDADE_MEDIDA_CONVERSAO = :UNIDADE_MEDIDA_CONVERSAO\n"
                                         "   AND C.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                                         " ORDER BY U.CODIGO_UNIDADE_MEDIDA"));
}

// Builds the upper part: code, stock and value blocks side by side on row 0 of Panel1, and the tax
// credit marks below them across all three columns.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaControles()
{
    auto* cliente = new QVBoxLayout(Panel_Client);
    Panel1 = painel(Panel_Client, "Panel1");
    cliente->addWidget(Panel1);
    auto* topo = static_cast<QGridLayout*>(Panel1->layout());

    pnlCodigo = painel(Panel1, "pnlCodigo");
    topo->addWidget(pnlCodigo, 0, 0);
    DBEdit1 = Edit(pnlCodigo, "DBEdit1", "CODIGO_MATERIAL", "Material");
    DBEdit11 = Edit(pnlCodigo, "DBEdit11", "CODIGO_ALMOXARIFADO", "Almoxarifado");
    cbTipoAplicacao = Check(pnlCodigo, "cbTipoAplicacao", "APLICACAO_DIRETA", "Aplicação Direta");

    GroupBox2 = ui::create<QGroupBox>(Panel1, QStringLiteral("GroupBox2"));
    GroupBox2->setTitle(QStringLiteral("Estoque"));
    new QGridLayout(GroupBox2);
    topo->addWidget(GroupBox2, 0, 1);
    DBEdit19 = Edit(GroupBox2, "DBEdit19", "QUANTIDADE_CAIXA", "Quantidade Caixas / Peças");
    // Edit returns only the edit, so its label is fetched by the derived name: "DBEdit19" gives
    // "lblDBEdit19". Renaming the edit without changing this lookup leaves the pointer null.
    lblQuantidadeCaixa = GroupBox2->findChild<QLabel*>(QStringLiteral("lblDBEdit19"));
    DBEdit13 = Edit(GroupBox2, "DBEdit13", "QUANTIDADE_CONVERSAO", "Quantidade Compra");
    DBTxtQdtEstoque = Edit(GroupBox2, "DBTxtQdtEstoque", "QUANTIDADE_UND", "Quantidade Estoque");

    pnlValores = painel(Panel1, "pnlValores");
    topo->addWidget(pnlValores, 0, 2);
    DBEdit3 = Edit(pnlValores, "DBEdit3", "VALOR_UNITARIO_ITEM", "Valor Unitário");
    DBEdit12 = Edit(pnlValores, "DBEdit12", "PERCENTUAL_DESCONTO_ITEM", "% Desconto");
    DBEdit17 = Edit(pnlValores, "DBEdit17", "VALOR_DESCONTO_ITEM", "Valor Desconto");
    DBEdit14 = Edit(pnlValores, "DBEdit14", "VALOR_MERCADORIA", "Valor Produtos");
    DBEdit15 = Edit(pnlValores, "DBEdit15", "VALOR_IPI", "Valor IPI");

    GroupBox1 = ui::create<QGroupBox>(Panel1, QStringLiteral("GroupBox1"));
    GroupBox1->setTitle(QStringLiteral("Tributação"));
    new QGridLayout(GroupBox1);
    topo->addWidget(GroupBox1, 1, 0, 1, 3);
    cbIcms = Check(GroupBox1, "cbIcms", "CREDITA_ICMS", "ICMS (-)");
    cbIpi = Check(GroupBox1, "cbIpi", "CREDITA_IPI", "IPI (-)");
    cbPis = Check(GroupBox1, "cbPis", "CREDITA_PIS", "PIS (-)");
    cbCofins = Check(GroupBox1, "cbCofins", "CREDITA_COFINS", "COFINS (-)");
    CBICMSST = Check(GroupBox1, "CBICMSST", "CREDITA_ICMS_ST", "ICMS ST (+)");
    cbxDifAliquota = Check(GroupBox1, "cbxDifAliquota", "CREDITA_DIFERENCIAL_ALIQUOTA", "DIF (+)");
    // This box goes straight into Panel1's own grid. Rows 0 and 1 are taken by then, so rowCount
    // is 2 and it lands on row 2, column 1; adding it before GroupBox1 would place it on row 1,
    // where that group goes.
    chkPossuiContribuicao = Check(Panel1, "chkPossuiContribuicao", "PREV_POSSUI_CONTRIBUICAO",
                                  "Possui Retenção da Contribuição Previdenciária");
}

// Adds the tax pages and below them the item pages. The cast of the layout holds only because
// CriaControles has already put a QVBoxLayout on Panel_Client.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaPaginas()
{
    auto* cliente = static_cast<QVBoxLayout*>(Panel_Client->layout());
    PageControl2 = ui::create<ui::PageControl>(Panel_Client, QStringLiteral("PageControl2"));
    QWidget* paginas[6] = {};
    for (int i = 0; i < 6; ++i)
        paginas[i] = novaPagina(PageControl2, kPaginasImposto[i]);
    // The indexes follow kPaginasImposto. Pages 1 (ICMS ST) and 4 (ISS) get no edit in this
    // method's own lines.
    DBEdit18 = Edit(paginas[0], "DBEdit18", "CODIGO_NATUREZA_OPERACAO", "CFOP");
    DBEdit20 = Edit(paginas[0], "DBEdit20", "CODIGO_SITUACAO_TRIBUTARIA", "Situação Tributária");
    DBEdit4 = Edit(paginas[0], "DBEdit4", "ICMS", "Alíquota");
    DBEdit16 = Edit(paginas[0], "DBEdit16", "REDUCAO_ICMS", "Redução");
    DBEdit38 = Edit(paginas[2], "DBEdit38", "SITUACAO_TRIBUTARIA_IPI", "Situação Tributária");
    DBEdit5 = Edit(paginas[2], "DBEdit5", "IPI", "Alíquota");
    DBEdit51 = Edit(paginas[3], "DBEdit51", "SITUACAO_TRIBUTARIA_PIS", "Situação Tributária");
    DBEdit53 = Edit(paginas[3], "DBEdit53", "ALIQUOTA_PERCENTUAL_PIS", "Alíquota PIS");
    DBEdit54 = Edit(paginas[3], "DBEdit54", "ALIQUOTA_PERCENTUAL_COFINS", "Alíquota COFINS");
    DBEditIvaInciso = Edit(paginas[5], "DBEditIvaInciso", "IVA_INCISO", "Inciso");
    DBEditIvaCaixa = Edit(paginas[5], "DBEditIvaCaixa", "IVA_CAIXA", "Casilla");
    cliente->addWidget(PageControl2);
    CriaCamposImpostos();
    CriaAbaDifal();

    PageControl1 = ui::create<ui::PageControl>(Panel_Client, QStringLiteral("PageControl1"));
    for (const PaginaItem& p : kPaginasItem)
        novaPagina(PageControl1, p);
    // With a stretch of 1 against the tax pages' 0, the item pages take the spare height when the
    // window grows.
    cliente->addWidget(PageControl1, 1);
}

// Reads the invoice header from the editor's current row on every call and keeps no copy, so a
// header change is seen at once. The reference belongs to the editor's dataset.
db::Field& TF_Nota_Entrada_Detalhe_Item_Novo::Cabecalho(const char* nome) const
{
    return Editor.MainTable->FieldByName(QString::fromUtf8(nome));
}

QString TF_Nota_Entrada_Detalhe_Item_Novo::Situacao() const
{
    return Cabecalho("SITUACAO").AsString();
}

// True for the status codes C, F, O and R, compared exactly and with case; any other status counts
// as editable.
bool TF_Nota_Entrada_Detalhe_Item_Novo::NotaNaoEditavel() const
{
    const QString s = Situacao();
    return s == u"C" || s == u"F" || s == u"O" || s == u"R";
}

double TF_Nota_Entrada_Detalhe_Item_Novo::PaisEmpresa() const
{
    return BuscaConfiguracao(QStringLiteral("CODIGO_PAIS_EMPRESA")).toFloat();
}

// Looks up a column's old and new pair without regard to case and returns null when the column has
// none. The pointer leads into the Snapshots vector, so it must not be kept across an insertion
// there.
const TF_Nota_Entrada_Detalhe_Item_Novo::Snapshot*
TF_Nota_Entrada_Detalhe_Item_Novo::Instantaneo(const QString& campo) const
{
    for (const Snapshot& s : Snapshots)
        if (s.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

// Lets the database do the rounding, so the result follows its ROUND function, at the price of a
// query for each call. A tie can therefore come out differently from RedondaValores, which rounds
// in memory.
double TF_Nota_Entrada_Detalhe_Item_Novo::Redonda(int casasDecimais, double VR)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("select round(:valor,:casas_decimais) valor from DUAL"));
    q.ParamByName(QStringLiteral("valor")).SetAsFloat(VR);
    q.ParamByName(QStringLiteral("casas_decimais")).SetAsInteger(casasDecimais);
    q.Open();
    return q.Fields(0).AsFloat();
}

// With 2 decimals, 0.125 gives 0.12 and 0.375 gives 0.38: a tie goes to the even last digit, not
// always upwards.
double TF_Nota_Entrada_Detalhe_Item_Novo::RedondaValores(unsigned char Casas, double Vr)
{
    // Scaled and unscaled by the same power of ten: a division by 100 for
    // every number of decimals gave wrong values for anything but 2.
    return rtl::RoundTiesToEven(Vr, Casas);
}

// Compares the full three-character code, so "02" or "2" does not match "002".
bool TF_Nota_Entrada_Detalhe_Item_Novo::SituacaoMonofasica(const QString& situacao)
{
    return situacao == u"002" || situacao == u"015" || situacao == u"053" || situacao == u"061";
}

// True when at least one approved purchase item for the material belongs to an order linked to
// this invoice. Orders are matched by number and year together, since neither column alone makes
// the join.
bool TF_Nota_Entrada_Detalhe_Item_Novo::ExisteOrdemCompraMaterial(double material, double nota)
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("SELECT 1\n"
                                 "  FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE V, KORDA_MAT.ITEM_COMPRA I\n"
                                 " WHERE I.NUMERO_ORDEM_COMPRA = V.NUMERO_ORDEM_COMPRA\n"
                                 "   AND I.ANO_ORDEM_COMPRA = V.ANO_ORDEM_COMPRA\n"
                                 "   AND I.APROVADO = 1\n"
                                 "   AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL\n"
                                 "   AND V.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"));
    q.ParamByName(QStringLiteral("CODIGO_MATERIAL")).SetAsFloat(material);
    q.ParamByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).SetAsFloat(nota);
    q.Open();
    return !q.IsEmpty();
}

// Applies the material's own settings to the item's direct-application flag. A product (type P)
// with the flag on is refused; for a material (type M) the flag may be forced on and locked; other
// types pass through unchanged.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaAplicacaoDireta()
{
    db::Query q(&BancoPorAlias(QString::fromUtf16(AliasBancoDados)));
    q.SQL.SetText(QStringLiteral("SELECT NVL(APLICACAO_DIRETA, 0) APLICACAO_DIRETA, TIPO_MATERIAL\n"
                                 "  FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL"));
    q.ParamByName(QStringLiteral("CODIGO_MATERIAL"))
        .SetValue(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).Value());
    q.Open();
    // A code not found among the materials leaves the flag and the check box as they are.
    if (q.IsEmpty())
        return;
    const QString tipo = q.Fields(1).AsString();
    db::Field& aplicacao = MainTable->FieldByName(QStringLiteral("APLICACAO_DIRETA"));
    if (tipo == u"P" && aplicacao.AsInteger() == 1) {
        ui::MessageDlg(
            QStringLiteral("ATENÇÃO! Não é possível selecionar a opção Aplicação Direta pois se trata "
                           "de um produto e Aplicação Direta somente é permitido para Material e "
                           "Serviço. Por favor verifique."),
            ui::mtError, ui::mbOK);
        // The flag is reset only while the row is being edited, but the abort below happens either
        // way, so the caller stops even on a row that is just being viewed.
        if (item_entrada::EmEdicao(*MainTable))
            aplicacao.SetAsInteger(0);
        rtl::Abort();
    }
    // When the invoice has an approved order for the material, this whole step is skipped: neither
    // the flag nor the enabled state of the box changes.
    if (tipo == u"M" && item_entrada::EmEdicao(*MainTable) &&
        !ExisteOrdemCompraMaterial(MainTable->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat(),
                                   Cabecalho("SEQUENCIAL_NOTA_ENTRADA").AsFloat())) {
        // A material marked for direct application forces the item's flag to 1 and takes the
        // choice away. Otherwise the box is released and the flag keeps its present value.
        if (q.Fields(0).AsInteger() == 1) {
            aplicacao.SetAsInteger(1);
            cbTipoAplicacao->setEnabled(false);
        } else
            cbTipoAplicacao->setEnabled(true);
    }
}

// Keeps the item on the side it started on: the remembered origin flag is compared with the
// current ICMS code, and a crossing in either direction is refused. Going from "002" to "061"
// passes, since both are in the monophasic group; "002" to "000" does not.
// V_SituacaoTributariaIcmsOrigemMonofasica must hold the item's original state before this runs.
void TF_Nota_Entrada_Detalhe_Item_Novo::ValidaTrocaCSTMonofasica()
{
    const bool agora =
        SituacaoMonofasica(MainTable->FieldByName(QStringLiteral("CODIGO_SITUACAO_TRIBUTARIA")).AsString());
    QString texto;
    if (V_SituacaoTributariaIcmsOrigemMonofasica && !agora)
        texto =
            QStringLiteral("Não é possível gravar! A Situação Tributária de ICMS deste item é de Tributação "
                           "Monofásica e não pode ser modificada para outra que não seja do mesmo tipo!");
    else if (!V_SituacaoTributariaIcmsOrigemMonofasica && agora)
        texto = QStringLiteral(
            "Não é possível gravar! A Situação Tributária de ICMS deste item NÃO é de "
            "Tributação Monofásica e não pode ser modificada para uma que seja do tipo "
            "Monofásico. A alteração deve ser feita para uma situação tributária do mesmo tipo.");
    // An empty text means both states agree, so there is nothing to refuse.
    if (texto.isEmpty())
        return;
    ui::MessageDlg(texto, ui::mtInformation, ui::mbOK);
    // The code edit may be locked, in which case the focus stays where it is and only the message
    // and the abort take effect.
    if (DBEdit20->isEnabled())
        DBEdit20->setFocus();
    rtl::Abort();
}

// Picks the height from the visible item pages, so it has to run after their visibility is set.
// The window is then fitted to the screen and finally moved so that 30 pixels stay free at the
// bottom.
void TF_Nota_Entrada_Detalhe_Item_Novo::AjustaForm()
{
    bool grande = false;
    // One visible page of these four is enough for the tall form. "TS_Agregado" and
    // "TS_ObjetoCusto" are not in the list and do not enlarge it.
    for (const char* nome :
         {"TS_DistribuicaoFinanceira", "TS_LoteValidade", "TS_Patrimonio", "TS_Importacao"})
        grande = grande || PageControl1->isTabVisible(QString::fromUtf8(nome));
    resize(width(), grande ? 742 : 515);
    ui::fitToScreen(this);
    MantemNaTela(30);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::WMMove()
{
    MantemNaTela(0);
}

// Correcting the position calls move, which can bring another move event here. That ends by
// itself, because the corrected position passes the checks and MantemNaTela then moves nothing.
void TF_Nota_Entrada_Detalhe_Item_Novo::moveEvent(QMoveEvent* event)
{
    TF_DetailGrid2::moveEvent(event);
    WMMove();
}

// A form dragged partly off the screen comes back inside it (the bottom
// `margem` pixels left free).
void TF_Nota_Entrada_Detalhe_Item_Novo::MantemNaTela(int margem)
{
    // Falls back to the primary screen when the window has none yet; without any screen the
    // position is left alone.
    const QScreen* tela = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect area = tela->geometry();
    int x = std::max(0, this->x());
    int y = std::max(0, this->y());
    if (x + width() > area.width())
        x = std::max(0, area.width() - width());
    // On a screen 1080 high with a margin of 30, a form 742 high at y 400 would end at 1142, past
    // 1050, so it moves up to 1080 - 30 - 742 = 308. A form taller than the room available is
    // placed at 0, so its top stays visible.
    if (y + height() > area.height() - margem)
        y = std::max(0, area.height() - margem - height());
    // Moving only on a real difference is what stops the repeated move events.
    if (x != this->x() || y != this->y())
        move(x, y);
}

// Decides whether the automatic tax rules govern this item, shows the rules button accordingly and
// locks the tax fields when they do. It does not unlock them when the rules do not apply.
void TF_Nota_Entrada_Detalhe_Item_Novo::VerificaImpostoEntradaAutomatico()
{
    // Both members are reset first, so the early return for a return category cannot leave the
    // previous item's answer behind.
    vImpostoEntradaAutomatico = false;
    vDataImpostoEntradaAutomatico = 0;
    // The category query has to be open for this test; while it is closed the item is not treated
    // as a return.
    if (Q_Categoria.Active() && Q_Categoria.FieldByName(QStringLiteral("DEVOLUCAO")).AsInteger() == 1) {
        MostraBotao(btnRegrasImposto, false);
        return;
    }
    if (ImpostoEntradaAutoAtivo()) {
        vDataImpostoEntradaAutomatico = InicioImpostoEntradaAuto().toDateTime();
        // The floor drops the time of day so that only days are compared: an entry at 45000.25
        // with a start of 45000.75 still counts, because both become 45000.
        vImpostoEntradaAutomatico =
            std::floor(Cabecalho("DATA_ENTRADA").AsDateTime()) >= std::floor(vDataImpostoEntradaAutomatico);
    }
    MostraBotao(btnRegrasImposto, vImpostoEntradaAutomatico);
    if (vImpostoEntradaAutomatico)
        BloqueiaTributacaoRegras();
}

// Passes the rule ids stored on the item row for ICMS, IPI and PIS/COFINS, so the window shows the
// rules recorded there without choosing them anew.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnRegrasImpostoClick()
{
    if (!F_Nota_Entrada_Detalhe_Item_RegrasImposto)
        F_Nota_Entrada_Detalhe_Item_RegrasImposto = new TF_Nota_Entrada_Detalhe_Item_RegrasImposto();
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(
        MainTable->FieldByName(QStringLiteral("ID_PARAMETRO_IMP_ENT_ICMS")).AsFloat(),
        MainTable->FieldByName(QStringLiteral("ID_PARAMETRO_IMP_ENT_IPI")).AsFloat(),
        MainTable->FieldByName(QStringLiteral("ID_PARAMETRO_IMP_ENT_PISCOFINS")).AsFloat());
}

// Gathers the item, header and configuration values into one input, lets CalculaDesoneracao work
// on a copy of the three stored results and writes back the ones that differ. The V_ members must
// already describe the item's current ICMS code, since they are not read from the row here.
void TF_Nota_Entrada_Detalhe_Item_Novo::CalculaValorDesoneracao()
{
    const auto item = [this](const char* nome) -> db::Field& {
        return MainTable->FieldByName(QString::fromUtf8(nome));
    };
    TDesoneracaoEntrada e;
    e.Metodo = BuscaConfiguracao(QStringLiteral("calculo_faturamento")).toString();
    e.Aliquota = item("ALIQUOTA_DESONERACAO").AsFloat();
    e.Base = item("BASE_CALCULO_ICMS").AsFloat();
    e.Mercadoria = item("VALOR_MERCADORIA").AsFloat();
    e.Reducao = item("REDUCAO_ICMS").AsFloat();
    e.Resolucao = int(item("POSSUI_RESOLUCAO_ICMS_SEFAZ").AsInteger());
    e.TipoTributacao = V_CodigoTipoTributacao;
    e.Diferimento = V_Diferimento;
    e.TipoReducao = V_CodigoTipoReducao;
    const QString suframa = Cabecalho("SUFRAMA").AsString().trimmed();
    e.SuframaVazio = suframa.isEmpty();
    // The registration counts through the whole of its last valid day, as both dates lose their
    // time. With a blank registration the validity date is not read at all.
    e.Suframa = !e.SuframaVazio && std::floor(Cabecalho("DATA_ENTRADA").AsDateTime()) <=
                                       std::floor(Cabecalho("DATA_VALIDADE_SUFRAMA").AsDateTime());
    e.OrgaoPublico = Cabecalho("ORGAO_PUBLICO").AsInteger() == 1;
    const double empresa = Cabecalho("CODIGO_EMPRESA").AsFloat();
    e.CodigoAjuste = item("COD_AJUSTE_ICMS_DESONERADO").AsString();
    // A code already on the item wins. Only an empty one is looked up, by the company's state and
    // the invoice category.
    if (e.CodigoAjuste.isEmpty())
        e.CodigoAjuste = BuscaCodigoAjusteDesonerado(Cabecalho("UF_EMPRESA").AsString(),
                                                     Cabecalho("SEQUENCIAL_CATEGORIA_ENTRADA").AsFloat());
    // All three conditions are required: the company demands the benefit, the relief rate is above
    // zero, and the ICMS code has a benefit for that company. A zero rate therefore skips the
    // second lookup.
    e.Beneficio = ExigeBeneficioFiscalIcms(empresa) == 1 && e.Aliquota > 0 &&
                  PossuiBeneficioIcms(V_CodigoSituacaoTributaria, empresa) == 1;

    TDesoneracaoItem valores{item("VALOR_DESONERACAO").AsFloat(), item("MOTIVO_DESONERACAO_ICMS").Value(),
                             item("COD_AJUSTE_ICMS_DESONERADO").Value()};
    // A copy of what is stored on the row, taken before the calculation changes the values, so the
    // two can be compared afterwards.
    const TDesoneracaoItem antes = valores;
    CalculaDesoneracao(e, valores);
    // Each field is written only if its result changed, so recalculating with the same inputs
    // leaves the row untouched.
    if (!(valores.Valor == antes.Valor))
        item("VALOR_DESONERACAO").SetAsFloat(valores.Valor);
    if (!(valores.Motivo == antes.Motivo))
        item("MOTIVO_DESONERACAO_ICMS").SetValue(valores.Motivo);
    // The comparison is with the code stored on the item, not with the looked-up one, so a code
    // that the calculation fills in for an item without one is saved to the row.
    if (!(valores.CodigoAjuste == antes.CodigoAjuste))
        item("COD_AJUSTE_ICMS_DESONERADO").SetValue(valores.CodigoAjuste);
}
