#pragma once

#include <QString>
#include <QStringList>

namespace report {
class Report;
}

namespace boleto {

struct Title;

// The instruction lines the boleto prints: the standard lines for daily
// interest, discount and abatement (unless the instruction text writes those
// sentences itself), then the title's instructions, each whole.
QStringList printedInstructions(const Title& title);

// How a boleto is laid out beyond its data: a receipt text of the
// beneficiary's own in place of the payer's standard receipt (empty: the
// standard one), and the top margin.
struct LayoutOptions {
    QString customReceipt;
    double topMarginMm = 8;
};

// Lays the boleto out on a report: the delivery receipt when asked, the
// payer's receipt and the compensation slip with the barcode.
void layOut(report::Report& report, const Title& title, const LayoutOptions& options = {});

struct PdfResult {
    QString path;
    QStringList messages; // the instruction lines printed
};

// Writes the boleto as a new PDF file in `folder` (its name starts with
// "boleto_"); a BoletoError when the title has no barcode, a
// report::ReportError when the file cannot be written.
PdfResult writePdf(const Title& title, const QString& folder, const LayoutOptions& options = {});

} // namespace boleto
