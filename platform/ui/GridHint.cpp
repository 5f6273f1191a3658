/*
 * Stores tool tips per field in a dynamic property of the grid's model and looks them up for a
 * cell.
 */
#include "platform/ui/GridHint.h"

#include "platform/ui/DatasetModel.h"

#include <QVariantMap>

namespace ui {

namespace {

// The hints ride on the model, keyed by field: cell hint, button hint.
constexpr const char* kHints = "korda_columnHints";

} // namespace

void setColumnHint(DatasetModel& model, const QString& fieldName, const QString& hint,
                   const QString& buttonHint)
{
    // The property yields a copy of the map, so the changed map has to be set again. A second call
    // for the same field replaces both hints.
    QVariantMap hints = model.property(kHints).toMap();
    hints.insert(fieldName.toUpper(), QStringList{hint, buttonHint});
    model.setProperty(kHints, hints);
}

QString cellHint(const DatasetModel& model, int row, int column)
{
    const QVariant hints = model.property(kHints);
    if (!hints.isValid() || column < 0 || column >= model.columnCount())
        return {};
    const QStringList h = hints.toMap().value(model.column(column).FieldName.toUpper()).toStringList();
    // A field without hints yields an empty list here.
    if (h.size() != 2)
        return {};
    if (model.column(column).Kind == ColumnKind::Button && !h[1].isEmpty() &&
        model.cellStyle(row, column).ShowButton)
        return h[1];
    return h[0];
}

} // namespace ui
