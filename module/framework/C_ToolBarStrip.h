#pragma once

#include "platform/ui/ControlEvents.h"

#include <QKeySequence>
#include <QString>

class QAction;
class QFrame;
class QMenu;
class QToolBar;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace ui {
class Form;
}

// The look every framework screen shares: a white tool-bar strip at the top
// of the window holding flat buttons with navy bold captions, and below it
// the client area where a descendant lays out its own controls.
struct TToolBarStrip {
    QFrame* Panel_ToolBar = nullptr;    // white strip aligned to the top
    QFrame* Bevel_Panel = nullptr;      // its bottom line
    QFrame* Panel_TopToolBar = nullptr; // white spacer above the buttons
    QToolBar* ToolBar1 = nullptr;       // the buttons
    QWidget* Panel_Client = nullptr;    // the rest of the window
};

// Builds the strip on `form` (which must have no layout yet); `height` is the
// strip's height in pixels.
TToolBarStrip CriaBarraFerramentas(QWidget* form, int height = 37);

// A flat speed button in the tool bar (takes no focus, as a speed button),
// added at the end or before the button `before`.
QToolButton* AdicionaBotao(QToolBar* bar, const QString& name, const QString& caption, const QString& hint,
                           int width = 70, int height = 26, QToolButton* before = nullptr);
// The look of a tool-bar button: navy bold text, grey while disabled (a
// button that does nothing now must not look as if it would).
QString EstiloBotaoBarra();
// A divider between groups of buttons.
QAction* AdicionaDivisor(QToolBar* bar, const QString& name, QToolButton* before = nullptr);
// Shows or hides a tool-bar button (Visible of a speed button), and tells
// whether it is shown (also while its window is hidden).
void MostraBotao(QToolButton* button, bool shown);
bool BotaoVisivel(const QToolButton* button);

// The form's pop-up menu: right-clicking the form opens it, and the form
// previews the short-cut of each item added with AdicionaItemMenu (an item
// that is disabled ignores its short-cut).
QMenu* CriaMenuForm(ui::Form* form, const QString& name);
QAction* AdicionaItemMenu(ui::Form* form, QMenu* menu, const QString& name, const QString& caption,
                          const QKeySequence& shortcut = {});
QAction* AdicionaSeparadorMenu(QMenu* menu, const QString& name);

// The click of a speed button or menu item goes to `handler` through the
// application's guard (the same slot ui::events(...).OnClick uses).
template <class F> void LigaClique(QObject* control, F handler)
{
    ui::events(control).OnClick = std::move(handler);
}
