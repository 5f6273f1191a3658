/*
 * Lets the user edit filter criteria as rows of a memory table and turns them into the WHERE
 * clause of a list's query. The path starts in Filtro, which notes the query's columns, parameter
 * values and text, shows the dialog, and after OK splits the text, builds the new clause from the
 * rows and tries it out on a separate query. The list's own statement is replaced only once that
 * trial has passed, so a cancel or an invalid criterion leaves it as it was. The editing controls
 * share one data source and act on its current row, and the rules for which value a row takes
 * depend on that row's operator.
 */
#include "module/framework/U_FiltroGlobal2.h"

#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_FiltroGlobal_Criterio.h"

#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataControlGrid.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/Dialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

TF_FiltroGlobal2* F_FiltroGlobal2 = nullptr;

// DS_Criterio takes the address of Q_Criterio, which works because the class declares the table
// before the data source and members are built in that order.
TF_FiltroGlobal2::TF_FiltroGlobal2(QWidget* AOwner)
    : ui::Form(AOwner)
    , TToolBarStrip(CriaBarraFerramentas(this))
    , DS_Criterio(&Q_Criterio)
{
    setObjectName(QStringLiteral("F_FiltroGlobal2"));
    setWindowTitle(QStringLiteral("Filtro"));
    resize(602, 309);
    B_OK = AdicionaBotao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), {});
    B_Cancela = AdicionaBotao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), {});
    LigaClique(B_OK, ui::method(this, &TF_FiltroGlobal2::B_OK1Click));
    LigaClique(B_Cancela, ui::method(this, &TF_FiltroGlobal2::B_Cancela1Click));

    // The columns are defined before CreateDataSet builds the table, and the editor comes last
    // because it binds its controls to those columns by name.
    Q_Criterio.Name = QStringLiteral("Q_Criterio");
    CriaCamposCriterio(Q_Criterio);
    Q_Criterio.AfterInsert = [this](db::Dataset& d) { Q_CriterioAfterInsert(d); };
    Q_Criterio.CreateDataSet();
    CriaEditorCriterios();
}

// The controls are children of the form, freed after the members they show.
TF_FiltroGlobal2::~TF_FiltroGlobal2()
{
    for (ui::DataAware* c :
         std::initializer_list<ui::DataAware*>{DBComboBox3, DBComboBox1, DBComboBox2, DBEdit1, DBEdit2})
        c->setDataSource(nullptr);
    DBCtrlGrid1->setDataSource(nullptr);
}

// Panel2 holds the headings and Panel1 the grid. The headings are placed by hand at the x
// positions of the row controls (52, 205 and 318), so moving a control means moving its label too.
// VALOR2, at 451, shares the "Valor" heading.
void TF_FiltroGlobal2::CriaEditorCriterios()
{
    auto* layout = new QVBoxLayout(Panel_Client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    Panel2 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel2"));
    Panel2->setFixedHeight(44);
    const auto rotulo = [this](const char* nome, const char* texto, int x, int y) {
        auto* l = ui::create<QLabel>(Panel2, QString::fromUtf8(nome));
        l->setText(QString::fromUtf8(texto));
        l->move(x, y);
        return l;
    };
    Label5 = rotulo("Label5", "Critério de Seleção", 4, 4);
    Label1 = rotulo("Label1", "Campo", 52, 26);
    Label2 = rotulo("Label2", "Operador", 205, 26);
    Label3 = rotulo("Label3", "Valor", 318, 26);
    DBNavigator1 = ui::create<QWidget>(Panel2, QStringLiteral("DBNavigator1"));
    auto* navegador = new QHBoxLayout(DBNavigator1);
    navegador->setContentsMargins(0, 0, 0, 0);
    navegador->setSpacing(0);
    nbInsert = ui::create<QToolButton>(DBNavigator1, QStringLiteral("nbInsert"));
    nbInsert->setText(QStringLiteral("+"));
    nbInsert->setToolTip(QStringLiteral("Inserir registro"));
    nbDelete = ui::create<QToolButton>(DBNavigator1, QStringLiteral("nbDelete"));
    nbDelete->setText(QStringLiteral("-"));
    nbDelete->setToolTip(QStringLiteral("Excluir registro"));
    navegador->addWidget(nbInsert);
    navegador->addWidget(nbDelete);
    DBNavigator1->setGeometry(530, 2, 56, 22);
    // The value typed into the current row reaches it before another row
    // starts (the edit keeps the focus over a button click).
    LigaClique(nbInsert, [this](QObject*) {
        setActiveControl(nullptr);
        Q_Criterio.Insert();
    });
    LigaClique(nbDelete, [this](QObject*) {
        // A row not posted yet is dropped; a posted one deleted.
        if (Q_Criterio.State() == db::DataSetState::Insert)
            Q_Criterio.Cancel();
        else if (!Q_Criterio.IsEmpty())
            Q_Criterio.Delete();
    });
    layout->addWidget(Panel2);

    Panel1 = ui::create<QWidget>(Panel_Client, QStringLiteral("Panel1"));
    auto* grade = new QVBoxLayout(Panel1);
    grade->setContentsMargins(0, 0, 0, 0);
    DBCtrlGrid1 = ui::create<ui::DataControlGrid>(Panel1, QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid1->setRowCount(8);
    // The row controls start at 4 and are 21 high, so a height of 29 leaves the same margin of 4
    // below them.
    DBCtrlGrid1->setPanelHeight(29);
    grade->addWidget(DBCtrlGrid1);
    layout->addWidget(Panel1, 1);

    QWidget* linha = DBCtrlGrid1->panel();
    const auto combo = [&](const char* nome, const char* campo, const QStringList& itens, int x, int w) {
        auto* c = ui::create<ui::DataComboBox>(linha, QString::fromUtf8(nome));
        c->setItems(itens);
        c->setDataSource(&DS_Criterio);
        c->setDataField(QString::fromUtf8(campo));
        c->setGeometry(x, 4, w, 21);
        return c;
    };
    DBComboBox3 = combo("DBComboBox3", "CONECTOR", {QStringLiteral("E"), QStringLiteral("OU")}, 4, 45);
    // ItensCampo is still empty while the form is being built; Filtro fills the choices with the
    // columns of the query it is given.
    DBComboBox1 = combo("DBComboBox1", "CAMPO", ItensCampo, 52, 150);
    DBComboBox2 = combo("DBComboBox2", "OPERADOR", ItensOperador(), 205, 110);
    const auto edit = [&](const char* nome, const char* campo, int x) {
        auto* e = ui::create<ui::DataEdit>(linha, QString::fromUtf8(nome));
        e->setDataSource(&DS_Criterio);
        e->setDataField(QString::fromUtf8(campo));
        e->setGeometry(x, 4, 130, 21);
        return e;
    };
    DBEdit1 = edit("DBEdit1", "VALOR1", 318);
    DBEdit2 = edit("DBEdit2", "VALOR2", 451);
    // A new row starts with IGUAL, which takes one value, so the second edit first shows the
    // forbidden cursor. DBEdit2Click works it out again on entry.
    DBEdit2->setCursor(Qt::ForbiddenCursor);
    // The operator's rule runs on the user's choice, after the choice is
    // written into the row.
    connect(DBComboBox2, &QComboBox::activated, this,
            [this] { ui::guard([this] { DBComboBox2Change(DBComboBox2); }); });
    ui::events(DBEdit1).OnEnter = ui::method(this, &TF_FiltroGlobal2::DBEdit1Click);
    ui::events(DBEdit2).OnEnter = ui::method(this, &TF_FiltroGlobal2::DBEdit2Click);
    DBCtrlGrid1->setDataSource(&DS_Criterio);
}

// The state is worked out at each entry rather than stored, because the same edit serves whichever
// row is current and rows differ in their operator.
void TF_FiltroGlobal2::DBEdit1Click(QObject*)
{
    const bool editavel = Valor1Editavel();
    DBEdit1->setReadOnly(!editavel);
    DBEdit1->setCursor(editavel ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

void TF_FiltroGlobal2::DBEdit2Click(QObject*)
{
    const bool editavel = Valor2Editavel();
    DBEdit2->setReadOnly(!editavel);
    DBEdit2->setCursor(editavel ? Qt::IBeamCursor : Qt::ForbiddenCursor);
}

// MontaCriterios compares these names after trimming and upper-casing. A name added here also
// needs a case there, or OK rejects the row as an unknown operator. It must fit the 15 characters
// of OPERADOR; the longest now has 11.
const QStringList& TF_FiltroGlobal2::ItensOperador()
{
    static const QStringList itens = {
        QStringLiteral("CONTENDO"), QStringLiteral("DENTRO"),      QStringLiteral("DIFERENTE"),
        QStringLiteral("ENTRE"),    QStringLiteral("FINALIZADO"),  QStringLiteral("IGUAL"),
        QStringLiteral("INICIADO"), QStringLiteral("MAIOR"),       QStringLiteral("MAIOR IGUAL"),
        QStringLiteral("MENOR"),    QStringLiteral("MENOR IGUAL"), QStringLiteral("NULO"),
    };
    return itens;
}

// Gives a new row a complete starting state, so that only the value is left to type. CAMPO is
// filled only when blank, with the first column of the list, or with nothing if the query has no
// columns.
void TF_FiltroGlobal2::Q_CriterioAfterInsert(db::Dataset& DataSet)
{
    DataSet.FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
    DataSet.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
    if (DataSet.FieldByName(QStringLiteral("CAMPO")).AsString().isEmpty())
        DataSet.FieldByName(QStringLiteral("CAMPO")).SetAsString(CampoDefault);
}

// Clears values the chosen operator does not use, so none stays behind in an edit the user can no
// longer change. From ENTRE 10 and 20, choosing MAIOR keeps 10 and clears 20, choosing NULO clears
// both, and choosing ENTRE touches neither.
void TF_FiltroGlobal2::DBComboBox2Change(QObject*)
{
    const QString op = Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString();
    if (op != u"NULO" && op != u"ENTRE") {
        Q_Criterio.FieldByName(QStringLiteral("VALOR2")).Clear();
        return;
    }
    if (op == u"NULO") {
        Q_Criterio.FieldByName(QStringLiteral("VALOR1")).Clear();
        Q_Criterio.FieldByName(QStringLiteral("VALOR2")).Clear();
    }
}

bool TF_FiltroGlobal2::Valor1Editavel() const
{
    return Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString() != u"NULO";
}

bool TF_FiltroGlobal2::Valor2Editavel() const
{
    return Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString() == u"ENTRE";
}

void TF_FiltroGlobal2::B_OK1Click(QObject*)
{
    // Taking the focus away writes the value still being typed into the row before the dialog
    // closes and Filtro reads the rows.
    setActiveControl(nullptr);
    setModalResult(ui::mrOk);
}

void TF_FiltroGlobal2::B_Cancela1Click(QObject*)
{
    setModalResult(ui::mrCancel);
}

// Gives the query's own parameters their old values by position. This works because the text
// before the WHERE marker is kept, so its parameters keep their index. With two own parameters and
// one criterion, indexes 0 and 1 are restored, while index 2 is skipped by its prefix and takes
// its value from Criterios.
void TF_FiltroGlobal2::DevolveParametros(db::Query& Query, const db::Params& Criterios) const
{
    for (int i = 0; i < Query.ParamCount() && i < int(ParametersValues.size()); ++i)
        if (!Query.Params[i].Name().startsWith(QStringView(PrefixoParametroFiltro), Qt::CaseInsensitive))
            Query.Params[i].SetValue(ParametersValues[std::size_t(i)]);
    Query.Params.AssignValues(Criterios);
}

void TF_FiltroGlobal2::Filtro(db::Query& MTable)
{
    ItensCampo = MTable.FieldNames();
    DBComboBox1->setItems(ItensCampo);
    CampoDefault = ItensCampo.value(0);
    ParametersValues.clear();
    // Saved before the statement is replaced, in parameter order, because DevolveParametros
    // matches them by index afterwards.
    for (int i = 0; i < MTable.ParamCount(); ++i)
        ParametersValues.push_back(MTable.Params[i].Value());

    QStringList s;
    for (int i = 0; i < MTable.SQL.Count(); ++i)
        s << MTable.SQL[i];
    if (Q_Criterio.Active())
        Q_Criterio.First();
    // Cleared first, so that each early exit below reports to the caller that nothing was applied.
    OK = false;
    if (ShowModal() != ui::mrOk)
        return;
    // Settles a row still in insert or edit state before the loop below moves through the table.
    Q_Criterio.CheckBrowseMode();

    QStringList base;
    QStringList ordem;
    // The earlier WHERE block is dropped here, so a new filter replaces the last one instead of
    // adding to it.
    SeparaClausulas(s, base, ordem);

    std::vector<CriterioFiltro> criterios;
    for (Q_Criterio.First(); !Q_Criterio.Eof(); Q_Criterio.Next())
        criterios.push_back({Q_Criterio.FieldByName(QStringLiteral("CONECTOR")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("CAMPO")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("VALOR1")).AsString(),
                             Q_Criterio.FieldByName(QStringLiteral("VALOR2")).AsString()});
    db::Params valores;
    QStringList clausula;
    try {
        clausula = MontaCriterios(
            criterios,
            [&MTable](const QString& campo) {
                // A column the query does not have is treated as text, which leaves it to the
                // trial query to reject the name.
                const db::Field* f = MTable.FindField(campo);
                return f ? f->DataType() : db::FieldType::String;
            },
            valores);
    } catch (const ValorFiltroInvalido& e) {
        ui::MessageDlg(e.Mensagem, ui::mtError, ui::mbOK);
        rtl::Abort();
    }
    // The ordering is left out for now because the trial appends its own condition straight after
    // the last criterion.
    const QStringList novo = base + clausula;

    if (!TestaCriterio(MTable, novo, valores)) {
        ui::MessageDlg(QStringLiteral("Erro no Critério de Seleção!"), ui::mtError, ui::mbOK);
        return;
    }
    MTable.Close();
    MTable.SQL.Clear();
    for (const QString& linha : novo + ordem)
        MTable.SQL.Add(linha);
    // The values go in after the new text has defined the parameters and before Open needs them.
    DevolveParametros(MTable, valores);
    MTable.Open();
    OK = true;
    ParametersValues.clear();
}

// Opens the statement on a query of its own, so a failure does not disturb the open list. Any
// exception counts as an invalid criterion, and the caller shows the message.
bool TF_FiltroGlobal2::TestaCriterio(db::Query& MTable, const QStringList& Linhas,
                                     const db::Params& Criterios)
{
    try {
        db::Query QryTeste(&BancoFramework());
        for (const QString& linha : Linhas)
            QryTeste.SQL.Add(linha);
        // Without rows there is no WHERE to extend, so the extra condition starts one; otherwise
        // it joins the clause that MontaCriterios wrote.
        QryTeste.SQL.Add(Q_Criterio.IsEmpty() ? QStringLiteral("WHERE 1 = 0") : QStringLiteral("AND 1 = 0"));
        // Values are matched by name here. The list may still carry a KFILTRO_1 from its previous
        // filter, so the new criteria are assigned afterwards and overwrite it.
        for (int i = 0; i < QryTeste.ParamCount(); ++i)
            if (const db::Param* p = MTable.Params.FindParam(QryTeste.Params[i].Name()))
                QryTeste.Params[i].SetValue(p->Value());
        QryTeste.Params.AssignValues(Criterios);
        QryTeste.Open();
        QryTeste.Close();
        return true;
    } catch (...) {
        return false;
    }
}
