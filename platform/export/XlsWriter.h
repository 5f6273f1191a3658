#pragma once

#include <QString>

namespace gridexport {

class TableSource;

// Writes the table for a ".xls" file name in the XML Spreadsheet 2003 format
// (SpreadsheetML), not the binary BIFF8 workbook: Excel (2003 and later) and
// LibreOffice Calc both open it, with the same cells, bold header row, number
// formats and "dd/mm/yyyy" dates as writeXlsx. Excel 2007 and later first
// warn that the content does not match the .xls extension and open it on
// "Yes". The file appears only when complete; failures throw ExportError and
// leave any existing file alone.
void writeXls(const TableSource& source, const QString& fileName);

} // namespace gridexport
