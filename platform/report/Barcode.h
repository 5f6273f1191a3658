#pragma once

#include "platform/report/Controls.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <vector>

namespace report {

// The bars of `data` in `symbology`, scaled to fill a box of `size` (no quiet
// zone, no printed digits), each relative to the box's top-left corner. An
// empty text gives no bars; data the symbology refuses is a ReportError.
std::vector<QRectF> barcodeBars(BarcodeSymbology symbology, const QString& data, const QSizeF& size);

} // namespace report
