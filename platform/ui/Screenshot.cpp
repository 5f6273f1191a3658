/*
 * Lays out a widget that may never have been shown, renders it in memory and encodes the result as
 * PNG.
 */
#include "platform/ui/Screenshot.h"

#include <QImageWriter>
#include <QLayout>
#include <QPixmap>
#include <QWidget>

namespace ui {

bool grabToPng(QWidget* widget, const QString& path, QString* error) {
    // A form that was never shown has not laid itself out yet.
    widget->ensurePolished();
    if (QLayout* layout = widget->layout())
        layout->activate();
    // A size set in code or already on screen is kept; another widget takes its size hint.
    if (!widget->testAttribute(Qt::WA_Resized) && !widget->isVisible())
        widget->adjustSize();
    const QPixmap pixmap = widget->grab();
    if (pixmap.isNull()) {
        if (error)
            *error = QStringLiteral("Nothing to render: the widget has no size");
        return false;
    }
    QImageWriter writer(path, "png");
    if (writer.write(pixmap.toImage()))
        return true;
    if (error)
        *error = writer.errorString();
    return false;
}

} // namespace ui
