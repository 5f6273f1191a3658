#pragma once

#include "platform/ui/DataLink.h"

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

// The plumbing every data-aware control shares: its field link, the commit
// of the pending value when the focus leaves (through ControlEvents, so it
// runs before the control's OnExit) and the refusal of typing and clicks
// while the field cannot be written (dataset closed or not modifiable,
// AutoEdit off in browse state, field or link read-only). Typing into a
// browsing dataset puts it into edit first.
class DataBinding : public QObject {
public:
    enum class Input { Text, Toggle };
    DataBinding(QWidget* control, Input input);

    FieldDataLink link;

    // Watches another widget of the control (a radio group's buttons).
    void watch(QWidget* part);
    // Writes the pending value now; raises when it is refused.
    void commit() { link.updateRecord(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool refuseKey(QKeyEvent* key);

    QWidget* m_control;
    Input m_input;
};

} // namespace ui
