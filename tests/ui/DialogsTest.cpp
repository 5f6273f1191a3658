/*
 * Checks the Delphi-style dialogs without putting one on screen. A DialogScript holds the expected
 * dialogs in order, answers each as it opens and records the request, which the tests then compare
 * with the title, buttons and default they expect. The last tests turn this round: they break the
 * script on purpose and read the reports from CapturedFailures. The application title is shared by
 * the whole process, so the tests that set it clear it at the end.
 */
#include "UiTest.h"

#include "platform/ui/Dialogs.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/ScriptFailure.h"

using namespace Qt::Literals::StringLiterals;

namespace {

class Dialogs : public UiTest {};

TEST_F(Dialogs, MessageDlgTitlesDefaultAndCancelButtons) {
    // requestedDefault is what the caller asks for and defaultButton what the dialog ends up with;
    // mbNone leaves the choice to the rule.
    struct Case {
        ui::MsgDlgType type;
        ui::MsgDlgButtons buttons;
        ui::MsgDlgBtn requestedDefault;
        QString title;
        ui::MsgDlgBtn defaultButton;
        ui::MsgDlgBtn cancelButton;
    };
    ui::Application::setTitle(u"Korda"_s);
    // Titles follow the type, except that mtCustom shows the application title. The default is the
    // first button unless the caller names another one present. The cancel button is Cancel if
    // there is one, then No, then a lone OK; Abort, Retry, Ignore has none.
    const Case cases[] = {
        {ui::mtWarning, ui::mbOK, ui::mbNone, u"Aviso"_s, ui::mbOK, ui::mbOK},
        {ui::mtError, ui::mbOKCancel, ui::mbNone, u"Erro"_s, ui::mbOK, ui::mbCancel},
        {ui::mtInformation, ui::mbOK, ui::mbNone, u"Informação"_s, ui::mbOK, ui::mbOK},
        {ui::mtConfirmation, ui::mbYesNoCancel, ui::mbNone, u"Confirmação"_s, ui::mbYes, ui::mbCancel},
        {ui::mtConfirmation, ui::mbYesNo, ui::mbNo, u"Confirmação"_s, ui::mbNo, ui::mbNo},
        {ui::mtCustom, ui::mbAbortRetryIgnore, ui::mbNone, u"Korda"_s, ui::mbAbort, ui::mbNone},
        // A default that is not among the buttons falls back to the rule.
        {ui::mtWarning, ui::mbYesNo, ui::mbCancel, u"Aviso"_s, ui::mbYes, ui::mbNo},
    };
    ui::testing::DialogScript script;
    for (const Case& c : cases) {
        // Accepts the next dialog whatever its text. With no answer given, the dialog closes with
        // its default button, which is checked at the end of the loop.
        script.next();
        ui::MessageDlg(u"texto"_s, c.type, c.buttons, 0, c.requestedDefault);
        const ui::testing::RecordedDialog& shown = script.dialogs().back();
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(shown.request.title, c.title);
        EXPECT_EQ(shown.request.type, c.type);
        EXPECT_EQ(shown.request.defaultButton, c.defaultButton);
        EXPECT_EQ(shown.request.cancelButton, c.cancelButton);
        EXPECT_EQ(shown.answer.result, ui::resultOf(c.defaultButton))
            << "no answer given: the default button";
    }
    ui::Application::setTitle(QString());
}

TEST_F(Dialogs, MessageBoxFlagsGiveButtonsIconDefaultAndWindowsResults) {
    struct Case {
        unsigned flags;
        ui::MsgDlgButtons buttons;
        ui::MsgDlgType icon;
        ui::MsgDlgBtn defaultButton;
    };
    // The flags are combined bits: one part picks the buttons, one the icon and one the place of
    // the default. MB_YESNO with MB_DEFBUTTON2 makes No the default, and a box without an icon
    // flag is mtCustom.
    const Case cases[] = {
        {ui::MB_OK, ui::mbOK, ui::mtCustom, ui::mbOK},
        {ui::MB_OKCANCEL | ui::MB_ICONWARNING, ui::mbOKCancel, ui::mtWarning, ui::mbOK},
        {ui::MB_YESNO | ui::MB_ICONQUESTION | ui::MB_DEFBUTTON2, ui::mbYesNo, ui::mtConfirmation, ui::mbNo},
        {ui::MB_YESNOCANCEL | ui::MB_ICONINFORMATION | ui::MB_DEFBUTTON3, ui::mbYesNoCancel,
         ui::mtInformation, ui::mbCancel},
        {ui::MB_RETRYCANCEL | ui::MB_ICONERROR | ui::MB_DEFBUTTON2, ui::mbRetry | ui::mbCancel, ui::mtError,
         ui::mbCancel},
    };
    ui::testing::DialogScript script;
    for (const Case& c : cases) {
        script.next();
        const int result = ui::MessageBox(u"Empresa não foi selecionada."_s, u"Informação"_s, c.flags);
        const ui::DialogRequest& shown = script.dialogs().back().request;
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(shown.title, u"Informação"_s);
        EXPECT_EQ(shown.buttons, c.buttons);
        EXPECT_EQ(shown.type, c.icon);
        EXPECT_EQ(shown.defaultButton, c.defaultButton);
        EXPECT_EQ(result, ui::resultOf(c.defaultButton));
    }
    // An explicit answer replaces the default button and comes back as the Windows result, here
    // IDYES.
    script.next().answer(ui::mrYes);
    EXPECT_EQ(ui::MessageBox(u"?"_s, u"T"_s, ui::MB_YESNO), ui::IDYES);
}

TEST_F(Dialogs, ShowMessageInputsAndFiles) {
    ui::Application::setTitle(u"Korda"_s);
    ui::testing::DialogScript script;
    // The expectation must be queued before the call, since the dialog is answered while
    // ShowMessage runs.
    script.expect(u"Registro gravado."_s).withTitle(u"Korda"_s).ofType(ui::mtCustom).withButtons(ui::mbOK);
    ui::ShowMessage(u"Registro gravado."_s);

    // InputBox has no way to report a cancel; it returns the proposed text, the same as OK without
    // typing.
    script.expect(u"Número:"_s).answer(ui::mrCancel);
    EXPECT_EQ(ui::InputBox(u"Nota"_s, u"Número:"_s, u"10"_s), u"10"_s);
    script.expect(u"Número:"_s).answerText(u"123"_s);
    EXPECT_EQ(ui::InputBox(u"Nota"_s, u"Número:"_s, u"10"_s), u"123"_s);
    QString value = u"1"_s;
    script.expect(u"Série:"_s).answer(ui::mrOk);
    // InputQuery does tell OK from cancel through its result and hands the text back in value.
    EXPECT_TRUE(ui::InputQuery(u"Nota"_s, u"Série:"_s, value));
    EXPECT_EQ(value, u"1"_s) << "OK without typing keeps the proposed text";
    EXPECT_EQ(script.dialogs().back().request.value, u"1"_s);

    ui::OpenDialog open;
    open.Filter = u"XML|*.xml;*.XML|Todos|*.*"_s;
    open.FileName = u"antes.xml"_s;
    script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrCancel);
    // A cancelled dialog must leave the earlier file name alone, because callers may go on using
    // it.
    EXPECT_FALSE(open.Execute());
    EXPECT_EQ(open.FileName, u"antes.xml"_s);
    script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrOk, u"/tmp/nfe.xml"_s);
    EXPECT_TRUE(open.Execute());
    EXPECT_EQ(open.FileName, u"/tmp/nfe.xml"_s);
    // The request keeps the filter as the caller wrote it, in Delphi's form.
    EXPECT_EQ(script.dialogs().back().request.filter, u"XML|*.xml;*.XML|Todos|*.*"_s);

    ui::SaveDialog save;
    script.next().ofKind(ui::DialogKind::SaveFile).answer(ui::mrOk, u"/tmp/grade.xlsx"_s);
    EXPECT_TRUE(save.Execute());
    EXPECT_EQ(save.FileName, u"/tmp/grade.xlsx"_s);

    ui::PrintDialog print;
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, u"Laser1"_s);
    EXPECT_TRUE(print.Execute());
    EXPECT_EQ(print.PrinterName, u"Laser1"_s);
    ui::Application::setTitle(QString());
}

TEST_F(Dialogs, DelphiFiltersBecomeQtFilters) {
    // Descriptions and patterns alternate between bars. The patterns of one entry are joined by
    // blanks inside brackets, and entries are parted by two semicolons.
    EXPECT_EQ(ui::qtFileFilter(u"XML|*.xml;*.XML|Todos|*.*"_s), u"XML (*.xml *.XML);;Todos (*.*)"_s);
    // The brackets in the description are kept as plain text, so the pattern appears twice.
    EXPECT_EQ(ui::qtFileFilter(u"Planilha (*.xlsx)|*.xlsx"_s), u"Planilha (*.xlsx) (*.xlsx)"_s);
    EXPECT_EQ(ui::qtFileFilter(QString()), QString());
}

TEST_F(Dialogs, ScriptReportsEveryMismatch) {
    // Must be in place before the script makes its reports, and outlive it, so that they are
    // collected here and do not fail this test.
    CapturedFailures failures;
    {
        ui::testing::DialogScript script;
        // Text, title and type all differ from the dialog below, and OK is not among its Yes and
        // No buttons: four reports from one dialog.
        script.expect(u"Deseja gravar?"_s).withTitle(u"Aviso"_s).ofType(ui::mtWarning).answer(ui::mrOk);
        ui::MessageDlg(u"Deseja excluir?"_s, ui::mtConfirmation, ui::mbYesNo);
        // No dialog follows, so this expectation is left over when the script goes out of scope at
        // the closing brace. That adds the fifth report.
        script.expect(u"Sobrou"_s);
    }
    // Fatal on a wrong count, because the lines below index the list directly.
    ASSERT_EQ(failures.messages.size(), 5) << failures.messages.join(u'\n').toStdString();
    EXPECT_TRUE(failures.messages[0].startsWith(u"Dialog text differs: expected \"Deseja gravar?\""_s));
    EXPECT_TRUE(failures.messages[0].contains(u"\"Deseja excluir?\""_s));
    EXPECT_TRUE(failures.messages[1].startsWith(u"Dialog title differs"_s));
    EXPECT_TRUE(failures.messages[2].startsWith(u"Dialog type differs"_s));
    EXPECT_TRUE(failures.messages[3].startsWith(u"Answer 1 is no button of message"_s));
    EXPECT_EQ(failures.messages[4], u"Scripted dialog never shown: \"Sobrou\""_s);
}

TEST_F(Dialogs, UnscriptedDialogFailsWithItsTextAndStopsTheHandler) {
    CapturedFailures failures;
    ui::testing::DialogScript script;
    bool finished = false;
    // The unscripted dialog throws inside the handler. guard then returns false, finished stays
    // false, and the message is not passed on as an application error.
    const bool completed = ui::guard([&] {
        ui::MessageDlg(u"Atenção! Informe o fornecedor."_s, ui::mtWarning, ui::mbOK);
        finished = true;
    });
    EXPECT_FALSE(completed);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(errors.isEmpty()) << "a script failure is no application error";
    EXPECT_EQ(
        failures.messages,
        QStringList{u"Unscripted dialog: message \"Aviso\": \"Atenção! Informe o fornecedor.\" [OK]"_s});
    // The dialog's text is recorded even though no expectation matched it.
    EXPECT_EQ(script.texts(), QStringList{u"Atenção! Informe o fornecedor."_s});
}

TEST_F(Dialogs, WithoutAScriptAnOffscreenDialogFailsInsteadOfWaiting) {
    CapturedFailures failures;
    // With nobody to answer, a real dialog would block the test run for good. Called outside
    // guard, the failure reaches the caller as an exception.
    EXPECT_THROW(ui::MessageDlg(u"Sem script"_s, ui::mtInformation, ui::mbOK), ui::testing::ScriptFailure);
    ASSERT_EQ(failures.messages.size(), 1);
    EXPECT_TRUE(failures.messages[0].contains(u"\"Sem script\""_s));
}

} // namespace
