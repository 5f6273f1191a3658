/*
 * Filters the events of the whole application for ReadOnlyChange and then sets the widget's Base
 * colour to match its new state. The event arrives after the state has changed, so paint can
 * simply ask the widget. Widgets that were read-only before the filter was installed keep their
 * look until their state changes again.
 */
#include "platform/ui/ReadOnlyLook.h"

#include "platform/ui/Colors.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace ui {

namespace {

bool readOnly(const QWidget* w)
{
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->isReadOnly();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->isReadOnly();
    if (auto* t = qobject_cast<const QTextEdit*>(w))
        return t->isReadOnly();
    if (auto* s = qobject_cast<const QAbstractSpinBox*>(w))
        return s->isReadOnly();
    return false;
}

// The line edit inside a spin box follows its box, which gets the event.
bool insideSpinBox(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) && qobject_cast<const QAbstractSpinBox*>(w->parentWidget());
}

void paint(QWidget* w)
{
    if (controlColor(w) != clDefault || insideSpinBox(w))
        return;
    // The colours come from the application's palette, not the widget's, whose Base may already
    // hold the window colour; that is what makes the change reversible. The Disabled group is left
    // alone.
    const QPalette standard = QApplication::palette(w);
    const QPalette::ColorRole source = readOnly(w) ? QPalette::Window : QPalette::Base;
    QPalette palette = w->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base, standard.color(group, source));
    w->setPalette(palette);
}

class ReadOnlyLook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ReadOnlyChange && watched->isWidgetType())
            paint(static_cast<QWidget*>(watched));
        // The event is only observed, so the widget still gets it.
        return false;
    }
};

} // namespace

void installReadOnlyLook()
{
    static ReadOnlyLook* look = nullptr;
    if (look)
        return;
    look = new ReadOnlyLook(qApp);
    qApp->installEventFilter(look);
}

} // namespace ui
