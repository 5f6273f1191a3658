#pragma once

#include "platform/ui/Event.h"

#include <QChar>
#include <QObject>
#include <QPointer>

#include <functional>

class QAbstractButton;
class QWidget;

namespace ui {

// The event slots of one control, as Delphi controls carry them. Each slot
// holds one handler that can be detached and re-attached:
//
//     auto& ev = ui::events(DBEdit5);
//     ev.OnExit = ui::method(this, &TF_X::DBEdit5Exit);
//     auto saved = ev.OnExit.take();   // Edit.OnExit := nil
//     ...
//     ev.OnExit = saved;
//
// Handlers fired by the toolkit run through the application's guard; calling
// a slot directly (ev.OnClick(sender)) lets exceptions pass to the caller.
//
// What fires them:
// - OnEnter / OnExit: focus moving between controls of the window (not the
//   window itself losing activation). A failing OnExit keeps the focus on
//   the control, as a Delphi OnExit that raises does.
// - OnClick: a button's click or an action's trigger; for check boxes every
//   change of the checked state and for radio buttons being checked, also
//   when set by code (Delphi fires OnClick when Checked is assigned).
// - OnChange: text of edits and memos, index of combo boxes, also by code.
// - OnDblClick: a double click.
// - OnKeyDown(sender, key, shift) with the Qt key code; setting key to 0
//   swallows it. OnKeyPress(sender, ch) for keys with text; setting ch to
//   QChar() swallows it, another character replaces it.
class ControlEvents : public QObject {
    Q_OBJECT
public:
    explicit ControlEvents(QObject* control);

    Event<QObject*> OnEnter;
    Event<QObject*> OnExit;
    Event<QObject*> OnClick;
    Event<QObject*> OnChange;
    Event<QObject*> OnDblClick;
    Event<QObject*, int&, Qt::KeyboardModifiers> OnKeyDown;
    Event<QObject*, QChar&> OnKeyPress;

    QPointer<QAbstractButton> lookupButton;

    // Set by data-aware controls: writes the control's pending value into its
    // field. It runs before OnExit when the focus leaves (and before the
    // exit handler that Form::setActiveControl(nullptr) runs); when it fails
    // the control keeps the focus and OnExit does not run.
    std::function<void()> commitValue;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectSignals(QObject* control);
    void fire(Event<QObject*>& slot);
    void runExit(QWidget* control);
    bool keyPress(QWidget* control, QEvent* event);

    bool m_replaying = false;
};

// The control's event slots, created on first use (also for QAction).
ControlEvents& events(QObject* control);
// Nullptr while the control has none.
ControlEvents* findEvents(const QObject* control);

// The lookup button beside an edit: F3 in the edit clicks it when enabled.
void attachLookupButton(QWidget* edit, QAbstractButton* button);
QAbstractButton* lookupButton(const QWidget* edit);

} // namespace ui
