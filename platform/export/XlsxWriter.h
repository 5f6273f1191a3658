#pragma once

#include <QString>

#include <cstdint>

namespace gridexport {

class TableSource;

struct XlsxOptions {
    // From this many data rows on the sheet is streamed row by row to a
    // temporary file (libxlsxwriter's constant-memory mode, texts written
    // inline), so a big export does not hold the sheet in memory.
    std::int64_t constantMemoryFromRows = 10'000;
};

// Writes the table as an XLSX workbook with one sheet: a bold header row of
// the captions, then one row per source row; numbers as numbers in the
// column's number format, dates as dates in "dd/mm/yyyy", texts as strings.
// The file appears only when complete (written beside it, then renamed over
// it); on failure it throws ExportError and leaves any existing file alone.
// `sheetName` names the sheet; empty leaves the writer's default ("Sheet1").
void writeXlsx(const TableSource& source, const QString& fileName, const XlsxOptions& options = {},
               const QString& sheetName = {});

} // namespace gridexport
