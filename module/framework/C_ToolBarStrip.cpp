/*
 * Lays out a window as a white tool-bar strip above a client area, and fills the strip with
 * buttons and the form's pop-up menu with items. CriaBarraFerramentas comes first, because the
 * tool bar it returns is what the button functions add to. Qt wraps each widget put in a tool bar
 * in an action, so inserting before a button, showing it and testing it go through actionOf. Menu
 * short-cuts run through the form's key binding, not through the menu.
 */
#include "module/framework/C_ToolBarStrip.h"

#include "platform/ui/Controls.h"
#include "platform/ui/Form.h"

#include <QAction>
#include <QFrame>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QFrame* whitePanel(QWidget* parent, const QString& name)
{
    auto* panel = ui::create<QFrame>(parent, name);
    // Without this a child widget does not paint its own Window colour, and the white set below
    // would not show.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    palette.setColor(QPalette::Window, Qt::white);
    panel->setPalette(palette);
    return panel;
}

} // namespace

TToolBarStrip CriaBarraFerramentas(QWidget* form, int height)
{
    TToolBarStrip strip;
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setSpacing(0);

    strip.Panel_ToolBar = whitePanel(form, QStringLiteral("Panel_ToolBar"));
    strip.Panel_ToolBar->setFixedHeight(height);
    auto* stripLayout = new QVBoxLayout(strip.Panel_ToolBar);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->setSpacing(0);

    strip.Panel_TopToolBar = whitePanel(strip.Panel_ToolBar, QStringLiteral("Panel_TopToolBar"));
    strip.Panel_TopToolBar->setFixedHeight(5);
    strip.ToolBar1 = ui::create<QToolBar>(strip.Panel_ToolBar, QStringLiteral("ToolBar1"));
    strip.ToolBar1->setStyleSheet(QStringLiteral("QToolBar { background: white; border: none; }"));
    strip.Bevel_Panel = ui::create<QFrame>(strip.Panel_ToolBar, QStringLiteral("Bevel_Panel"));
    strip.Bevel_Panel->setFrameShape(QFrame::HLine);
    strip.Bevel_Panel->setFrameShadow(QFrame::Sunken);

    // The spacer takes 5 pixels and the line its own height; the stretch of 1 gives the tool bar
    // what is left of the strip's fixed height.
    stripLayout->addWidget(strip.Panel_TopToolBar);
    stripLayout->addWidget(strip.ToolBar1, 1);
    stripLayout->addWidget(strip.Bevel_Panel);

    strip.Panel_Client = ui::create<QWidget>(form, QStringLiteral("Panel_Client"));
    formLayout->addWidget(strip.Panel_ToolBar);
    formLayout->addWidget(strip.Panel_Client, 1);
    return strip;
}

namespace {

// Finds the action that holds a widget in the bar. Null means there is no bar, no widget or no
// match, and callers then append at the end or treat the button as standing outside a tool bar.
QAction* actionOf(const QToolBar* bar, const QWidget* widget)
{
    if (!bar || !widget)
        return nullptr;
    for (QAction* action : bar->actions())
        if (bar->widgetForAction(action) == widget)
            return action;
    return nullptr;
}

} // namespace

QToolButton* AdicionaBotao(QToolBar* bar, const QString& name, const QString& caption, const QString& hint,
                           int width, int height, QToolButton* before)
{
    auto* button = ui::create<QToolButton>(bar, name);
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    // A click leaves the focus in the field being edited, so the click itself causes no focus-out
    // before the handler runs.
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setMinimumSize(width, height);
    button->setStyleSheet(EstiloBotaoBarra());
    // A button that is not in this bar gives no action, so the new one goes to the end.
    if (QAction* next = actionOf(bar, before))
        bar->insertWidget(next, button);
    else
        bar->addWidget(button);
    return button;
}

QString EstiloBotaoBarra()
{
    return QStringLiteral("QToolButton { color: navy; font-weight: bold; }\n"
                          "QToolButton:disabled { color: gray; }");
}

QAction* AdicionaDivisor(QToolBar* bar, const QString& name, QToolButton* before)
{
    QAction* next = actionOf(bar, before);
    QAction* divider = next ? bar->insertSeparator(next) : bar->addSeparator();
    divider->setObjectName(name);
    return divider;
}

QMenu* CriaMenuForm(ui::Form* form, const QString& name)
{
    auto* menu = new QMenu(form);
    menu->setObjectName(name);
    form->setContextMenuPolicy(Qt::CustomContextMenu);
    // The position arrives in form coordinates and popup() wants screen ones: with the form's
    // client area at (100, 50), a click at (10, 20) opens the menu at (110, 70). The menu is the
    // connection's context, so the link ends when the menu is destroyed.
    QObject::connect(form, &QWidget::customContextMenuRequested, menu,
                     [form, menu](const QPoint& at) { menu->popup(form->mapToGlobal(at)); });
    return menu;
}

QAction* AdicionaItemMenu(ui::Form* form, QMenu* menu, const QString& name, const QString& caption,
                          const QKeySequence& shortcut)
{
    auto* item = new QAction(caption, menu);
    item->setObjectName(name);
    // Shown beside the caption; the form previews the key itself, so the
    // item works whether or not the menu was ever shown.
    item->setShortcut(shortcut);
    // Confines the action's own short-cut to the menu, so it does not compete with the form's
    // binding for the same key.
    item->setShortcutContext(Qt::WidgetShortcut);
    menu->addAction(item);
    // The binding keeps a bare pointer to the item, which the menu owns, so the item must not be
    // deleted while the form can still receive the key.
    if (!shortcut.isEmpty())
        form->bindKey(shortcut, [item] {
            if (item->isEnabled())
                item->trigger();
        });
    return item;
}

QAction* AdicionaSeparadorMenu(QMenu* menu, const QString& name)
{
    QAction* separator = menu->addSeparator();
    separator->setObjectName(name);
    return separator;
}

// Inside a tool bar the action governs visibility, and hiding the widget directly would not last
// through the bar's next layout. The else branch serves a button whose parent is not a tool bar.
void MostraBotao(QToolButton* button, bool shown)
{
    if (QAction* action = actionOf(qobject_cast<QToolBar*>(button->parentWidget()), button))
        action->setVisible(shown);
    else
        button->setVisible(shown);
}

bool BotaoVisivel(const QToolButton* button)
{
    // Both branches read the button's own setting; the widget's isVisible() would be false
    // whenever the window is hidden.
    if (QAction* action = actionOf(qobject_cast<const QToolBar*>(button->parentWidget()), button))
        return action->isVisible();
    return !button->isHidden();
}
