#pragma once

#include <QString>
#include <QStringList>

namespace report {

// Joins the pages of the given PDF files, in list order, into one PDF file
// (through qpdf). The file appears only when complete, readable by its
// owner alone (mode 0600); nothing planted beside it (a partial file, a link)
// is written through. An unreadable input or an unwritable target throws
// ReportError and leaves the target alone.
void mergePdf(const QStringList& inputs, const QString& output);

// Number of pages of a PDF file; throws ReportError when it cannot be read.
int pdfPageCount(const QString& fileName);

} // namespace report
