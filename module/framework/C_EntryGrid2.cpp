/*
 * Runs a list form over a query that a descendant supplies. Showing the form records the query's
 * text, reads the rights and opens the query; filters and title clicks then change the text and
 * open it again. The recorded text is the base for filtering and for re-reading a single row, so
 * MainTable must be assigned before the form is shown. Criterion, ordering and extra condition
 * stay in members between filter runs, and a title click updates the same ordering member.
 */
#include "module/framework/C_EntryGrid2.h"

#include "module/framework/C_OrdenaTitulo.h"
#include "module/framework/U_FiltroGlobal.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/ui/Application.h"
#include "platform/ui/DatasetModel.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTableView>
#include <QToolButton>

#include <stdexcept>

// Holds a dataset pointer that turns null when the dataset is destroyed, so the form's destructor
// can ask whether there is still something to close.
class TF_EntryGrid2::Vigia : public db::DatasetListener {
public:
    ~Vigia() override { watch(nullptr); }
    void watch(db::Dataset* dataset)
    {
        if (m_dataset == dataset)
            return;
        // Leaving the old dataset before joining the new one keeps the listener registered with
        // one dataset at most; watch(nullptr) only leaves.
        if (m_dataset)
            m_dataset->removeListener(this);
        m_dataset = dataset;
        if (m_dataset)
            m_dataset->addListener(this);
    }
    db::Dataset* alive() const { return m_dataset; }
    void dataEvent(db::Dataset&, db::DataEvent, db::Field*) override {}
    void datasetDestroyed(db::Dataset&) override { m_dataset = nullptr; }

private:
    db::Dataset* m_dataset = nullptr;
};

TF_EntryGrid2::TF_EntryGrid2(QWidget* AOwner)
    : TEntryGridBase(AOwner, QStringLiteral("F_EntryGrid2"), TRegraEnter::SempreAvanca)
    , m_vigia(std::make_unique<Vigia>())
{
    CriaBotoesEdicao();
    ToolButton5 = AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton5"));
    CriaBotoesFiltro();
    B_Print->setEnabled(false);
    ToolButton6 = AdicionaDivisor(ToolBar1, QStringLiteral("ToolButton6"));
    CriaBotaoSair(QStringLiteral("Fechar a tela"));
    CriaMenuLista();
    N3 = AdicionaSeparadorMenu(PopupMenu1, QStringLiteral("N3"));
    Permisses1 =
        AdicionaItemMenu(this, PopupMenu1, QStringLiteral("Permisses1"), QStringLiteral("Permissões"));
    resize(630, 341);
}

// A descendant's members are destroyed before this body runs, so a query it held as a member has
// already reported its destruction and alive() gives null. The same holds if the form was never
// shown, because watching starts in FormShow.
TF_EntryGrid2::~TF_EntryGrid2()
{
    // FormDestroy: close the main table, when it still exists.
    if (db::Dataset* table = m_vigia->alive())
        table->Close();
}

void TF_EntryGrid2::FormShow(QObject*)
{
    if (!MainTableFiltro)
        MainTableFiltro = MainTable;
    // Taken before the query is opened; the descendant's SQL must be in place by now, since the
    // filter dialog and AtualizaValueFields both start from this text.
    if (MainTableFiltro)
        SQL_INICIAL_Filtro = MainTableFiltro->SQL.Text();
    ui::Application::ProcessMessages();
    if (!MainTable)
        throw std::logic_error("The list form has no main table");
    m_vigia->watch(MainTable);
    LeDireitos(*MainTable->GetDatabase());
    B_Novo->setEnabled(!NO_Insert);
    // Without the update right the change becomes a consult: the editor
    // then shows the record read-only.
    B_Altera->setText(NO_Update ? QStringLiteral("&Visualiza") : QStringLiteral("&Altera"));
    B_Exclui->setEnabled(!NO_Delete);
    Novo1->setEnabled(B_Novo->isEnabled());
    Altera1->setEnabled(B_Altera->isEnabled());
    Exclui1->setEnabled(B_Exclui->isEnabled());
    MainTable->Open();
}

void TF_EntryGrid2::B_FiltroClick(QObject*)
{
    TrocaFiltro(false, ULTIMA_CONDICAO_EXTRA);
}

void TF_EntryGrid2::AplicaFiltro(const QString& Condicao)
{
    TrocaFiltro(true, Condicao);
}

// Runs the dialog, shown or unseen, copies its results out, and touches the query only after the
// dialog is gone. An exception inside the dialog therefore leaves the query and the remembered
// filter as they were.
void TF_EntryGrid2::TrocaFiltro(bool Oculto, const QString& Condicao)
{
    if (!MainTableFiltro)
        throw std::logic_error("The list form has no query to filter");
    const QString anterior = MainTableFiltro->SQL.Text();

    QString novo;
    int parametrosCount = 0;
    std::vector<TValorParametroFiltro> parametros;
    QString criterio;
    QString ordem;
    QString extra;
    {
        // The dialog lives in its unit's global reference while it works.
        std::unique_ptr<TF_FiltroGlobal> dialogo = std::make_unique<TF_FiltroGlobal>();
        F_FiltroGlobal = dialogo.get();
        // Declared after the dialog, so it is destroyed first: the global reference is cleared
        // before the dialog is freed, on an exception too.
        struct Libera {
            ~Libera() { F_FiltroGlobal = nullptr; }
        } libera;
        dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
        dialogo->MemoWhere->setPlainText(ULTIMO_CRITERIO_Filtro);
        dialogo->CONDICAO_EXTRA = Condicao;
        dialogo->SetOrdemCommaText(ULTIMO_ORDER_BY_Filtro);
        novo = dialogo->Filtro(*MainTableFiltro, Oculto);
        parametrosCount = dialogo->ParametersCount;
        parametros = dialogo->ParametersValues;
        criterio = dialogo->MemoWhere->toPlainText();
        ordem = dialogo->OrdemCommaText();
        extra = dialogo->CONDICAO_EXTRA;
    }
    if (novo.toLower() == anterior.toLower())
        return;
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    // Only an unseen run replaces the extra condition. B_FiltroClick passes the stored one back
    // in, so a condition set through AplicaFiltro still applies when the user filters by hand.
    if (Oculto)
        ULTIMA_CONDICAO_EXTRA = extra;

    ui::HourglassCursor hourglass;
    MainTableFiltro->Close();
    MainTableFiltro->SQL.SetText(novo);
    // Values are bound after the new text is set, because the parameters are looked up in that
    // text; names it lacks are skipped. The double bound guards the vector: a count of 3 with 2
    // values binds 2.
    for (int i = 0; i < parametrosCount && i < int(parametros.size()); ++i)
        if (db::Param* p = MainTableFiltro->Params.FindParam(parametros[std::size_t(i)].Nome)) {
            p->SetDataType(parametros[std::size_t(i)].Tipo);
            p->SetValue(parametros[std::size_t(i)].Valor);
        }
    MainTableFiltro->Open();
}

void TF_EntryGrid2::B_PrintClick(QObject*)
{
    if (!Grid)
        return;
    TF_Listagem listagem;
    listagem.CriaRelatorio(GridListagem(*Grid));
    listagem.QRLabel1->text = QStringLiteral("Listagem ") + windowTitle();
    listagem.Preview(this);
}

void TF_EntryGrid2::OnCliqueTitulo(db::Query& Q, const QString& Campo)
{
    ui::HourglassCursor hourglass;
    const QString coluna = OrdenaAlternando(Q.SQL, Campo);
    Q.Open();
    // Compared by address, so ordering another grid's query leaves the ordering of the next filter
    // alone.
    if (&Q == MainTableFiltro)
        ULTIMO_ORDER_BY_Filtro = coluna;
}

void OrdenaGridPorColuna(db::Query& Q, const QString& Campo, TF_EntryGrid2* Lista)
{
    ui::HourglassCursor hourglass;
    const QString coluna = OrdenaAscendente(Q.SQL, Campo);
    Q.Open();
    if (Lista && &Q == Lista->MainTableFiltro)
        Lista->ULTIMO_ORDER_BY_Filtro = coluna;
}

// Wraps the recorded text as a subquery and filters it by key: with pChaveUnica "ID" the statement
// ends in WHERE ID = :pChaveUnica. The key value comes from MainTable's current row, so the table
// must be open and positioned on the row to refresh.
void TF_EntryGrid2::AtualizaValueFields(const QString& pChaveUnica)
{
    db::Query fresh(MainTable->GetDatabase());
    fresh.SQL.Add(QStringLiteral("SELECT * FROM ( ") + SQL_INICIAL_Filtro + QStringLiteral(" )"));
    fresh.SQL.Add(QStringLiteral(" WHERE ") + pChaveUnica + QStringLiteral(" = :pChaveUnica"));
    // The data type travels with the value: a memo or blob parameter binds
    // by its type, not by the kind of its value.
    const auto copia = [](db::Param& param, db::FieldType tipo, const rtl::Variant& valor) {
        param.SetDataType(tipo);
        param.SetValue(valor);
        // The type is set again after the value so that the source's type has the last word;
        // Unknown is left out because it would tell the binding nothing.
        if (tipo != db::FieldType::Unknown)
            param.SetDataType(tipo);
    };
    for (int i = 0; i < fresh.ParamCount(); ++i) {
        db::Param& param = fresh.Params[i];
        if (param.Name().compare(QStringLiteral("pChaveUnica"), Qt::CaseInsensitive) == 0) {
            const db::Field& chave = MainTable->FieldByName(pChaveUnica);
            copia(param, chave.DataType(), chave.Value());
        } else if (i < MainTable->ParamCount()) {
            // The other parameters are matched by position, not by name, which relies on MainTable
            // listing them in the same order as the recorded text.
            copia(param, MainTable->Params[i].DataType(), MainTable->Params[i].Value());
        }
    }
    fresh.Open();
    // No row with that key comes back, for instance after a delete elsewhere: the cached row keeps
    // its old values.
    if (fresh.IsEmpty())
        return;
    // The fresh values go into the cached row as if stored: the update
    // component's modify statement becomes a statement that changes nothing
    // for as long as the copy is applied, and is given back whatever happens.
    db::UpdateSql* update = MainTable->UpdateObject();
    const QString modifyAnterior = update ? update->ModifySQL.Text() : QString();
    const auto restaura = [&] {
        if (update)
            update->ModifySQL.SetText(modifyAnterior);
    };
    if (update)
        update->ModifySQL.SetText(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY"));
    try {
        MainTable->Edit();
        // Fields are paired by position, so both queries must return their columns in the same
        // order; with 6 fields against 5, the first 5 are copied.
        for (int i = 0; i < MainTable->FieldCount() && i < fresh.FieldCount(); ++i)
            MainTable->Fields(i).SetValue(fresh.Fields(i).Value());
        MainTable->Post();
        MainTable->ApplyUpdates();
        MainTable->CommitUpdates();
    } catch (...) {
        restaura();
        throw;
    }
    restaura();
}
