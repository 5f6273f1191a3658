/*
 * Checks how a listing report is built from grid columns: which columns are printed, where they
 * stand, how they align and when the page turns landscape. Most tests pass a table and a list of
 * columns to CriaRelatorio and then inspect the bands it filled; others go on to generate the
 * report or export a PDF and read it back. One test starts from a real screen grid, so the
 * conversion of the grid into columns is covered too. The table has to outlive the listing, since
 * the report refers to it by pointer.
 */
#include "module/framework/C_Listagem.h"
#include "tests/framework_reports/ReportsTest.h"

#include "platform/db/DataSource.h"
#include "platform/db/MemDataset.h"
#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/ui/DataGrid.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTableView>

using namespace Qt::StringLiterals;

namespace {

// Row i holds code i, the name "Fornecedor i" and the value i * 10.5, so row 2 is 2, "Fornecedor
// 2", 21.0. OBS is never filled.
struct Dados {
    db::MemDataset table;
    explicit Dados(int rows = 3)
    {
        table.AddField(u"CODIGO"_s, db::FieldType::Integer);
        table.AddField(u"NOME"_s, db::FieldType::String, 60);
        table.AddField(u"VALOR"_s, db::FieldType::Float);
        table.AddField(u"OBS"_s, db::FieldType::Memo);
        table.CreateDataSet();
        for (int i = 1; i <= rows; ++i) {
            table.Append();
            table.FieldByName(u"CODIGO"_s).SetAsInteger(i);
            table.FieldByName(u"NOME"_s).SetAsString(u"Fornecedor %1"_s.arg(i));
            table.FieldByName(u"VALOR"_s).SetAsFloat(i * 10.5);
            table.Post();
        }
    }
};

// Leaves both alignments at their defaults; a test that needs others sets them on the result.
TColunaListagem coluna(const QString& field, const QString& caption, int width, bool visible = true)
{
    TColunaListagem c;
    c.FieldName = field;
    c.Caption = caption;
    c.Width = width;
    c.Visible = visible;
    return c;
}

// The cast is unchecked, so this may be used only on a band whose controls are all data fields,
// such as the detail band. On the header band it would be undefined behaviour.
QStringList campos(const report::Band& band)
{
    QStringList names;
    for (const auto& c : band.controls())
        names << static_cast<const report::DataText&>(*c).field;
    return names;
}

class ListagemTest : public ReportsTest {};

TEST_F(ListagemTest, NarrowGridStaysPortraitWithVisibleColumnsSideBySide)
{
    Dados d;
    TF_Listagem listagem;
    // The constructor publishes the form in the global pointer.
    EXPECT_EQ(F_Listagem, &listagem);
    TColunaListagem valor = coluna(u"VALOR"_s, u"Valor"_s, 80);
    valor.TitleAlignment = report::Alignment::Center;
    valor.Alignment = report::Alignment::Right;
    // The columns end at 350 units, far below the portrait width. Obs is marked invisible and must
    // neither print nor leave a gap.
    listagem.CriaRelatorio({&d.table,
                            {coluna(u"CODIGO"_s, u"Código"_s, 50), coluna(u"OBS"_s, u"Obs"_s, 90, false),
                             coluna(u"NOME"_s, u"Nome"_s, 200), valor}});
    EXPECT_EQ(listagem.QuickRep.page.orientation, report::Orientation::Portrait);
    EXPECT_EQ(campos(*listagem.DetailBand1), (QStringList{u"CODIGO"_s, u"NOME"_s, u"VALOR"_s}));
    const auto& header = listagem.ColumnHeaderBand1->controls();
    ASSERT_EQ(header.size(), 3u);
    // Each label 10 units right of the one before; the text under its label.
    EXPECT_EQ(header[0]->left, 0);
    // 0 + 50 + 10 = 60, and then 60 + 200 + 10 = 270.
    EXPECT_EQ(header[1]->left, 60);
    EXPECT_EQ(header[2]->left, 270);
    // The title and the data of one column align independently: centred above, right-aligned
    // below.
    EXPECT_EQ(header[2]->alignment, report::Alignment::Center);
    EXPECT_TRUE(header[2]->font->bold());
    const auto& texts = listagem.DetailBand1->controls();
    EXPECT_EQ(texts[2]->left, 270);
    EXPECT_EQ(texts[2]->width, 80);
    EXPECT_EQ(texts[2]->alignment, report::Alignment::Right);
    EXPECT_EQ(texts[2]->font->pointSize(), 9);
    EXPECT_EQ(listagem.ColumnHeaderBand1->height, 18);
    EXPECT_EQ(listagem.DetailBand1->height, 14);
    EXPECT_FALSE(listagem.QRShape1->visible);
    EXPECT_FALSE(listagem.QRShape2->visible);
    // The resting places of the footer items in portrait; the landscape tests add 328 to them.
    EXPECT_EQ(listagem.QRLabel5->left, 435);
    EXPECT_EQ(listagem.QRSysData2->left, 676);
}

TEST_F(ListagemTest, WideGridTurnsLandscapeOnceAndLeavesOutWhatDoesNotFit)
{
    Dados d;
    TF_Listagem listagem;
    // 300 + 310 + 320 passes the portrait width (about 718): landscape.
    // The 400 column then passes the landscape width (about 1047) and is left
    // out; the narrower 80 after it still fits.
    listagem.CriaRelatorio({&d.table,
                            {coluna(u"CODIGO"_s, u"Código"_s, 300), coluna(u"NOME"_s, u"Nome"_s, 310),
                             coluna(u"VALOR"_s, u"Valor"_s, 320), coluna(u"OBS"_s, u"Observação"_s, 400),
                             coluna(u"CODIGO"_s, u"Cód."_s, 80)}});
    // With 10 units between columns the first three run 0 to 300, 310 to 620 and 630 to 950, and
    // the third passes 718.
    EXPECT_EQ(listagem.QuickRep.page.orientation, report::Orientation::Landscape);
    // The next column would start at 960. With 400 units it would end at 1360 and is dropped
    // without using up room, so the 80 wide one starts at 960 too and ends at 1040, within 1047.
    EXPECT_EQ(campos(*listagem.DetailBand1), (QStringList{u"CODIGO"_s, u"NOME"_s, u"VALOR"_s, u"CODIGO"_s}));
    // Moved once by 328.
    EXPECT_EQ(listagem.QRLabel5->left, 435 + 328);
    EXPECT_EQ(listagem.QRSysData1->left, 496 + 328);
    EXPECT_EQ(listagem.QRLabel6->left, 624 + 328);
    EXPECT_EQ(listagem.QRSysData2->left, 676 + 328);
    for (const auto& c : listagem.DetailBand1->controls())
        EXPECT_LE(c->right(), listagem.DetailBand1->width());
}

TEST_F(ListagemTest, GridWithoutDatasetGivesAnEmptyListing)
{
    TF_Listagem listagem;
    // The column is valid, but without a dataset nothing is placed, neither the field nor its
    // title.
    listagem.CriaRelatorio({nullptr, {coluna(u"CODIGO"_s, u"Código"_s, 50)}});
    EXPECT_TRUE(listagem.DetailBand1->controls().empty());
    EXPECT_TRUE(listagem.ColumnHeaderBand1->controls().empty());
    const report::Document doc = report::generate(listagem.QuickRep);
    // Generating still works on the empty listing and gives one page.
    EXPECT_EQ(doc.pageCount(), 1);
}

TEST_F(ListagemTest, Line5AlignsByFieldTypeAndOrigin)
{
    Dados d;
    struct Case {
        TF_Listagem5::TOrigem origem;
        QStringList campos;
        QList<report::Alignment> alinhamentos;
    };
    using A = report::Alignment;
    // OBS is passed as invisible in all three cases. The classic grid and the table view print it
    // all the same, the banded view drops it. The integer is right-aligned everywhere, whereas the
    // text NOME is left-aligned only for the classic grid; the memo stays left-aligned where it is
    // printed.
    const Case cases[] = {
        {TF_Listagem5::TOrigem::GridClassico,
         {u"CODIGO"_s, u"NOME"_s, u"OBS"_s},
         {A::Right, A::Left, A::Left}},
        {TF_Listagem5::TOrigem::TableView, {u"CODIGO"_s, u"NOME"_s, u"OBS"_s}, {A::Right, A::Right, A::Left}},
        {TF_Listagem5::TOrigem::BandedView, {u"CODIGO"_s, u"NOME"_s}, {A::Right, A::Right}},
    };
    for (const Case& c : cases) {
        TF_Listagem5 listagem;
        listagem.CriaRelatorio({&d.table,
                                {coluna(u"CODIGO"_s, u"Código"_s, 50), coluna(u"NOME"_s, u"Nome"_s, 100),
                                 coluna(u"OBS"_s, u"Obs"_s, 100, false)}},
                               c.origem);
        EXPECT_EQ(campos(*listagem.DetailBand1), c.campos);
        // Title and field share an index in their bands, and both take the same alignment here,
        // unlike in TF_Listagem, where they are set apart.
        for (std::size_t i = 0; i < listagem.DetailBand1->controls().size(); ++i) {
            EXPECT_EQ(listagem.DetailBand1->controls()[i]->alignment, c.alinhamentos[int(i)]);
            EXPECT_EQ(listagem.ColumnHeaderBand1->controls()[i]->alignment, c.alinhamentos[int(i)]);
        }
        EXPECT_FALSE(listagem.ShapeRodape->visible);
        EXPECT_EQ(listagem.QRLabel4->text, u" KORDA - Sistemas Corporativos"_s);
    }
}

TEST_F(ListagemTest, LogoIsReadOncePerReportObject)
{
    int reads = 0;
    // The reader is static and would stay in force for later tests. DefineLogotipo returns the one
    // it replaces, which is put back at the end.
    const auto previous = TF_Relatorio_Default::DefineLogotipo([&reads] {
        ++reads;
        auto logo = std::make_unique<QImage>(20, 10, QImage::Format_RGB32);
        logo->fill(Qt::red);
        return logo;
    });
    Dados d;
    {
        TF_Listagem5 listagem; // the 5 line loads before the report and the page header print
        listagem.CriaRelatorio({&d.table, {coluna(u"NOME"_s, u"Nome"_s, 100)}});
        report::generate(listagem.QuickRep);
        report::generate(listagem.QuickRep);
        // Two runs of one report object cost one read: the loaded picture belongs to the object.
        EXPECT_EQ(reads, 1);
        EXPECT_EQ(listagem.QRImage1->picture.size(), QSize(20, 10));
    }
    TF_Listagem other;
    report::generate(other.QuickRep);
    // A second object reads for itself, so the count goes from 1 to 2; nothing is shared between
    // reports.
    EXPECT_EQ(reads, 2);
    // A failing reader leaves the picture and is not tried again.
    TF_Relatorio_Default::DefineLogotipo([&reads]() -> std::unique_ptr<QImage> {
        // Counted before the throw, so failed attempts show in the total: 3 after two runs means
        // that the second run did not try again.
        ++reads;
        throw std::runtime_error("sem banco");
    });
    TF_Listagem failing;
    EXPECT_NO_THROW(report::generate(failing.QuickRep));
    EXPECT_NO_THROW(report::generate(failing.QuickRep));
    EXPECT_EQ(reads, 3);
    EXPECT_TRUE(failing.QRImage1->picture.isNull());
    // Has to happen before the test ends, because the readers set above refer to the local
    // counter.
    TF_Relatorio_Default::DefineLogotipo(previous);
}

TEST_F(ListagemTest, WideListingPdfShowsTitleColumnsAndPageNumber)
{
    // Enough rows to fill more than one page, which the page number and page count checks below
    // rely on.
    Dados d(120);
    TF_Listagem listagem;
    listagem.QRLabel1->text = u"Listagem de Fornecedores"_s;
    // The columns run 0 to 250, 260 to 560 and 570 to 820; the last one passes 718 and turns the
    // page.
    listagem.CriaRelatorio({&d.table,
                            {coluna(u"CODIGO"_s, u"Código"_s, 250), coluna(u"NOME"_s, u"Razão Social"_s, 300),
                             coluna(u"VALOR"_s, u"Valor Total"_s, 250)}});
    ASSERT_EQ(listagem.QuickRep.page.orientation, report::Orientation::Landscape);
    const QString pdf = path(u"listagem.pdf"_s);
    listagem.ExportaPDF(pdf);
    const QString text = pdfText(pdf);
    EXPECT_TRUE(text.contains(u"Listagem de Fornecedores"_s)) << text.toStdString();
    EXPECT_TRUE(text.contains(u"Razão Social"_s));
    EXPECT_TRUE(text.contains(u"Valor Total"_s));
    EXPECT_TRUE(text.contains(u"Fornecedor 120"_s));
    EXPECT_TRUE(text.contains(u"KORDA - Sistemas Corporativos"_s));
    EXPECT_TRUE(text.contains(u"Emissão:"_s));
    // The label and the number are separate items, so the extracted text may have any amount of
    // space between them.
    EXPECT_TRUE(text.contains(QRegularExpression(u"Página:\\s+2"_s)));
    const int pages = pdfPages(pdf);
    EXPECT_GT(pages, 1);

    // Turned into pictures, the first page is landscape and not blank.
    QProcess p;
    // Page 1 only, at a low resolution of 30 dots per inch, which is enough to tell its shape and
    // whether anything is drawn.
    p.start(u"pdftoppm"_s,
            {u"-png"_s, u"-r"_s, u"30"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, pdf, path(u"page"_s)});
    ASSERT_TRUE(p.waitForFinished(20000));
    QImage page;
    // The tool adds the page number to the given prefix, so the picture is found by pattern
    // instead of by a fixed name.
    for (const QString& name : QDir(dir.path()).entryList({u"page*.png"_s}))
        page.load(path(name));
    ASSERT_FALSE(page.isNull());
    EXPECT_GT(page.width(), page.height());
    // One dark pixel is enough. Every second pixel in both directions is sampled, and both loops
    // stop at the first hit.
    bool ink = false;
    for (int y = 0; y < page.height() && !ink; y += 2)
        for (int x = 0; x < page.width() && !ink; x += 2)
            ink = qGray(page.pixel(x, y)) < 128;
    EXPECT_TRUE(ink);
}

// The list forms print the grid the user sees: its columns in the order the
// user dragged them to, its widths and captions, without the hidden ones.
TEST_F(ListagemTest, ListingStraightFromAScreenGrid)
{
    Dados d(40);
    db::DataSource source(&d.table);
    ui::DataGrid grid;
    grid.setDataSource(&source);
    grid.addColumn(u"CODIGO"_s, u"Código"_s, 60);
    grid.addColumn(u"NOME"_s, u"Razão Social"_s, 300);
    grid.addColumn(u"VALOR"_s, u"Valor"_s, 90);
    grid.addColumn(u"OBS"_s, u"Observação"_s, 400);
    grid.addColumn(u"CODIGO"_s, u"Oculta"_s, 50);
    grid.Columns(4).Visible = false;
    // Carries the column settings, the hidden flag among them, over to the view before the test
    // moves a section.
    grid.applyColumns();
    // The user moves "Valor" to the end: Código, Razão Social, Observação, Valor.
    grid.view()->horizontalHeader()->moveSection(2, 3);

    const TGridListagem colunas = GridListagem(grid);
    ASSERT_EQ(colunas.DataSet, &d.table);
    // The hidden column is handed over too, flagged invisible, so that each report class can
    // decide whether to print it.
    ASSERT_EQ(colunas.Columns.size(), 5u);
    EXPECT_EQ(colunas.Columns[2].Caption, u"Observação"_s);
    EXPECT_EQ(colunas.Columns[3].Caption, u"Valor"_s);
    EXPECT_EQ(colunas.Columns[3].Width, 90);
    EXPECT_EQ(colunas.Columns[3].Alignment, report::Alignment::Right); // numbers, as the grid shows them
    EXPECT_EQ(colunas.Columns[1].Alignment, report::Alignment::Left);
    EXPECT_FALSE(colunas.Columns[4].Visible);

    TF_Listagem listagem;
    listagem.QRLabel1->text = u"Listagem Fornecedores"_s;
    listagem.CriaRelatorio(grid);
    // 60 + 300 + 400 passes the portrait width: landscape once, the footer
    // moved; "Valor" still fits after them; the hidden column is not printed.
    EXPECT_EQ(listagem.QuickRep.page.orientation, report::Orientation::Landscape);
    // The columns start at 0, 70, 380 and 790. Observação ends at 780, past 718, and Valor at 880,
    // within 1047.
    EXPECT_EQ(campos(*listagem.DetailBand1), (QStringList{u"CODIGO"_s, u"NOME"_s, u"OBS"_s, u"VALOR"_s}));
    EXPECT_DOUBLE_EQ(listagem.QRLabel5->left, 435 + 328);
    EXPECT_DOUBLE_EQ(listagem.QRSysData2->left, 676 + 328);

    const QString pdf = path(u"grid.pdf"_s);
    listagem.ExportaPDF(pdf);
    const QString text = pdfText(pdf);
    for (const QString& esperado :
         {u"Listagem Fornecedores"_s, u"Código"_s, u"Razão Social"_s, u"Observação"_s, u"Fornecedor 40"_s,
          u"KORDA - Sistemas Corporativos"_s, u"Emissão:"_s})
        EXPECT_TRUE(text.contains(esperado)) << esperado.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(u"Página:\\s+1"_s)));
    // Searched by its caption, because its field CODIGO is also printed by the first column.
    EXPECT_FALSE(text.contains(u"Oculta"_s));

    // The 5 line from a classic grid takes every column, the hidden one too
    // (it fits after the others on the landscape page).
    TF_Listagem5 listagem5;
    // No origin is given here, so the default applies; it behaves as the classic grid does.
    listagem5.CriaRelatorio(grid);
    EXPECT_EQ(campos(*listagem5.DetailBand1),
              (QStringList{u"CODIGO"_s, u"NOME"_s, u"OBS"_s, u"VALOR"_s, u"CODIGO"_s}));
    TF_Listagem5 bandas;
    bandas.CriaRelatorio(grid, TF_Listagem5::TOrigem::BandedView);
    // The same grid read as a banded view loses the hidden column: four instead of five.
    EXPECT_EQ(campos(*bandas.DetailBand1).size(), 4);

    // A grid without a data source gives an empty listing.
    ui::DataGrid vazio;
    TF_Listagem semDados;
    semDados.CriaRelatorio(vazio);
    EXPECT_TRUE(semDados.DetailBand1->controls().empty());
}

} // namespace
