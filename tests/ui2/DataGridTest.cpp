/*
 * Runs a DataGrid over an in-memory table and checks both directions of the link between them:
 * dataset changes reaching the model and view, and clicks, keys and cell edits reaching the
 * dataset. The fixture builds five columns with different kinds and footers, and tests that change
 * a column's settings call applyColumns before relying on them. Most checks depend on the cursor,
 * since editing a cell first makes its row the current record. The later tests cover the order of
 * events when a cell is left: the editor writes its value, the exit handler runs, and then the
 * cell moves or stays. Export is checked by reading the written workbook back.
 */
#include "Ui2Test.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/GridExport.h"
#include "tests/export/SheetCells.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTemporaryDir>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

namespace {

class GridTest : public DataTest {
protected:
    void SetUp() override
    {
        // The tests address columns by position: 0 ID, 1 NOME, 2 VALOR, 3 ATIVO, 4 EMISSAO. NOME
        // is left without a caption on purpose, as a test checks what its header then shows.
        DataTest::SetUp();
        grid.setDataSource(&source);
        grid.addColumn(u"ID"_s, u"Código"_s, 60);
        ui::GridColumn nome;
        nome.FieldName = u"NOME"_s;
        nome.Footer = ui::FooterKind::Count;
        grid.addColumn(nome);
        ui::GridColumn valor;
        valor.FieldName = u"VALOR"_s;
        valor.Caption = u"Valor"_s;
        valor.DisplayFormat = u",0.00"_s;
        valor.Footer = ui::FooterKind::Sum;
        grid.addColumn(valor);
        ui::GridColumn ativo;
        ativo.FieldName = u"ATIVO"_s;
        ativo.Kind = ui::ColumnKind::CheckBox;
        ativo.ValueChecked = u"S"_s;
        ativo.ValueUnchecked = u"N"_s;
        grid.addColumn(ativo);
        grid.addColumn(u"EMISSAO"_s, u"Emissão"_s);
        grid.resize(600, 300);
    }

    QString cell(int row, int column) { return grid.model()->index(row, column).data().toString(); }
    void fill(int rows)
    {
        // The cursor goes back to the first record before the controls are enabled again, so the
        // grid resumes from the top and not from the last row added.
        table.DisableControls();
        table.EmptyTable();
        // The IDs are a shuffled 1 to rows without repeats as long as rows is not a multiple of
        // the prime 7919. With 10000 rows they start 1, 7920, 5839. The values cycle through 0 to
        // 24.75 in steps of 0.25, and one row in three, starting with the first, is inactive.
        for (int i = 0; i < rows; ++i)
            add((i * 7919) % rows + 1, u"Item", (i % 100) * 0.25, i % 3 ? u"S" : u"N", 45000 + i % 30);
        table.First();
        table.EnableControls();
    }

    // Being a member of the derived fixture, it is destroyed before anything DataTest holds.
    ui::DataGrid grid;
};

TEST_F(GridTest, ModelPassesTheModelTesterThroughDatasetChanges)
{
    // Lives through the whole test, so each insert, delete, filter, sort and close below is also
    // checked against Qt's model rules. A violation ends the program in Fatal mode.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid.model()->rowCount(), 3);
    EXPECT_EQ(cell(0, 2), u"10,50"_s);
    EXPECT_EQ(cell(1, 4), u"16/03/2023"_s);
    EXPECT_EQ(grid.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), u"Código"_s);
    // Without a caption the header falls back to the field name.
    EXPECT_EQ(grid.model()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), u"NOME"_s);
    // The role also carries vertical flags, so only the horizontal part is compared.
    EXPECT_EQ(grid.model()->index(0, 2).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // The new record becomes current, so the Edit, Post and Delete that follow act on it, at row
    // 3.
    add(4, u"Prego", 1, u"S", 45003);
    table.Edit();
    field("NOME").SetAsString(u"Pregos"_s);
    EXPECT_EQ(cell(3, 1), u"Pregos"_s) << "the edit buffer shows at once";
    table.Post();
    table.Delete();
    table.SetFilter(u"ATIVO = 'S'"_s);
    table.SetFiltered(true);
    // Record 4 is deleted by now, so the filter leaves records 1 and 3. Sorting by value, highest
    // first, then puts Parafuso with 10,50 on top.
    EXPECT_EQ(grid.model()->rowCount(), 2);
    grid.model()->sort(2, Qt::DescendingOrder);
    EXPECT_EQ(cell(0, 1), u"Parafuso"_s);
    table.Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

TEST_F(GridTest, CurrentRowFollowsTheCursorBothWays)
{
    table.Last();
    EXPECT_EQ(grid.view()->currentIndex().row(), 2);
    // View rows count from 0 and RecNo from 1, so row 1 is record number 2.
    grid.view()->setCurrentIndex(grid.model()->index(1, 1));
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(field("NOME").AsString(), u"Porca"_s);
}

TEST_F(GridTest, TitleClickSortsInMemoryOrGoesToTheListFormsHandler)
{
    grid.clickTitle(1);
    EXPECT_EQ(table.IndexFieldNames(), u"NOME"_s);
    EXPECT_EQ(cell(0, 1), u"Arruela"_s);
    grid.clickTitle(1);
    EXPECT_EQ(cell(0, 1), u"Porca"_s) << "a second click sorts descending";
    EXPECT_EQ(grid.view()->horizontalHeader()->sortIndicatorOrder(), Qt::DescendingOrder);
    // Descending order is not part of IndexFieldNames, which stays NOME. The model therefore has
    // to translate view rows: row 0 shows Porca, the last name in ascending order.
    grid.view()->setCurrentIndex(grid.model()->index(0, 1));
    EXPECT_EQ(field("NOME").AsString(), u"Porca"_s) << "view rows map to records when reversed";

    std::vector<int> clicked;
    grid.OnTitleClick = [&](ui::DataGrid*, int column) { clicked.push_back(column); };
    grid.clickTitle(2);
    EXPECT_EQ(clicked, std::vector<int>{2});
    EXPECT_EQ(table.IndexFieldNames(), u"NOME"_s) << "the handler replaces the in-memory sort";
}

TEST_F(GridTest, FooterSumsCountsAndTakesCustomTexts)
{
    EXPECT_EQ(grid.footerText(2), u"19,75"_s);
    EXPECT_EQ(grid.footerText(1), u"3"_s);
    EXPECT_EQ(grid.footerText(0), QString());
    table.Edit();
    field("VALOR").SetAsFloat(1000);
    // The sum takes the value being edited before it is posted: 1000 replaces 10,50 and the other
    // two records add 9,25. Cancel then restores the old value for what follows.
    EXPECT_EQ(grid.footerText(2), u"1.009,25"_s);
    table.Cancel();
    // The text comes in by reference and is changed for column 1 only, so other columns keep their
    // own footer text. The value passed for a Count footer is the number of records, here 3.
    grid.model()->OnFooterText = [](int column, const rtl::Variant& value, QString& text) {
        if (column == 1)
            text = u"%1 itens"_s.arg(value.toInt());
    };
    EXPECT_EQ(grid.footerText(1), u"3 itens"_s);
    EXPECT_TRUE(grid.footerVisible());
}

TEST_F(GridTest, CellStylesAndCheckColumnsThatPostAtOnce)
{
    // The row is a view row, so the handler reads fields through valueAt and does not need to move
    // the cursor.
    grid.model()->OnCellStyle = [&](int row, int, ui::CellStyle& style) {
        if (grid.model()->valueAt(row, u"ATIVO"_s).toString() == u"N"_s) {
            style.FontColor = ui::clRed;
            style.StrikeOut = true;
        }
        if (grid.model()->valueAt(row, u"VALOR"_s).toFloat() > 10)
            style.Bold = true;
    };
    EXPECT_EQ(grid.model()->index(1, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
    EXPECT_TRUE(grid.model()->index(1, 0).data(Qt::FontRole).value<QFont>().strikeOut());
    EXPECT_TRUE(grid.model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
    // Row 2 meets neither condition. The model then returns no font at all, which leaves the
    // view's own font in use.
    EXPECT_FALSE(grid.model()->index(2, 0).data(Qt::FontRole).isValid());

    const QModelIndex check = grid.model()->index(1, 3);
    EXPECT_EQ(check.data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_TRUE(grid.model()->flags(check) & Qt::ItemIsUserCheckable);
    // Ticking the box moves the cursor to the row, writes ValueChecked and posts, all within
    // setData.
    EXPECT_TRUE(grid.model()->setData(check, Qt::Checked, Qt::CheckStateRole));
    EXPECT_EQ(table.State(), db::DataSetState::Browse) << "posted at once";
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_EQ(field("ATIVO").AsString(), u"S"_s);

    // The exception from BeforePost must not leave setData: it returns false, the message goes to
    // the error list, and the edit is cancelled so the field keeps S.
    table.BeforePost = [](db::Dataset&) { throw std::runtime_error("Atenção! Registro bloqueado."); };
    EXPECT_FALSE(grid.model()->setData(check, Qt::Unchecked, Qt::CheckStateRole));
    EXPECT_EQ(errors, QStringList{u"Atenção! Registro bloqueado."_s});
    EXPECT_EQ(table.State(), db::DataSetState::Browse) << "a refused post is cancelled";
    EXPECT_EQ(field("ATIVO").AsString(), u"S"_s);
}

TEST_F(GridTest, ButtonAndLinkColumnsBandsBestFitAndHiddenColumns)
{
    grid.Columns(1).Kind = ui::ColumnKind::HyperLink;
    grid.Columns(0).Kind = ui::ColumnKind::Button;
    grid.Columns(4).Visible = false;
    // Kind and Visible are set directly on the columns; this call brings the model and view in
    // line with them.
    grid.applyColumns();
    grid.model()->OnCellStyle = [](int row, int, ui::CellStyle& style) { style.ShowButton = row != 1; };
    EXPECT_EQ(cell(0, 0), u"..."_s);
    EXPECT_EQ(cell(1, 0), u"2"_s) << "a row without its button shows the value";
    EXPECT_TRUE(grid.model()->index(0, 1).data(Qt::FontRole).value<QFont>().underline());
    EXPECT_TRUE(grid.view()->isColumnHidden(4));
    EXPECT_EQ(grid.visibleColumns(), (std::vector<int>{0, 1, 2, 3}));

    // The clicks below need a shown grid, since their positions come from the laid-out cells.
    showActive(&grid);
    std::vector<std::pair<int, int>> buttons, links;
    grid.OnButtonClick = [&](ui::DataGrid*, int r, int c) { buttons.emplace_back(r, c); };
    grid.OnLinkClick = [&](ui::DataGrid*, int r, int c) { links.emplace_back(r, c); };
    QWidget* viewport = grid.view()->viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      grid.view()->visualRect(grid.model()->index(2, 0)).center());
    // Row 1 has its button turned off by the style handler, so this click must not be reported.
    // That is why the button list holds just the click on row 2.
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      grid.view()->visualRect(grid.model()->index(1, 0)).center());
    QTest::mouseClick(viewport, Qt::LeftButton, {},
                      grid.view()->visualRect(grid.model()->index(0, 1)).center());
    EXPECT_EQ(buttons, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_EQ(links, (std::vector<std::pair<int, int>>{{0, 1}}));

    grid.addBand({u"Produto"_s, 0, 2});
    ASSERT_EQ(grid.bands().size(), 1u);

    add(9, u"Um nome bem mais longo", 1, u"S", 45000);
    // Narrowed first, so the best fit has to widen the column for the longest name. The new width
    // must also be written back to the column's own Width, and it leaves some room beyond the bare
    // text.
    grid.view()->setColumnWidth(1, 20);
    grid.ApplyBestFit();
    EXPECT_GT(grid.Columns(1).Width,
              grid.view()->fontMetrics().horizontalAdvance(u"Um nome bem mais longo"_s));
}

TEST_F(GridTest, MultiSelectIncrementalSearchAndEnterMovesColumns)
{
    showActive(&grid);
    grid.view()->setFocus();
    grid.setCurrentColumn(1);
    // Matching ignores case and works on the start of the text: "po" skips Parafuso and finds
    // Porca.
    QTest::keyClicks(grid.view(), u"po"_s);
    EXPECT_EQ(field("NOME").AsString(), u"Porca"_s);
    EXPECT_EQ(grid.currentSearch(), u"po"_s);
    QTest::keyClicks(grid.view(), u"x"_s);
    EXPECT_EQ(grid.currentSearch(), u"po"_s) << "a text no row starts with is not taken";
    // One Backspace for each letter of "po", as the refused x was not added. The search is then
    // empty and "AR" starts a new one.
    QTest::keyClick(grid.view(), Qt::Key_Backspace);
    QTest::keyClick(grid.view(), Qt::Key_Backspace);
    QTest::keyClicks(grid.view(), u"AR"_s);
    EXPECT_EQ(field("NOME").AsString(), u"Arruela"_s);

    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 2);
    // From column 2 these three presses go to 3, 4 and then round to 0.
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(grid.currentColumn(), 0) << "after the last column, the first";
    EXPECT_EQ(QApplication::focusWidget(), grid.view());

    grid.setMultiSelect(true);
    grid.selectRows({2, 0});
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{0, 2}));
    // A selection's size counts ranges, not rows: rows 0 and 2 are apart and make two, while 0 to
    // 2 together make one.
    EXPECT_EQ(grid.view()->selectionModel()->selection().size(), 2);
    // adjacent rows, in any order and repeated, are one range
    grid.selectRows({2, 1, 1, 0});
    EXPECT_EQ(grid.SelectedRows(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(grid.view()->selectionModel()->selection().size(), 1);
}

TEST_F(GridTest, DetailExpandsUnderTheRowOverTheDetailDataset)
{
    // Declared in the test, so it ends before the fixture's grid and table. Whatever is tied to it
    // there has to be released at the end of the test.
    db::MemDataset items;
    items.AddField(u"NOTA"_s, db::FieldType::Integer);
    items.AddField(u"ITEM"_s, db::FieldType::String, 20);
    items.CreateDataSet();
    for (auto [nota, item] : {std::pair{1, u"a"}, {1, u"b"}, {2, u"c"}}) {
        items.Append();
        items.FieldByName(u"NOTA"_s).SetAsInteger(nota);
        items.FieldByName(u"ITEM"_s).SetAsString(QString::fromUtf16(item));
        items.Post();
    }
    // The detail follows the master's current record, as a detail query does.
    items.OnFilterRecord = [&](db::Dataset& d, bool& accept) {
        accept = d.FieldByName(u"NOTA"_s).AsInteger() == field("ID").AsInteger();
    };
    items.SetFiltered(true);
    // The filter compares with the master's current ID, so it has to run again each time the
    // master moves. Without this the detail would keep the rows of the previous record.
    table.AfterScroll = [&](db::Dataset&) { items.Refilter(); };
    db::DataSource itemsSource(&items);
    ui::DataGrid* detail = grid.setDetail(&itemsSource);
    detail->addColumn(u"ITEM"_s, u"Item"_s);
    showActive(&grid);

    // Expanding makes the row current, which moves the master to record 2 and filters the detail
    // down to its single item, c.
    grid.expandRow(1);
    EXPECT_EQ(grid.expandedRow(), 1);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_TRUE(detail->isVisible());
    EXPECT_EQ(detail->model()->rowCount(), 1);
    // The row grows to hold the detail grid, so the detail has to fit between the top of row 1 and
    // the top of row 2.
    const int rowTop = grid.view()->rowViewportPosition(1);
    EXPECT_GT(detail->geometry().top(), rowTop) << "under its row";
    EXPECT_LT(detail->geometry().bottom(), grid.view()->rowViewportPosition(2));

    grid.view()->setCurrentIndex(grid.model()->index(0, 0));
    EXPECT_EQ(grid.expandedRow(), -1) << "moving to another row collapses";
    EXPECT_FALSE(detail->isVisible());
    grid.view()->setFocus();
    // Plus works on the current row, now row 0, whose record has the two items a and b.
    QTest::keyClick(grid.view(), Qt::Key_Plus);
    EXPECT_EQ(grid.expandedRow(), 0);
    EXPECT_EQ(detail->model()->rowCount(), 2);
    QTest::keyClick(grid.view(), Qt::Key_Minus);
    EXPECT_EQ(grid.expandedRow(), -1);

    // The data source ends before the grid: unbind it first.
    grid.setDetail(nullptr);
    // The handler refers to items, which is about to go out of scope.
    table.AfterScroll = nullptr;
}

TEST_F(GridTest, TenThousandRowsSortSumAndExportToXlsxThatReadsBack)
{
    fill(10000);
    ASSERT_EQ(grid.model()->rowCount(), 10000);
    // The first click sorts ascending and the second descending, so the highest ID comes first.
    grid.clickTitle(0);
    grid.clickTitle(0);
    EXPECT_EQ(cell(0, 0), u"10000"_s);
    EXPECT_EQ(cell(9999, 0), u"1"_s);
    // 100 rows of each step 0, 0.25 ... 24.75: 100 * 0.25 * (99 * 100 / 2)
    EXPECT_EQ(grid.footerText(2), u"123.750,00"_s);
    grid.Columns(4).Visible = false;
    grid.applyColumns();

    QTemporaryDir dir;
    const QString file = dir.filePath(u"grid.xlsx"_s);
    ui::exportGrid(grid, file);
    const SheetCells sheet = readXlsx(file);
    ASSERT_FALSE(sheet.empty());
    EXPECT_EQ(sheet.at({0, 0}).text, u"Código"_s);
    EXPECT_EQ(sheet.at({0, 2}).text, u"Valor"_s);
    EXPECT_EQ(sheet.count({0, 4}), 0u) << "hidden columns stay out";
    // Both ends, the second row and one in the middle. The titles take sheet row 0, so grid row n
    // is sheet row n + 1, the last record is at 10000 and 10001 must be empty.
    for (int row : {0, 1, 4999, 9999}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(sheet.at({row + 1, 0}).number, grid.model()->value(row, 0).toFloat());
        EXPECT_EQ(sheet.at({row + 1, 1}).text, cell(row, 1));
        EXPECT_DOUBLE_EQ(sheet.at({row + 1, 2}).number, grid.model()->value(row, 2).toFloat());
        EXPECT_EQ(sheet.at({row + 1, 2}).format, u"#,##0.00"_s);
        // A check column is exported as its stored value, S or N.
        EXPECT_EQ(sheet.at({row + 1, 3}).text, grid.model()->value(row, 3).toString());
    }
    EXPECT_EQ(sheet.count({10001, 0}), 0u);

    // A file name ending in .Null has to raise an error that the caller can catch.
    EXPECT_THROW(ui::exportGrid(grid, dir.filePath(u"grid.Null"_s)), std::runtime_error);
}

TEST(GridExportFormat, FormatFloatMasksBecomeSpreadsheetFormats)
{
    // A comma in the mask turns on thousands grouping, however many groups are written out, so the
    // first two masks give the same format. Without a comma the mask passes through as it is, and
    // a section after the semicolon is dropped.
    EXPECT_EQ(ui::spreadsheetFormat(u",0.00"_s), u"#,##0.00"_s);
    EXPECT_EQ(ui::spreadsheetFormat(u"###,###,##0.00"_s), u"#,##0.00"_s);
    EXPECT_EQ(ui::spreadsheetFormat(u"0.##"_s), u"0.##"_s);
    EXPECT_EQ(ui::spreadsheetFormat(u",0.00;-,0.00"_s), u"#,##0.00"_s);
    EXPECT_EQ(ui::spreadsheetFormat(u"0"_s), u"0"_s);
    EXPECT_EQ(ui::spreadsheetFormat(QString()), QString());
}

} // namespace

// A text column marked editable takes typed text into its field, the record
// put into edit and left unposted; other columns stay read only. A button
// column without a caption shows the cell's value on its button.
TEST_F(GridTest, EditableColumnsAndButtonsThatShowTheirValue)
{
    grid.Columns(2).Editable = true;
    grid.Columns(0).Kind = ui::ColumnKind::Button;
    // With its default caption the button would read "..." as in the test of button columns above;
    // cleared, it shows the ID.
    grid.Columns(0).ButtonCaption.clear();
    grid.applyColumns();
    ui::DatasetModel* m = grid.model();
    EXPECT_EQ(cell(1, 0), u"2"_s);
    EXPECT_FALSE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    ASSERT_TRUE(m->flags(m->index(1, 2)) & Qt::ItemIsEditable);
    // The typed text uses the decimal comma, and 7,25 reaches the field as 7.25. Writing to row 1
    // also makes it the current record.
    EXPECT_TRUE(m->setData(m->index(1, 2), u"7,25"_s, Qt::EditRole));
    EXPECT_EQ(table.State(), db::DataSetState::Edit);
    EXPECT_EQ(table.RecNo(), 2);
    EXPECT_DOUBLE_EQ(field("VALOR").AsFloat(), 7.25);
    // Being read only is enforced in setData as well as in the flags, so a direct write is refused
    // too.
    EXPECT_FALSE(m->setData(m->index(1, 1), u"Outro"_s, Qt::EditRole));
    table.Post();
    EXPECT_EQ(cell(1, 2), u"7,25"_s);
}

// The column left is reported with its field name, after the cell editor
// wrote its value; a failing handler keeps the current cell on it.
TEST_F(GridTest, LeavingAColumnReportsItsFieldName)
{
    grid.Columns(2).Editable = true;
    grid.applyColumns();
    // Leaves F2 as the way to open an editor, so the arrow keys and Enter below only move the
    // cell.
    grid.view()->setEditTriggers(QAbstractItemView::EditKeyPressed);
    QStringList deixadas;
    double valorAoSair = 0;
    // Reads the field inside the handler, which proves that the editor's value was already written
    // when the exit is reported.
    grid.OnColExit = [&](ui::DataGrid* g, const QString& campo) {
        EXPECT_EQ(g, &grid);
        deixadas << campo;
        if (campo == u"VALOR")
            valorAoSair = field("VALOR").AsFloat();
    };
    showActive(&grid);
    grid.view()->setFocus();
    grid.setCurrentColumn(3);
    grid.setCurrentColumn(0);
    EXPECT_TRUE(deixadas.isEmpty()) << "moves made by code are not reported";

    QTest::keyClick(grid.view(), Qt::Key_Right);
    // Down goes from row 0 to row 1 in the same column. The edits that follow are therefore on the
    // second record.
    QTest::keyClick(grid.view(), Qt::Key_Down);
    EXPECT_EQ(deixadas, QStringList{u"ID"_s}) << "a move within the column reports nothing";
    QTest::keyClick(grid.view(), Qt::Key_Return);
    EXPECT_EQ(deixadas, (QStringList{u"ID"_s, u"NOME"_s}));

    // Typing a value in the cell and leaving it with Tab.
    QTest::keyClick(grid.view(), Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, grid.view());
    // Selects the old text so that the typed value replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, u"9,5"_s);
    QTest::keyClick(editor, Qt::Key_Tab);
    EXPECT_EQ(deixadas.last(), u"VALOR"_s);
    EXPECT_DOUBLE_EQ(valorAoSair, 9.5);
    EXPECT_EQ(grid.currentColumn(), 3);

    // A click on another row and column: the row typed in is posted, and
    // the cell stays where it was clicked.
    const QRect celula = grid.view()->visualRect(grid.model()->index(0, 1));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(deixadas.last(), u"ATIVO"_s);
    EXPECT_EQ(grid.currentColumn(), 1);
    EXPECT_EQ(table.RecNo(), 1);
    // The 9,5 typed into the second record was still unposted after Tab; moving to another row
    // posts it.
    EXPECT_EQ(table.State(), db::DataSetState::Browse);

    // An abort, or an error, keeps the cell on the column; moves the handler
    // makes itself are not reported.
    const struct {
        bool erro;
    } casos[] = {{false}, {true}};
    for (const auto& c : casos) {
        deixadas.clear();
        errors.clear();
        // Both ways of failing keep the cell on NOME. They differ in the error list: the exception
        // is shown to the user, while Abort stops the move silently.
        grid.OnColExit = [&](ui::DataGrid*, const QString& campo) {
            deixadas << campo;
            if (c.erro)
                throw std::runtime_error("falhou");
            rtl::Abort();
        };
        QTest::keyClick(grid.view(), Qt::Key_Right);
        EXPECT_EQ(deixadas, QStringList{u"NOME"_s});
        EXPECT_EQ(grid.currentColumn(), 1);
        EXPECT_EQ(errors.size(), c.erro ? 1 : 0);
    }
    // The handler moves to column 0 and then aborts. The abort cancels the move the key asked for,
    // not the handler's own, and that inner move does not call the handler again.
    grid.OnColExit = [&](ui::DataGrid* g, const QString& campo) {
        deixadas << campo;
        g->setCurrentColumn(0);
        rtl::Abort();
    };
    deixadas.clear();
    QTest::keyClick(grid.view(), Qt::Key_Right);
    EXPECT_EQ(deixadas, QStringList{u"NOME"_s});
    EXPECT_EQ(grid.currentColumn(), 0) << "the handler's own move stands";
}

// A cell commit that posts midway, as a material typed into a mapping grid
// sorted on it does: the record takes its new place in the order while the
// cell's editor is open, the commit walks the table and writes another
// field. Typed with Tab and with Enter, the values land on the record typed
// in, the cell stays on it and the view keeps its editor.
TEST_F(GridTest, ACommitThatResortsTheTableStaysOnTheRecordTypedIn)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    table.SetIndexFieldNames(u"NOME"_s); // Arruela, Parafuso, Porca; then Parafuso, Porca, Zinco
    grid.Columns(1).Editable = true;
    grid.Columns(2).Editable = true;
    grid.applyColumns();
    grid.view()->setEditTriggers(QAbstractItemView::EditKeyPressed);
    // Runs inside the editor's commit. Post moves the record to its new place, and the bookmark is
    // taken after that because the walk leaves the cursor on the last record; without going back,
    // 99 would land there. Writing VALOR does not set off this handler again, as it belongs to
    // NOME.
    field("NOME").OnChange = [this](db::Field&) {
        table.Post();
        const db::Bookmark typed = table.GetBookmark();
        for (table.First(); !table.Eof(); table.Next()) {
        }
        table.GotoBookmark(typed);
        table.Edit();
        field("VALOR").SetAsFloat(99);
        table.Post();
    };
    showActive(&grid);
    // One edit and its outcome. The record is found by id afterwards because its row changes;
    // rowAfter counts from 0, so RecNo is one more.
    struct Caso {
        Qt::Key key;
        int row; // the record's row before
        const char16_t* typed;
        int id;
        int rowAfter;
    };
    // The cases build on each other and must run in this order. Arruela (ID 3) at row 0 becomes
    // Zinco and drops to row 2, which brings Porca (ID 2) up to row 1. As Alicate it then goes to
    // row 0.
    for (const Caso& c : {Caso{Qt::Key_Tab, 0, u"Zinco", 3, 2}, Caso{Qt::Key_Return, 1, u"Alicate", 2, 0}}) {
        SCOPED_TRACE(QString::fromUtf16(c.typed).toStdString());
        // Created before the editing starts, so that messages raised during the commit are caught.
        // None are expected.
        QtMessages qt(u"editor"_s);
        grid.view()->setFocus();
        grid.view()->setCurrentIndex(grid.model()->index(c.row, 1));
        QTest::keyClick(grid.view(), Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(grid.view()->viewport()->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QString::fromUtf16(c.typed));
        QTest::keyClick(editor, c.key);
        // Lets events still queued by the commit run before the checks.
        QApplication::processEvents();
        EXPECT_EQ(qt.messages, QStringList());
        ASSERT_TRUE(table.Locate(u"ID"_s, {rtl::Variant(c.id)}));
        EXPECT_EQ(field("NOME").AsString(), QString::fromUtf16(c.typed));
        EXPECT_EQ(field("VALOR").AsFloat(), 99);
        EXPECT_EQ(table.RecNo(), c.rowAfter + 1);
        EXPECT_EQ(grid.view()->currentIndex().row(), c.rowAfter) << "the cell stays on the record typed in";
        EXPECT_EQ(grid.currentColumn(), 2) << "Tab and Enter go on to the next column";
        // Tab opens the next cell's editor, Enter leaves the grid browsing.
        QWidget* next = QApplication::focusWidget();
        EXPECT_EQ(grid.view()->viewport()->isAncestorOf(next), c.key == Qt::Key_Tab);
        // Closes the editor that Tab opened, so the next case starts from a browsing grid.
        if (grid.view()->viewport()->isAncestorOf(next))
            QTest::keyClick(next, Qt::Key_Escape);
    }
    // Record 1 is never typed in, so it shows whether the handler's walk or a wrong row mapping
    // wrote to a neighbour.
    ASSERT_TRUE(table.Locate(u"ID"_s, {rtl::Variant(1)}));
    EXPECT_EQ(field("NOME").AsString(), u"Parafuso"_s) << "no other record is written";
    EXPECT_EQ(field("VALOR").AsFloat(), 10.5);
}
