/*
 * Checks that AdicionaItemGrade puts actions into a grid's context menu, and that an item's
 * shortcut works only while the focus is inside that grid. The fixture places an editor within the
 * grid widget and another beside it in the same window, so a test can move the focus in and out.
 */
#include "ScreensTest.h"

#include "module/framework/C_MenuGrade.h"

#include <QAction>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

using namespace Qt::StringLiterals;

// A grid stand-in with a cell editor inside it and a control beside it.
class MenuGrade : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        auto* layout = new QVBoxLayout(&window);
        grid = new QWidget(&window);
        cell = new QLineEdit(grid);
        outside = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(outside);
    }

    // The window owns the other widgets through Qt's parent links, so the raw pointers below need
    // no delete.
    QWidget window;
    QWidget* grid = nullptr;
    QLineEdit* cell = nullptr;
    QLineEdit* outside = nullptr;
};

TEST_F(MenuGrade, AnItemJoinsTheGridsPopUpMenuUnderItsNameAndCaption)
{
    QAction* adiciona = AdicionaItemGrade(grid, u"Adiciona1"_s, u"&Adiciona"_s, QKeySequence(Qt::Key_Insert));
    QAction* exclui = AdicionaItemGrade(grid, u"Exclui1"_s, u"Exclui"_s);
    // Under this policy Qt builds the menu from the widget's own actions, so the order of adding
    // is the order shown.
    EXPECT_EQ(grid->contextMenuPolicy(), Qt::ActionsContextMenu);
    EXPECT_EQ(grid->actions(), (QList<QAction*>{adiciona, exclui}));
    EXPECT_EQ(adiciona->parent(), grid);
    EXPECT_EQ(adiciona->objectName(), u"Adiciona1"_s);
    EXPECT_EQ(adiciona->text(), u"&Adiciona"_s);
    EXPECT_EQ(adiciona->shortcut(), QKeySequence(Qt::Key_Insert));
    // The focus normally sits in a cell editor, a child of the grid; a shortcut limited to the
    // grid widget itself would not fire there.
    EXPECT_EQ(adiciona->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    EXPECT_EQ(exclui->objectName(), u"Exclui1"_s);
    EXPECT_TRUE(exclui->shortcut().isEmpty());
    EXPECT_EQ(exclui->shortcutContext(), Qt::WindowShortcut)
        << "an item without a key keeps Qt's own context";
}

TEST_F(MenuGrade, TheShortCutActsOnlyWhileTheFocusIsInTheGrid)
{
    QAction* item = AdicionaItemGrade(grid, u"MenuItem6"_s, u"Imprime"_s, QKeySequence(Qt::CTRL | Qt::Key_P));
    int triggered = 0;
    QObject::connect(item, &QAction::triggered, [&] { ++triggered; });
    // Qt matches shortcuts against the active window and its focus, so the window has to be active
    // before a key is sent.
    showActive(&window);
    const struct {
        QWidget* focus;
        int expected;
    } casos[] = {{cell, 1}, {outside, 0}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.focus == cell ? "in the grid" : "beside it");
        triggered = 0;
        caso.focus->setFocus();
        // The key goes to the window's focused widget, so setFocus decides the outcome: one
        // trigger from the cell, none from the control outside.
        tecla(&window, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(triggered, caso.expected);
    }
}

} // namespace
