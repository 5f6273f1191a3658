/*
 * Stands between a control and its keys and clicks: an event that would change the value goes
 * through once the field link has agreed to edit, and is swallowed otherwise. Returning true from
 * the filter means the control never sees the event. The link's callbacks are set by the control
 * that owns the binding; here the link is asked to edit and, through the commitValue hook, to
 * write the pending value.
 */
#include "platform/ui/DataBinding.h"

#include "platform/ui/Application.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/FieldText.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QWidget>

namespace ui {

DataBinding::DataBinding(QWidget* control, Input input)
    : QObject(control)
    , m_control(control)
    , m_input(input)
{
    // Installed before the control's event slots, so OnKeyDown/OnKeyPress
    // see a key before the link decides on it.
    control->installEventFilter(this);
    events(control).commitValue = [this] { commit(); };
}

void DataBinding::watch(QWidget* part)
{
    part->installEventFilter(this);
}

bool DataBinding::refuseKey(QKeyEvent* key)
{
    // Cursor keys, Tab and the like are not changes and pass without touching the dataset; Ctrl
    // with a letter counts as one just when it is paste, cut or undo.
    const bool changes = key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut) ||
                         key->matches(QKeySequence::Undo) || key->key() == Qt::Key_Backspace ||
                         key->key() == Qt::Key_Delete ||
                         (m_input == Input::Toggle && key->key() == Qt::Key_Space) ||
                         (m_input == Input::Text && !key->text().isEmpty() && key->text().at(0).isPrint() &&
                          !(key->modifiers() & Qt::ControlModifier));
    if (!changes || isReadOnly(m_control))
        return false;
    bool writable = false;
    // writable stays false when edit() raises, so the key is dropped in that case too.
    guard([&] { writable = link.edit(); });
    if (!writable)
        return true;
    if (m_input == Input::Text && !key->text().isEmpty() && key->text().at(0).isPrint())
        if (db::Field* f = link.field(); f && !isValidChar(*f, key->text().at(0)))
            return true;
    return false;
}

bool DataBinding::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        return refuseKey(static_cast<QKeyEvent*>(event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (m_input == Input::Toggle && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton &&
            !isReadOnly(m_control)) {
            bool writable = false;
            guard([&] { writable = link.edit(); });
            return !writable;
        }
        return false;
    default:
        return false;
    }
}

} // namespace ui
