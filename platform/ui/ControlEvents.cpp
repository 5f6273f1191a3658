/*
 * Gives a control Delphi-style event slots by hanging a ControlEvents child on it. Clicks and
 * changes arrive through Qt signals joined in connectSignals(), while focus, double clicks and
 * keys arrive through the event filter. Handlers started from here run inside guard(), whose false
 * result means the handler failed; for a leaving focus that result sends the focus back to the
 * control.
 */
#include "platform/ui/ControlEvents.h"

#include "platform/ui/Application.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace ui {

namespace {

bool countsAsControlFocusChange(const QFocusEvent* event) {
    // Delphi fires OnEnter/OnExit only when focus moves inside the form.
    switch (event->reason()) {
    // A window switch, a popup or a menu takes the focus only for a while, so none of them may
    // commit the value or run OnExit.
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::MenuBarFocusReason:
        return false;
    default:
        return true;
    }
}

} // namespace

ControlEvents::ControlEvents(QObject* control)
    : QObject(control) {
    // findEvents() looks for this name, so a change here must be made there too. As a child of the
    // control, the object is deleted with it.
    setObjectName(QStringLiteral("korda_events"));
    control->installEventFilter(this);
    connectSignals(control);
}

void ControlEvents::connectSignals(QObject* control) {
    auto click = [this] { fire(OnClick); };
    auto change = [this] { fire(OnChange); };
    // Radio buttons and check boxes are QAbstractButtons too, so they must be tested before the
    // general case, which listens to clicked and would miss changes made by code.
    if (auto* radio = qobject_cast<QRadioButton*>(control)) {
        connect(radio, &QRadioButton::toggled, this, [this](bool on) {
            // Moving a choice from one radio button to another toggles both; only the one that
            // turns on fires.
            if (on)
                fire(OnClick);
        });
    } else if (auto* check = qobject_cast<QCheckBox*>(control)) {
        connect(check, &QCheckBox::toggled, this, click);
    } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this, click);
    } else if (auto* action = qobject_cast<QAction*>(control)) {
        connect(action, &QAction::triggered, this, click);
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        connect(edit, &QLineEdit::textChanged, this, change);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
        connect(memo, &QPlainTextEdit::textChanged, this, change);
    } else if (auto* rich = qobject_cast<QTextEdit*>(control)) {
        connect(rich, &QTextEdit::textChanged, this, change);
    } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
        connect(combo, &QComboBox::currentIndexChanged, this, change);
    }
}

void ControlEvents::fire(Event<QObject*>& slot) {
    QObject* sender = parent();
    guard([&] { slot(sender); });
}

void ControlEvents::runExit(QWidget* control) {
    if (!OnExit)
        return;
    if (guard([&] { OnExit(control); }))
        return;
    // The value was refused: the control keeps the focus. QApplication checks
    // after each focus-out whether the focus moved again, so this wins.
    if (control->isVisible() && control->isEnabled())
        control->setFocus(Qt::OtherFocusReason);
}

bool ControlEvents::keyPress(QWidget* control, QEvent* event) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (OnKeyDown) {
        int code = key->key();
        guard([&] { OnKeyDown(control, code, key->modifiers()); });
        // A key set to 0 ends here: neither OnKeyPress nor the control sees it. Any other new
        // value of code has no effect, since the event itself is not altered.
        if (code == 0)
            return true;
    }
    if (!OnKeyPress || key->text().isEmpty())
        return false;
    const QChar original = key->text().at(0);
    QChar ch = original;
    guard([&] { OnKeyPress(control, ch); });
    // An untouched character lets the original event go on to the control.
    if (ch == original)
        return false;
    // If a handler turns a comma into a point, the typed event is swallowed and a new one carrying
    // the point is sent. The upper-case code matches Qt's letter keys: 'a' gives 0x41, Qt::Key_A.
    if (!ch.isNull()) {
        // Deliver the replacement character instead of the typed one.
        QKeyEvent replacement(QEvent::KeyPress, ch.toUpper().unicode(), key->modifiers(), QString(ch));
        // The replacement passes through this same filter; the flag keeps it from running the key
        // handlers a second time.
        m_replaying = true;
        QCoreApplication::sendEvent(control, &replacement);
        m_replaying = false;
    }
    return true;
}

bool ControlEvents::eventFilter(QObject* watched, QEvent* event) {
    auto* control = qobject_cast<QWidget*>(watched);
    // A QAction is no widget and gets its OnClick through the signal alone.
    if (!control)
        return false;
    switch (event->type()) {
    case QEvent::FocusIn:
        if (OnEnter && countsAsControlFocusChange(static_cast<QFocusEvent*>(event)))
            fire(OnEnter);
        break;
    case QEvent::FocusOut:
        if (countsAsControlFocusChange(static_cast<QFocusEvent*>(event))) {
            // The value is written before OnExit so that the handler finds the field up to date; a
            // refused value skips the handler.
            if (commitValue && !guard(commitValue)) {
                if (control->isVisible() && control->isEnabled())
                    control->setFocus(Qt::OtherFocusReason);
                break;
            }
            runExit(control);
        }
        break;
    case QEvent::MouseButtonDblClick:
        if (OnDblClick)
            fire(OnDblClick);
        break;
    case QEvent::KeyPress:
        if (!m_replaying)
            return keyPress(control, event);
        break;
    default:
        break;
    }
    // Apart from key presses, the handlers only watch, and the control still handles the event
    // itself.
    return false;
}

ControlEvents& events(QObject* control) {
    if (ControlEvents* existing = findEvents(control))
        return *existing;
    return *new ControlEvents(control);
}

ControlEvents* findEvents(const QObject* control) {
    // Searching direct children only keeps a compound control from picking up the slots of an
    // inner one, such as the line edit inside a combo box.
    return control->findChild<ControlEvents*>(QStringLiteral("korda_events"), Qt::FindDirectChildrenOnly);
}

void attachLookupButton(QWidget* edit, QAbstractButton* button) {
    // Creates the event slots if the edit has none yet. The button is held by a QPointer, so
    // lookupButton() gives nullptr once it is destroyed.
    events(edit).lookupButton = button;
}

QAbstractButton* lookupButton(const QWidget* edit) {
    const ControlEvents* ev = findEvents(edit);
    return ev ? ev->lookupButton.data() : nullptr;
}

} // namespace ui
