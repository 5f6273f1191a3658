#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace ui::testing {

// A dialog as it was shown, with the answer it got.
struct RecordedDialog {
    DialogRequest request;
    DialogAnswer answer;
};

// Answers the dialogs and modal forms of a test, in order, and records them.
// While it lives it is the dialog service and the modal runner:
//
//     ui::testing::DialogScript script;
//     script.expect(u"Deseja excluir registro?"_s).ofType(ui::mtConfirmation).answer(ui::mrNo);
//     script.expectForm<TF_Lookup>([](TF_Lookup& f) { f.choose(3); return ui::mrOk; });
//     ... act ...
//     EXPECT_EQ(script.texts(), QStringList{...});
//
// A dialog or form that no step awaits, a step whose expectations differ
// from what appeared, an answer that is no button of the dialog, a scripted
// form that did not close and steps left over at the end are reported to the
// failure reporter (GoogleTest's, once GTest.h is included). An unscripted
// dialog also throws ScriptFailure, which the guard swallows.
class DialogScript : public DialogService, public ModalRunner {
public:
    class Step {
    public:
        // Checks on the dialog (the text is given to expect()).
        Step& withTitle(const QString& title);
        Step& ofType(MsgDlgType type);
        Step& withButtons(MsgDlgButtons buttons);
        Step& ofKind(DialogKind kind);
        // The answer: a button's result; text typed into an input box, or the
        // file or printer chosen (with mrOk). Without one, the default button.
        Step& answer(TModalResult result);
        Step& answer(TModalResult result, const QString& value);
        Step& answerText(const QString& value) { return answer(mrOk, value); }
        // The copies chosen in a print dialog (without it, those proposed).
        Step& answerCopies(int copies);
        // A print dialog answered with its print-to-file printer and a file.
        Step& answerPrintToFile(const QString& file);

    private:
        friend class DialogScript;
        std::optional<QString> m_text;
        std::optional<QString> m_title;
        std::optional<MsgDlgType> m_type;
        std::optional<MsgDlgButtons> m_buttons;
        std::optional<DialogKind> m_kind;
        std::optional<TModalResult> m_result;
        QString m_value;
        int m_copies = 0;
        QString m_outputFile;
        // A modal form step instead of a dialog.
        QString m_formName;
        std::function<bool(Form&)> m_formMatches;
        std::function<TModalResult(Form&)> m_formAction;
    };

    DialogScript();
    ~DialogScript() override;
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    // The next dialog, whose text must be exactly `text`.
    Step& expect(const QString& text);
    // The next dialog, whatever its text.
    Step& next();

    // The next modal form, named by its class (without namespace) or object
    // name; the action works on it and returns the result, or mrNone when it
    // closed the form itself (by a button that sets ModalResult).
    void expectForm(const QString& classOrName, std::function<TModalResult(Form&)> action);
    template <class T> void expectForm(std::function<TModalResult(T&)> action)
    {
        Step& step = addStep();
        step.m_formName = QString::fromUtf8(typeid(T).name());
        step.m_formMatches = [](Form& form) { return dynamic_cast<T*>(&form) != nullptr; };
        step.m_formAction = [action = std::move(action)](Form& form) {
            return action(dynamic_cast<T&>(form));
        };
    }

    const std::vector<RecordedDialog>& dialogs() const { return m_dialogs; }
    QStringList texts() const;
    // Object names (or class names) of the modal forms opened, in order.
    const QStringList& forms() const { return m_forms; }
    // Steps not reached yet.
    std::size_t pending() const { return m_steps.size(); }

    DialogAnswer run(const DialogRequest& request) override;
    TModalResult runModal(Form& form) override;

private:
    Step& addStep();
    void fail(const QString& message);
    void check(const Step& step, const DialogRequest& request);
    TModalResult resultFor(const Step& step, const DialogRequest& request);

    std::deque<Step> m_steps;
    std::vector<RecordedDialog> m_dialogs;
    QStringList m_forms;
    DialogService* m_previousService = nullptr;
    ModalRunner* m_previousRunner = nullptr;
};

// The name a form is known by in scripts and reports.
QString formName(const Form& form);

} // namespace ui::testing
