/*
 * Runs a form's modal showing, its closing and its key preview. ShowModal hands over to the
 * installed runner or to a local event loop; setModalResult and closeEvent both go through
 * tryEndModal, which asks closeAllowed and then stops that loop. Every form filters the
 * application's events, but a key press is taken up only by the innermost form around the focused
 * widget, which then offers it to the forms enclosing it. Handlers started by Qt events run inside
 * guard, while exceptions from setModalResult and setActiveControl reach their caller.
 */
#include "platform/ui/Form.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/ScreenFit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QShowEvent>
#include <QTextEdit>

#include <algorithm>
#include <stdexcept>

namespace ui {

namespace {

ModalRunner* g_runner = nullptr;
const char* const kEnterKeepsProperty = "korda_enterKeeps";

// The search stops at the first window, so a widget in a plain dialog owned by a form does not
// count as being inside that form.
Form* innermostForm(QWidget* widget)
{
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* form = qobject_cast<Form*>(w))
            return form;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

// Only a form embedded as a child widget has an enclosing form; a top-level one ends the chain
// even when it has an owner.
Form* enclosingForm(Form* form)
{
    if (form->isWindow())
        return nullptr;
    return innermostForm(form->parentWidget());
}

// Memos, grids (and their cell editors) and marked controls keep Enter.
bool keepsEnter(QWidget* target, const QWidget* form)
{
    for (QWidget* w = target; w && w != form; w = w->parentWidget()) {
        if (enterKeeps(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) ||
            qobject_cast<QAbstractItemView*>(w))
            return true;
    }
    return false;
}

// A widget with a focus proxy is passed over, because setFocus() on it would land on the proxy
// instead.
bool takesTabFocus(const QWidget* w, const QWidget* window)
{
    return !w->isWindow() && w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisibleTo(window) && !w->focusProxy();
}

} // namespace

ModalRunner* setModalRunner(ModalRunner* runner)
{
    return std::exchange(g_runner, runner);
}

Form::Form(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // Key preview: the form sees every key before its controls do.
    qApp->installEventFilter(this);
}

Form::~Form()
{
    // Lets execModal() return when the form is destroyed during its own modal loop.
    if (m_loop)
        m_loop->quit();
}

TModalResult Form::ShowModal()
{
    if (m_modalRunning)
        throw std::logic_error("The form is already shown modally");
    m_modalResult = mrNone;
    m_modalEnded = false;
    m_freeOnClose = false;
    m_modalRunning = true;
    // Handlers may delete the form while it is shown, so after the run no member may be touched
    // until this pointer has been checked.
    QPointer<Form> self(this);
    TModalResult result = mrCancel;
    try {
        result = g_runner ? g_runner->runModal(*this) : execModal();
    } catch (...) {
        // Without this reset, a form whose runner threw could never be shown modally again.
        if (self)
            m_modalRunning = false;
        throw;
    }
    if (!self)
        return result;
    m_modalRunning = false;
    // Deletion waits for the event loop, so the caller can still read the form's controls right
    // after ShowModal() returns.
    if (m_freeOnClose)
        deleteLater();
    return result;
}

TModalResult Form::execModal()
{
    QPointer<Form> self(this);
    beginModal();
    // An OnShow handler may already have set a result during beginModal(). No loop existed then to
    // be stopped, so entering one now would wait for a quit that has already been asked for.
    if (!m_modalEnded) {
        QEventLoop loop;
        m_loop = &loop;
        loop.exec(QEventLoop::DialogExec);
        if (!self)
            return mrCancel;
        // The loop is a local object, so the pointer must not outlive this block.
        m_loop = nullptr;
    }
    endModal();
    return m_modalResult;
}

void Form::centreOnOwner()
{
    ensurePolished();
    // A size that was set explicitly is kept; otherwise the form takes its size hint, but not less
    // than its minimum hint.
    if (!testAttribute(Qt::WA_Resized))
        resize(sizeHint().expandedTo(minimumSizeHint()));
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    QScreen* screen = owner ? owner->screen() : this->screen();
    QRect area = screen ? screen->availableGeometry() : QRect();
    QPoint centre = owner ? owner->frameGeometry().center() : area.center();
    // Before the first show the frame is not known yet: the one it will get.
    QRect placed(QPoint(), size().grownBy(windowFrame(this)));
    placed.moveCenter(centre);
    if (!area.isEmpty()) {
        // Right and bottom are limited first, left and top last, so a form larger than the screen
        // keeps its top left corner visible. With an area from 0 to 999 and a form 1200 wide, the
        // right edge moves to 999, which puts the left at -200, and the last step brings the left
        // back to 0.
        placed.moveRight(std::min(placed.right(), area.right()));
        placed.moveBottom(std::min(placed.bottom(), area.bottom()));
        placed.moveLeft(std::max(placed.left(), area.left()));
        placed.moveTop(std::max(placed.top(), area.top()));
    }
    move(placed.topLeft());
}

void Form::beginModal()
{
    // Modality has to be set before show(), since Qt ignores a change on a visible window until it
    // is shown again; endModal() hides first for the same reason.
    setWindowModality(Qt::ApplicationModal);
    centreOnOwner();
    show();
    raise();
    activateWindow();
}

void Form::endModal()
{
    m_modalEnded = true;
    hide();
    setWindowModality(Qt::NonModal);
}

void Form::setModalResult(TModalResult result)
{
    m_modalResult = result;
    // mrNone, or a result set outside a modal showing, is only stored.
    if (result != mrNone && m_modalRunning && !m_modalEnded)
        tryEndModal();
}

bool Form::closeAllowed(CloseAction& action)
{
    // What the user typed in the focused control is written (or refused,
    // keeping the form open) before the form asks whether anything changed.
    if (QWidget* focused = ActiveControl())
        if (ControlEvents* ev = findEvents(focused); ev && ev->commitValue)
            ev->commitValue();
    bool canClose = true;
    OnCloseQuery(this, canClose);
    if (!canClose)
        return false;
    // OnClose is asked only after OnCloseQuery has agreed. It receives the caller's default action
    // and can still refuse with caNone.
    OnClose(this, action);
    return action != CloseAction::caNone;
}

// Clears the result when closing is refused or a handler throws. A stale value would otherwise
// make a later click on the window's close box answer with it instead of mrCancel.
bool Form::tryEndModal()
{
    CloseAction action = CloseAction::caHide;
    bool allowed = false;
    try {
        allowed = closeAllowed(action);
    } catch (...) {
        m_modalResult = mrNone;
        throw;
    }
    if (!allowed) {
        m_modalResult = mrNone;
        return false;
    }
    // Only caFree is told apart here; caMinimize ends a modal showing just as caHide does.
    m_freeOnClose = action == CloseAction::caFree;
    m_modalEnded = true;
    if (m_loop)
        m_loop->quit();
    return true;
}

void Form::closeEvent(QCloseEvent* event)
{
    if (m_modalRunning) {
        // The handlers have already agreed to this end, so they are not asked a second time.
        if (m_modalEnded) {
            event->accept();
            return;
        }
        // Closing a modal form answers Cancel unless a result was set.
        if (m_modalResult == mrNone)
            m_modalResult = mrCancel;
        bool ended = false;
        if (!guard([&] { ended = tryEndModal(); }))
            m_modalResult = mrNone;
        event->setAccepted(ended);
        return;
    }
    CloseAction action = CloseAction::caHide;
    bool allowed = false;
    // If a handler throws, allowed stays false and the form remains open.
    guard([&] { allowed = closeAllowed(action); });
    if (!allowed) {
        event->ignore();
        return;
    }
    switch (action) {
    case CloseAction::caMinimize:
        event->ignore();
        showMinimized();
        break;
    case CloseAction::caFree:
        event->accept();
        deleteLater();
        break;
    default:
        event->accept();
        break;
    }
}

void Form::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window, and must not run OnShow again.
    if (!event->spontaneous())
        guard([&] { OnShow(this); });
}

bool Form::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate)
        guard([&] { OnActivate(this); });
    return QWidget::event(event);
}

QObject* Form::FindComponent(const QString& name) const
{
    return ui::FindComponent(this, name);
}

QWidget* Form::ActiveControl() const
{
    return focusWidget();
}

void Form::setActiveControl(QWidget* control)
{
    if (control) {
        control->setFocus(Qt::OtherFocusReason);
        return;
    }
    QWidget* focused = ActiveControl();
    if (!focused)
        return;
    ControlEvents* ev = findEvents(focused);
    if (ev && ev->commitValue)
        ev->commitValue(); // a refused value keeps the focus where it is
    // The handler is out of its slot while the focus is cleared, so the focus change cannot run
    // it. It is put back and then called directly, which lets its exception reach the caller.
    Event<QObject*>::Handler exit = ev ? ev->OnExit.take() : nullptr;
    focused->clearFocus();
    if (ev)
        ev->OnExit = exit;
    if (!exit)
        return;
    try {
        exit(focused);
    } catch (...) {
        focused->setFocus(Qt::OtherFocusReason);
        throw;
    }
}

// Walks the window's circular focus chain from the focused widget, or from the form if there is
// none. When no other widget qualifies, the walk ends back at its start.
void Form::selectNext(bool forward)
{
    QWidget* window = this->window();
    QWidget* start = window->focusWidget();
    if (!start)
        start = this;
    QWidget* w = start;
    do {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (takesTabFocus(w, window)) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    } while (w && w != start);
}

void Form::bindKey(const QKeySequence& key, std::function<void()> handler)
{
    // Keeps one handler per key: a new binding replaces the old one.
    unbindKey(key);
    m_bindings.append({key, std::move(handler)});
}

void Form::unbindKey(const QKeySequence& key)
{
    m_bindings.removeIf([&](const auto& binding) { return binding.first == key; });
}

bool Form::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || innermostForm(target) != this)
        return false;
    // Only the first receiver: keys a control ignored travel on to its
    // parents, and must not be handled a second time.
    QWidget* focused = window()->focusWidget();
    // With no focused widget, only a key delivered to the form itself is handled.
    if (focused ? target != focused : target != this)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    for (Form* form = this; form; form = enclosingForm(form))
        if (form->previewKey(target, key))
            return true;
    return false;
}

bool Form::previewKey(QWidget* target, QKeyEvent* event)
{
    // Keypad keys carry an extra modifier; dropping it lets the keypad's Enter pass the checks for
    // no modifiers below.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    int key = event->key();
    if (OnKeyDown) {
        guard([&] { OnKeyDown(this, key, event->modifiers()); });
        // A handler swallows the key by setting it to 0. Another code changes what the checks
        // below compare with, but not the event itself.
        if (key == 0)
            return true;
    }
    const QKeySequence pressed(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
    for (const auto& [sequence, handler] : m_bindings) {
        if (sequence == pressed) {
            auto run = handler; // the handler may rebind keys
            guard(run);
            return true;
        }
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_F3) {
        if (QAbstractButton* button = lookupButton(target)) {
            // A disabled lookup button still uses up F3, so the key does not reach the edit.
            if (button->isEnabled())
                guard([&] { button->click(); });
            return true;
        }
    }
    if (modifiers == Qt::NoModifier && key == Qt::Key_Escape && m_escapeCloses) {
        // Esc is used up even when the form refuses to close, and never gets as far as OnKeyPress.
        close();
        return true;
    }
    if (OnKeyPress && !event->text().isEmpty()) {
        QChar ch = event->text().at(0);
        guard([&] { OnKeyPress(this, ch); });
        // Setting the character to null swallows the key.
        if (ch.isNull())
            return true;
    }
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!enter || modifiers != Qt::NoModifier || !m_enterMovesFocus || target == this)
        return false;
    // A focused button is clicked before keepsEnter() is asked, so marking a button with
    // setEnterKeeps() does not change what Enter does on it.
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        guard([&] { button->click(); });
        return true;
    }
    if (keepsEnter(target, this))
        return false;
    selectNext();
    return true;
}

void setEnterKeeps(QWidget* control, bool keeps)
{
    control->setProperty(kEnterKeepsProperty, keeps);
}

bool enterKeeps(const QWidget* control)
{
    return control->property(kEnterKeepsProperty).toBool();
}

} // namespace ui
