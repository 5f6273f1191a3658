#pragma once

#include "platform/export/TableSource.h"

#include <QString>

namespace gridexport {

// One cell as a spreadsheet holds it, decided once for both file formats.
struct CellValue {
    enum class Kind { Blank, Number, Date, Text };
    Kind kind = Kind::Blank;
    double number = 0; // Number, or Date as a spreadsheet serial day
    QString text;
};

// Numbers stay numbers (a number column's text is read with the decimal
// comma, else kept as text); dates become date serials; everything else is
// text. A date the spreadsheet cannot show as a date (before 1900-03-01,
// where its day numbers differ from ours, or outside the years 1..9999) is
// written as its "dd/mm/yyyy" text. Non-finite numbers are left blank.
CellValue classifyCell(ColumnKind kind, const rtl::Variant& value);

// The spreadsheet sheet limits shared by both writers.
inline constexpr std::int64_t MaxDataRows = 1'048'575; // plus the header row
inline constexpr int MaxColumns = 16'384;
// The most characters one cell holds; longer texts are cut there.
inline constexpr int MaxCellText = 32'767;

// Throws ExportError when the table does not fit a sheet.
void checkSheetLimits(const TableSource& source);

} // namespace gridexport
