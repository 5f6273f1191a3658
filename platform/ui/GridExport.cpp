/*
 * Presents a data grid as a table for the spreadsheet writers and picks the writer by file
 * extension. GridTableSource fixes the visible columns and their descriptions when it is built,
 * but reads rows and cells from the grid's model as the writer asks for them. The grid must
 * therefore outlive the source and keep its columns unchanged during the export.
 */
#include "platform/ui/GridExport.h"

#include "platform/export/XlsWriter.h"
#include "platform/export/XlsxWriter.h"
#include "platform/ui/DataGrid.h"

#include <stdexcept>

namespace ui {

// Only the first section of the mask counts, and only 0 and # are kept after the point.
// "#,##0.0#;(0)" is cut to "#,##0.0#"; the comma in its whole part gives "#,##0" and the decimals
// add ".0#". A mask of "0.00 %" gives "0.00".
QString spreadsheetFormat(const QString& mask)
{
    if (mask.isEmpty())
        return {};
    const QString section = mask.section(u';', 0, 0);
    const qsizetype point = section.indexOf(u'.');
    const QString whole = point < 0 ? section : section.left(point);
    QString out = whole.contains(u',') ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (point >= 0) {
        QString decimals;
        for (QChar c : section.mid(point + 1))
            if (c == u'0' || c == u'#')
                decimals += c;
        if (!decimals.isEmpty())
            out += u'.' + decimals;
    }
    return out;
}

GridTableSource::GridTableSource(const DataGrid& grid)
    : m_grid(grid)
    , m_columns(grid.visibleColumns())
{
    // Described once here because cell() needs the column's kind for each cell.
    for (int i = 0; i < int(m_columns.size()); ++i)
        m_described.push_back(describe(i));
}

gridexport::Column GridTableSource::column(int index) const
{
    return m_described.at(std::size_t(index));
}

gridexport::Column GridTableSource::describe(int index) const
{
    // Callers count visible columns, the model counts its own; m_columns translates the first into
    // the second.
    const int c = m_columns.at(std::size_t(index));
    const DatasetModel& model = *m_grid.model();
    gridexport::Column out;
    out.caption = model.caption(c);
    const db::Field* f = model.field(c);
    const GridColumn& col = model.column(c);
    // Check-box columns and columns without a field keep the default kind, whatever the data type.
    if (f && col.Kind != ColumnKind::CheckBox) {
        if (f->DataType() == db::FieldType::Float || f->DataType() == db::FieldType::Integer) {
            out.kind = gridexport::ColumnKind::Number;
            out.numberFormat =
                spreadsheetFormat(col.DisplayFormat.isEmpty() ? f->DisplayFormat : col.DisplayFormat);
        } else if (f->DataType() == db::FieldType::DateTime) {
            out.kind = gridexport::ColumnKind::Date;
        }
    }
    return out;
}

std::int64_t GridTableSource::rowCount() const
{
    return m_grid.model()->rowCount();
}

rtl::Variant GridTableSource::cell(std::int64_t row, int column) const
{
    const int c = m_columns.at(std::size_t(column));
    const DatasetModel& model = *m_grid.model();
    const gridexport::Column& kind = m_described[std::size_t(column)];
    // Numbers, dates and check boxes are passed on as raw values, so the writer receives typed
    // data; other columns give their displayed text.
    if (kind.kind != gridexport::ColumnKind::Text || model.column(c).Kind == ColumnKind::CheckBox)
        return model.value(int(row), c);
    const QString text = model.text(int(row), c);
    // An empty text is passed on as a default Variant rather than as an empty string.
    return text.isEmpty() ? rtl::Variant() : rtl::Variant(text);
}

void exportGrid(const DataGrid& grid, const QString& fileName)
{
    const GridTableSource source(grid);
    // Upper case serves only the comparison; the file is written under the name as given.
    const QString upper = fileName.toUpper();
    if (upper.endsWith(u".XLSX"))
        gridexport::writeXlsx(source, fileName);
    else if (upper.endsWith(u".XLS"))
        gridexport::writeXls(source, fileName);
    else
        throw std::runtime_error("Extensão de arquivo não suportada!");
}

} // namespace ui
