/*
 * Adds an action to a widget's right-click menu, owned by that widget, and limits an optional
 * short-cut to focus in the widget or its children.
 */
#include "module/framework/C_MenuGrade.h"

#include <QAction>
#include <QWidget>

QAction* AdicionaItemGrade(QWidget* grid, const QString& name, const QString& caption,
                           const QKeySequence& shortcut)
{
    auto* item = new QAction(caption, grid);
    item->setObjectName(name);
    if (!shortcut.isEmpty()) {
        item->setShortcut(shortcut);
        item->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    grid->addAction(item);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    return item;
}
