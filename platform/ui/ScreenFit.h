#pragma once

#include <QMargins>
#include <QRect>
#include <QString>

class QLayout;
class QLineEdit;
class QScrollArea;
class QTabWidget;
class QWidget;

namespace ui {

// Moves what `container` lays out into a frameless scroll area that fills it,
// so a window smaller than that content scrolls instead of growing past the
// screen. The children keep their names and stay descendants of `container`;
// its layout() becomes the one holding the scroll area alone, so content
// added afterwards (a subclass's constructor) goes through contentLayout().
// A control that takes the focus scrolls into view.
QScrollArea* scrollContents(QWidget* container, const QString& name);

// The layout holding what `container` shows: its own layout, or the scrolled
// body's once scrollContents has wrapped it.
QLayout* contentLayout(QWidget* container);

// Each page of `pages` scrolls on its own (a page without a layout is left).
void scrollPages(QTabWidget* pages);

// Sizes `window` to its content (its size, grown to its size hint) within the
// area, frame included, and moves it inside; a window already inside stays
// where it is. A maximised window is the window manager's to size. Before a
// window is first shown its frame is unknown: it is taken from a shown
// window, or estimated, so that its title bar stays inside the area.
void fitToArea(QWidget* window, const QRect& area);
// The same within the available geometry of the window's screen.
void fitToScreen(QWidget* window);
// What the window manager puts around `window`: its own frame once shown,
// before that a shown window's, else the style's title bar and border.
QMargins windowFrame(const QWidget* window);

// The width at which `edit` shows `sample` whole, its frame, margins and
// buttons (a calendar's) included.
int widthForText(const QLineEdit* edit, const QString& sample);
// Fixes a date edit's width so a whole date shows beside its calendar button.
void fitDateWidth(QLineEdit* edit);

} // namespace ui
