#pragma once

#include <QStringList>

class QWidget;

namespace ui::testing {

// What a user could not see or reach in a shown window: a control outside
// the window or outside a parent that clips it (a scroll area's content is
// reachable by scrolling), an edit lower than it needs, a date edit, label,
// check box or button narrower than its text, two controls on top of each
// other, a grid's column narrower than its title. One line per fault, naming
// the control.
QStringList layoutFaults(QWidget& window);

} // namespace ui::testing
