// A 50-page run-time listing written to PDF (target: under 2 seconds), beside
// the same texts drawn straight onto a QPdfWriter, the floor any layer on
// top of Qt's PDF engine pays.
#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace report;

namespace {

constexpr int kPages = 50;
constexpr int kColumns = 8;
constexpr double kColumnWidth = 80;
constexpr double kRow = 14;

double g_oursMs = 0, g_rawMs = 0;
int g_pages = 0;

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

struct Listing {
    MemoryRowSource rows;
    Report report;
    int rowsPerPage = 0;

    Listing()
    {
        report.title = s("Listagem");
        Band& header = report.addBand(BandType::PageHeader, s("QRBand2"), 40);
        header.add<Label>(s("QRLabel1"), {300, 5, 300, 24}).text = s("Listagem de Títulos a Pagar");
        Band& columns = report.addBand(BandType::ColumnHeader, s("ColumnHeaderBand1"), 18);
        Band& detail = report.addBand(BandType::Detail, s("DetailBand1"), kRow);
        Band& footer = report.addBand(BandType::PageFooter, s("QRBand4"), 30);
        footer.add<Label>(s("QRLabel6"), {624, 5, 50, 17}).text = s("Página:");
        footer.add<SysData>(s("QRSysData2"), {676, 5, 40, 17}).data = SysDataKind::PageNumber;
        for (int c = 0; c < kColumns; ++c) {
            const bool numeric = c % 2 == 1;
            rows.addColumn(QStringLiteral("CAMPO%1").arg(c), numeric);
            auto label = std::make_unique<Label>();
            label->text = QStringLiteral("Coluna %1").arg(c);
            label->width = kColumnWidth;
            label->font = QFont(s("Arial"), 10, QFont::Bold);
            Control& placed = columns.appendControl(std::move(label));
            auto& text =
                detail.add<DataText>(QStringLiteral("T%1").arg(c), {placed.left, 0, kColumnWidth, kRow});
            text.field = rows.fieldName(c);
            text.font = QFont(s("Arial"), 9);
            if (numeric) {
                text.alignment = Alignment::Right;
                text.mask = s("#,0.00");
            }
        }
        const double body = report.page.sizeUnits().height() - report.page.topMargin -
                            report.page.bottomMargin - 40 - 18 - 30;
        rowsPerPage = int(body / kRow);
        for (int r = 0; r < rowsPerPage * kPages; ++r) {
            std::vector<rtl::Variant> values;
            for (int c = 0; c < kColumns; ++c)
                values.push_back(c % 2 ? rtl::Variant(r * 10.25 + c)
                                       : rtl::Variant(QStringLiteral("Texto %1/%2").arg(r).arg(c)));
            rows.appendRow(std::move(values));
        }
        report.setSource(&rows);
    }
};

void BM_ReportListingToPdf(benchmark::State& state)
{
    Listing listing;
    QTemporaryDir dir;
    QElapsedTimer timer;
    double total = 0;
    for (auto _ : state) {
        timer.start();
        const Document doc = generate(listing.report);
        writePdf(doc, dir.filePath(s("listagem.pdf")));
        total += timer.nsecsElapsed() / 1e6;
        g_pages = doc.pageCount();
    }
    g_oursMs = total / double(state.iterations());
    state.counters["pages"] = g_pages;
}

// The same texts at the same places, drawn directly.
void BM_RawQPdfWriter(benchmark::State& state)
{
    Listing listing;
    QTemporaryDir dir;
    QElapsedTimer timer;
    double total = 0;
    const PageSetup page = listing.report.page;
    const QFont bold(s("Arial"), 10, QFont::Bold), body(s("Arial"), 9), title(s("Arial"), 10);
    for (auto _ : state) {
        timer.start();
        QPdfWriter writer(dir.filePath(s("raw.pdf")));
        writer.setResolution(600);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
        QPainter p(&writer);
        const double k = 600.0 / 96.0;
        auto text = [&](double x, double y, double w, const QFont& f, const QString& t, int align) {
            p.setFont(f);
            p.drawText(QRectF(x * k, y * k, w * k, kRow * k), align | Qt::AlignTop, t);
        };
        listing.rows.first();
        for (int pg = 0; pg < kPages; ++pg) {
            if (pg)
                writer.newPage();
            double y = page.topMargin;
            text(page.leftMargin + 300, y + 5, 300, title, s("Listagem de Títulos a Pagar"), Qt::AlignLeft);
            y += 40;
            for (int c = 0; c < kColumns; ++c)
                text(page.leftMargin + c * (kColumnWidth + 10), y, kColumnWidth, bold,
                     QStringLiteral("Coluna %1").arg(c), Qt::AlignLeft);
            y += 18;
            for (int r = 0; r < listing.rowsPerPage; ++r, listing.rows.next(), y += kRow) {
                for (int c = 0; c < kColumns; ++c) {
                    const rtl::Variant v = listing.rows.value(c);
                    text(page.leftMargin + c * (kColumnWidth + 10), y, kColumnWidth, body,
                         c % 2 ? QString::number(v.toFloat(), 'f', 2) : v.toString(),
                         c % 2 ? Qt::AlignRight : Qt::AlignLeft);
                }
            }
            text(page.leftMargin + 676, page.sizeUnits().height() - page.bottomMargin - 25, 40, title,
                 QString::number(pg + 1), Qt::AlignLeft);
        }
        p.end();
        total += timer.nsecsElapsed() / 1e6;
    }
    g_rawMs = total / double(state.iterations());
}

BENCHMARK(BM_RawQPdfWriter)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ReportListingToPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_oursMs > 0 && g_rawMs > 0) {
        std::printf(
            "%d-page listing to PDF: %.0f ms (target under 2000 ms); raw QPdfWriter %.0f ms; ratio %.2f\n",
            g_pages, g_oursMs, g_rawMs, g_oursMs / g_rawMs);
    }
    return 0;
}
