#include "Fixtures.h"

#include "Text.h"
#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/report/ReportError.h"

#include <QDir>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace report;
using report::test::Listing;

namespace {

QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>").arg(program, QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pdfPages(const QString& file) {
    const auto m = QRegularExpression(s("Pages:\\s+(\\d+)")).match(run(s("pdfinfo"), {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// A three-page listing whose title, values and page numbers the PDF tests read back.
Document threePages(Listing& listing) {
    listing.report->find<Label>(s("QRLabel1"))->text = s("Relação de Fornecedores");
    return generate(*listing.report);
}

} // namespace

TEST(Output, PdfHasEveryPageWithTitleValuesAndPageNumbers) {
    Listing listing(150);
    const Document doc = threePages(listing);
    ASSERT_EQ(doc.pageCount(), 3);
    QTemporaryDir dir;
    const QString file = dir.filePath(s("listagem.pdf"));
    writePdf(doc, file);

    EXPECT_EQ(pdfPages(file), 3);
    const QString info = run(s("pdfinfo"), {file});
    EXPECT_TRUE(QRegularExpression(s("Title:\\s+Listagem de Teste\n")).match(info).hasMatch())
        << info.toStdString();
    EXPECT_TRUE(info.contains(s("595 x 842 pts"))) << "A4 portrait: " << info.toStdString();
    const QString page3 = run(s("pdftotext"), {s("-layout"), s("-f"), s("3"), s("-l"), s("3"), file, s("-")});
    EXPECT_TRUE(page3.contains(s("Relação de Fornecedores"))) << page3.toStdString();
    EXPECT_TRUE(page3.contains(s("Item 150"))) << page3.toStdString();
    EXPECT_TRUE(page3.contains(s("225,00"))) << "value under its mask";
    EXPECT_TRUE(QRegularExpression(s("Página:\\s+3")).match(page3).hasMatch()) << page3.toStdString();
    const QString page1 = run(s("pdftotext"), {s("-layout"), s("-f"), s("1"), s("-l"), s("1"), file, s("-")});
    EXPECT_TRUE(QRegularExpression(s("Código\\s+Nome\\s+Valor")).match(page1).hasMatch())
        << page1.toStdString();
    EXPECT_TRUE(QRegularExpression(s("Página:\\s+1")).match(page1).hasMatch());
}

TEST(Output, LandscapePdfIsTurned) {
    Listing listing(3);
    listing.report->page.orientation = Orientation::Landscape;
    QTemporaryDir dir;
    const QString file = dir.filePath(s("paisagem.pdf"));
    writePdf(generate(*listing.report), file);
    EXPECT_TRUE(run(s("pdfinfo"), {file}).contains(s("842 x 595 pts")));
}

TEST(Output, UnwritablePdfPathIsReportedAndLeavesNoFile) {
    Listing listing(3);
    const Document doc = generate(*listing.report);
    QTemporaryDir dir;
    const QString file = dir.filePath(s("sem/pasta/relatorio.pdf"));
    try {
        writePdf(doc, file);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_TRUE(
            e.message().startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\"").arg(file)))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(file));
}

TEST(Output, PrinterGetsTheChosenPageRange) {
    Listing listing(150);
    const Document doc = threePages(listing);
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(s("todas.pdf")));
    print(doc, printer);
    EXPECT_EQ(pdfPages(dir.filePath(s("todas.pdf"))), 3);

    QPrinter range(QPrinter::HighResolution);
    range.setOutputFormat(QPrinter::PdfFormat);
    range.setOutputFileName(dir.filePath(s("faixa.pdf")));
    range.setPrintRange(QPrinter::PageRange);
    range.setFromTo(2, 3);
    print(doc, range);
    const QString file = dir.filePath(s("faixa.pdf"));
    EXPECT_EQ(pdfPages(file), 2);
    const QString first = run(s("pdftotext"), {s("-layout"), s("-f"), s("1"), s("-l"), s("1"), file, s("-")});
    EXPECT_TRUE(QRegularExpression(s("Página:\\s+2")).match(first).hasMatch()) << first.toStdString();
}

TEST(Output, RenderedPageShowsTextLinesAndImages) {
    Report r;
    Band& title = r.addBand(BandType::Title, s("T"), 100);
    auto& box = title.add<ShapeControl>(s("Caixa"), {0, 0, 96, 96});
    box.brush = QColor(Qt::blue);
    box.penColor = Qt::blue;
    auto& logo = title.add<ImageControl>(s("Logo"), {200, 0, 96, 48});
    QImage red(2, 1, QImage::Format_RGB32);
    red.fill(Qt::red);
    logo.picture = red;
    logo.mode = ImageMode::Proportional;
    title.add<Label>(s("Texto"), {400, 0, 200, 30}).text = s("XXXXXXXX");
    const Document doc = generate(r);
    const QImage image = renderPage(doc, 0, 48); // half size
    EXPECT_EQ(image.size(), QSize(397, 562));
    const int m = int(r.page.leftMargin / 2);
    EXPECT_EQ(image.pixelColor(m + 24, m + 24), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(m + 124, m + 12), QColor(Qt::red))
        << "proportional: 96 x 48 box filled by a 2:1 image";
    int dark = 0;
    for (int x = m + 200; x < m + 300; ++x) {
        for (int y = m; y < m + 15; ++y)
            dark += image.pixelColor(x, y).lightness() < 128;
    }
    EXPECT_GT(dark, 20) << "the label's text is painted";
}
