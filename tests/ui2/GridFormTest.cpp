/*
 * Drives a small data-bound form by keyboard and clicks, with its dialogs answered by a script.
 * Edits and grid share one DataSource, so a value written through a field shows in both before it
 * is posted. The single test walks through Enter navigation, the F3 lookup, a refused and an
 * accepted delete, and a failing handler; its steps build on each other, since the table and the
 * collected errors carry over.
 */
#include "Ui2Test.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Form.h"
#include "platform/ui/testing/DialogScript.h"

#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

// A screen as module forms build it: a bound code edit with its lookup
// button, a name edit and a grid over the same data source.
class TF_Grade : public ui::Form {
public:
    // Keeps pointers and a captured reference to the source, which therefore has to outlive the
    // form.
    explicit TF_Grade(db::DataSource& source)
    {
        setObjectName(u"F_Grade"_s);
        auto* layout = new QVBoxLayout(this);
        DBEdit1 = ui::create<ui::DataEdit>(this, u"DBEdit1"_s);
        b_Codigo = ui::create<QToolButton>(this, u"b_Codigo"_s);
        // Keeps the button from taking focus, so Enter in DBEdit1 goes on to DBEdit2.
        b_Codigo->setFocusPolicy(Qt::NoFocus);
        DBEdit2 = ui::create<ui::DataEdit>(this, u"DBEdit2"_s);
        grd = ui::create<ui::DataGrid>(this, u"grd"_s);
        B_Exclui = ui::create<QPushButton>(this, u"B_Exclui"_s);
        B_Falha = ui::create<QPushButton>(this, u"B_Falha"_s);
        for (QWidget* w : std::initializer_list<QWidget*>{DBEdit1, b_Codigo, DBEdit2, grd, B_Exclui, B_Falha})
            layout->addWidget(w);
        DBEdit1->setDataSource(&source);
        DBEdit1->setDataField(u"ID"_s);
        DBEdit2->setDataSource(&source);
        DBEdit2->setDataField(u"NOME"_s);
        grd->setDataSource(&source);
        grd->addColumn(u"ID"_s, u"Código"_s);
        grd->addColumn(u"NOME"_s, u"Nome"_s);
        // Ties F3 in DBEdit1 to this button: the test presses the key and gets the dialog opened
        // by the OnClick handler below.
        ui::attachLookupButton(DBEdit1, b_Codigo);
        ui::events(b_Codigo).OnClick = [this](QObject*) {
            QString code = DBEdit1->Text();
            if (!ui::InputQuery(u"Pesquisa"_s, u"Código:"_s, code))
                return;
            // The dataset must be in edit mode before the field is assigned. Nothing is posted
            // here; the record stays in its edit buffer until the caller posts it.
            DBEdit1->Field()->DataSet().Edit();
            DBEdit1->Field()->SetAsString(code);
        };
        ui::events(B_Exclui).OnClick = [this, &source](QObject*) {
            if (ui::MessageDlg(u"Deseja excluir registro?"_s, ui::mtConfirmation, ui::mbYesNo) != ui::mrYes)
                rtl::Abort();
            source.DataSet()->Delete();
        };
        ui::events(B_Falha).OnClick = [](QObject*) {
            throw std::runtime_error("ORA-00001: restrição exclusiva violada");
        };
    }

    ui::DataEdit* DBEdit1;
    QToolButton* b_Codigo;
    ui::DataEdit* DBEdit2;
    ui::DataGrid* grd;
    QPushButton* B_Exclui;
    QPushButton* B_Falha;
};

class GridForm : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        form = std::make_unique<TF_Grade>(source);
        // The form has to be the active window before focus is set, because the test reads
        // QApplication::focusWidget().
        showActive(form.get());
        form->DBEdit1->setFocus();
    }
    void TearDown() override
    {
        // The form goes before the base teardown, while the table and source it is bound to still
        // exist.
        form.reset();
        DataTest::TearDown();
    }
    std::unique_ptr<TF_Grade> form;
};

TEST_F(GridForm, EnterF3ConfirmationAndHandlerErrorsOnAFormWithAGrid)
{
    QTest::keyClick(form->DBEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->DBEdit2);
    QTest::keyClick(form->DBEdit2, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->grd->view());
    QTest::keyClick(form->grd->view(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->grd->view()) << "Enter in a grid moves its column";
    // The column index counts from 0, so one Enter moves from ID to NOME.
    EXPECT_EQ(form->grd->currentColumn(), 1);

    ui::testing::DialogScript script;
    // Each answer is queued before the action that opens its dialog, because the dialog runs
    // inside that key press or click.
    script.expect(u"Código:"_s).withTitle(u"Pesquisa"_s).answerText(u"42"_s);
    form->DBEdit1->setFocus();
    QTest::keyClick(form->DBEdit1, Qt::Key_F3);
    EXPECT_EQ(field("ID").AsInteger(), 42);
    EXPECT_EQ(form->DBEdit1->text(), u"42"_s);
    EXPECT_EQ(form->grd->model()->index(0, 0).data().toString(), u"42"_s) << "the grid shows the edit buffer";
    // Ends the edit started by the lookup, so the delete steps below begin with a posted record.
    table.Post();

    script.expect(u"Deseja excluir registro?"_s).ofType(ui::mtConfirmation).answer(ui::mrNo);
    form->B_Exclui->click();
    EXPECT_EQ(table.RecordCount(), 3);
    EXPECT_TRUE(errors.isEmpty());

    form->B_Falha->click();
    // Comparing the whole list also shows that the refused delete added nothing to it.
    EXPECT_EQ(errors, QStringList{u"ORA-00001: restrição exclusiva violada"_s});
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    form->B_Exclui->click();
    EXPECT_EQ(table.RecordCount(), 2) << "the form keeps working after the error";
    EXPECT_EQ(form->grd->model()->rowCount(), 2);
}

} // namespace
