#pragma once

#include <QKeySequence>
#include <QString>

class QAction;
class QWidget;

// An item of a grid's pop-up menu: right-clicking the grid lists its items,
// and an item's short-cut acts while the focus is in the grid (its cells
// included). The caller connects the item's click.
QAction* AdicionaItemGrade(QWidget* grid, const QString& name, const QString& caption,
                           const QKeySequence& shortcut = {});
