/*
 * Drives the report preview form with key presses and button clicks, and checks that viewer, page
 * box and zoom list stay in step. Each test builds a three-page report, queues a callback in a
 * DialogScript and only then calls Execute, because the callback runs while the form is open. The
 * callback returns mrCancel to end the form, or mrNone where it has already closed it through the
 * form's own controls. Errors the form reports are collected in the fixture's errors list, read
 * after Execute returns.
 */
#include "module/framework/U_Preview.h"
#include "tests/framework_reports/ReportsTest.h"

#include "platform/report/PreviewWidget.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"
#include "platform/ui/NumEdit.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// A three-page report: a tall detail band, 3 rows of it.
struct ThreePages {
    // Declared before the report, which is given its address, so that the rows are destroyed last.
    // Keep this order.
    report::MemoryRowSource rows{{{u"N"_s, true}}};
    report::Report report;
    ThreePages()
    {
        for (int i = 1; i <= 3; ++i)
            rows.appendRow({rtl::Variant(i)});
        // The height makes one row fill a page, so three rows give three pages; a lower band would
        // break the page counts below.
        auto& detail = report.addBand(report::BandType::Detail, u"Detail"_s, 1000);
        // Prints the row's N, so page 1 shows 1, page 2 shows 2 and so on; the PDF test identifies
        // the pages by that text.
        detail.add<report::DataText>(u"T"_s, {0, 0, 100, 17}).field = u"N"_s;
        report.setSource(&rows);
    }
};

void key(QWidget* w, Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
{
    QTest::keyClick(w, k, m);
}

class PreviewTest : public ReportsTest {};

TEST_F(PreviewTest, OpensOnPageOneAtPageWidthAndGeneratesOnce)
{
    ThreePages r;
    TF_Preview form;
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        // hasFocus is true only in the active window, so the focus checks further down need this
        // wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_TRUE(f.Executed);
        EXPECT_EQ(f.GenerationCount(), 1);
        EXPECT_EQ(f.ppViewer1->pageCount(), 3);
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        EXPECT_EQ(f.NumEdit1->Value(), 1);
        EXPECT_EQ(f.AdrockComboBox1->currentText(), u"Largura da Página"_s);
        EXPECT_EQ(f.ppViewer1->zoomMode(), report::PreviewWidget::ZoomMode::PageWidth);
        EXPECT_TRUE(f.NumEdit1->hasFocus());
        // Leaving the page box and coming back does not generate again.
        f.AdrockComboBox1->setFocus();
        f.NumEdit1->setFocus();
        EXPECT_EQ(f.GenerationCount(), 1);
        EXPECT_EQ(f.windowTitle(), u"Visualização"_s);
        return ui::mrCancel;
    });
    form.Execute(r.report);
    // Proves the callback ran: had the form never opened, the checks inside it would have been
    // skipped without a failure.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, ButtonsAndPageBoxMoveBetweenPages)
{
    ThreePages r;
    TF_Preview form;
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // Starting from page 1, the four buttons go to the last page (3), the previous one (2),
        // the first (1) and the next (2).
        f.SpeedButton6->click();
        EXPECT_EQ(f.ppViewer1->currentPage(), 3);
        EXPECT_EQ(f.NumEdit1->text(), u"3"_s);
        f.SpeedButton4->click();
        EXPECT_EQ(f.ppViewer1->currentPage(), 2);
        f.SpeedButton3->click();
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        f.SpeedButton5->click();
        EXPECT_EQ(f.ppViewer1->currentPage(), 2);
        EXPECT_EQ(f.L_Status->text(), u"Página 2 de 3"_s);
        // Typing a page and Enter goes there; a page past the end stops at the last.
        f.NumEdit1->selectAll();
        // The selected text is replaced by the typed digit; without selectAll the 3 would join the
        // 2 already in the box.
        QTest::keyClicks(f.NumEdit1, u"3"_s);
        key(f.NumEdit1, Qt::Key_Return);
        EXPECT_EQ(f.ppViewer1->currentPage(), 3);
        EXPECT_TRUE(f.NumEdit1->hasFocus());
        f.NumEdit1->selectAll();
        QTest::keyClicks(f.NumEdit1, u"1"_s);
        f.AdrockComboBox1->setFocus(); // leaving the box goes to the typed page
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        f.NumEdit1->setFocus();
        key(f.NumEdit1, Qt::Key_End, Qt::ControlModifier);
        EXPECT_EQ(f.ppViewer1->currentPage(), 3);
        key(f.NumEdit1, Qt::Key_Home, Qt::ControlModifier);
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        // Ctrl counts only alone: Ctrl+Shift+End scrolls instead of paging.
        key(f.NumEdit1, Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        // The page number alone could not tell scrolling from an ignored key, so the scroll
        // position is checked as well.
        EXPECT_TRUE(f.ppViewer1->atBottom());
        key(f.NumEdit1, Qt::Key_Home);
        EXPECT_TRUE(f.ppViewer1->atTop());
        f.B_Sair->click();
        return ui::mrNone;
    });
    form.Execute(r.report);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, PageDownScrollsTenIncrementsThenTurnsThePage)
{
    ThreePages r;
    TF_Preview form;
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        QScrollBar* bar = f.ppViewer1->verticalScrollBar();
        // The page must have more than ten increments to scroll, otherwise the first PageDown
        // would stop at the bottom and the exact position below would not hold.
        EXPECT_GT(bar->maximum(), 10 * bar->singleStep());
        key(f.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(bar->value(), 10 * bar->singleStep());
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        int presses = 1;
        // The cap of 1000 presses ends the loop should scrolling stall before the bottom.
        while (!f.ppViewer1->atBottom() && presses < 1000) {
            key(f.NumEdit1, Qt::Key_PageDown);
            ++presses;
        }
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        // Reaching the bottom does not turn the page; it takes one more press, which lands at the
        // top of page 2.
        key(f.NumEdit1, Qt::Key_PageDown);
        EXPECT_EQ(f.ppViewer1->currentPage(), 2);
        EXPECT_EQ(bar->value(), 0);
        EXPECT_EQ(f.NumEdit1->Value(), 2);
        key(f.NumEdit1, Qt::Key_PageUp);
        EXPECT_EQ(f.ppViewer1->currentPage(), 1);
        EXPECT_TRUE(f.ppViewer1->atBottom());
        key(f.NumEdit1, Qt::Key_PageUp);
        // With a maximum of 500 and a step of 20, PageUp from the bottom gives 500 - 200 = 300,
        // Down then gives 320 and Up returns to 300.
        EXPECT_EQ(bar->value(), bar->maximum() - 10 * bar->singleStep());
        const int before = bar->value();
        key(f.NumEdit1, Qt::Key_Down);
        EXPECT_EQ(bar->value(), before + bar->singleStep());
        key(f.NumEdit1, Qt::Key_Up);
        EXPECT_EQ(bar->value(), before);
        return ui::mrCancel;
    });
    form.Execute(r.report);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, ZoomListSetsTheViewersZoom)
{
    ThreePages r;
    TF_Preview form;
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        using Zoom = report::PreviewWidget::ZoomMode;
        f.AdrockComboBox1->setCurrentText(u"Página Inteira"_s);
        EXPECT_EQ(f.ppViewer1->zoomMode(), Zoom::WholePage);
        f.AdrockComboBox1->setCurrentText(u"Tamanho Normal"_s);
        EXPECT_EQ(f.ppViewer1->zoomMode(), Zoom::Percent);
        EXPECT_EQ(f.ppViewer1->zoomPercent(), 100);
        // Going through 25 first gives the next check meaning, since Tamanho Normal had already
        // set the zoom to 100.
        f.AdrockComboBox1->setCurrentText(u"25%"_s);
        EXPECT_EQ(f.ppViewer1->zoomPercent(), 25);
        f.AdrockComboBox1->setCurrentText(u"100%"_s);
        EXPECT_EQ(f.ppViewer1->zoomPercent(), 100);
        f.AdrockComboBox1->setCurrentText(u"Largura da Página"_s);
        EXPECT_EQ(f.ppViewer1->zoomMode(), Zoom::PageWidth);
        EXPECT_TRUE(f.NumEdit1->hasFocus()); // the focus goes back to the page box
        // Ctrl+Z focuses the zoom list; Ctrl+G the page box.
        key(f.NumEdit1, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(f.AdrockComboBox1->hasFocus());
        key(f.AdrockComboBox1, Qt::Key_G, Qt::ControlModifier);
        EXPECT_TRUE(f.NumEdit1->hasFocus());
        // Esc closes through "Sair".
        key(f.NumEdit1, Qt::Key_Escape);
        EXPECT_FALSE(f.isVisible());
        return ui::mrNone;
    });
    form.Execute(r.report);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(PreviewTest, PrintAsksForThePrinterAndCancelPrintsNothing)
{
    ThreePages r;
    TF_Preview form;
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        key(f.NumEdit1, Qt::Key_P, Qt::ControlModifier);
        return ui::mrCancel;
    });
    // Queued after the form because the print dialog opens while the form's callback is still
    // running, inside the Ctrl+P key press.
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    form.Execute(r.report);
    EXPECT_EQ(script.pending(), 0u);
}

// The print dialog answered with its print-to-file printer: the pages go
// into that PDF file, each with its row.
TEST_F(PreviewTest, PrintIntoTheDialogsPdfFileWritesEveryPage)
{
    ThreePages r;
    TF_Preview form;
    ui::testing::DialogScript script;
    const QString pdf = path(u"impresso.pdf"_s);
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        f.B_Imprime->click();
        return ui::mrCancel;
    });
    script.next().ofKind(ui::DialogKind::Print).answerPrintToFile(pdf);
    form.Execute(r.report);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Fatal checks, since the loop below indexes three entries.
    ASSERT_EQ(pdfPages(pdf), 3);
    // Pages are separated by form feeds; text such as 1\f2\f3\f splits into four parts, and
    // SkipEmptyParts drops the empty last one.
    const QStringList paginas = pdfText(pdf).split(u'\f', Qt::SkipEmptyParts);
    ASSERT_EQ(paginas.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(paginas[i].trimmed(), QString::number(i + 1));
}

} // namespace
