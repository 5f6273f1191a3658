#pragma once

#include <QString>

class QWidget;

namespace ui {

// Renders a widget (shown or not) into a PNG file, so that a screen can be
// looked at without a display. Returns false and sets `error` on failure.
bool grabToPng(QWidget* widget, const QString& path, QString* error = nullptr);

} // namespace ui
