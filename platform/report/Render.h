#pragma once

#include <QColor>
#include <QImage>
#include <QString>

class QPainter;
class QPrinter;
class QWidget;

namespace report {

struct Document;

// Paints one page (0-based) with the sheet's top-left corner at the
// painter's origin. The device's logical resolution sets the scale: report
// units are 1/96 inch, fonts keep their point size.
void paintPage(QPainter& painter, const Document& document, int index);

// The page as an image of the given resolution (96 = 100 %).
QImage renderPage(const Document& document, int index, double dpi, const QColor& paper = Qt::white);

// Writes every page to a PDF file; throws ReportError when the file cannot be written.
void writePdf(const Document& document, const QString& fileName);

// Prints to a set-up printer, honouring its page range and copies; the
// printer takes the document's paper and orientation.
void print(const Document& document, QPrinter& printer);

// The print dialog (with page numbers) on the document's pages; false when the user cancels.
bool printWithDialog(const Document& document, QWidget* parent);

} // namespace report
