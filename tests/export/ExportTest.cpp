#include "platform/export/ExportError.h"
#include "platform/export/TableSource.h"
#include "platform/export/XlsWriter.h"
#include "platform/export/XlsxWriter.h"
#include "platform/rtl/DateTime.h"
#include "tests/export/SheetCells.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <vector>

namespace {

using gridexport::Column;
using gridexport::ColumnKind;
using rtl::Variant;

class MemoryTable : public gridexport::TableSource {
public:
    std::vector<Column> columns;
    std::vector<std::vector<Variant>> rows;
    std::int64_t declaredRows = -1; // when set, rowCount() reports this
    std::function<void(std::int64_t)> onCell;

    int columnCount() const override { return int(columns.size()); }
    Column column(int index) const override { return columns.at(std::size_t(index)); }
    std::int64_t rowCount() const override
    {
        return declaredRows >= 0 ? declaredRows : std::int64_t(rows.size());
    }
    Variant cell(std::int64_t row, int column) const override
    {
        if (onCell)
            onCell(row);
        return rows.at(std::size_t(row)).at(std::size_t(column));
    }
};

struct Format {
    const char* name;
    const char* extension;
    std::function<void(const MemoryTable&, const QString&)> write;
    std::function<SheetCells(const QString&)> read;
};

const Format formats[] = {
    {"xlsx", ".xlsx", [](const MemoryTable& t, const QString& f) { gridexport::writeXlsx(t, f); }, readXlsx},
    {"xlsx_streamed", ".xlsx",
     [](const MemoryTable& t, const QString& f) {
         gridexport::writeXlsx(t, f, {.constantMemoryFromRows = 0});
     },
     readXlsx},
    {"xls", ".xls", [](const MemoryTable& t, const QString& f) { gridexport::writeXls(t, f); },
     readSpreadsheetMl},
};

MemoryTable invoiceTable()
{
    MemoryTable t;
    t.columns = {
        {QStringLiteral("Código"), ColumnKind::Number, QStringLiteral("0")},
        {QStringLiteral("Valor"), ColumnKind::Number, QStringLiteral("#,##0.00")},
        {QStringLiteral("Emissão"), ColumnKind::Date, {}},
        {QStringLiteral("Fornecedor"), ColumnKind::Text, {}},
    };
    return t;
}

class ExportTest : public ::testing::TestWithParam<Format> {
protected:
    QString target() const
    {
        return dir.filePath(QStringLiteral("grid") + QString::fromUtf8(GetParam().extension));
    }
    SheetCells writeAndRead(const MemoryTable& table)
    {
        GetParam().write(table, target());
        return GetParam().read(target());
    }
    static void expectText(const SheetCells& cells, int row, int column, const QString& text)
    {
        SCOPED_TRACE(testing::Message() << "cell " << row << "," << column);
        const auto it = cells.find({row, column});
        ASSERT_NE(it, cells.end());
        EXPECT_EQ(it->second.type, ReadCell::Type::String);
        EXPECT_EQ(it->second.text, text);
    }
    static void expectNumber(const SheetCells& cells, int row, int column, double value,
                             const QString& format)
    {
        SCOPED_TRACE(testing::Message() << "cell " << row << "," << column);
        const auto it = cells.find({row, column});
        ASSERT_NE(it, cells.end());
        EXPECT_EQ(it->second.type, ReadCell::Type::Number);
        EXPECT_DOUBLE_EQ(it->second.number, value);
        EXPECT_EQ(it->second.format, format);
        EXPECT_FALSE(it->second.bold);
    }

    QTemporaryDir dir;
};

TEST_P(ExportTest, EmptySourceWritesTheHeaderRowOnly)
{
    const SheetCells cells = writeAndRead(invoiceTable());
    ASSERT_EQ(cells.size(), 4u);
    const QString captions[] = {QStringLiteral("Código"), QStringLiteral("Valor"), QStringLiteral("Emissão"),
                                QStringLiteral("Fornecedor")};
    for (int c = 0; c < 4; ++c) {
        expectText(cells, 0, c, captions[c]);
        EXPECT_TRUE(cells.at({0, c}).bold);
    }
}

TEST_P(ExportTest, NumbersDatesAndTextsRoundTrip)
{
    MemoryTable table = invoiceTable();
    const double may1 = rtl::EncodeDate(2024, 5, 1);
    const double at1030 = rtl::EncodeDate(1999, 12, 31) + rtl::EncodeTime(10, 30, 0, 0);
    table.rows = {
        {Variant(1001), Variant(1234.56), Variant::fromDateTime(may1), Variant(u"Frigorífico Sul")},
        {Variant(-7), Variant(-0.01), Variant(at1030), Variant(42)},
        // Blank cells stay blank; a number column's text is read with the decimal comma.
        {rtl::Null, Variant(u"1.234,5"), rtl::Null, rtl::Null},
        {Variant(u"abc"), Variant(u"2,5"), Variant(u"sem data"), Variant(u"fim")},
        // Before 1900-03-01 the spreadsheet's day numbers are not ours.
        {Variant(0), Variant(0.0), Variant::fromDateTime(rtl::EncodeDate(1900, 1, 1)), Variant(u"")},
    };
    const SheetCells cells = writeAndRead(table);
    const QString money = QStringLiteral("#,##0.00");
    const QString date = QStringLiteral("dd/mm/yyyy");
    const QString code = QStringLiteral("0");

    expectNumber(cells, 1, 0, 1001, code);
    expectNumber(cells, 1, 1, 1234.56, money);
    expectNumber(cells, 1, 2, may1, date);
    expectText(cells, 1, 3, QStringLiteral("Frigorífico Sul"));

    expectNumber(cells, 2, 0, -7, code);
    expectNumber(cells, 2, 1, -0.01, money);
    expectNumber(cells, 2, 2, at1030, date);
    expectText(cells, 2, 3, QStringLiteral("42"));

    EXPECT_FALSE(cells.count({3, 0}));
    expectText(cells, 3, 1, QStringLiteral("1.234,5"));
    EXPECT_FALSE(cells.count({3, 2}));
    EXPECT_FALSE(cells.count({3, 3}));

    expectText(cells, 4, 0, QStringLiteral("abc"));
    expectNumber(cells, 4, 1, 2.5, money);
    expectText(cells, 4, 2, QStringLiteral("sem data"));
    expectText(cells, 4, 3, QStringLiteral("fim"));

    expectNumber(cells, 5, 0, 0, code);
    expectNumber(cells, 5, 1, 0, money);
    expectText(cells, 5, 2, QStringLiteral("01/01/1900"));
    EXPECT_FALSE(cells.count({5, 3})) << "an empty text is a blank cell";
    EXPECT_EQ(cells.size(), 4u + 4 + 4 + 1 + 4 + 3);
}

TEST_P(ExportTest, TextsWithAccentsApostrophesAndMarkup)
{
    MemoryTable table;
    table.columns = {{QStringLiteral("Razão social"), ColumnKind::Text, {}}};
    const QString texts[] = {
        QStringLiteral("Pão d'Açúcar Ltda"), QStringLiteral("AÇOUGUE SÃO JOÃO — filial nº 2"),
        QStringLiteral("A & B <c> \"d\""),   QStringLiteral("  com espaços  "),
        QStringLiteral("linha 1\nlinha 2"),
    };
    for (const QString& t : texts)
        table.rows.push_back({Variant(t)});
    const SheetCells cells = writeAndRead(table);
    expectText(cells, 0, 0, QStringLiteral("Razão social"));
    for (int r = 0; r < 5; ++r)
        expectText(cells, r + 1, 0, texts[r]);
}

TEST_P(ExportTest, FailedExportLeavesThePreviousFile)
{
    {
        QFile previous(target());
        ASSERT_TRUE(previous.open(QIODevice::WriteOnly));
        previous.write("previous");
    }
    MemoryTable table = invoiceTable();
    table.rows.assign(3, {Variant(1), Variant(2.0), rtl::Null, Variant(u"x")});
    table.onCell = [](std::int64_t row) {
        if (row == 2)
            throw std::runtime_error("dataset closed");
    };
    EXPECT_THROW(GetParam().write(table, target()), std::runtime_error);
    QFile kept(target());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("previous"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1) << "no staged file left behind";
}

TEST_P(ExportTest, RefusesWhatASheetCannotHoldOrAFolderThatIsMissing)
{
    MemoryTable table = invoiceTable();
    table.declaredRows = 1'048'576;
    try {
        GetParam().write(table, target());
        ADD_FAILURE() << "no error";
    } catch (const gridexport::ExportError& e) {
        EXPECT_EQ(e.message(),
                  QStringLiteral("A planilha comporta no máximo 1.048.575 linhas; o grid tem 1048576."));
    }
    EXPECT_FALSE(QFile::exists(target()));

    const QString missing = dir.filePath(QStringLiteral("nao/existe.xlsx"));
    try {
        GetParam().write(invoiceTable(), missing);
        ADD_FAILURE() << "no error";
    } catch (const gridexport::ExportError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Não foi possível gravar o arquivo %1.").arg(missing));
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, ExportTest, ::testing::ValuesIn(formats),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
