#include "module/framework/U_RotinasGlobais_Arquivos.h"
#include "tests/framework_reports/ReportsTest.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/export/TableSource.h"
#include "platform/report/Document.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/DataGrid.h"
#include "tests/export/SheetCells.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QStandardPaths>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

struct Tabela {
    db::MemDataset table;
    explicit Tabela(int rows)
    {
        table.AddField(u"CODIGO"_s, db::FieldType::Integer).DisplayLabel = u"Código"_s;
        table.AddField(u"NOME"_s, db::FieldType::String, 40);
        table.AddField(u"VALOR"_s, db::FieldType::Float);
        table.AddField(u"EMISSAO"_s, db::FieldType::DateTime);
        table.CreateDataSet();
        for (int i = 1; i <= rows; ++i) {
            table.Append();
            table.FieldByName(u"CODIGO"_s).SetAsInteger(i);
            table.FieldByName(u"NOME"_s).SetAsString(u"Item %1"_s.arg(i));
            table.FieldByName(u"VALOR"_s).SetAsFloat(i + 0.25);
            table.FieldByName(u"EMISSAO"_s).SetAsDateTime(45000 + i);
            table.Post();
        }
    }
};

class ArquivosTest : public ReportsTest {};

// The dialog proposes the screen's name in the documents folder; a name
// typed without an extension becomes an ".xlsx" file and the message says
// where it went; another extension is refused and nothing is written.
TEST_F(ArquivosTest, ExportProposesANameAndAddsXlsxWhenTypedWithoutExtension)
{
    Tabela t(2);
    auto source = TabelaDataset(t.table);
    {
        ui::testing::DialogScript script;
        script.next()
            .ofKind(ui::DialogKind::SaveFile)
            .withTitle(u"Exportar dados do grid"_s)
            .answerText(path(u"dados"_s));
        script
            .expect(u"Exportação do grid concluída.\nArquivo: "_s +
                    QDir::toNativeSeparators(path(u"dados.xlsx"_s)))
            .ofType(ui::mtInformation);
        ExportaGridExcel(*source, u"Notas: Entrada/2026"_s);
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_EQ(script.dialogs().size(), 2u);
        const ui::DialogRequest& request = script.dialogs()[0].request;
        EXPECT_EQ(request.filter, u"Excel XLSX (*.xlsx)|*.XLSX|Excel XLS (*.xls)|*.XLS"_s);
        const QString documentos = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        EXPECT_EQ(request.directory, documentos);
        EXPECT_EQ(request.value, QDir(documentos).filePath(u"Notas_ Entrada_2026.xlsx"_s));
        EXPECT_EQ(readXlsx(path(u"dados.xlsx"_s)).at({2, 1}).text, u"Item 2"_s);
    }
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::SaveFile).answerText(path(u"dados.csv"_s));
    try {
        ExportaGridExcel(*source);
        ADD_FAILURE() << "exported dados.csv";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Extensão de arquivo não suportada!"_s);
    }
    EXPECT_EQ(script.dialogs()[0].request.value,
              QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                  .filePath(u"Exportação.xlsx"_s));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"dados.xlsx"_s});
}

TEST_F(ArquivosTest, ExportToXlsxWritesEveryRowAndReadsBack)
{
    Tabela t(3);
    auto source = TabelaDataset(t.table);
    const QString file = path(u"grid.XLSX"_s);
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::SaveFile).answerText(file);
    script.expect(u"Exportação do grid concluída.\nArquivo: "_s + QDir::toNativeSeparators(file))
        .ofType(ui::mtInformation);
    ExportaGridExcel(*source);
    EXPECT_EQ(script.pending(), 0u);
    const SheetCells cells = readXlsx(file);
    EXPECT_EQ(cells.at({0, 0}).text, u"Código"_s);
    EXPECT_EQ(cells.at({0, 3}).text, u"EMISSAO"_s);
    EXPECT_TRUE(cells.at({0, 0}).bold);
    for (int r = 1; r <= 3; ++r) {
        EXPECT_EQ(cells.at({r, 0}).type, ReadCell::Type::Number);
        EXPECT_EQ(cells.at({r, 0}).number, r);
        EXPECT_EQ(cells.at({r, 1}).text, u"Item %1"_s.arg(r));
        EXPECT_DOUBLE_EQ(cells.at({r, 2}).number, r + 0.25);
        EXPECT_EQ(cells.at({r, 3}).format, u"dd/mm/yyyy"_s);
    }
    EXPECT_EQ(cells.count({4, 0}), 0u);
}

// A screen's grid is written as the user sees it: shown columns in their
// order with the grid's captions, rows in the grid's sort order, numbers with
// the column's display format.
TEST_F(ArquivosTest, ScreenGridIsExportedAsShown)
{
    Tabela t(3);
    db::DataSource source(&t.table);
    ui::DataGrid grid;
    grid.setDataSource(&source);
    grid.addColumn(u"CODIGO"_s, u"Código"_s, 60);
    grid.addColumn(u"NOME"_s, u"Descrição"_s, 200);
    grid.addColumn(u"VALOR"_s, u"Valor"_s, 80);
    grid.addColumn(u"EMISSAO"_s, u"Emissão"_s, 80);
    grid.Columns(2).DisplayFormat = u",0.00"_s;
    grid.Columns(3).Visible = false;
    grid.applyColumns();
    grid.view()->horizontalHeader()->moveSection(2, 0); // Valor, Código, Descrição
    grid.clickTitle(0);                                 // ascending by code
    grid.clickTitle(0);                                 // then descending

    const QString file = path(u"tela.xlsx"_s);
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::SaveFile).answerText(file);
    script.expect(u"Exportação do grid concluída.\nArquivo: "_s + QDir::toNativeSeparators(file))
        .ofType(ui::mtInformation);
    ExportaGridExcel(grid);
    EXPECT_EQ(script.pending(), 0u);
    const SheetCells cells = readXlsx(file);
    ASSERT_FALSE(cells.empty());
    QStringList cabecalho;
    for (int c = 0; cells.count({0, c}); ++c)
        cabecalho << cells.at({0, c}).text;
    EXPECT_EQ(cabecalho, (QStringList{u"Valor"_s, u"Código"_s, u"Descrição"_s}));
    for (int r = 1; r <= 3; ++r) {
        SCOPED_TRACE(r);
        const int codigo = 4 - r;
        EXPECT_DOUBLE_EQ(cells.at({r, 0}).number, codigo + 0.25);
        EXPECT_EQ(cells.at({r, 0}).format, u"#,##0.00"_s);
        EXPECT_EQ(cells.at({r, 1}).number, codigo);
        EXPECT_EQ(cells.at({r, 2}).text, u"Item %1"_s.arg(codigo));
    }
    EXPECT_EQ(cells.count({4, 0}), 0u);

    EXPECT_THROW(ExportaGridArquivo(grid, path(u"tela"_s)), std::runtime_error);
    ExportaGridArquivo(grid, path(u"tela.XLS"_s));
    EXPECT_EQ(readSpreadsheetMl(path(u"tela.XLS"_s)).at({1, 2}).text, u"Item 3"_s);
}

TEST_F(ArquivosTest, EmptyQueryWritesTheHeaderRowOnly)
{
    Tabela t(0);
    auto source = TabelaDataset(t.table);
    ExportaGridArquivo(*source, path(u"vazio.xlsx"_s));
    ExportaGridArquivo(*source, path(u"vazio.xls"_s));
    for (const SheetCells& cells :
         {readXlsx(path(u"vazio.xlsx"_s)), readSpreadsheetMl(path(u"vazio.xls"_s))}) {
        EXPECT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells.at({0, 1}).text, u"NOME"_s);
    }
}

TEST_F(ArquivosTest, ExistingFileIsReplacedOnlyOnYes)
{
    Tabela t(1);
    auto source = TabelaDataset(t.table);
    const QString file = path(u"existe.xlsx"_s);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("antigo");
    f.close();
    {
        ui::testing::DialogScript script;
        script.next().ofKind(ui::DialogKind::SaveFile).answerText(file);
        script.expect(u"Arquivo já existe. Deseja substituí-lo?"_s).answer(ui::mrNo);
        ExportaGridExcel(*source);
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(QFileInfo(file).size(), 6);
    {
        ui::testing::DialogScript script;
        script.next().ofKind(ui::DialogKind::SaveFile).answerText(file);
        script.expect(u"Arquivo já existe. Deseja substituí-lo?"_s).answer(ui::mrYes);
        script.expect(u"Exportação do grid concluída.\nArquivo: "_s + QDir::toNativeSeparators(file));
        ExportaGridExcel(*source);
    }
    EXPECT_EQ(readXlsx(file).at({1, 1}).text, u"Item 1"_s);
    // Cancelling the dialog does nothing.
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::SaveFile).answer(ui::mrCancel);
    ExportaGridExcel(*source);
    EXPECT_EQ(script.pending(), 0u);
}

report::Document pages(int count, const QString& prefix)
{
    report::Document doc;
    for (int i = 1; i <= count; ++i) {
        report::Page page;
        report::TextItem text;
        text.rect = {50, 50, 400, 30};
        text.text = prefix + QString::number(i);
        text.font = QFont(u"Arial"_s, 12);
        page.items.push_back(text);
        doc.pages.push_back(page);
    }
    return doc;
}

TEST_F(ArquivosTest, MergingTwoPdfsKeepsAllTheirPagesInOrder)
{
    report::writePdf(pages(2, u"Primeiro "_s), path(u"a.pdf"_s));
    report::writePdf(pages(3, u"Segundo "_s), path(u"b.pdf"_s));
    const QString name = u"mescla_%1.pdf"_s.arg(QCoreApplication::applicationPid());
    const QString merged = MesclaPDF({path(u"a.pdf"_s), path(u"b.pdf"_s)}, name);
    EXPECT_EQ(merged, QDir(QDir::tempPath()).filePath(name));
    EXPECT_EQ(pdfPages(merged), 5);
    const QString text = pdfText(merged);
    EXPECT_LT(text.indexOf(u"Primeiro 2"_s), text.indexOf(u"Segundo 1"_s));
    EXPECT_TRUE(text.contains(u"Segundo 3"_s));
    QFile::remove(merged);
}

TEST_F(ArquivosTest, MergeErrorsPropagateAndLeaveNoFile)
{
    report::writePdf(pages(1, u"A "_s), path(u"a.pdf"_s));
    QFile bad(path(u"ruim.pdf"_s));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("isto não é um pdf");
    bad.close();
    const QString name = u"mescla_erro_%1.pdf"_s.arg(QCoreApplication::applicationPid());
    EXPECT_THROW(MesclaPDF({path(u"a.pdf"_s), path(u"ruim.pdf"_s)}, name), report::ReportError);
    EXPECT_THROW(MesclaPDF({path(u"a.pdf"_s), path(u"falta.pdf"_s)}, name), report::ReportError);
    EXPECT_FALSE(QFileInfo::exists(QDir(QDir::tempPath()).filePath(name)));
}

TEST_F(ArquivosTest, OpenAndPrintOnlyExistingFiles)
{
    QStringList calls;
    const auto previous = DefineExecutaArquivo(
        [&](const QString& verb, const QString& file) { calls << verb + u' ' + QFileInfo(file).fileName(); });
    QFile f(path(u"doc.txt"_s));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_TRUE(AbreArquivo(path(u"doc.txt"_s)));
    EXPECT_TRUE(ImprimeArquivo(path(u"doc.txt"_s)));
    EXPECT_FALSE(AbreArquivo(path(u"nada.txt"_s)));
    EXPECT_FALSE(ImprimeArquivo(path(u"nada.txt"_s)));
    EXPECT_FALSE(AbreArquivo(dir.path())); // a folder is no file
    EXPECT_EQ(calls, (QStringList{u"open doc.txt"_s, u"print doc.txt"_s}));
    DefineExecutaArquivo(previous);
}

} // namespace
