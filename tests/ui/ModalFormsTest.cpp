/*
 * Shows dialogs through ShowModal and checks their result, their closing rules and how a
 * DialogScript plays the user. While a script is alive, its callback acts on the form in place of
 * a user; the tests of the real loop have no script and act from a zero-delay timer instead. In
 * TF_Parametro a click on OK first runs the edit's exit handler, which stores the value or aborts,
 * and only then sets the modal result. Because that class carries Q_OBJECT in a source file, the
 * generated .moc is included after its definition.
 */
#include "TestForm.h"
#include "UiTest.h"

#include "platform/ui/testing/DialogScript.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace {

// A parameter dialog: OK stores the focused edit's value first, then closes.
class TF_Parametro : public ui::Form {
    Q_OBJECT
public:
    TF_Parametro()
    {
        setObjectName(u"F_Parametro"_s);
        auto* layout = new QVBoxLayout(this);
        Edit_Valor = ui::create<QLineEdit>(this, u"Edit_Valor"_s);
        B_OK = ui::create<QPushButton>(this, u"B_OK"_s);
        layout->addWidget(Edit_Valor);
        layout->addWidget(B_OK);
        ui::events(Edit_Valor).OnExit = [this](QObject*) {
            if (Edit_Valor->text().isEmpty()) {
                ui::MessageDlg(u"Atenção! Informe o valor."_s, ui::mtWarning, ui::mbOK);
                // Abort throws, so the old stored value stays and the OK handler that led here is
                // cut short as well.
                rtl::Abort();
            }
            stored = Edit_Valor->text();
        };
        ui::events(B_OK).OnClick = [this](QObject*) {
            // Clicking from code leaves the focus in the edit, so its exit handler has to be run
            // explicitly. If it aborts, the line that sets mrOk is never reached and the dialog
            // stays open.
            setActiveControl(nullptr);
            setModalResult(ui::mrOk);
        };
        // Runs at each showing, so a form that is shown again starts in the edit once more.
        OnShow = [this](QObject*) {
            ++shows;
            Edit_Valor->setFocus();
        };
        // Reads allowClose at the moment of closing, which lets a test change it after the form is
        // built.
        OnCloseQuery = [this](QObject*, bool& canClose) { canClose = allowClose; };
    }

    QLineEdit* Edit_Valor;
    QPushButton* B_OK;
    // Last value the exit handler accepted; a refused one leaves it as it was.
    QString stored;
    int shows = 0;
    bool allowClose = true;
};

class ModalForms : public UiTest {};

TEST_F(ModalForms, ScriptedFormIsShownActedOnAndGivesItsResult)
{
    TF_Parametro form;
    ui::testing::DialogScript script;
    // The callback runs inside ShowModal while the form is visible. Its return value is a result
    // to close with, and mrNone leaves the closing to the form.
    script.expectForm(u"F_Parametro"_s, [](ui::Form& f) {
        // The cast holds because the form opened in this test is a TF_Parametro.
        auto& dialog = static_cast<TF_Parametro&>(f);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.isShownModally());
        EXPECT_EQ(QApplication::focusWidget(), dialog.Edit_Valor);
        QTest::keyClicks(dialog.Edit_Valor, u"15"_s);
        dialog.B_OK->click();
        return ui::mrNone; // the OK button closed it
    });
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_EQ(form.stored, u"15"_s);
    EXPECT_EQ(form.shows, 1);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.isShownModally());
    EXPECT_EQ(script.forms(), QStringList{u"F_Parametro"_s});
}

TEST_F(ModalForms, RefusedValueKeepsTheDialogOpenUntilCorrected)
{
    TF_Parametro form;
    ui::testing::DialogScript script;
    script.expectForm<TF_Parametro>([&](TF_Parametro& dialog) {
        // Queued from within the callback, just before the click that opens the warning.
        script.expect(u"Atenção! Informe o valor."_s);
        dialog.B_OK->click();
        // The abort in the exit handler skipped setModalResult, so there is no result yet and the
        // same dialog can be corrected. With 7 the second click stores the value and sets mrOk.
        EXPECT_FALSE(dialog.modalEnded());
        EXPECT_EQ(dialog.ModalResult(), ui::mrNone);
        dialog.Edit_Valor->setText(u"7"_s);
        dialog.B_OK->click();
        return ui::mrNone;
    });
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_EQ(form.stored, u"7"_s);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ModalForms, ReturnedResultClosesThroughTheCloseQuery)
{
    TF_Parametro form;
    {
        // The block ends the script's life before the next one starts, as its destructor does the
        // final checks.
        ui::testing::DialogScript script;
        // The form is matched by its class name here, although its object name is F_Parametro.
        script.expectForm(u"TF_Parametro"_s, [](ui::Form&) { return ui::mrCancel; });
        EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    }
    // Created after the first block, so that an unexpected failure there still fails the test.
    CapturedFailures failures;
    form.allowClose = false;
    {
        ui::testing::DialogScript script;
        script.expectForm(u"TF_Parametro"_s, [](ui::Form&) { return ui::mrOk; });
        // The callback asks for mrOk but the close query refuses. ShowModal then answers mrCancel
        // and the script reports the form as not closed.
        EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    }
    EXPECT_EQ(failures.messages, QStringList{u"Scripted modal form did not close: F_Parametro"_s});
}

TEST_F(ModalForms, UnscriptedFormFailsAndOrderIsChecked)
{
    CapturedFailures failures;
    TF_Parametro form;
    {
        ui::testing::DialogScript script;
        // guard returns false because the unscripted form makes ShowModal leave by an exception.
        const bool completed = ui::guard([&] { form.ShowModal(); });
        EXPECT_FALSE(completed);
        // The modal state has to be cleared on the exception path too.
        EXPECT_FALSE(form.isShownModally());
    }
    {
        ui::testing::DialogScript script;
        script.expectForm(u"F_Outro"_s, [](ui::Form&) { return ui::mrOk; });
        ui::guard([&] { form.ShowModal(); });
    }
    // One failure comes from the first block and two from the second: the wrong form opened, and
    // at the script's end the expected F_Outro had never appeared. The inner blocks make sure both
    // scripts are gone before this count.
    ASSERT_EQ(failures.messages.size(), 3);
    EXPECT_EQ(failures.messages[0], u"Unscripted modal form: F_Parametro"_s);
    EXPECT_EQ(failures.messages[1], u"Unscripted modal form: F_Parametro (awaiting modal form F_Outro)"_s);
    EXPECT_EQ(failures.messages[2], u"Scripted modal form never opened: F_Outro"_s);
    EXPECT_TRUE(errors.isEmpty());
}

TEST_F(ModalForms, RealModalLoopEndsOnModalResultAndOnEscape)
{
    TF_Parametro form;
    // ShowModal blocks, so the action is queued beforehand and fires once its event loop runs.
    QTimer::singleShot(0, &form, [&] {
        form.Edit_Valor->setText(u"3"_s);
        form.setModalResult(ui::mrYes);
    });
    EXPECT_EQ(form.ShowModal(), ui::mrYes);
    EXPECT_FALSE(form.isVisible());

    QTimer::singleShot(0, &form, [&] { QTest::keyClick(form.Edit_Valor, Qt::Key_Escape); });
    EXPECT_EQ(form.ShowModal(), ui::mrCancel) << "closing a modal form answers Cancel";
    // The same form object was shown twice, and OnShow ran for each showing.
    EXPECT_EQ(form.shows, 2);
}

TEST_F(ModalForms, CloseActionNoneKeepsANonModalFormOpen)
{
    TF_Teste form;
    showActive(&form);
    // The handler changes the action through the reference; caNone makes close() leave the form
    // visible.
    form.OnClose = [](QObject*, ui::CloseAction& action) { action = ui::CloseAction::caNone; };
    form.close();
    EXPECT_TRUE(form.isVisible());
    // With the slot emptied, close() hides the form again.
    form.OnClose = nullptr;
    form.close();
    EXPECT_FALSE(form.isVisible());
}

} // namespace

#include "ModalFormsTest.moc"

TEST_F(ModalForms, RealModalShowingIsCentredOnItsOwner)
{
    QWidget owner;
    owner.setGeometry(200, 150, 800, 600);
    owner.show();
    auto* form = new TF_Parametro;
    // Qt::Window keeps the form a separate window; setParent without it would embed the form in
    // the owner. The parent also deletes it at the end of the test.
    form->setParent(&owner, Qt::Window);
    form->resize(300, 120);
    QPoint centre; // within the few pixels a window frame added at showing may move it
    QTimer::singleShot(0, form, [&] {
        // Read while the dialog is on screen, since ShowModal has already hidden it when it
        // returns.
        centre = form->frameGeometry().center();
        form->setModalResult(ui::mrOk);
    });
    EXPECT_EQ(form->ShowModal(), ui::mrOk);
    // Without frames, a 300 by 120 dialog centred on an owner at 200, 150 sized 800 by 600 starts
    // at 450, 390, and both centres are 599, 449. The sum of the horizontal and vertical
    // differences may reach 8 pixels.
    EXPECT_LE((centre - owner.frameGeometry().center()).manhattanLength(), 8)
        << "the dialog opens over the middle of its owner, not at a corner of the screen";
}
