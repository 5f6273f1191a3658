#pragma once

#include "platform/ui/Dialogs.h"
#include "platform/ui/Event.h"

#include <QKeySequence>
#include <QList>
#include <QWidget>

#include <functional>
#include <utility>

class QEventLoop;

namespace ui {

class Form;

enum class CloseAction { caNone, caHide, caFree, caMinimize };

// Runs a form modally. The program uses the form's own event loop; tests
// install a script (ui::testing::DialogScript) that acts on the form instead.
class ModalRunner {
public:
    virtual ~ModalRunner() = default;
    virtual TModalResult runModal(Form& form) = 0;
};

// Installs a runner (nullptr: the real modal loop); returns the previous one.
ModalRunner* setModalRunner(ModalRunner* runner);

// The base of every screen: a top-level window with the framework's keyboard
// conventions, Delphi's modal protocol and form events.
//
// Keys are previewed before the focused control sees them, in this order:
// OnKeyDown; keys bound with bindKey(); F3 clicks the lookup button attached
// to the focused edit (when enabled); Esc closes the form (setEscapeCloses);
// OnKeyPress; Enter moves to the next control in tab order, except in memos,
// item views (grids) and controls marked with setEnterKeeps(), and clicks a
// focused button.
class Form : public QWidget {
    Q_OBJECT
public:
    explicit Form(QWidget* parent = nullptr);
    ~Form() override;

    // Shows the form modally until ModalResult is set or it is closed
    // (closing gives mrCancel). Returns the ModalResult.
    TModalResult ShowModal();
    TModalResult ModalResult() const { return m_modalResult; }
    // Delphi's `ModalResult := mrOk`: while shown modally, a non-zero value
    // closes the form once OnCloseQuery and OnClose agree.
    void setModalResult(TModalResult result);
    bool isShownModally() const { return m_modalRunning; }

    // The control or component of that object name (Delphi's FindComponent).
    QObject* FindComponent(const QString& name) const;
    template <class T> T* findControl(const QString& name) const
    {
        return qobject_cast<T*>(FindComponent(name));
    }

    // The focused control. Setting nullptr clears the focus and runs the
    // control's OnExit directly, so its exception reaches the caller (the
    // focus then stays); used before storing a value.
    QWidget* ActiveControl() const;
    void setActiveControl(QWidget* control);
    // Moves the focus to the next control in tab order (SelectNext).
    void selectNext(bool forward = true);

    void setEnterMovesFocus(bool on) { m_enterMovesFocus = on; }
    bool enterMovesFocus() const { return m_enterMovesFocus; }
    void setEscapeCloses(bool on) { m_escapeCloses = on; }
    bool escapeCloses() const { return m_escapeCloses; }
    // A short-cut previewed by the form (Ins, Ctrl+S, ...); runs guarded.
    void bindKey(const QKeySequence& key, std::function<void()> handler);
    void unbindKey(const QKeySequence& key);

    Event<QObject*> OnShow;
    Event<QObject*> OnActivate;
    Event<QObject*, bool&> OnCloseQuery;
    Event<QObject*, CloseAction&> OnClose;
    Event<QObject*, int&, Qt::KeyboardModifiers> OnKeyDown;
    Event<QObject*, QChar&> OnKeyPress;

    // For modal runners: open the form as a modal showing, tell whether the
    // showing has ended, and finish it.
    void beginModal();
    bool modalEnded() const { return m_modalEnded; }
    void endModal();

    // Places the form over the middle of its owner's window (the screen's
    // middle when it has none), kept inside the owner's screen.
    void centreOnOwner();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QWidget* target, QKeyEvent* event);
    bool tryEndModal();
    bool closeAllowed(CloseAction& action);
    TModalResult execModal();

    TModalResult m_modalResult = mrNone;
    bool m_modalRunning = false;
    bool m_modalEnded = false;
    bool m_freeOnClose = false;
    bool m_enterMovesFocus = true;
    bool m_escapeCloses = true;
    QEventLoop* m_loop = nullptr;
    QList<std::pair<QKeySequence, std::function<void()>>> m_bindings;
};

// Enter stays with this control instead of moving to the next one.
void setEnterKeeps(QWidget* control, bool keeps = true);
bool enterKeeps(const QWidget* control);

} // namespace ui
