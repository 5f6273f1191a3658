/*
 * Checks a tab control whose pages are addressed by object name. The fixture builds three pages,
 * shows the control as a window of its own and logs the active page's name whenever OnChange
 * fires. Switching from code must leave that log empty, while a mouse click on a tab adds to it.
 */
#include "UiTest.h"

#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QTabBar>

using namespace Qt::Literals::StringLiterals;

namespace {

class Pages : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pages.setObjectName(u"pgPrincipal"_s);
        pages.addPage(ui::create<QWidget>(nullptr, u"tsNotasEntrada"_s), u"Notas de Entrada"_s);
        pages.addPage(ui::create<QWidget>(nullptr, u"tsImportacaoXML"_s), u"Importação XML"_s);
        pages.addPage(ui::create<QWidget>(nullptr, u"tsMultiCte"_s), u"Deruv UVa"_s);
        // Bound after the pages are added, so that building the tabs cannot put entries into
        // changes.
        pages.OnChange = [this](QObject*) { changes << pages.activePageName(); };
        showActive(&pages);
    }

    ui::PageControl pages;
    QStringList changes;
};

TEST_F(Pages, TabsAreShownHiddenAndRecaptionedByName) {
    pages.setTabVisible(u"tsMultiCte"_s, false);
    EXPECT_FALSE(pages.isTabVisible(u"tsMultiCte"_s));
    EXPECT_TRUE(pages.isTabVisible(u"tsImportacaoXML"_s));
    // Indexes therefore stay valid while tabs are hidden and shown.
    EXPECT_EQ(pages.pageIndex(u"tsMultiCte"_s), 2) << "a hidden tab keeps its place";
    pages.setTabVisible(u"tsMultiCte"_s, true);
    EXPECT_TRUE(pages.isTabVisible(u"tsMultiCte"_s));

    pages.setCaption(u"tsImportacaoXML"_s, u"XML"_s);
    EXPECT_EQ(pages.caption(u"tsImportacaoXML"_s), u"XML"_s);
    EXPECT_EQ(pages.tabBar()->tabText(1), u"XML"_s);
    // Page names are found regardless of case.
    EXPECT_EQ(pages.page(u"tsmulticte"_s), pages.widget(2));
    // An unknown name throws instead of being ignored.
    EXPECT_THROW(pages.setTabVisible(u"tsNada"_s, false), std::invalid_argument);
}

TEST_F(Pages, OnChangeFiresForTheUserNotForCode) {
    pages.setActivePage(u"tsMultiCte"_s);
    EXPECT_EQ(pages.activePageName(), u"tsMultiCte"_s);
    // Covers the overload that takes the page itself; going there and back must log nothing.
    pages.setActivePage(pages.page(u"tsNotasEntrada"_s));
    EXPECT_TRUE(changes.isEmpty());

    QTabBar* bar = pages.tabBar();
    // The tab's rectangle is in the bar's own coordinates, which is what mouseClick expects.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    EXPECT_EQ(changes, QStringList{u"tsImportacaoXML"_s});
}

TEST_F(Pages, HidingTheActiveTabActivatesAVisibleOne) {
    // The page must be active first, as hiding it then forces a switch. That switch comes from
    // code, so it is not logged, and which visible page follows is left open.
    pages.setActivePage(u"tsImportacaoXML"_s);
    pages.setTabVisible(u"tsImportacaoXML"_s, false);
    EXPECT_NE(pages.activePageName(), u"tsImportacaoXML"_s);
    EXPECT_TRUE(pages.isTabVisible(pages.currentIndex()));
    EXPECT_TRUE(changes.isEmpty());
}

TEST_F(Pages, AnExceptionInOnChangeReachesTheHook) {
    pages.OnChange = [](QObject*) { throw std::runtime_error("falha na pesquisa"); };
    QTabBar* bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    EXPECT_EQ(errors, QStringList{u"falha na pesquisa"_s});
    // OnChange runs after the switch, so its exception does not bring the old page back.
    EXPECT_EQ(pages.activePageName(), u"tsMultiCte"_s);
}

} // namespace
