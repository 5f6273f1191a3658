#pragma once

#include "platform/report/Band.h"
#include "platform/report/Document.h"

#include <QRectF>

#include <vector>

namespace report {

class Control;
class Report;

// The designer's page: every band of the report in print order under a
// caption strip ("Detalhe: DetailBand1"), and every control at its place
// in it (a data text shows its field's name, a sub-report its own bands'
// controls inside its box), the selected band or control marked. It is
// drawn from the report itself, so it needs no rows.
struct DesignView {
    Document document;
    // Where each band's area and each control was drawn, in page units, in
    // drawing order (a sub-report's controls after the sub-report itself).
    std::vector<std::pair<QRectF, const Band*>> bands;
    std::vector<std::pair<QRectF, const Control*>> controls;

    // The control drawn under a point of the page (the innermost, the last
    // drawn), or nullptr.
    const Control* controlAt(const QPointF& point) const;
    // The band whose area or caption strip holds a point, or nullptr.
    const Band* bandAt(const QPointF& point) const;
};

// The colour of the selection's mark.
inline const QColor kDesignSelection{0x00, 0x66, 0xcc};

DesignView designView(const Report& report, const Band* selectedBand, const Control* selectedControl);

// A band kind's caption ("Detalhe", "Cabeçalho da página").
QString bandCaption(BandType type);

// What a control shows on the designer's page: a label its text, a data
// text or a barcode its field, a calculation "Soma(CAMPO)", and so on.
QString designText(const Control& control);

} // namespace report
