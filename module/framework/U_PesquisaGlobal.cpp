/*
 * Shows a modal lookup over a statement supplied by the caller and returns one column of the row
 * the user accepts. Open binds the database and shows the form; FormShow then runs the query, so
 * the statement, ResultField and WordSearch must be set before Open. A new search or a title click
 * reruns the same Query, and the grid follows it through DataSource1. The buttons only set the
 * modal result, which Open reads to decide whether to copy the row before it closes the query.
 */
#include "module/framework/U_PesquisaGlobal.h"

#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "module/framework/U_PesquisaGlobal_Painel.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Dialogs.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

// Starts null and is not set by the constructor, so it must be pointed at a form before use.
TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;

namespace {
// Must match the parameter name in the caller's statement; otherwise the typed text has no effect
// on the rows.
const QString NomeParametro = QStringLiteral("WordSearch");
}

TF_PesquisaGlobal::TF_PesquisaGlobal(QWidget* AOwner)
    : ui::Form(AOwner)
    , TToolBarStrip(CriaBarraFerramentas(this))
    , Query(nullptr)
    , DataSource1(&Query)
{
    setObjectName(QStringLiteral("F_PesquisaGlobal"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    resize(426, 336);
    Query.Name = QStringLiteral("Query");

    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    Panel1 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel1"));
    auto* busca = new QGridLayout(Panel1);
    B_Pesquisa = ui::create<QToolButton>(Panel1, QStringLiteral("B_Pesquisa"));
    B_Pesquisa->setText(QStringLiteral("&Pesquisar"));
    Label1 = ui::create<QLabel>(Panel1, QStringLiteral("Label1"));
    Label1->setText(QStringLiteral("Modo de Pesquisa:"));
    Word_Search = ui::create<QLineEdit>(Panel1, QStringLiteral("Word_Search"));
    Word_Search->setText(QStringLiteral("%"));
    RadioButton1 = ui::create<QRadioButton>(Panel1, QStringLiteral("RadioButton1"));
    RadioButton1->setText(QStringLiteral("Conteúdo"));
    RadioButton1->setToolTip(QStringLiteral("Considera o conteúdo do campo para executar a pesquisa"));
    RadioButton1->setChecked(true);
    RadioButton2 = ui::create<QRadioButton>(Panel1, QStringLiteral("RadioButton2"));
    RadioButton2->setText(QStringLiteral("Iniciado por"));
    RadioButton2->setToolTip(QStringLiteral("Considera o início do campo para executar a pesquisa"));
    RadioButton3 = ui::create<QRadioButton>(Panel1, QStringLiteral("RadioButton3"));
    RadioButton3->setText(QStringLiteral("Finalizado por"));
    RadioButton3->setToolTip(QStringLiteral("Considera o final do campo para executar a pesquisa"));
    busca->addWidget(Word_Search, 0, 0, 1, 3);
    busca->addWidget(B_Pesquisa, 0, 3);
    busca->addWidget(Label1, 1, 0);
    busca->addWidget(RadioButton1, 1, 1);
    busca->addWidget(RadioButton2, 1, 2);
    busca->addWidget(RadioButton3, 1, 3);
    layout->addWidget(Panel1);

    DBGrid1 = CriaGradePesquisa(Panel_Client, QStringLiteral("DBGrid1"), &DataSource1);
    layout->addWidget(DBGrid1);

    // Assigns only the TBarraPesquisa part of this form, leaving the other bases and members as
    // they are. It needs DBGrid1, so it has to come after the grid is created.
    static_cast<TBarraPesquisa&>(*this) = CriaBarraPesquisa(
        this, ToolBar1,
        {QStringLiteral("&Pesquisar"), QStringLiteral("Pesquisar2"), QStringLiteral("&Localizar")}, DBGrid1,
        [this] { return B_Pesquisa; }, Pesquisar2);
    LigaClique(B_Pesquisa, ui::method(this, &TF_PesquisaGlobal::B_PesquisaClick));
    LigaClique(B_OK, ui::method(this, &TF_PesquisaGlobal::B_OKClick));
    LigaClique(B_Cancela, ui::method(this, &TF_PesquisaGlobal::B_CancelaClick));
    // Going through the button gives a double click the same path as B_OK, and a disabled B_OK
    // blocks both.
    DBGrid1->OnDblClick = [this](ui::DataGrid*) { B_OK->click(); };
    // A column without a field is ignored.
    DBGrid1->OnTitleClick = [this](ui::DataGrid*, int coluna) {
        ui::guard([this, coluna] {
            if (const db::Field* f = DBGrid1->model()->field(coluna))
                OrdenaPesquisaPorColuna(f->FieldName());
        });
    };
    // Columns are rebuilt after an open because the fields depend on the statement the caller
    // supplied.
    Query.AfterOpen = [this](db::Dataset&) { MontaColunasGrade(); };
    OnShow = ui::method(this, &TF_PesquisaGlobal::FormShow);
    OnKeyDown = ui::method(this, &TF_PesquisaGlobal::FormKeyDown);
}

// The grid is a child widget, freed after the members it shows.
TF_PesquisaGlobal::~TF_PesquisaGlobal()
{
    DBGrid1->setDataSource(nullptr);
}

void TF_PesquisaGlobal::MontaColunasGrade()
{
    MontaColunasPesquisa(DBGrid1, Query.FieldNames());
}

void TF_PesquisaGlobal::FormKeyDown(QObject*, int& Key, Qt::KeyboardModifiers)
{
    EnterPesquisa(*this, Key, Word_Search, DBGrid1, Pesquisar2, OK1);
}

// Returns an empty Variant when the user cancels or the query has no rows. Results is replaced
// only on an accepted row, so after a cancel it keeps the earlier one.
rtl::Variant TF_PesquisaGlobal::Open()
{
    Query.SetDatabase(&BancoFramework());
    rtl::Variant resultado;
    try {
        if (ShowModal() == ui::mrOk && Query.Active() && !Query.IsEmpty()) {
            // ResultField counts from 1 and Fields from 0: ResultField 1 reads Fields(0). The
            // values are read here because the query is closed before returning.
            resultado = Query.Fields(ResultField - 1).Value();
            Results.clear();
            for (int i = 0; i < Query.FieldCount(); ++i)
                Results.push_back(Query.Fields(i).Value());
        }
    } catch (...) {
        Query.Close();
        throw;
    }
    Query.Close();
    return resultado;
}

// Index counts from 1: with three stored values, 1 to 3 return them, while 0 or 4 gives an empty
// Variant.
rtl::Variant TF_PesquisaGlobal::GetResults(int index) const
{
    return index >= 1 && index <= int(Results.size()) ? Results[std::size_t(index - 1)] : rtl::Variant();
}

// Builds the LIKE pattern from the trimmed, upper-cased text, so the statement has to compare
// against upper-case data. Typing "ana" gives "ANA%" for RadioButton2, "%ANA" for RadioButton3 and
// "%ANA%" otherwise. Empty text leaves only wildcards. A statement without the parameter is left
// alone.
void TF_PesquisaGlobal::AtribuiParametro()
{
    const QString t = Word_Search->text().toUpper().trimmed();
    const QString valor = RadioButton2->isChecked()   ? QString(t + u'%')
                          : RadioButton3->isChecked() ? QString(u'%' + t)
                                                      : QString(u'%' + t + u'%');
    if (db::Param* p = Query.Params.FindParam(NomeParametro))
        p->SetAsString(valor);
}

void TF_PesquisaGlobal::FormShow(QObject*)
{
    Pesquisar1->setEnabled(WordSearch);
    Word_Search->clear();
    if (WordSearch) {
        ui::setShown(Panel1, true);
        Word_Search->setFocus();
        // The parameter needs its value before the query opens below; with the text just cleared,
        // the first list is unfiltered by the search.
        AtribuiParametro();
    } else {
        ui::setShown(Panel1, false);
    }
    Query.Close();
    Query.Open();
}

void TF_PesquisaGlobal::B_PesquisaClick(QObject*)
{
    AtribuiParametro();
    Query.Close();
    Query.Open();
}

void TF_PesquisaGlobal::B_OKClick(QObject*)
{
    setModalResult(ui::mrOk);
}

void TF_PesquisaGlobal::B_CancelaClick(QObject*)
{
    setModalResult(ui::mrCancel);
}

void TF_PesquisaGlobal::OrdenaPesquisaPorColuna(const QString& Campo)
{
    ui::HourglassCursor ampulheta;
    db::Params guardados;
    // The values are copied before the text changes, so both the reordered statement and a
    // restored one run with the current search.
    for (int i = 0; i < Query.ParamCount(); ++i)
        guardados.CreateParam(Query.Params[i].Name()).SetValue(Query.Params[i].Value());
    const QString antigo = Query.SQL.Text();
    Query.Close();
    Query.SQL.SetText(OrdenaTextoPorColuna(antigo, Campo));
    Query.Params.AssignValues(guardados);
    try {
        Query.Open();
    } catch (...) {
        ui::MessageDlg(QStringLiteral("Erro no filtro!"), ui::mtError, ui::mbOK);
        // The old text and values are put back and reopened before Abort, so the grid shows the
        // previous rows again when the click's handling ends.
        Query.Close();
        Query.SQL.SetText(antigo);
        Query.Params.AssignValues(guardados);
        Query.Open();
        rtl::Abort();
    }
}
