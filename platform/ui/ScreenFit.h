#pragma once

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

// Shrinks `window` to the area (frame included) where it is larger and moves
// it inside; a window already inside stays where it is.
void fitToArea(QWidget* window, const QRect& area);
// The same within the available geometry of the window's screen.
void fitToScreen(QWidget* window);

// The width at which `edit` shows `sample` whole, its frame, margins and
// buttons (a calendar's) included.
int widthForText(const QLineEdit* edit, const QString& sample);
// Fixes a date edit's width so a whole date shows beside its calendar button.
void fitDateWidth(QLineEdit* edit);

} // namespace ui
