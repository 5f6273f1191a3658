#pragma once

#include "platform/export/TableSource.h"

#include <QString>

#include <vector>

namespace ui {

class DataGrid;

// The rows of a grid as the export writers read them: its visible columns
// in view order with their captions, its rows in the grid's order (sorted,
// filtered); numeric fields as numbers in their display format, date fields
// as dates, check-box columns as their field values, the rest as the texts
// the grid shows.
class GridTableSource : public gridexport::TableSource {
public:
    explicit GridTableSource(const DataGrid& grid);

    int columnCount() const override { return int(m_columns.size()); }
    gridexport::Column column(int index) const override;
    std::int64_t rowCount() const override;
    rtl::Variant cell(std::int64_t row, int column) const override;

private:
    gridexport::Column describe(int index) const;

    const DataGrid& m_grid;
    std::vector<int> m_columns;
    std::vector<gridexport::Column> m_described;
};

// A FormatFloat mask as a spreadsheet number format (",0.00" -> "#,##0.00").
QString spreadsheetFormat(const QString& formatFloatMask);

// Writes the grid to an ".xlsx" or ".xls" file (by extension, any case);
// another extension raises "Extensão de arquivo não suportada!".
void exportGrid(const DataGrid& grid, const QString& fileName);

} // namespace ui
