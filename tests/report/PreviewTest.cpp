#include "Fixtures.h"

#include "platform/report/Generator.h"
#include "platform/report/PreviewWidget.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace report;
using report::test::Listing;

namespace {

struct PreviewFixture : ::testing::Test {
    PreviewFixture() {
        listing = std::make_unique<Listing>(150);
        doc = std::make_shared<Document>(generate(*listing->report));
        view.resize(900, 700);
        view.show();
        QApplication::processEvents();
        QObject::connect(&view, &PreviewWidget::pageChanged, [this](int p) { pages.push_back(p); });
        view.setDocument(doc);
    }
    std::unique_ptr<Listing> listing;
    std::shared_ptr<Document> doc;
    PreviewWidget view;
    std::vector<int> pages;
};

TEST_F(PreviewFixture, MovesBetweenPagesWithinTheReport) {
    ASSERT_EQ(doc->pageCount(), 3);
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_EQ(view.statusText(), QStringLiteral("Página 1 de 3"));
    view.nextPage();
    EXPECT_EQ(view.currentPage(), 2);
    view.lastPage();
    view.nextPage(); // stays on the last
    EXPECT_EQ(view.currentPage(), 3);
    view.priorPage();
    view.firstPage();
    view.priorPage(); // stays on the first
    view.goToPage(7);
    view.goToPage(0);
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 3, 2, 1, 3, 1}));
}

TEST_F(PreviewFixture, ZoomsToPageWidthWholePageAndPercent) {
    const QSize area = view.maximumViewportSize();
    const QSizeF page = doc->pageSizeUnits();
    EXPECT_EQ(view.zoomMode(), PreviewWidget::ZoomMode::PageWidth);
    EXPECT_NEAR(view.zoomPercent(), (area.width() - 60) / page.width() * 100, 1e-9);
    view.setZoomMode(PreviewWidget::ZoomMode::WholePage);
    EXPECT_NEAR(view.zoomPercent(), (area.height() - 60) / page.height() * 100, 1e-9);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0) << "the whole page fits";
    view.setZoomPercent(150);
    EXPECT_EQ(view.zoomPercent(), 150);
    const int contentH = int(std::lround(page.height() * 1.5)) + 60;
    EXPECT_EQ(view.verticalScrollBar()->maximum(), contentH - view.viewport()->height());
    view.grab(); // paints at the zoom without complaint
}

TEST_F(PreviewFixture, PageDownScrollsTenIncrementsThenMovesToTheNextPageTop) {
    view.setZoomPercent(100);
    QScrollBar* bar = view.verticalScrollBar();
    const int step = bar->singleStep();
    ASSERT_GT(bar->maximum(), 10 * step);
    view.scrollPageDown();
    EXPECT_EQ(bar->value(), 10 * step);
    int presses = 1;
    while (view.currentPage() == 1 && presses < 100) {
        view.scrollPageDown();
        ++presses;
    }
    EXPECT_EQ(view.currentPage(), 2);
    EXPECT_TRUE(view.atTop());
    EXPECT_EQ(presses, (bar->maximum() + 10 * step - 1) / (10 * step) + 1);
    view.scrollPageUp();
    EXPECT_EQ(view.currentPage(), 1);
    EXPECT_TRUE(view.atBottom());
    view.scrollPageUp();
    EXPECT_EQ(bar->value(), bar->maximum() - 10 * step);
    view.lastPage();
    view.scrollToBottom();
    view.scrollPageDown(); // nothing after the last page's bottom
    EXPECT_EQ(view.currentPage(), 3);
    EXPECT_TRUE(view.atBottom());
}

} // namespace
