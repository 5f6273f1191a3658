/*
 * Sends key presses, clicks and focus changes to a small form and checks how Enter, F3, Escape,
 * bound keys, exit handlers and exceptions behave on it. The fixture shows and activates the form
 * and puts the focus on the code edit before a test body runs. A DialogScript answers the message
 * boxes and input queries, so its expectations are queued before the action that opens them.
 * Exceptions that leave a handler arrive as text in the inherited errors list, while the form's
 * own counters tell how often its handlers ran.
 */
#include "TestForm.h"
#include "UiTest.h"

#include "platform/ui/testing/DialogScript.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class FormConventions : public UiTest {
protected:
    void SetUp() override {
        // Goes first so that the hook filling errors is in place before the form is shown and can
        // raise anything.
        UiTest::SetUp();
        // QApplication::focusWidget() is null while no window is active, so the focus checks
        // depend on this call.
        showActive(&form);
        form.Edit_Codigo->setFocus();
    }

    // A new form is built for each test, so detached handlers, switches and counters do not carry
    // over to the next one.
    TF_Teste form;
};

TEST_F(FormConventions, EnterMovesToTheNextControlButNotInMemosAndClicksButtons) {
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Nome) << "the lookup button takes no focus";
    // The keypad key has its own code, Key_Enter, distinct from the Key_Return used above.
    QTest::keyClick(form.Edit_Nome, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(QApplication::focusWidget(), form.Memo_Obs);

    QTest::keyClicks(form.Memo_Obs, u"linha"_s);
    QTest::keyClick(form.Memo_Obs, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Memo_Obs);
    EXPECT_EQ(form.Memo_Obs->toPlainText(), u"linha\n"_s);

    form.B_Exclui->setFocus();
    ui::testing::DialogScript script;
    // The click handler asks its question inside keyClick itself, so the answer has to be waiting
    // already.
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    QTest::keyClick(form.B_Exclui, Qt::Key_Return);
    EXPECT_EQ(form.deleted, 1);
    // Enter on a button clicks it and does nothing more; the focus does not also move on.
    EXPECT_EQ(QApplication::focusWidget(), form.B_Exclui);
}

TEST_F(FormConventions, EnterIsLeftToMarkedControlsAndToFormsThatSwitchItOff) {
    ui::setEnterKeeps(form.Edit_Codigo);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Codigo);

    // The control's mark is taken off again so that the next check rests on the form's switch
    // alone.
    ui::setEnterKeeps(form.Edit_Codigo, false);
    form.setEnterMovesFocus(false);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Codigo);
}

TEST_F(FormConventions, F3ClicksTheEnabledLookupButtonOfTheFocusedEdit) {
    ui::testing::DialogScript script;
    script.expect(u"Código:"_s).withTitle(u"Pesquisa"_s).ofKind(ui::DialogKind::Input).answerText(u"42"_s);
    // F3 clicks b_Codigo, whose handler asks for a code, puts 42 into the edit and then calls the
    // exit handler itself. The focus never leaves the edit, so that direct call is the one exit
    // counted.
    QTest::keyClick(form.Edit_Codigo, Qt::Key_F3);
    EXPECT_EQ(form.Edit_Codigo->text(), u"42"_s);
    EXPECT_EQ(form.exits, 1) << "the choice runs the edit's exit handler";
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Codigo);

    // Disabled button, and an edit without a button: nothing opens.
    form.b_Codigo->setEnabled(false);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_F3);
    // This move runs the exit handler too, but 42 is accepted without a message, so the dialog
    // count still speaks for F3 alone.
    form.Edit_Nome->setFocus();
    QTest::keyClick(form.Edit_Nome, Qt::Key_F3);
    EXPECT_EQ(script.dialogs().size(), 1u);
}

TEST_F(FormConventions, ConfirmationAnsweredNoCancelsTheActionSilently) {
    ui::testing::DialogScript script;
    script.expect(u"Deseja excluir registro?"_s).ofType(ui::mtConfirmation).answer(ui::mrNo);
    form.B_Exclui->click();
    // The handler aborts before it reaches its increment when the answer is not Yes.
    EXPECT_EQ(form.deleted, 0);
    EXPECT_TRUE(errors.isEmpty()) << "the abort after No is silent";

    ASSERT_EQ(script.dialogs().size(), 1u);
    const ui::DialogRequest& shown = script.dialogs()[0].request;
    // The form passes just text, type and button set; the title and the default and cancel buttons
    // are filled in by MessageDlg.
    EXPECT_EQ(shown.title, u"Confirmação"_s);
    EXPECT_EQ(shown.buttons, ui::mbYesNo);
    EXPECT_EQ(shown.defaultButton, ui::mbYes);
    EXPECT_EQ(shown.cancelButton, ui::mbNo);
    EXPECT_EQ(script.dialogs()[0].answer.result, ui::mrNo);
}

TEST_F(FormConventions, ExceptionInAHandlerReachesTheHookAndTheFormKeepsWorking) {
    form.B_Falha->click();
    EXPECT_EQ(errors, QStringList{u"ORA-00001: restrição exclusiva violada"_s});

    // click() does not move the focus, so the code edit still has it and Enter starts from there.
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Nome);
    ui::testing::DialogScript script;
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    form.B_Exclui->click();
    EXPECT_EQ(form.deleted, 1);
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(FormConventions, WithoutAHookTheExceptionShowsAsAnErrorMessage) {
    // With no hook the exception text goes to an error dialog instead. TearDown puts back the hook
    // that was there before SetUp.
    ui::Application::setExceptionHook(nullptr);
    ui::testing::DialogScript script;
    script.expect(u"ORA-00001: restrição exclusiva violada"_s).withTitle(u"Erro"_s).ofType(ui::mtError);
    form.B_Falha->click();
    // Zero pending expectations means that the dialog did open.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(FormConventions, RefusedExitValueKeepsTheFocusAndTheHandlerCanBeDetached) {
    ui::testing::DialogScript script;
    script.expect(u"Atenção! Código inválido."_s).ofType(ui::mtWarning);
    // "0" is the one value Edit_CodigoExit refuses, with a warning followed by an abort.
    form.Edit_Codigo->setText(u"0"_s);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Tab);
    EXPECT_EQ(form.exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Codigo);
    EXPECT_TRUE(errors.isEmpty());

    // Edit.OnExit := nil; ...; Edit.OnExit := handler
    auto saved = ui::events(form.Edit_Codigo).OnExit.take();
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Tab);
    // The text is still "0", yet the count stays at 1 and the focus moves on, because no handler
    // is attached.
    EXPECT_EQ(form.exits, 1);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Nome);
    ui::events(form.Edit_Codigo).OnExit = saved;
    form.Edit_Codigo->setFocus();
    form.Edit_Codigo->setText(u"7"_s);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Tab);
    // Returning to the edit counts nothing; leaving it with 7 takes exits from 1 to 2.
    EXPECT_EQ(form.exits, 2);
}

TEST_F(FormConventions, ClearingTheActiveControlRunsItsExitAndPassesItsFailureOn) {
    form.Edit_Codigo->setText(u"0"_s);
    ui::testing::DialogScript script;
    script.expect(u"Atenção! Código inválido."_s);
    // Code that clears the active control gets the abort as an exception, whereas the Tab key just
    // leaves the focus where it was.
    EXPECT_THROW(form.setActiveControl(nullptr), rtl::AbortException);
    EXPECT_EQ(form.exits, 1) << "run once, directly, not again by the focus change";
    EXPECT_EQ(form.ActiveControl(), form.Edit_Codigo);

    form.Edit_Codigo->setText(u"5"_s);
    form.setActiveControl(nullptr);
    EXPECT_EQ(form.exits, 2);
    EXPECT_EQ(form.ActiveControl(), nullptr);
    EXPECT_TRUE(ui::events(form.Edit_Codigo).OnExit) << "the handler is given back";
}

TEST_F(FormConventions, BoundKeysEscapeAndFormKeyHandlers) {
    int saves = 0;
    int inserts = 0;
    // The lambdas refer to locals of this test, so the bound keys must not be pressed after its
    // body ends.
    form.bindKey(QKeySequence(Qt::CTRL | Qt::Key_S), [&] { ++saves; });
    form.bindKey(QKeySequence(Qt::Key_Insert), [&] { ++inserts; });
    QTest::keyClick(form.Edit_Codigo, Qt::Key_S, Qt::ControlModifier);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Insert);
    EXPECT_EQ(saves, 1);
    EXPECT_EQ(inserts, 1);
    EXPECT_EQ(form.Edit_Codigo->text(), QString());

    int seen = 0;
    // The character comes by reference, and setting it to a null QChar swallows it. Of "axb" the
    // handler sees three characters and the edit receives "ab".
    form.OnKeyPress = [&](QObject*, QChar& ch) {
        ++seen;
        if (ch == QLatin1Char('x'))
            ch = QChar();
    };
    QTest::keyClicks(form.Edit_Codigo, u"axb"_s);
    EXPECT_EQ(form.Edit_Codigo->text(), u"ab"_s);
    EXPECT_EQ(seen, 3);

    // Escape is tried switched off first, because the second press closes the form.
    form.setEscapeCloses(false);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    form.setEscapeCloses(true);
    QTest::keyClick(form.Edit_Codigo, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
}

TEST_F(FormConventions, ControlKeyPressCanSwallowOrReplaceCharacters) {
    // A slot on one control can also rewrite the character: a, b and c become capitals and 1 is
    // dropped, which gives "ABC".
    ui::events(form.Edit_Nome).OnKeyPress = [](QObject*, QChar& ch) {
        if (ch.isDigit())
            ch = QChar();
        else
            ch = ch.toUpper();
    };
    form.Edit_Nome->setFocus();
    QTest::keyClicks(form.Edit_Nome, u"ab1c"_s);
    EXPECT_EQ(form.Edit_Nome->text(), u"ABC"_s);
}

TEST_F(FormConventions, FindComponentByTheSystemsNameIgnoringCase) {
    EXPECT_EQ(form.FindComponent(u"B_Exclui"_s), form.B_Exclui);
    EXPECT_EQ(form.findControl<QLineEdit>(u"edit_nome"_s), form.Edit_Nome);
    // The name exists but belongs to a push button, so the typed search finds nothing.
    EXPECT_EQ(form.findControl<QLineEdit>(u"B_Exclui"_s), nullptr);
    EXPECT_EQ(form.FindComponent(u"Nada"_s), nullptr);
    EXPECT_EQ(form.FindComponent(QString()), nullptr);
}

TEST_F(FormConventions, EnteringAndLeavingTheWindowFiresNoControlEvents) {
    int enters = 0;
    ui::events(form.Edit_Codigo).OnEnter = [&](QObject*) { ++enters; };
    QWidget other;
    // Activating another window takes the keyboard focus from the edit, but that is no exit, and
    // coming back is no entry.
    showActive(&other);
    showActive(&form);
    EXPECT_EQ(form.exits, 0);
    EXPECT_EQ(enters, 0);
    EXPECT_EQ(QApplication::focusWidget(), form.Edit_Codigo);
    // A move inside the form does count: one exit on leaving the edit and one enter on returning.
    form.Edit_Nome->setFocus();
    form.Edit_Codigo->setFocus();
    EXPECT_EQ(form.exits, 1);
    EXPECT_EQ(enters, 1);
}

} // namespace
