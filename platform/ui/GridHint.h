#pragma once

#include <QString>

namespace ui {

class DatasetModel;

// Tool tips of a data grid's cells, which its model returns for
// Qt::ToolTipRole. A column's hint holds for each of its cells; on a row that
// shows the column's button the button covers the cell, so the button's hint
// (when set) is shown instead. Hints follow the field, whatever the column's
// place.
void setColumnHint(DatasetModel& model, const QString& fieldName, const QString& hint,
                   const QString& buttonHint = {});
// The tool tip of a view cell; empty when it has none.
QString cellHint(const DatasetModel& model, int row, int column);

} // namespace ui
