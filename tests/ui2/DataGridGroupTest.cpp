/*
 * Groups a DataGrid by one of its columns and checks what the model then shows: group rows with
 * their records under the open ones. The fixture ties one grid to the shared table through a data
 * source, and the tests drive it by header menu, mouse, keys and dataset calls. Checks read rows
 * by position, so opening or closing a group shifts the numbers that later steps use. Cursor and
 * open groups affect each other: a move of the dataset opens the group it reaches, while a click
 * on a group row leaves the dataset where it was.
 */
#include "Ui2Test.h"

#include "platform/ui/DataGrid.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Five records of three names: grouped by name, Arruela (3), Parafuso (1, 5)
// and Porca (2, 4).
class GroupTest : public DataTest {
protected:
    // First() runs after the two adds, as adding moves the cursor to the new record. Grouping
    // opens the current record's group, so the tests count on starting at record 1, in Parafuso.
    void SetUp() override
    {
        DataTest::SetUp();
        add(4, u"Porca", 1, u"S", 45003);
        add(5, u"Parafuso", 3, u"N", 45004);
        table.First();
        grid.setDataSource(&source);
        grid.addColumn(u"ID"_s, u"Código"_s, 60);
        grid.addColumn(u"NOME"_s, u"Nome"_s, 120);
        ui::GridColumn valor;
        valor.FieldName = u"VALOR"_s;
        valor.DisplayFormat = u",0.00"_s;
        valor.Footer = ui::FooterKind::Sum;
        grid.addColumn(valor);
        grid.setGroupingEnabled(true);
        grid.resize(500, 300);
    }

    // The texts of the rows' first cells, group rows in brackets.
    QStringList rows()
    {
        QStringList r;
        ui::DatasetModel& m = *grid.model();
        for (int row = 0; row < m.rowCount(); ++row) {
            const QString text = m.index(row, 0).data().toString();
            r << (m.isGroupRow(row) ? u"[" + text + u"]" : text);
        }
        return r;
    }

    // Runs the header menu's entry of a column as the user picks it.
    void menu(int column, const QString& entry)
    {
        // The caller owns the menu that headerMenu returns. It is deleted after the trigger,
        // because the chosen action is taken from it.
        QMenu* m = grid.headerMenu(column);
        QAction* chosen = nullptr;
        for (QAction* a : m->actions())
            if (a->text() == entry)
                chosen = a;
        // A failed ASSERT returns from this helper only; the calling test goes on.
        ASSERT_NE(chosen, nullptr) << qPrintable(entry);
        ASSERT_TRUE(chosen->isEnabled()) << qPrintable(entry);
        chosen->trigger();
        delete m;
    }

    // In viewport coordinates, which is what the simulated clicks need. For a group row the first
    // cell spans the whole row.
    QRect rect(int row) { return grid.view()->visualRect(grid.model()->index(row, 0)); }

    // A member of the derived fixture, so it is destroyed before anything DataTest holds.
    ui::DataGrid grid;
};

TEST_F(GroupTest, HeaderMenuGroupsByTheColumnAndUngroups)
{
    // Attached before the grouping, so the rows that grouping inserts and removes are checked too.
    // In Fatal mode a broken model rule ends the program.
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(grid.view()->horizontalHeader()->contextMenuPolicy(), Qt::CustomContextMenu);
    {
        QMenu* m = grid.headerMenu(1);
        ASSERT_EQ(m->actions().size(), 2);
        EXPECT_EQ(m->actions()[0]->text(), u"Agrupar por esta coluna"_s);
        EXPECT_EQ(m->actions()[1]->text(), u"Desagrupar"_s);
        EXPECT_FALSE(m->actions()[1]->isEnabled()) << "nothing to ungroup yet";
        delete m;
    }
    menu(1, u"Agrupar por esta coluna"_s);
    // Only the current record's group is open.
    EXPECT_EQ(rows(), (QStringList{u"[Nome : Arruela]"_s, u"[Nome : Parafuso]"_s, u"1"_s, u"5"_s,
                                   u"[Nome : Porca]"_s}));
    // Record 1 comes after the group rows of Arruela (0) and Parafuso (1).
    EXPECT_EQ(grid.model()->currentRow(), 2);
    EXPECT_EQ(grid.view()->columnSpan(0, 0), 3) << "a group row's text runs across the row";
    EXPECT_EQ(grid.model()->recordOfRow(1), -1);
    EXPECT_FALSE(grid.model()->index(1, 0).flags() & Qt::ItemIsUserCheckable);
    // 19,75 for the three base records plus 1 and 3 for the added ones, though only records 1 and
    // 5 have rows here.
    EXPECT_EQ(grid.footerText(2), u"23,75"_s) << "the footer sums every record, shown or not";

    menu(0, u"Agrupar por esta coluna"_s);
    // Grouping by ID replaces the grouping by name: five different IDs give five groups.
    EXPECT_EQ(grid.model()->groupCount(), 5);
    menu(0, u"Desagrupar"_s);
    EXPECT_FALSE(grid.model()->grouped());
    EXPECT_EQ(rows(), (QStringList{u"1"_s, u"2"_s, u"3"_s, u"4"_s, u"5"_s}));
    EXPECT_EQ(grid.view()->columnSpan(0, 0), 1);
}

TEST_F(GroupTest, GroupRowsOpenAndCloseByClickAndKeys)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.show();
    grid.groupBy(1);
    std::vector<int> fechados;
    grid.OnGroupCollapsed = [&](ui::DataGrid*, int g) { fechados.push_back(g); };
    int duplos = 0;
    grid.OnDblClick = [&](ui::DataGrid*) { ++duplos; };

    // Row 4 is the closed Porca group; opening it adds records 2 and 4 as rows 5 and 6.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, rect(4).center());
    EXPECT_EQ(rows(), (QStringList{u"[Nome : Arruela]"_s, u"[Nome : Parafuso]"_s, u"1"_s, u"5"_s,
                                   u"[Nome : Porca]"_s, u"2"_s, u"4"_s}));
    EXPECT_EQ(table.FieldByName(u"ID"_s).AsInteger(), 1) << "a group row does not move the dataset";
    // A double click: press and release, then the second press.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, rect(0).center());
    // The click before opened group 0, and the double-click event must not close it again. The
    // single click after it does, which is the one collapse reported.
    QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, rect(0).center());
    EXPECT_EQ(duplos, 0) << "a double click on a group row is not a record's";
    EXPECT_TRUE(grid.model()->isGroupExpanded(0));
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, rect(0).center());
    EXPECT_FALSE(grid.model()->isGroupExpanded(0));
    EXPECT_EQ(fechados, std::vector<int>{0});

    // Group 0 is closed again, so row 4 is still Porca's group row, group 2.
    grid.view()->setCurrentIndex(grid.model()->index(4, 0));
    grid.view()->setFocus();
    QTest::keyClick(grid.view(), Qt::Key_Minus);
    EXPECT_FALSE(grid.model()->isGroupExpanded(2));
    QTest::keyClick(grid.view(), Qt::Key_Plus);
    EXPECT_TRUE(grid.model()->isGroupExpanded(2));
}

// Record rows under a group still move the dataset, and the dataset's moves
// open the group of the record they reach.
TEST_F(GroupTest, RecordRowsFollowAndMoveTheDataset)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.show();
    grid.groupBy(1);
    ASSERT_TRUE(table.Locate(u"ID"_s, {rtl::Variant(4)}));
    EXPECT_TRUE(grid.model()->isGroupExpanded(2)) << "the reached record's group opens";
    const int linha = grid.model()->currentRow();
    EXPECT_EQ(grid.model()->index(linha, 0).data().toString(), u"4"_s);
    EXPECT_EQ(grid.view()->currentIndex().row(), linha);

    // Row 3 is record 5: Parafuso, above the Porca group just opened, is still open.
    QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, rect(3).center());
    EXPECT_EQ(table.FieldByName(u"ID"_s).AsInteger(), 5);

    // The current record's group closed by hand: its group row stands for it.
    grid.model()->setGroupExpanded(1, false);
    EXPECT_EQ(table.FieldByName(u"ID"_s).AsInteger(), 5) << "closing the group keeps the record";
    EXPECT_EQ(grid.model()->currentRow(), 1);

    // Dataset changes regroup and keep the open groups.
    add(6, u"Arruela", 2, u"S", 45005);
    // The added record becomes current and opens Arruela. Parafuso stays closed and Porca stays
    // open.
    EXPECT_EQ(rows(), (QStringList{u"[Nome : Arruela]"_s, u"3"_s, u"6"_s, u"[Nome : Parafuso]"_s,
                                   u"[Nome : Porca]"_s, u"2"_s, u"4"_s}));
    table.SetFilter(u"ATIVO = 'S'"_s);
    table.SetFiltered(true);
    // Records 2 and 5 drop out, but 1, 3, 4 and 6 still cover all three names.
    EXPECT_EQ(grid.model()->groupCount(), 3);
    table.Close();
    EXPECT_EQ(grid.model()->rowCount(), 0);
}

// Descending by the grouped column turns the groups around; a sort on
// another column orders the records inside them.
TEST_F(GroupTest, SortOrdersGroupsAndRecords)
{
    QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    grid.groupBy(1);
    grid.model()->setGroupExpanded(0, true);
    grid.model()->setGroupExpanded(2, true);
    // The groups keep their ascending order; only the records inside turn, as 5 before 1.
    grid.model()->sort(0, Qt::DescendingOrder);
    EXPECT_EQ(rows(), (QStringList{u"[Nome : Arruela]"_s, u"3"_s, u"[Nome : Parafuso]"_s, u"5"_s, u"1"_s,
                                   u"[Nome : Porca]"_s, u"4"_s, u"2"_s}));
    grid.model()->sort(1, Qt::AscendingOrder);
    grid.model()->sort(1, Qt::DescendingOrder);
    EXPECT_EQ(grid.model()->groupText(0), u"Nome : Porca"_s);
    grid.model()->collapseAllGroups();
    // Just the three group rows are left.
    EXPECT_EQ(grid.model()->rowCount(), 3);
}

} // namespace
