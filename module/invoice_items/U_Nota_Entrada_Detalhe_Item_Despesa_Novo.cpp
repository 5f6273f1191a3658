/*
 * Lists a supplier's trip expenses that have no cost row yet, lets the user mark some, and turns
 * the marked ones into cost rows of the current invoice item. Abre binds company and supplier and
 * opens the list; the marks then live in the query's cached updates, where posting one refreshes
 * the selected total. Searching changes the statement and passes the typed value through
 * m_valorPesquisa when the query opens. Saving checks the marked total against the item's balance,
 * then inserts the rows and links the expenses in one transaction.
 */
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"

#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo* F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;

namespace {

// SELECIONADO is a constant 0 and not a table column, so the marks start clear and are lost
// whenever the query is reopened, as a search does. The left joins keep expenses without a vehicle
// or cost object; the join to the account is an inner one because the company is filtered through
// it.
const char16_t SQLViagemDespesa[] =
    u"SELECT D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA, D.ID_OBJETO_CUSTO_ITEM_ENTRADA, D.QUANTIDADE,\n"
    u"       D.VALOR DESPESA_VALOR, D.ID_BEM, B.CODIGO_BEM, B.DESCRICAO DESCRICAO_BEM,\n"
    u"       C.CODIGO_CONTA_CONTABIL, C.CONTA CONTA_CONTABIL, C.DESCRICAO DESCRICAO_CONTA,\n"
    u"       D.CODIGO_OBJETO_CUSTO, O.DESCRICAO DESCRICAO_OBJETO_CUSTO, 0 SELECIONADO\n"
    u"  FROM KORDA_FIS.CTE_VIAGEM_DESPESA D\n"
    u"  JOIN KORDA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = D.CODIGO_CONTA_CONTABIL\n"
    u"  LEFT JOIN KORDA_FIS.BEM B ON B.ID_BEM = D.ID_BEM\n"
    u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO\n"
    u" WHERE D.CODIGO_FORNECEDOR = :codigo_fornecedor\n"
    u"   AND D.ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL\n"
    u"   AND C.CODIGO_EMPRESA = :codigo_empresa\n"
    u" ORDER BY D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA";

// The condition built in Predicado and the lookup in BeforeOpen must use this same parameter name,
// or the search value would not be bound.
const char16_t NomePesquisa[] = u"PESQUISA";

// A query column with its caption. The captions must differ from one another, because
// btnLocalizarClick finds the column by the caption chosen in the combo.
struct ColunaDespesa {
    const char16_t* campo;
    const char16_t* titulo;
};
// The order is relied on by position: the grid bands start at columns 2, 4 and 6, and FormShow
// preselects entry 2. Inserting a column before them means adjusting those numbers.
constexpr ColunaDespesa kColunasDespesa[] = {
    {u"SELECIONADO", u"Selecionado"},
    {u"ID_CTE_VIAGEM", u"Viagem"},
    {u"CODIGO_BEM", u"Cód. Veiculo"},
    {u"DESCRICAO_BEM", u"Descrição Veiculo"},
    {u"CONTA_CONTABIL", u"Conta"},
    {u"DESCRICAO_CONTA", u"Descrição Conta"},
    {u"CODIGO_OBJETO_CUSTO", u"Cód. Obj. Custo"},
    {u"DESCRICAO_OBJETO_CUSTO", u"Descrição Objeto Custo"},
    {u"DESPESA_VALOR", u"Valor Despesa"},
};

} // namespace

// The item form is both the Qt parent and the target of the saved rows; it is held by reference
// and must outlive this form.
TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(
    TF_Nota_Entrada_Detalhe_Item_Novo& Item)
    : TF_EntryGrid2(&Item)
    , m_item(Item)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Item_Despesa_Novo"_s);
    setWindowTitle(u"Distribuição Financiera de Despesa"_s);
    Q_ViagemDespesa.Name = u"Q_ViagemDespesa"_s;
    Q_ViagemDespesa.SetDatabase(&DataModule_Library->Database1);
    Q_ViagemDespesa.SQL.SetText(QString::fromUtf16(SQLViagemDespesa));
    // Posting a mark must stay in memory, since SELECIONADO has no column in the table to go to.
    Q_ViagemDespesa.SetCachedUpdates(true);
    // The update writes the link alone, so applying the cached rows cannot send the marks or the
    // joined columns to the database.
    UpdateSQL1.ModifySQL.SetText(u"UPDATE KORDA_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = "
                                 u":ID_OBJETO_CUSTO_ITEM_ENTRADA\n"
                                 u" WHERE ID_CTE_VIAGEM_DESPESA = :OLD_ID_CTE_VIAGEM_DESPESA"_s);
    Q_ViagemDespesa.SetUpdateObject(&UpdateSQL1);
    Q_ViagemDespesa.AfterOpen = [](db::Dataset& d) {
        d.FieldByName(u"DESPESA_VALOR"_s).DisplayFormat = u"0.00"_s;
    };
    // The typed search value reaches the statement only as this parameter.
    Q_ViagemDespesa.BeforeOpen = [this](db::Dataset&) {
        // The parameter exists only while the statement holds a search condition, hence the test.
        // Because the value is set at each opening, reopening the same statement picks up a new
        // one.
        if (db::Param* p = Q_ViagemDespesa.Params.FindParam(QString::fromUtf16(NomePesquisa)))
            p->SetValue(m_valorPesquisa);
    };
    // Posting a mark, whether from the grid or from Marca, brings the selected total up to date.
    Q_ViagemDespesa.AfterPost = [this](db::Dataset&) { ds_ViagemDespesaUpdateData(); };
    ds_ViagemDespesa.SetDataSet(&Q_ViagemDespesa);
    MainTable = &Q_ViagemDespesa;

    for (QToolButton* b : {B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print})
        MostraBotao(b, false);
    btnGravar = AdicionaBotao(ToolBar1, u"btnGravar"_s, u"&Grava"_s, u"Grava"_s, 70, 26, B_Sair);
    btnLocalizar =
        AdicionaBotao(ToolBar1, u"btnLocalizar"_s, u"&Localizar"_s, u"Localizar"_s, 70, 26, B_Sair);

    auto* coluna = new QVBoxLayout(Panel_Client);
    auto* barra = new QWidget(Panel_Client);
    auto* linha = new QGridLayout(barra);
    linha->addWidget(new QLabel(u"&Campo"_s, barra), 0, 0);
    ComboCampo = ui::create<QComboBox>(barra, u"ComboCampo"_s);
    linha->addWidget(ComboCampo, 1, 0);
    linha->addWidget(new QLabel(u"&Operador"_s, barra), 0, 1);
    ComboBox2 = ui::create<QComboBox>(barra, u"ComboBox2"_s);
    ComboBox2->addItems(
        {u"Contendo"_s, u"Iniciado"_s, u"Finalizado"_s, u"="_s, u"<"_s, u"<="_s, u">"_s, u">="_s, u"<>"_s});
    linha->addWidget(ComboBox2, 1, 1);
    linha->addWidget(new QLabel(u"Co&nteúdo"_s, barra), 0, 2);
    edPesquisa = ui::create<QLineEdit>(barra, u"edPesquisa"_s);
    linha->addWidget(edPesquisa, 1, 2);
    coluna->addWidget(barra);

    grdClientes = ui::create<ui::DataGrid>(Panel_Client, u"grdClientes"_s);
    grdClientes->setDataSource(&ds_ViagemDespesa);
    for (const ColunaDespesa& c : kColunasDespesa) {
        ui::GridColumn g;
        g.FieldName = QString::fromUtf16(c.campo);
        g.Caption = QString::fromUtf16(c.titulo);
        // The mark is the one column the user may change; the rest shows stored expense data.
        g.ReadOnly = g.FieldName != u"SELECIONADO";
        if (!g.ReadOnly) {
            g.Kind = ui::ColumnKind::CheckBox;
            g.ValueChecked = u"1"_s;
            g.ValueUnchecked = u"0"_s;
        }
        // The footer sums the whole list, while lblTotal adds up the marked rows only.
        if (g.FieldName == u"DESPESA_VALOR") {
            g.Footer = ui::FooterKind::Sum;
            g.FooterFormat = u" ,0.00;- ,0.00"_s;
        }
        grdClientes->addColumn(g);
    }
    // The numbers are the first column, counted from 0, and how many columns the band spans: 2, 2
    // covers CODIGO_BEM and DESCRICAO_BEM.
    grdClientes->addBand({u"Veículo"_s, 2, 2});
    grdClientes->addBand({u"Conta contábil"_s, 4, 2});
    grdClientes->addBand({u"Objeto de Custo"_s, 6, 2});
    grdClientes->setFooterVisible(true);
    coluna->addWidget(grdClientes, 1);
    Grid = grdClientes->view();

    auto* rodape = new QWidget(Panel_Client);
    auto* linhaRodape = new QHBoxLayout(rodape);
    linhaRodape->addWidget(new QLabel(u"Total Selecionado:"_s, rodape));
    lblTotal = ui::create<QLabel>(rodape, u"lblTotal"_s);
    linhaRodape->addWidget(lblTotal);
    const auto botao = [&](const char* nome, const QString& texto) {
        auto* b = ui::create<QToolButton>(rodape, QString::fromUtf8(nome));
        b->setText(texto);
        linhaRodape->addWidget(b);
        return b;
    };
    btnMarcarTodosImportar = botao("btnMarcarTodosImportar", u"Selecionar Todos"_s);
    btnDesmarcarTodosImportar = botao("btnDesmarcarTodosImportar", u"Desmarcar Todos"_s);
    btnInverterTodosImportar = botao("btnInverterTodosImportar", u"Inverter Seleção"_s);
    coluna->addWidget(rodape);

    connect(btnGravar, &QToolButton::clicked, this, [this] { ui::guard([this] { btnGravarClick(); }); });
    connect(btnLocalizar, &QToolButton::clicked, this,
            [this] { ui::guard([this] { btnLocalizarClick(); }); });
    connect(btnMarcarTodosImportar, &QToolButton::clicked, this,
            [this] { ui::guard([this] { btnMarcarTodosImportarClick(); }); });
    connect(btnDesmarcarTodosImportar, &QToolButton::clicked, this,
            [this] { ui::guard([this] { btnDesmarcarTodosImportarClick(); }); });
    connect(btnInverterTodosImportar, &QToolButton::clicked, this,
            [this] { ui::guard([this] { btnInverterTodosImportarClick(); }); });
    ui::events(edPesquisa).OnExit = [this](QObject* s) { edPesquisaExit(s); };
    resize(900, 500);
}

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo()
{
    // The data source is a member and is destroyed before Qt deletes the child widgets, so the
    // grid has to let go of it first.
    grdClientes->setDataSource(nullptr);
    // The global pointer is cleared only when it refers to this form, so another instance recorded
    // there is kept.
    if (F_Nota_Entrada_Detalhe_Item_Despesa_Novo == this)
        F_Nota_Entrada_Detalhe_Item_Despesa_Novo = nullptr;
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Abre(const rtl::Variant& codigo_empresa,
                                                     const rtl::Variant& codigo_fornecedor)
{
    // The query is closed first so that the new company and supplier take effect on the opening
    // below.
    Q_ViagemDespesa.Close();
    Q_ViagemDespesa.ParamByName(u"codigo_empresa"_s).SetValue(codigo_empresa);
    Q_ViagemDespesa.ParamByName(u"codigo_fornecedor"_s).SetValue(codigo_fornecedor);
    Q_ViagemDespesa.Open();
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormShow(QObject* Sender)
{
    TF_EntryGrid2::FormShow(Sender);
    // The form can be shown more than once; without clearing, the captions would pile up.
    ComboCampo->clear();
    for (const ColunaDespesa& c : kColunasDespesa)
        ComboCampo->addItem(QString::fromUtf16(c.titulo));
    // Entry 2 is the vehicle code, and operator 0 is "Contendo".
    ComboCampo->setCurrentIndex(2);
    ComboBox2->setCurrentIndex(0);
    lblTotal->setText(rtl::FormatFloat(u",0000000000.00", 0));
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::edPesquisaExit(QObject*)
{
    // Leaving an empty box does not search, so an earlier filter stays; pressing the search button
    // with the box empty removes it.
    if (!edPesquisa->text().isEmpty())
        btnLocalizarClick();
}

// Has a side effect besides its result: the value to compare is kept in m_valorPesquisa for the
// next opening, and only the comparison text is returned. It must therefore be called before the
// query is reopened.
QString TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Predicado(const QString& operador, const QString& valor)
{
    const TPredicado p = MontaPredicado(operador, valor, QString::fromUtf16(NomePesquisa));
    m_valorPesquisa = rtl::Variant(p.Valor);
    return p.Comparacao;
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnLocalizarClick()
{
    QString campo;
    for (const ColunaDespesa& c : kColunasDespesa)
        if (ComboCampo->currentText() == QString::fromUtf16(c.titulo))
            campo = QString::fromUtf16(c.campo);
    // Without a known caption in the combo there is no column to search, and the list stays as it
    // is.
    if (campo.isEmpty())
        return;
    ui::HourglassCursor ampulheta;
    const QString texto = edPesquisa->text().trimmed();
    QString condicao;
    if (!texto.isEmpty()) {
        // The column's type decides how the text is read, so the query's fields must be available
        // at this point.
        const bool numerica = Q_ViagemDespesa.FieldByName(campo).DataType() != db::FieldType::String;
        QString valor = texto.toUpper();
        if (numerica) {
            bool ok = false;
            // Numbers are read in the Brazilian form and rewritten with a decimal point: "1.234,5"
            // becomes "1234.5".
            const double numero = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto, &ok);
            if (!ok) {
                ui::MessageDlg(u"Valor Inválido!"_s, ui::mtError, ui::mbOK);
                // The abort comes before the filter and m_valorPesquisa are touched, so the list
                // keeps its former search.
                rtl::Abort();
            }
            valor = QString::number(numero, 'g', 15);
        }
        // The column is put in upper case like the typed text, so letter case makes no difference.
        condicao = u"UPPER ("_s + campo + u") "_s + Predicado(ComboBox2->currentText(), valor);
    } else
        m_valorPesquisa = rtl::Variant();
    // The text is kept to tell whether AplicaFiltro changed the statement.
    const QString antes = Q_ViagemDespesa.SQL.Text();
    AplicaFiltro(condicao);
    // The same condition with another value gives the same statement: the
    // new value still has to be read.
    if (Q_ViagemDespesa.SQL.Text() == antes) {
        Q_ViagemDespesa.Close();
        Q_ViagemDespesa.Open();
    }
}

// Walks the whole list through the dataset's cursor, passing the present mark to `novo` and
// storing what it returns. A pending edit is settled first, and the user's row is restored at the
// end.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Marca(const std::function<int(int)>& novo)
{
    Q_ViagemDespesa.CheckBrowseMode();
    const db::Bookmark marca = Q_ViagemDespesa.GetBookmark();
    Q_ViagemDespesa.First();
    while (!Q_ViagemDespesa.Eof()) {
        db::Field& selecionado = Q_ViagemDespesa.FieldByName(u"SELECIONADO"_s);
        const int atual = int(selecionado.AsInteger());
        const int valor = novo(atual);
        // Rows that already have the wanted mark are skipped, because a post would add them to the
        // cached changes and add up the whole list again.
        if (valor != atual) {
            Q_ViagemDespesa.Edit();
            selecionado.SetAsInteger(valor);
            Q_ViagemDespesa.Post();
        }
        Q_ViagemDespesa.Next();
    }
    if (Q_ViagemDespesa.BookmarkValid(marca))
        Q_ViagemDespesa.GotoBookmark(marca);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnMarcarTodosImportarClick()
{
    Marca([](int) { return 1; });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnDesmarcarTodosImportarClick()
{
    Marca([](int) { return 0; });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnInverterTodosImportarClick()
{
    // Anything other than 1 counts as unmarked and becomes 1.
    Marca([](int v) { return v == 1 ? 0 : 1; });
}

// Reads the rows by index without moving the cursor. It runs after each post, also in the middle
// of Marca's loop, where a cursor move would make that loop skip or repeat rows. Marked rows of
// 10.50 and 20 beside an unmarked 5 give 30.50.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::ds_ViagemDespesaUpdateData()
{
    double total = 0;
    const db::Field& valor = Q_ViagemDespesa.FieldByName(u"DESPESA_VALOR"_s);
    const db::Field& selecionado = Q_ViagemDespesa.FieldByName(u"SELECIONADO"_s);
    for (int i = 0; i < Q_ViagemDespesa.RecordCount(); ++i)
        if (Q_ViagemDespesa.ValueAt(i, selecionado).toInt() == 1)
            total += Q_ViagemDespesa.ValueAt(i, valor).toFloat();
    lblTotal->setText(rtl::FormatFloat(u",00000000.00", total));
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnGravarClick()
{
    // A mark still being edited is settled first so that it counts in the selection.
    Q_ViagemDespesa.CheckBrowseMode();
    Q_ViagemDespesa.DisableControls();
    struct Libera {
        db::Query& q;
        // The destructor turns the controls back on however the method is left, including by an
        // abort or the rethrown error.
        ~Libera() { q.EnableControls(); }
    } libera{Q_ViagemDespesa};

    double total = 0;
    // The row indexes are collected up front so that the balance is checked for the whole
    // selection before anything is written.
    std::vector<int> escolhidas;
    const db::Field& selecionado = Q_ViagemDespesa.FieldByName(u"SELECIONADO"_s);
    for (int i = 0; i < Q_ViagemDespesa.RecordCount(); ++i)
        if (Q_ViagemDespesa.ValueAt(i, selecionado).toInt() == 1) {
            escolhidas.push_back(i);
            total += Q_ViagemDespesa.ValueAt(i, Q_ViagemDespesa.FieldByName(u"DESPESA_VALOR"_s)).toFloat();
        }
    // With nothing marked the form closes as accepted, without opening a transaction.
    if (escolhidas.empty()) {
        setModalResult(ui::mrOk);
        return;
    }
    // The expenses become rows of the item like any typed row: never beyond
    // what is left of the item's value.
    if (TF_Nota_Entrada_Detalhe_Item_Novo::RedondaValores(2, total) >
        m_item.SaldoDistribuicao(rtl::Variant())) {
        // The sum is rounded to two places before the comparison, so that 0.1 + 0.2 does not
        // exceed a balance of 0.30 by a binary residue. The form stays open with its marks, and
        // the user can reduce the selection.
        ui::MessageDlg(u"Valor maior que saldo a ser Distribuído!!!"_s, ui::mtWarning, ui::mbOK);
        rtl::Abort();
    }

    // Rows and links go together: a failure leaves neither a row without its
    // expense nor an expense pointing at a row that is not there.
    db::Database& banco = DataModule_Library->Database1;
    // The keys of the new rows come from the current row of the item form, so it must still stand
    // on the item being distributed.
    db::Query& item = *m_item.MainTable;
    banco.StartTransaction();
    try {
        for (int i : escolhidas) {
            // The indexes count from 0 and record numbers from 1: index 0 is record 1.
            Q_ViagemDespesa.SetRecNo(i + 1);
            // The key is drawn before the insert because it is needed twice, in the new row and in
            // the expense's link.
            const double chave = ProximoSequencial(u"KORDA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"_s);
            const QString sql =
                u"INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA,\n"
                u"  SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO,\n"
                u"  CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL)\n"
                u"VALUES (:ID, :NOTA, :ITEM, :MATERIAL, :ALMOXARIFADO, :OBJETO, :EMPENHO, :VALOR, :BEM,\n"
                u"  :QUANTIDADE)"_s;
            db::Params p;
            p.ParseSQL(sql);
            p.ParamByName(u"ID"_s).SetAsFloat(chave);
            p.ParamByName(u"NOTA"_s).SetValue(item.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value());
            p.ParamByName(u"ITEM"_s).SetValue(item.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).Value());
            p.ParamByName(u"MATERIAL"_s).SetValue(item.FieldByName(u"CODIGO_MATERIAL"_s).Value());
            p.ParamByName(u"ALMOXARIFADO"_s).SetValue(item.FieldByName(u"CODIGO_ALMOXARIFADO"_s).Value());
            p.ParamByName(u"OBJETO"_s)
                .SetValue(Q_ViagemDespesa.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).Value());
            // The expense carries no CODIGO_EMPENHO of its own; it is looked up by the expense's
            // account.
            p.ParamByName(u"EMPENHO"_s)
                .SetValue(BuscaValorCampo(
                    u"KORDA_GER.EMPENHO"_s, u"CODIGO_EMPENHO"_s, u"CODIGO_CONTA_CONTABIL"_s, QString(),
                    Q_ViagemDespesa.FieldByName(u"CODIGO_CONTA_CONTABIL"_s).AsString()));
            p.ParamByName(u"VALOR"_s).SetValue(Q_ViagemDespesa.FieldByName(u"DESPESA_VALOR"_s).Value());
            p.ParamByName(u"BEM"_s).SetValue(Q_ViagemDespesa.FieldByName(u"ID_BEM"_s).Value());
            p.ParamByName(u"QUANTIDADE"_s).SetValue(Q_ViagemDespesa.FieldByName(u"QUANTIDADE"_s).Value());
            banco.Execute(sql, p);
            // The link goes into the cache for now; the database gets it when the updates are
            // applied after the loop.
            Q_ViagemDespesa.Edit();
            Q_ViagemDespesa.FieldByName(u"ID_OBJETO_CUSTO_ITEM_ENTRADA"_s).SetAsFloat(chave);
            Q_ViagemDespesa.Post();
        }
        // Applied after the inserts, so that the rows the links point to exist, and before the
        // commit, so that both are kept or undone together.
        Q_ViagemDespesa.ApplyUpdates();
        banco.Commit();
    } catch (...) {
        banco.Rollback();
        // The rollback does not reach the query's memory, so the cached links and marks are
        // dropped separately. The form closes as cancelled and the error goes on to the caller.
        Q_ViagemDespesa.CancelUpdates();
        setModalResult(ui::mrCancel);
        throw;
    }
    // The cache is cleared only after the commit; before it, a failure could no longer be undone
    // with CancelUpdates.
    Q_ViagemDespesa.CommitUpdates();
    setModalResult(ui::mrOk);
}
