#pragma once

#include <QString>

#include <map>
#include <utility>

// The cells of a written sheet as a reader of the file sees them, keyed by
// zero-based (row, column).
struct ReadCell {
    enum class Type { Number, String };
    Type type = Type::String;
    double number = 0;
    QString text;
    QString format; // the number format code, "General" when none
    bool bold = false;
};

using SheetCells = std::map<std::pair<int, int>, ReadCell>;

// XLSX: xl/worksheets/sheet1.xml with xl/sharedStrings.xml (or inline
// strings) and xl/styles.xml. Fails the calling test on a broken file.
SheetCells readXlsx(const QString& fileName);

// XML Spreadsheet 2003: the first worksheet with its styles.
SheetCells readSpreadsheetMl(const QString& fileName);
