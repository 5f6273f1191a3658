/*
 * Lists a supplier's advance titles and attaches the ones the user selects to the invoice open in
 * the editor. AbreAdiantamentos fills the query from the editor's current supplier and company,
 * and showing the form then only adjusts the grid to the rows found, so the query has to be opened
 * before the form is shown. The button turns the grid selection into title keys, writes the
 * invoice's key to each settled title, and reloads both this list and the editor's own titles. The
 * form keeps a reference to the editor and must not outlive it.
 */
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include "module/framework/C_EntryGrid2.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/invoice_editor/U_Nota_Entrada_Adiantamento_SQL.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QItemSelectionModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento* F_Nota_Entrada_Detalhe_Titulo_Adiantamento = nullptr;

// The query uses the database of the editor's main table, so that table must already have one when
// this form is built.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(
    TF_Nota_Entrada_Detalhe_Novo& editor, QWidget* AOwner)
    : TF_Single_Form(AOwner)
    , DS_Titulo_Adiantamento(&Q_Titulo_Adiantamento)
    , Editor(editor)
{
    setObjectName(u"F_Nota_Entrada_Detalhe_Titulo_Adiantamento"_s);
    setWindowTitle(u"Titulo Adiantamento"_s);
    resize(980, 420);
    SpeedButton1 = AdicionaBotao(ToolBar1, u"SpeedButton1"_s, u"Adiciona no Vencimento"_s,
                                 u"Adiciona no Vencimento"_s, 140, 26, B_Sair);
    LigaClique(SpeedButton1, [this](QObject*) { SpeedButton1Click(); });

    Q_Titulo_Adiantamento.Name = u"Q_Titulo_Adiantamento"_s;
    Q_Titulo_Adiantamento.SQL.SetText(SQLTituloAdiantamento());
    Q_Titulo_Adiantamento.SetDatabase(Editor.MainTable->GetDatabase());
    Q_Titulo_Adiantamento.AfterOpen = [this](db::Dataset& d) { Q_Titulo_AdiantamentoAfterOpen(d); };

    auto* coluna = new QVBoxLayout(Panel_Client);
    DBGrid1 = new ui::DataGrid(Panel_Client);
    DBGrid1->setObjectName(u"DBGrid1"_s);
    const struct {
        const char16_t* campo;
        const char16_t* titulo;
    } colunas[] = {
        {u"CODIGO_EMPRESA", u"Empresa"},
        {u"DATA_EMISSAO", u"Data Emissão"},
        {u"NUMERO_TITULO", u"Número Título"},
        {u"OC", u"Ordem Compra"},
        {u"DESCRICAO_ORIGEM", u"Origem"},
        {u"DATA_VENCIMENTO", u"Vencimento"},
        {u"VALOR", u"Valor Título"},
        {u"VALOR_ABERTO", u"Valor Aberto"},
        {u"RESSARCIMENTO_ABERTO", u"Ressarcimento em Aberto"},
        {u"DATA_BAIXA", u"Data Liquidação"},
        {u"CODIGO_FORNECEDOR", u"Fornecedor"},
        {u"RAZAO_SOCIAL_FORNECEDOR", u"Razão Social"},
    };
    for (const auto& c : colunas)
        DBGrid1->addColumn(QString::fromUtf16(c.campo), QString::fromUtf16(c.titulo));
    // Read-only columns together with the disabled edit triggers leave the grid for selecting
    // only; several rows can be chosen at once.
    for (int i = 0; i < DBGrid1->ColumnCount(); ++i)
        DBGrid1->Columns(i).ReadOnly = true;
    DBGrid1->applyColumns();
    DBGrid1->view()->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setMultiSelect(true);
    DBGrid1->setDataSource(&DS_Titulo_Adiantamento);
    DBGrid1->OnTitleClick = [this](ui::DataGrid*, int c) { ui::guard([&] { DBGrid1TitleClick(c); }); };
    coluna->addWidget(DBGrid1);
    OnShow = ui::method(this, &TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::FormShow);
}

// The grid goes before the data source it shows.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento()
{
    // Members are destroyed before the Qt base class deletes its child widgets, so without this
    // the grid would briefly outlive its data source and query.
    delete DBGrid1;
    // The global pointer is cleared only if it still refers to this form, so destroying one
    // instance does not lose another.
    if (F_Nota_Entrada_Detalhe_Titulo_Adiantamento == this)
        F_Nota_Entrada_Detalhe_Titulo_Adiantamento = nullptr;
}

// The query is closed first so that the new parameter values take effect on opening. Also called
// after attaching, to show the titles as they then stand.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::AbreAdiantamentos()
{
    db::Query& q = Q_Titulo_Adiantamento;
    q.Close();
    q.ParamByName(u"CGC_FORNECEDOR"_s).SetValue(Editor.MainTable->FieldByName(u"CGC_FORNECEDOR"_s).Value());
    q.ParamByName(u"CODIGO_EMPRESA"_s).SetValue(Editor.MainTable->FieldByName(u"CODIGO_EMPRESA"_s).Value());
    q.Open();
}

// Shows the purchase-order column only if at least one row has a non-blank OC. The search stops at
// the first such row, and the final First puts the cursor back at the top.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::FormShow(QObject*)
{
    db::Query& q = Q_Titulo_Adiantamento;
    bool ordem = false;
    for (q.First(); !q.Eof() && !ordem; q.Next())
        ordem = !q.FieldByName(u"OC"_s).AsString().trimmed().isEmpty();
    if (ui::GridColumn* oc = DBGrid1->ColumnByFieldName(u"OC"_s)) {
        oc->Visible = ordem;
        DBGrid1->applyColumns();
    }
    q.First();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::Q_Titulo_AdiantamentoAfterOpen(db::Dataset& D)
{
    for (const char* nome : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
        D.FieldByName(QString::fromUtf8(nome)).DisplayFormat = u",0.00"_s;
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::DBGrid1TitleClick(int Coluna)
{
    OrdenaGridPorColuna(Q_Titulo_Adiantamento, DBGrid1->Columns(Coluna).FieldName);
}

// Works in three passes: selected rows to keys, keys to a list of titles in query order, and that
// list to updates. An empty selection ends in a message and an abort before anything is written.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::SpeedButton1Click()
{
    db::Query& q = Q_Titulo_Adiantamento;
    std::set<double> escolhidos;
    if (q.Active() && !q.IsEmpty()) {
        // The selection is made of cells, so a row with twelve selected cells would appear twelve
        // times; the set reduces it to one.
        std::set<int> linhas;
        for (const QModelIndex& i : DBGrid1->view()->selectionModel()->selectedIndexes())
            linhas.insert(i.row());
        for (const int linha : linhas) {
            // Moves the query to the selected row, so that the key read next belongs to it.
            DBGrid1->model()->setCurrentRow(linha);
            escolhidos.insert(q.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).AsFloat());
        }
    }
    if (escolhidos.empty()) {
        ui::MessageDlg(u"ATENÇÃO: É necessário selecionar o(s) Titulo(s) !"_s, ui::mtError, ui::mbOK);
        DBGrid1->view()->setFocus();
        rtl::Abort();
    }
    db::Query vincula(q.GetDatabase());
    vincula.SQL.SetText(u"UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                        u" WHERE SEQUENCIAL_TITULO_PAGAR = :TITULO"_s);
    const rtl::Variant nota = Editor.MainTable->FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).Value();
    // The chosen rows in the query's order, read before any of them changes.
    struct Escolhido {
        double chave;
        bool liquidado;
        QString numero;
    };
    std::vector<Escolhido> linhas;
    for (q.First(); !q.Eof(); q.Next()) {
        const double chave = q.FieldByName(u"SEQUENCIAL_TITULO_PAGAR"_s).AsFloat();
        // The keys can be compared exactly although they are doubles, as both sides come from the
        // same field read in the same way.
        if (escolhidos.count(chave))
            linhas.push_back({chave, !q.FieldByName(u"DATA_BAIXA"_s).IsNull(),
                              q.FieldByName(u"NUMERO_TITULO"_s).AsString()});
    }
    QString pendente;
    // Stops at the first title without a settlement date, keeping what was attached before it.
    // With A settled, B open and C settled, A is attached, B is named in the message and C is left
    // untouched.
    for (const Escolhido& e : linhas) {
        const double chave = e.chave;
        if (!e.liquidado) {
            pendente = e.numero;
            break;
        }
        vincula.ParamByName(u"NOTA"_s).SetValue(nota);
        vincula.ParamByName(u"TITULO"_s).SetAsFloat(chave);
        vincula.ExecSQL();
    }
    if (!pendente.isNull())
        ui::MessageDlg(u"O adiantamento não está liquidado! Efetue a liquidação deste título ("_s + pendente +
                           u") para poder inclui-lo nos Vencimentos desta Nota!"_s,
                       ui::mtError, ui::mbOK);
    // Runs even when an open title stopped the loop, since titles ahead of it may already have
    // been attached.
    AbreAdiantamentos();
    if (Editor.Titulos)
        Editor.Titulos->ReabreTitulos();
}
