// 100,000 rows x 20 columns to XLSX through writeXlsx, against the same rows
// written by libxlsxwriter directly, in one run; the ratio is printed at the
// end. Columns: 8 numbers, 4 dates, 8 texts, as a wide invoice grid has.
// The same rows are also exported the way a screen does it: from a data grid
// over a dataset, with the grid's display texts and number formats.
#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/export/TableSource.h"
#include "platform/export/XlsxWriter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"

#include <QApplication>

#include <QDir>
#include <QString>

#include "bench/MedianRatio.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int Rows = 100'000;
constexpr int Columns = 20;
constexpr int Texts = 1'000;

enum class Kind { Number, Date, Text };

Kind kindOf(int column)
{
    return column < 8 ? Kind::Number : column < 12 ? Kind::Date : Kind::Text;
}

// Every cell is a pure function of its position, so both passes write the
// very same workbook.
double numberAt(int row, int column)
{
    return double((row * 7919 + column * 104729) % 1'000'000) / 100.0;
}
double dateAt(int row, int column)
{
    return 45'000.0 + (row + column * 31) % 3'650;
}
int textAt(int row, int column)
{
    return (row * 31 + column) % Texts;
}

const std::vector<std::string>& utf8Texts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> out;
        for (int i = 0; i < Texts; ++i)
            out.push_back("Fornecedor São João nº " + std::to_string(i) + " d'Oeste");
        return out;
    }();
    return texts;
}

const std::vector<QString>& qtTexts()
{
    static const std::vector<QString> texts = [] {
        std::vector<QString> out;
        for (const std::string& t : utf8Texts())
            out.push_back(QString::fromStdString(t));
        return out;
    }();
    return texts;
}

class GeneratedTable : public gridexport::TableSource {
public:
    int columnCount() const override { return Columns; }
    gridexport::Column column(int index) const override
    {
        const QString caption = QStringLiteral("Coluna %1").arg(index + 1);
        switch (kindOf(index)) {
        case Kind::Number:
            return {caption, gridexport::ColumnKind::Number, QStringLiteral("#,##0.00")};
        case Kind::Date:
            return {caption, gridexport::ColumnKind::Date, {}};
        case Kind::Text:
            break;
        }
        return {caption, gridexport::ColumnKind::Text, {}};
    }
    std::int64_t rowCount() const override { return Rows; }
    rtl::Variant cell(std::int64_t row, int column) const override
    {
        const int r = int(row);
        switch (kindOf(column)) {
        case Kind::Number:
            return rtl::Variant(numberAt(r, column));
        case Kind::Date:
            return rtl::Variant::fromDateTime(dateAt(r, column));
        case Kind::Text:
            break;
        }
        return rtl::Variant(qtTexts()[std::size_t(textAt(r, column))]);
    }
};

std::string target(const char* name)
{
    return QDir(QDir::tempPath()).filePath(QString::fromUtf8(name)).toStdString();
}

void rawPass()
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(target("bench_export_raw.xlsx").c_str(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "#,##0.00");
    lxw_format* date = workbook_add_format(book);
    format_set_num_format(date, "dd/mm/yyyy");
    for (int c = 0; c < Columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), ("Coluna " + std::to_string(c + 1)).c_str(), bold);
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) {
            const auto row = lxw_row_t(r + 1);
            switch (kindOf(c)) {
            case Kind::Number:
                worksheet_write_number(sheet, row, lxw_col_t(c), numberAt(r, c), money);
                break;
            case Kind::Date:
                worksheet_write_number(sheet, row, lxw_col_t(c), dateAt(r, c), date);
                break;
            case Kind::Text:
                worksheet_write_string(sheet, row, lxw_col_t(c),
                                       utf8Texts()[std::size_t(textAt(r, c))].c_str(), nullptr);
                break;
            }
        }
    }
    if (workbook_close(book) != LXW_NO_ERROR)
        std::fprintf(stderr, "raw workbook failed\n");
}

void ourPass()
{
    gridexport::writeXlsx(GeneratedTable(), QString::fromStdString(target("bench_export_ours.xlsx")));
}

// The rows in a dataset shown by a grid, built once (not timed).
struct GridRows {
    db::MemDataset table;
    db::DataSource source{&table};
    ui::DataGrid grid;
    GridRows()
    {
        for (int c = 0; c < Columns; ++c) {
            const QString name = QStringLiteral("CAMPO%1").arg(c + 1);
            switch (kindOf(c)) {
            case Kind::Number:
                table.AddField(name, db::FieldType::Float);
                break;
            case Kind::Date:
                table.AddField(name, db::FieldType::DateTime);
                break;
            case Kind::Text:
                table.AddField(name, db::FieldType::String, 60);
                break;
            }
        }
        table.CreateDataSet();
        table.DisableControls();
        for (int r = 0; r < Rows; ++r) {
            table.Append();
            for (int c = 0; c < Columns; ++c) {
                db::Field& f = table.Fields(c);
                switch (kindOf(c)) {
                case Kind::Number:
                    f.SetAsFloat(numberAt(r, c));
                    break;
                case Kind::Date:
                    f.SetAsDateTime(dateAt(r, c));
                    break;
                case Kind::Text:
                    f.SetAsString(qtTexts()[std::size_t(textAt(r, c))]);
                    break;
                }
            }
            table.Post();
        }
        table.First();
        table.EnableControls();
        grid.setDataSource(&source);
        for (int c = 0; c < Columns; ++c) {
            ui::GridColumn column;
            column.FieldName = table.Fields(c).FieldName();
            column.Caption = QStringLiteral("Coluna %1").arg(c + 1);
            if (kindOf(c) == Kind::Number)
                column.DisplayFormat = QStringLiteral(",0.00");
            grid.addColumn(column);
        }
        grid.applyColumns();
    }
};

GridRows* g_grid = nullptr;

void gridPass()
{
    ui::exportGrid(g_grid->grid, QString::fromStdString(target("bench_export_grid.xlsx")));
}

double secondsOf(void (*pass)())
{
    const auto start = std::chrono::steady_clock::now();
    pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_RawLibxlsxwriter(benchmark::State& state)
{
    for (auto _ : state)
        rawPass();
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
}

void BM_WriteXlsx(benchmark::State& state)
{
    for (auto _ : state)
        ourPass();
    state.SetItemsProcessed(state.iterations() * Rows * Columns);
}

BENCHMARK(BM_RawLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_WriteXlsx)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    bench::MedianReporter reporter;
    bench::runMedians(argc, argv, reporter, 3);
    qtTexts();
    // The medians of the repetitions; a single timed pass when they were filtered out.
    const double raw = reporter.median("BM_RawLibxlsxwriter/iterations:1") > 0
                           ? reporter.median("BM_RawLibxlsxwriter/iterations:1") / 1e9
                           : secondsOf(rawPass);
    const double ours = reporter.median("BM_WriteXlsx/iterations:1") > 0
                            ? reporter.median("BM_WriteXlsx/iterations:1") / 1e9
                            : secondsOf(ourPass);
    GridRows rows;
    g_grid = &rows;
    const double grid = secondsOf(gridPass);
    g_grid = nullptr;
    std::remove(target("bench_export_raw.xlsx").c_str());
    std::remove(target("bench_export_ours.xlsx").c_str());
    std::remove(target("bench_export_grid.xlsx").c_str());
    std::printf("\n100,000 rows x 20 columns to XLSX: libxlsxwriter %.0f ms, writeXlsx %.0f ms, ratio %.2f; "
                "from a data grid %.0f ms, ratio %.2f (target: under 3 s)\n",
                raw * 1000, ours * 1000, ours / raw, grid * 1000, grid / raw);
    return ours < 3.0 && grid < 3.0 ? 0 : 1;
}
