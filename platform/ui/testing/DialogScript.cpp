/*
 * Stands in for the user in tests: steps queued beforehand answer the dialogs and modal forms that
 * the tested code opens. Both kinds share one queue, so they must appear in the order they were
 * scripted; run() and runModal() look at its front, take the step off and record what appeared. A
 * step that carries a form action awaits a form, the others a dialog. Differing expectations are
 * reported and the step still answers, but an empty queue, a front step of the wrong kind or
 * another form also throws and leaves the queue as it was.
 */
#include "platform/ui/testing/DialogScript.h"

#include "platform/ui/Application.h"
#include "platform/ui/testing/FailureReporter.h"
#include "platform/ui/testing/ScriptFailure.h"

#include <QApplication>
#include <QMetaObject>

namespace ui::testing {

namespace {

// The meta-object gives the qualified name and the part after the last colon is kept: in
// "ui::Form" that colon is at 3, so mid(4) gives "Form". Without a colon the index is -1 and the
// name stays whole.
QString className(const QObject& object)
{
    QString name = QString::fromUtf8(object.metaObject()->className());
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

QString formName(const Form& form)
{
    return form.objectName().isEmpty() ? className(form) : form.objectName();
}

DialogScript::Step& DialogScript::Step::withTitle(const QString& title)
{
    m_title = title;
    return *this;
}

DialogScript::Step& DialogScript::Step::ofType(MsgDlgType type)
{
    m_type = type;
    return *this;
}

DialogScript::Step& DialogScript::Step::withButtons(MsgDlgButtons buttons)
{
    m_buttons = buttons;
    return *this;
}

DialogScript::Step& DialogScript::Step::ofKind(DialogKind kind)
{
    m_kind = kind;
    return *this;
}

DialogScript::Step& DialogScript::Step::answer(TModalResult result)
{
    m_result = result;
    return *this;
}

DialogScript::Step& DialogScript::Step::answer(TModalResult result, const QString& value)
{
    m_result = result;
    m_value = value;
    return *this;
}

DialogScript::Step& DialogScript::Step::answerCopies(int copies)
{
    m_copies = copies;
    return *this;
}

DialogScript::Step& DialogScript::Step::answerPrintToFile(const QString& file)
{
    m_result = mrOk;
    m_outputFile = file;
    return *this;
}

// The setters hand back what was installed before, kept for the destructor; nested scripts must
// therefore end in reverse order of creation.
DialogScript::DialogScript()
    : m_previousService(setDialogService(this))
    , m_previousRunner(setModalRunner(this))
{
}

DialogScript::~DialogScript()
{
    setDialogService(m_previousService);
    setModalRunner(m_previousRunner);
    for (const Step& step : m_steps) {
        if (step.m_formAction)
            fail(QStringLiteral("Scripted modal form never opened: ") + step.m_formName);
        else
            fail(QStringLiteral("Scripted dialog never shown: ") +
                 (step.m_text ? quoted(*step.m_text) : QStringLiteral("(any text)")));
    }
}

// A deque keeps references to its other elements when it grows at the back or loses its front, so
// the Step handed out stays valid until that step is itself taken.
DialogScript::Step& DialogScript::addStep()
{
    m_steps.emplace_back();
    return m_steps.back();
}

DialogScript::Step& DialogScript::expect(const QString& text)
{
    Step& step = addStep();
    step.m_text = text;
    return step;
}

DialogScript::Step& DialogScript::next()
{
    return addStep();
}

void DialogScript::expectForm(const QString& classOrName, std::function<TModalResult(Form&)> action)
{
    Step& step = addStep();
    step.m_formName = classOrName;
    step.m_formMatches = [classOrName](Form& form) {
        return form.objectName() == classOrName || className(form) == classOrName;
    };
    step.m_formAction = std::move(action);
}

QStringList DialogScript::texts() const
{
    QStringList list;
    for (const RecordedDialog& dialog : m_dialogs)
        list << dialog.request.text;
    return list;
}

void DialogScript::fail(const QString& message)
{
    reportFailure(message);
}

// An expectation left unset is skipped, and each one that differs gets its own report.
void DialogScript::check(const Step& step, const DialogRequest& request)
{
    const QString what = describe(request);
    if (step.m_text && *step.m_text != request.text)
        fail(QStringLiteral("Dialog text differs: expected ") + quoted(*step.m_text) +
             QStringLiteral(", shown ") + what);
    if (step.m_title && *step.m_title != request.title)
        fail(QStringLiteral("Dialog title differs: expected ") + quoted(*step.m_title) +
             QStringLiteral(", shown ") + what);
    if (step.m_type && *step.m_type != request.type)
        fail(QStringLiteral("Dialog type differs: expected %1, shown type %2 in ")
                 .arg(int(*step.m_type))
                 .arg(int(request.type)) +
             what);
    if (step.m_buttons && *step.m_buttons != request.buttons)
        fail(QStringLiteral("Dialog buttons differ in ") + what);
    if (step.m_kind && *step.m_kind != request.kind)
        fail(QStringLiteral("Dialog kind differs in ") + what);
}

// Without a scripted result the default button answers, unchecked; a scripted one that no button
// gives is reported and returned all the same.
TModalResult DialogScript::resultFor(const Step& step, const DialogRequest& request)
{
    if (!step.m_result)
        return resultOf(request.defaultButton);
    const TModalResult result = *step.m_result;
    bool offered = false;
    for (MsgDlgBtn b : buttonsInOrder(request.buttons))
        offered = offered || resultOf(b) == result;
    if (!offered)
        fail(QStringLiteral("Answer %1 is no button of ").arg(result) + describe(request));
    return result;
}

DialogAnswer DialogScript::run(const DialogRequest& request)
{
    if (m_steps.empty() || m_steps.front().m_formAction) {
        const QString message = QStringLiteral("Unscripted dialog: ") + describe(request) +
                                (m_steps.empty() ? QString()
                                                 : QStringLiteral(" (awaiting modal form ") +
                                                       m_steps.front().m_formName + QLatin1Char(')'));
        // Recorded with mrNone before the throw, so dialogs() and texts() show the unscripted one
        // too.
        m_dialogs.push_back({request, {mrNone, {}}});
        fail(message);
        throw ScriptFailure(message);
    }
    // Copied, because pop_front destroys the element.
    const Step step = m_steps.front();
    m_steps.pop_front();
    check(step, request);
    DialogAnswer answer;
    answer.result = resultFor(step, request);
    // A null value means none was scripted: an input box proposing "10" then answers "10", while a
    // scripted empty, non-null text answers empty.
    answer.value = step.m_value.isNull() && request.kind == DialogKind::Input ? request.value : step.m_value;
    answer.copies = step.m_copies;
    answer.outputFile = step.m_outputFile;
    m_dialogs.push_back({request, answer});
    return answer;
}

TModalResult DialogScript::runModal(Form& form)
{
    const QString name = formName(form);
    m_forms << name;
    // The order of the tests matters: a dialog step has no m_formMatches, and calling an empty
    // std::function throws.
    if (m_steps.empty() || !m_steps.front().m_formAction || !m_steps.front().m_formMatches(form)) {
        const QString message =
            QStringLiteral("Unscripted modal form: ") + name +
            (m_steps.empty() ? QString()
                             : QStringLiteral(" (awaiting ") +
                                   (m_steps.front().m_formAction
                                        ? QStringLiteral("modal form ") + m_steps.front().m_formName
                                        : QStringLiteral("a dialog")) +
                                   QLatin1Char(')'));
        fail(message);
        throw ScriptFailure(message);
    }
    const Step step = m_steps.front();
    // Off the queue before the action runs, since the action may open dialogs or forms of its own,
    // which need the following steps at the front.
    m_steps.pop_front();
    form.beginModal();
    QApplication::setActiveWindow(&form);
    const TModalResult result = step.m_formAction(form);
    // A form that closed itself keeps its own result; otherwise the action's is applied, and
    // mrNone leaves the form open, which the next check reports.
    if (!form.modalEnded() && result != mrNone)
        guard([&] { form.setModalResult(result); });
    if (!form.modalEnded())
        fail(QStringLiteral("Scripted modal form did not close: ") + name);
    // Read before endModal(); a form still open counts as cancelled.
    const TModalResult final = form.modalEnded() ? form.ModalResult() : mrCancel;
    form.endModal();
    return final;
}

} // namespace ui::testing
