#include "platform/export/XlsxWriter.h"

#include "platform/export/CellValue.h"
#include "platform/export/ExportError.h"
#include "platform/export/StagedFile.h"
#include "platform/export/TableSource.h"

#include <xlsxwriter.h>

#include <map>
#include <vector>

namespace gridexport {

namespace {

[[noreturn]] void fail(const QString& fileName, lxw_error error)
{
    throw ExportError(QStringLiteral("Não foi possível gravar a planilha %1: %2")
                          .arg(fileName, QString::fromUtf8(lxw_strerror(error))));
}

// Owns the workbook until it is closed; an abandoned one is freed unwritten.
class Workbook {
public:
    Workbook(const QByteArray& path, lxw_workbook_options& options)
        : m_book(workbook_new_opt(path.constData(), &options))
    {
    }
    ~Workbook()
    {
        if (m_book)
            lxw_workbook_free(m_book);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    lxw_workbook* get() const { return m_book; }
    lxw_error close() { return workbook_close(std::exchange(m_book, nullptr)); }

private:
    lxw_workbook* m_book;
};

lxw_format* newNumberFormat(lxw_workbook* book, const QString& format)
{
    lxw_format* result = workbook_add_format(book);
    format_set_num_format(result, format.toUtf8().constData());
    return result;
}

class XlsxSheetWriter {
public:
    XlsxSheetWriter(const TableSource& source, lxw_workbook* book, const QString& fileName,
                    const QByteArray& sheetName)
        : m_source(source)
        , m_sheet(workbook_add_worksheet(book, sheetName.isEmpty() ? nullptr : sheetName.constData()))
        , m_fileName(fileName)
    {
        m_bold = workbook_add_format(book);
        format_set_bold(m_bold);
        m_date = newNumberFormat(book, QStringLiteral("dd/mm/yyyy"));
        for (int c = 0; c < source.columnCount(); ++c) {
            const Column column = source.column(c);
            m_columns.push_back(column);
            m_formats.push_back(column.kind == ColumnKind::Number && !column.numberFormat.isEmpty()
                                    ? numberFormat(book, column.numberFormat)
                                    : nullptr);
        }
    }

    void write()
    {
        for (int c = 0; c < int(m_columns.size()); ++c)
            writeText(0, c, m_columns[c].caption, m_bold);
        const std::int64_t rows = m_source.rowCount();
        for (std::int64_t r = 0; r < rows; ++r) {
            const auto sheetRow = lxw_row_t(r + 1);
            for (int c = 0; c < int(m_columns.size()); ++c)
                writeCell(sheetRow, c, classifyCell(m_columns[c].kind, m_source.cell(r, c)));
        }
    }

private:
    // One format object per format text: libxlsxwriter looks a duplicate up
    // again on every cell written with it.
    lxw_format* numberFormat(lxw_workbook* book, const QString& format)
    {
        lxw_format*& shared = m_sharedFormats[format];
        if (!shared)
            shared = newNumberFormat(book, format);
        return shared;
    }
    void check(lxw_error error)
    {
        if (error != LXW_NO_ERROR)
            fail(m_fileName, error);
    }
    void writeText(lxw_row_t row, int column, const QString& text, lxw_format* format)
    {
        check(worksheet_write_string(m_sheet, row, lxw_col_t(column), text.toUtf8().constData(), format));
    }
    void writeCell(lxw_row_t row, int column, const CellValue& cell)
    {
        switch (cell.kind) {
        case CellValue::Kind::Blank:
            return;
        case CellValue::Kind::Number:
            check(worksheet_write_number(m_sheet, row, lxw_col_t(column), cell.number, m_formats[column]));
            return;
        case CellValue::Kind::Date:
            check(worksheet_write_number(m_sheet, row, lxw_col_t(column), cell.number, m_date));
            return;
        case CellValue::Kind::Text:
            writeText(row, column, cell.text, nullptr);
            return;
        }
    }

    const TableSource& m_source;
    lxw_worksheet* m_sheet;
    QString m_fileName;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    std::vector<Column> m_columns;
    std::vector<lxw_format*> m_formats;
    std::map<QString, lxw_format*> m_sharedFormats;
};

} // namespace

void writeXlsx(const TableSource& source, const QString& fileName, const XlsxOptions& options,
               const QString& sheetName)
{
    checkSheetLimits(source);
    StagedFile staged(fileName);
    const QByteArray path = staged.path().toLocal8Bit();
    lxw_workbook_options bookOptions{};
    bookOptions.constant_memory = source.rowCount() >= options.constantMemoryFromRows ? LXW_TRUE : LXW_FALSE;
    // Sheets past 4 GB of XML need the ZIP64 container.
    bookOptions.use_zip64 = source.rowCount() * source.columnCount() > 20'000'000 ? LXW_TRUE : LXW_FALSE;
    Workbook book(path, bookOptions);
    if (!book.get())
        fail(fileName, LXW_ERROR_CREATING_XLSX_FILE);
    XlsxSheetWriter(source, book.get(), fileName, sheetName.toUtf8()).write();
    const lxw_error closed = book.close();
    if (closed != LXW_NO_ERROR)
        fail(fileName, closed);
    staged.commit();
}

} // namespace gridexport
