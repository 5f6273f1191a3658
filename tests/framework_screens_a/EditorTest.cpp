/*
 * Drives the record editors against a small bank table. A test opens a record through
 * NovoRegistro, AlteraRegistro or ConsultaRegistro, or deletes one through ExcluiRegistro, acts on
 * the modal form inside a DialogScript step, and then compares stored rows, pending updates and
 * dataset state. The order under test for a save is: exit handler of the focused edit, before-post
 * event, OnCommit inside the open transaction, commit. The trail list records the before-post and
 * OnCommit steps as they happen. The row counts start from three stored banks.
 */
#include "module/framework/C_DetailGrid2.h"
#include "module/framework/C_DetailGrid5.h"
#include "tests/framework_screens_a/Fixture.h"
#include "tests/framework_screens_a/ScreensTest.h"

#include "platform/db/DbError.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// A bank editor as a later screen declares one: its controls, a rule in the
// record's before-post event and a commit hook.
class TF_Banco_Detalhe : public TF_DetailGrid2 {
public:
    TF_Banco_Detalhe()
    {
        setObjectName(QStringLiteral("F_Banco_Detalhe"));
        auto* layout = new QVBoxLayout(Panel_Client);
        Edit_Nome = new QLineEdit(Panel_Client);
        Grid_Agencias = new QTableView(Panel_Client);
        Grid_Agencias->setModel(&Agencias);
        layout->addWidget(Edit_Nome);
        layout->addWidget(Grid_Agencias);
        FirstTabField = Edit_Nome;
        // The short-cut test presses Ins in this grid and expects Adiciona1 to fire, which depends
        // on this link between grid and menu.
        LigaMenuGrade(Grid_Agencias, PopupMenu2);
        // Runs for saves (false) and deletions (true). The trail is written before the possible
        // throw, so a failing hook leaves its entries too.
        OnCommit = [this](bool exclusao) {
            trail << (exclusao ? QStringLiteral("OnCommit(true)") : QStringLiteral("OnCommit(false)"));
            // Notes whether the hook still runs before the commit; a hook called after it would
            // leave only the first entry.
            if (MainTable->GetDatabase()->InTransaction())
                trail << QStringLiteral("in transaction");
            if (falhaNoCommit)
                throw db::DbError(20001, QStringLiteral("ORA-20001: Falha no webhook"));
        };
    }
    void FormShow(QObject* sender) override
    {
        // Counts runs of the show handler, whether they come from opening the form or from
        // starting another record while it stays open.
        ++shows;
        TF_DetailGrid2::FormShow(sender);
    }

    QLineEdit* Edit_Nome;
    QTableView* Grid_Agencias;
    QStandardItemModel Agencias{1, 2};
    QStringList trail;
    bool falhaNoCommit = false;
    int shows = 0;
};

class Editor : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        database = bancosDatabase();
        list = std::make_unique<BancoQuery>(*database);
        // Throwing from this event refuses the post. The trail entry comes first, so an empty
        // trail means that no post was even attempted.
        list->Q_Banco.BeforePost = [this](db::Dataset& d) {
            trail() << QStringLiteral("post");
            if (d.FieldByName(QStringLiteral("NOME")).AsString().isEmpty())
                throw std::runtime_error("Atenção! Informe o nome do banco.");
        };
    }
    QStringList& trail() { return editor.trail; }

    // Writes straight to the dataset fields, so no edit control and no exit handler takes part.
    // The name goes through fromUtf8 so that accented literals survive.
    static void preenche(TF_Banco_Detalhe& f, int codigo, const char* nome)
    {
        f.MainTable->FieldByName(QStringLiteral("CODIGO")).SetAsInteger(codigo);
        f.MainTable->FieldByName(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(nome));
    }

    // The order of these members matters: they are destroyed in reverse, so the editor goes before
    // the query it edits, and the query before the database it was built on.
    std::unique_ptr<db::Database> database;
    std::unique_ptr<BancoQuery> list;
    TF_Banco_Detalhe editor;
};

TEST_F(Editor, SavePostsAppliesRunsTheHookInsideTheTransactionAndCommits)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([](TF_Banco_Detalhe& f) {
        // NovoRegistro has already put the dataset into Insert when the form appears, so the step
        // only fills in the fields.
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Insert);
        preenche(f, 4, "Santander");
        f.B_Grava->click();
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    // One post, then the hook with false for a save, still inside the transaction. After the save,
    // no transaction and no pending update may remain.
    EXPECT_EQ(editor.trail, (QStringList{QStringLiteral("post"), QStringLiteral("OnCommit(false)"),
                                         QStringLiteral("in transaction")}));
    EXPECT_FALSE(database->InTransaction());
    EXPECT_FALSE(list->Q_Banco.UpdatesPending());
    EXPECT_EQ(nomesGravados(*database), (QStringList{QStringLiteral("Itaú"), QStringLiteral("Bradesco"),
                                                     QStringLiteral("Caixa"), QStringLiteral("Santander")}));
    EXPECT_EQ(errors, QStringList());
}

TEST_F(Editor, AHookThatRaisesRollsBackAndLeavesTheEditorInEditWithTheValues)
{
    editor.falhaNoCommit = true;
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([this](TF_Banco_Detalhe& f) {
        preenche(f, 4, "Santander");
        f.B_Grava->click();
        // The click runs inside Qt's event handling, so the hook's exception ends up in the
        // application's exception hook instead of leaving click().
        EXPECT_EQ(errors, QStringList{QStringLiteral("ORA-20001: Falha no webhook")});
        EXPECT_FALSE(f.modalEnded()) << "the editor stays open";
        EXPECT_FALSE(database->InTransaction());
        EXPECT_EQ(nomesGravados(*database).size(), 3) << "the applied row was rolled back";
        // The record began in Insert but comes back in Edit, with its typed values intact. The
        // second save has to store that same record: the table goes from 3 rows to 4, not to 5.
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Edit);
        EXPECT_EQ(f.MainTable->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Santander"));

        // Saving again once the cause is gone stores the same record once.
        f.falhaNoCommit = false;
        f.B_Grava->click();
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    EXPECT_EQ(nomesGravados(*database).last(), QStringLiteral("Santander"));
    EXPECT_EQ(nomesGravados(*database).size(), 4);
}

TEST_F(Editor, ARuleOrExitHandlerThatRefusesStartsNoTransaction)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([this](TF_Banco_Detalhe& f) {
        // Focus changes take effect only in the active window, and this test needs Edit_Nome to
        // hold the focus when Save is pressed.
        QApplication::setActiveWindow(&f);
        // Works as both rule and store: the text "0" is refused, and other text is copied to NOME.
        // Nothing else in this test sets NOME.
        ui::events(f.Edit_Nome).OnExit = [&f](QObject*) {
            if (f.Edit_Nome->text() == QStringLiteral("0"))
                throw std::runtime_error("Atenção! Nome inválido.");
            f.MainTable->FieldByName(QStringLiteral("NOME")).SetAsString(f.Edit_Nome->text());
        };
        f.MainTable->FieldByName(QStringLiteral("CODIGO")).SetAsInteger(9);
        f.Edit_Nome->setFocus();
        f.Edit_Nome->setText(QStringLiteral("0"));
        f.B_Grava->click();
        EXPECT_EQ(errors, QStringList{QStringLiteral("Atenção! Nome inválido.")});
        // The trail stays empty because the exit handler failed before the before-post event was
        // reached.
        EXPECT_EQ(f.trail, QStringList()) << "nothing was posted";
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Insert);
        EXPECT_TRUE(bool(ui::events(f.Edit_Nome).OnExit)) << "the handler is given back";
        EXPECT_EQ(f.focusWidget(), f.Edit_Nome);

        // The pending value of the focused edit is stored before the post.
        f.Edit_Nome->setText(QStringLiteral("Sicredi"));
        // This save depends on the handler still being attached after the failure: "Sicredi"
        // exists only in the edit until the handler copies it to the field.
        f.B_Grava->click();
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    EXPECT_EQ(nomesGravados(*database).last(), QStringLiteral("Sicredi"));
}

TEST_F(Editor, ASaveRefusesToJoinATransactionSomeoneElseLeftOpen)
{
    // Opens a transaction outside the editor and leaves an uncommitted row in it, so the save
    // meets a database that is already in use.
    database->StartTransaction();
    database->Execute(QStringLiteral("INSERT INTO BANCO VALUES (7, 'Outra rotina')"));
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([this](TF_Banco_Detalhe& f) {
        preenche(f, 4, "Santander");
        f.B_Grava->click();
        EXPECT_FALSE(f.modalEnded());
        // Drops the unsaved record before leaving; with changes still pending, B_Sair would ask a
        // question this script has no answer for.
        f.MainTable->Cancel();
        f.B_Sair->click();
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    EXPECT_EQ(errors,
              QStringList{QStringLiteral(
                  "Atenção! Existe uma transação em aberto no banco de dados. O registro não foi gravado.")});
    // A hard stop, since the rollback below needs the transaction to be open.
    ASSERT_TRUE(database->InTransaction())
        << "the other routine's transaction is neither committed nor rolled back";
    // Takes back the row "Outra rotina". The count of 3 then shows that the save neither committed
    // it nor stored "Santander".
    database->Rollback();
    EXPECT_EQ(nomesGravados(*database).size(), 3);
}

// One possible answer to the save question: whether the editor closes after it, and how many rows
// are added to the three already stored.
struct CloseCase {
    const char* name;
    ui::TModalResult answer;
    bool closes;
    int rowsStored;
};

class CloseWithChanges : public Editor, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseWithChanges, AsksAndFollowsTheAnswer)
{
    const CloseCase c = GetParam();
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& f) {
        preenche(f, 4, "Santander");
        // The question opens and is answered inside this key press, so modalEnded() already
        // reflects the answer on the next line.
        tecla(&f, Qt::Key_Escape);
        EXPECT_EQ(f.modalEnded(), c.closes);
        // Reached only for the Cancel answer. The record is dropped by hand so that the form can
        // be left without a second question.
        if (!c.closes) {
            EXPECT_EQ(f.MainTable->State(), db::DataSetState::Insert)
                << "Cancel keeps the record being edited";
            f.MainTable->Cancel();
            f.B_Sair->click();
        }
        return ui::mrNone;
    });
    // Queued after the form step because the question appears while that step is still running.
    script.expect(QStringLiteral("Dados alterados. Deseja gravar o registro?"))
        .ofType(ui::mtConfirmation)
        .withButtons(ui::mbYesNoCancel)
        .answer(c.answer);
    editor.NovoRegistro(list->Q_Banco);
    // Yes gives 3 + 1 = 4 rows; No gives 3. Cancel also gives 3, because the step above then drops
    // the record.
    EXPECT_EQ(nomesGravados(*database).size(), std::size_t(3 + c.rowsStored)) << c.name;
    EXPECT_FALSE(list->Q_Banco.UpdatesPending()) << c.name;
    EXPECT_EQ(list->Q_Banco.State(), db::DataSetState::Browse) << c.name;
    EXPECT_EQ(list->Q_Banco.RecordCount(), 3 + c.rowsStored) << c.name;
    EXPECT_EQ(errors, QStringList()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseWithChanges,
                         ::testing::Values(CloseCase{"Yes stores", ui::mrYes, true, 1},
                                           CloseCase{"No discards", ui::mrNo, true, 0},
                                           CloseCase{"Cancel stays", ui::mrCancel, false, 0}));

TEST_F(Editor, ClosingWithoutChangesAsksNothing)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([](TF_Banco_Detalhe& f) {
        f.B_Sair->click();
        return ui::mrNone;
    });
    editor.AlteraRegistro(list->Q_Banco);
    // dialogs() does not count the editor form itself, so 0 means that no question was asked on
    // leaving.
    EXPECT_EQ(script.dialogs().size(), 0u);
    EXPECT_EQ(list->Q_Banco.State(), db::DataSetState::Browse);
}

TEST_F(Editor, WithoutTheUpdateRightRecordsAreViewedReadOnlyUntilTheNextNewRecord)
{
    // Only the second flag is set, which leaves the user without the update right.
    defineDireitos(false, true, false);
    // Saving, adding and grid editing are off by button and by menu action, while both ways of
    // leaving stay on.
    const auto locked = [](TF_Banco_Detalhe& f) {
        EXPECT_FALSE(f.B_Novo->isEnabled());
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_FALSE(f.Novo1->isEnabled());
        EXPECT_FALSE(f.Grava1->isEnabled());
        EXPECT_FALSE(f.Adiciona1->isEnabled());
        EXPECT_TRUE(f.B_Sair->isEnabled());
        EXPECT_TRUE(f.Sair1->isEnabled());
        EXPECT_EQ(f.Grid_Agencias->editTriggers(), QAbstractItemView::NoEditTriggers);
    };
    ui::testing::DialogScript script;
    // Two views in a row: the lock has to hold on the second record as well, not be lifted when
    // the first view closes.
    for (int view = 0; view < 2; ++view) {
        script.expectForm<TF_Banco_Detalhe>([&](TF_Banco_Detalhe& f) {
            locked(f);
            // Ctrl+S and Ins do nothing; leaving asks nothing.
            tecla(&f, Qt::Key_S, Qt::ControlModifier);
            tecla(&f, Qt::Key_Escape);
            return ui::mrNone;
        });
        editor.AlteraRegistro(list->Q_Banco);
        list->Q_Banco.Next();
    }
    EXPECT_TRUE(editor.NO_Update);
    EXPECT_EQ(script.dialogs().size(), 0u);
    EXPECT_FALSE(bool(editor.OnShow)) << "the show handler stays detached until the next new record";
    // The show handler ran once for each view, although OnShow is detached by now.
    EXPECT_EQ(editor.shows, 2);

    script.expectForm<TF_Banco_Detalhe>([](TF_Banco_Detalhe& f) {
        EXPECT_TRUE(f.B_Novo->isEnabled());
        EXPECT_TRUE(f.B_Grava->isEnabled());
        EXPECT_TRUE(f.Grava1->isEnabled());
        EXPECT_NE(f.Grid_Agencias->editTriggers(), QAbstractItemView::NoEditTriggers);
        preenche(f, 5, "Banrisul");
        // The same key that did nothing in the two views now stores the record, so the lock has
        // been fully lifted.
        tecla(&f, Qt::Key_S, Qt::ControlModifier);
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    EXPECT_EQ(editor.SavedObjectsCount, 0);
    // The third run belongs to the new record, which shows that the handler was attached again.
    EXPECT_EQ(editor.shows, 3);
    EXPECT_EQ(nomesGravados(*database).last(), QStringLiteral("Banrisul"));
    EXPECT_EQ(errors, QStringList());
}

TEST_F(Editor, DeleteAsksAndAFailingHookRestoresTheRow)
{
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Deseja excluir registro?")).withButtons(ui::mbYesNo).answer(ui::mrNo);
    editor.ExcluiRegistro(list->Q_Banco);
    EXPECT_EQ(list->Q_Banco.RecordCount(), 3);

    editor.falhaNoCommit = true;
    script.expect(QStringLiteral("Deseja excluir registro?")).answer(ui::mrYes);
    // Called directly from the test and not from a button, so the hook's exception reaches the
    // caller instead of the application's exception hook.
    EXPECT_THROW(editor.ExcluiRegistro(list->Q_Banco), db::DbError);
    // The failed deletion is undone on both sides: the list has its row back with nothing pending,
    // and the table still has 3 rows.
    EXPECT_EQ(list->Q_Banco.RecordCount(), 3);
    EXPECT_FALSE(list->Q_Banco.UpdatesPending());
    EXPECT_EQ(nomesGravados(*database).size(), 3);
    EXPECT_FALSE(database->InTransaction());

    editor.falhaNoCommit = false;
    // The failed attempt has already written its entries; without clearing, the comparison below
    // would see them as well.
    editor.trail.clear();
    // Read before the deletion, because afterwards the list stands on another record.
    const QString current = list->Q_Banco.FieldByName(QStringLiteral("NOME")).AsString();
    script.expect(QStringLiteral("Deseja excluir registro?")).answer(ui::mrYes);
    editor.ExcluiRegistro(list->Q_Banco);
    // There is no "post" entry: a deletion reaches the hook, with true, without passing through
    // the before-post event.
    EXPECT_EQ(editor.trail,
              (QStringList{QStringLiteral("OnCommit(true)"), QStringLiteral("in transaction")}));
    EXPECT_EQ(nomesGravados(*database).size(), 2);
    EXPECT_FALSE(nomesGravados(*database).contains(current));
    EXPECT_EQ(list->Q_Banco.RecordCount(), 2);
}

TEST_F(Editor, TheNewerLineDeletesWithTheCallersAnswer)
{
    TF_DetailGrid5 editor5;
    ui::testing::DialogScript script;
    // The answer is passed in by the caller: mrNo leaves all 3 rows and mrYes removes one, with no
    // question on screen either way.
    editor5.ExcluiRegistro(list->Q_Banco, false, ui::mrNo);
    EXPECT_EQ(nomesGravados(*database).size(), 3);
    editor5.ExcluiRegistro(list->Q_Banco, false, ui::mrYes);
    EXPECT_EQ(nomesGravados(*database).size(), 2);
    EXPECT_EQ(script.dialogs().size(), 0u);
}

TEST_F(Editor, NewSavesAndStartsTheNextRecordRunningTheShowInitialisation)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([](TF_Banco_Detalhe& f) {
        preenche(f, 4, "Santander");
        // One key stores bank 4 and starts an empty record in the same modal run. The show handler
        // therefore counts 2: the opening and the restart.
        tecla(&f, Qt::Key_Insert);
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Insert);
        EXPECT_EQ(f.shows, 2);
        preenche(f, 5, "Banrisul");
        f.B_Grava->click();
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    // mid(3) skips the three original banks and leaves the two stored here, in the order they were
    // saved.
    EXPECT_EQ(nomesGravados(*database).mid(3),
              (QStringList{QStringLiteral("Santander"), QStringLiteral("Banrisul")}));
}

TEST_F(Editor, ADetailGridsMenuShortCutsComeBeforeTheForms)
{
    int added = 0;
    ui::events(editor.Adiciona1).OnClick = [&](QObject*) { ++added; };
    ui::testing::DialogScript script;
    script.expectForm<TF_Banco_Detalhe>([](TF_Banco_Detalhe& f) {
        QApplication::setActiveWindow(&f);
        f.Grid_Agencias->setFocus();
        // Elsewhere on the form Ins saves and starts a new record. With focus in the grid the
        // menu's short cut must win, so Adiciona1 fires once and the trail stays empty.
        QTest::keyClick(f.Grid_Agencias, Qt::Key_Insert);
        EXPECT_EQ(f.trail, QStringList()) << "Ins in the grid adds a detail row, it does not save";
        f.MainTable->Cancel();
        f.B_Sair->click();
        return ui::mrNone;
    });
    editor.NovoRegistro(list->Q_Banco);
    EXPECT_EQ(added, 1);
}

TEST_F(Editor, ConsultShowsTheRecordWithSavingDisabled)
{
    TF_DetailGrid5 editor5;
    // Switched off beforehand so that two outcomes can be told apart: giving back the earlier
    // state leaves the button off, enabling everything turns it on.
    editor5.B_Novo->setEnabled(false);
    ui::testing::DialogScript script;
    script.expectForm(QStringLiteral("F_DetailGrid5"), [](ui::Form& form) {
        auto& f = static_cast<TF_DetailGrid5&>(form);
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_FALSE(f.Grava1->isEnabled());
        // Consulting leaves the dataset in Browse, so closing has no edit to store or cancel.
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Browse);
        return ui::mrCancel;
    });
    editor5.ConsultaRegistro(list->Q_Banco);
    EXPECT_TRUE(editor5.B_Grava->isEnabled());
    EXPECT_FALSE(editor5.B_Novo->isEnabled()) << "the newer line gives back the earlier state";

    script.expectForm<TF_Banco_Detalhe>([](TF_Banco_Detalhe&) { return ui::mrCancel; });
    // Same starting state as for the newer editor, with the opposite result expected.
    editor.B_Novo->setEnabled(false);
    editor.ConsultaRegistro(list->Q_Banco);
    EXPECT_TRUE(editor.B_Novo->isEnabled()) << "the classic line enables all four";
}

} // namespace
