#include "Fixtures.h"

#include "Text.h"
#include "platform/report/Generator.h"
#include "platform/report/ReportError.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace report;
using report::test::Listing;
using report::test::textsByPage;
using report::test::textsOf;

namespace {

// Rows that fit one page of the listing: the body between the page header,
// column header and footer, over the detail height.
int rowsPerPage(const Report& r) {
    const double body = r.page.sizeUnits().height() - r.page.topMargin - r.page.bottomMargin -
                        r.band(BandType::PageHeader)->height - r.band(BandType::ColumnHeader)->height -
                        r.band(BandType::PageFooter)->height;
    return int(body / r.band(BandType::Detail)->height);
}

} // namespace

TEST(Generator, ThreePagesNumberedInTheFooterWithHeadersOnEveryPage) {
    Listing probe(0);
    const int perPage = rowsPerPage(*probe.report);
    Listing listing(2 * perPage + 5);
    auto& count = listing.footer().add<SysData>(s("Total"), {400, 5, 80, 17});
    count.data = SysDataKind::PageNofM;
    count.text = s("Pág. ");

    const Document doc = generate(*listing.report);

    ASSERT_EQ(doc.pageCount(), 3);
    for (int page = 1; page <= 3; ++page) {
        const QStringList texts = textsOf(doc.pages[page - 1]);
        EXPECT_TRUE(texts.contains(QString::number(page))) << page;
        EXPECT_TRUE(texts.contains(QStringLiteral("Pág. %1 de 3").arg(page))) << page;
        EXPECT_EQ(texts.count(s("Código")), 1) << "column header on page " << page;
        EXPECT_EQ(texts.count(s("Título do Relatório")), 1);
    }
    // Rows flow over the pages in order, none lost or doubled.
    EXPECT_TRUE(textsOf(doc.pages[0]).contains(QStringLiteral("Item %1").arg(perPage)));
    EXPECT_TRUE(textsOf(doc.pages[1]).contains(QStringLiteral("Item %1").arg(perPage + 1)));
    EXPECT_TRUE(textsOf(doc.pages[2]).contains(QStringLiteral("Item %1").arg(2 * perPage + 5)));
    EXPECT_EQ(textsByPage(doc).filter(s("|Item ")).size(), 2 * perPage + 5);
    EXPECT_EQ(listing.detail().count(), 2 * perPage + 5);
}

TEST(Generator, FooterStaysAtTheBottomAndDetailNeverOverlapsIt) {
    Listing probe(0);
    Listing listing(rowsPerPage(*probe.report) + 1);
    const Document doc = generate(*listing.report);
    ASSERT_EQ(doc.pageCount(), 2);
    const double footerTop = doc.page.sizeUnits().height() - doc.page.bottomMargin - 30;
    for (const Page& page : doc.pages) {
        for (const PageItem& item : page.items) {
            const auto& text = std::get<TextItem>(item);
            if (text.text == u"Página:") {
                EXPECT_NEAR(text.rect.top(), footerTop + 5, 0.01);
            } else if (text.text.startsWith(u"Item ")) {
                EXPECT_LE(text.rect.bottom(), footerTop + 0.01);
            }
        }
    }
}

TEST(Generator, GroupFooterSumsAndCountsEachGroupAndSummaryTheWholeReport) {
    MemoryRowSource rows({{s("FORNECEDOR"), false}, {s("VALOR"), true}});
    rows.appendRow({s("A"), 1000.25});
    rows.appendRow({s("A"), 234.25});
    rows.appendRow({s("B"), 10});
    rows.appendRow({s("C"), rtl::Null});
    rows.appendRow({s("C"), 5});
    Report r;
    r.setSource(&rows);
    r.addBand(BandType::Detail, s("Detalhe"), 14).add<DataText>(s("V"), {0, 0, 80, 14}).field = s("VALOR");
    Group& g = r.addGroup(s("GrupoFornecedor"), s("FORNECEDOR"), 16, 16);
    g.header().add<DataText>(s("Forn"), {0, 0, 80, 14}).field = s("FORNECEDOR");
    auto& sum = g.footer().add<CalcText>(s("SomaGrupo"), {0, 0, 80, 14});
    sum.field = s("VALOR");
    sum.resetGroup = s("GrupoFornecedor");
    sum.mask = s("#,0.00");
    auto& count = g.footer().add<CalcText>(s("ContaGrupo"), {100, 0, 40, 14});
    count.function = CalcFunction::Count;
    count.field = s("VALOR");
    count.resetGroup = s("GrupoFornecedor");
    // The footer prints the group's own key although the source moved on.
    g.footer().add<DataText>(s("FornRodape"), {200, 0, 40, 14}).field = s("FORNECEDOR");
    Band& summary = r.addBand(BandType::Summary, s("Resumo"), 16);
    auto& total = summary.add<CalcText>(s("Total"), {0, 0, 80, 14});
    total.field = s("VALOR");
    total.mask = s("#,0.00");
    auto& records = summary.add<CalcText>(s("Registros"), {100, 0, 40, 14});
    records.function = CalcFunction::Count;

    const QStringList texts = textsOf(generate(r).pages.at(0));

    const QStringList expected{s("A"),    s("1000,25"), s("234,25"), s("1.234,50"), s("2"), s("A"), s("B"),
                               s("10"),   s("10,00"),   s("1"),      s("B"),        s("C"), s(""),  s("5"),
                               s("5,00"), s("1"),       s("C"),      s("1.249,50"), s("5")};
    EXPECT_EQ(texts, expected);
}

TEST(Generator, BeforePrintHidesABandOrChangesItsTexts) {
    Listing listing(6);
    int calls = 0;
    listing.detail().beforePrint = [&](BandEvent& e) {
        ++calls;
        e.print = e.value(s("CODIGO")).toInt() % 2 == 1; // odd codes only
    };
    Band& footer = listing.footer();
    footer.beforePrint = [](BandEvent& e) {
        e.report.find<Label>(s("QRLabel6"))->text = QStringLiteral("Folha %1:").arg(e.pageNumber);
    };
    const Document doc = generate(*listing.report);
    const QStringList texts = textsOf(doc.pages.at(0));
    EXPECT_EQ(calls, 6);
    EXPECT_TRUE(texts.contains(s("Item 1")));
    EXPECT_TRUE(texts.contains(s("Item 5")));
    EXPECT_FALSE(texts.contains(s("Item 2")));
    EXPECT_FALSE(texts.contains(s("Item 6")));
    EXPECT_TRUE(texts.contains(s("Folha 1:")));
    EXPECT_EQ(listing.detail().count(), 3) << "hidden printings do not count";
    // A hidden band takes no room: Item 3 sits right under Item 1.
    double y1 = 0, y3 = 0;
    for (const PageItem& item : doc.pages[0].items) {
        const auto& t = std::get<TextItem>(item);
        if (t.text == u"Item 1")
            y1 = t.rect.top();
        if (t.text == u"Item 3")
            y3 = t.rect.top();
    }
    EXPECT_DOUBLE_EQ(y3 - y1, 14);
}

TEST(Generator, CountOnPageLetsTheThirdBandOfAPageDropItsSeparator) {
    MemoryRowSource rows({{s("CHAVE"), true}});
    for (int i = 1; i <= 5; ++i)
        rows.appendRow({i});
    Report r;
    r.setSource(&rows);
    Band& detail = r.addBand(BandType::Detail, s("ppDetailBand1"), mmToUnits(94.742));
    detail.add<DataText>(s("Chave"), {0, 0, 50, 14}).field = s("CHAVE");
    auto& line = detail.add<ShapeControl>(s("ppLine1"), {0, mmToUnits(94), 500, 2});
    line.shape = ShapeKind::HorizontalLine;
    line.penStyle = Qt::DashLine;
    std::vector<int> lineShown;
    detail.beforePrint = [&](BandEvent& e) {
        line.visible = e.band.countOnPage() != 2;
        lineShown.push_back(line.visible);
    };
    r.page.topMargin = r.page.bottomMargin = mmToUnits(6.35);
    const Document doc = generate(r);
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(lineShown, (std::vector<int>{1, 1, 0, 1, 1}));
    EXPECT_EQ(doc.pages[0].items.size(), 3u + 2u);
}

TEST(Generator, GroupWithNewPageStartsEachGroupOnItsOwnPage) {
    MemoryRowSource rows({{s("ID_NOTA_FISCAL"), true}, {s("ITEM"), false}});
    for (int nota : {7, 7, 8, 9})
        rows.appendRow({nota, QStringLiteral("item de %1").arg(nota)});
    Report r;
    r.setSource(&rows);
    Group& g = r.addGroup(s("PorNota"), s("ID_NOTA_FISCAL"), 20);
    g.newPage = true;
    g.header().add<DataText>(s("Nota"), {0, 0, 80, 14}).field = s("ID_NOTA_FISCAL");
    r.addBand(BandType::Detail, s("D"), 14).add<DataText>(s("I"), {0, 0, 100, 14}).field = s("ITEM");
    const Document doc = generate(r);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(textsOf(doc.pages[0]), (QStringList{s("7"), s("item de 7"), s("item de 7")}));
    EXPECT_EQ(textsOf(doc.pages[2]), (QStringList{s("9"), s("item de 9")}));
}

TEST(Generator, SubReportPrintsTheDetailRowsOfEachMasterBelowItAndShiftsWhatFollows) {
    MemoryRowSource notas({{s("ID_NOTA"), true}});
    notas.appendRow({1});
    notas.appendRow({2});
    notas.appendRow({3});
    const std::vector<std::pair<int, double>> all{{1, 10.0}, {1, 20.5}, {2, 7.25}};
    MemoryRowSource itens({{s("NOTA"), true}, {s("VALOR"), true}});

    Report r;
    r.setSource(&notas);
    Band& detail = r.addBand(BandType::Detail, s("ppDetailBand2"), 60);
    detail.add<DataText>(s("Nota"), {0, 0, 50, 14}).field = s("ID_NOTA");
    auto& sub = detail.add<SubReport>(s("ppSubItens"), {40, 20, 300, 20});
    detail.add<Label>(s("Fim"), {0, 45, 50, 14}).text = s("fim");
    Report& child = sub.report();
    child.setSource(&itens);
    child.addBand(BandType::ColumnHeader, s("Cab"), 14).add<Label>(s("CabValor"), {0, 0, 60, 14}).text =
        s("Valor");
    child.addBand(BandType::Detail, s("ItemDet"), 14).add<DataText>(s("ItemValor"), {0, 0, 60, 14}).field =
        s("VALOR");
    auto& sum =
        child.addBand(BandType::Summary, s("ItemSum"), 14).add<CalcText>(s("ItemTotal"), {0, 0, 60, 14});
    sum.field = s("VALOR");
    sum.mask = s("0.00");
    // As the band handlers reopen the items query for the current note.
    detail.beforePrint = [&](BandEvent& e) {
        itens.clear();
        for (auto [nota, valor] : all) {
            if (nota == e.value(s("ID_NOTA")).toInt())
                itens.appendRow({nota, valor});
        }
    };

    const Document doc = generate(r);
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList expected{s("1"),   s("Valor"), s("10"),    s("20,5"), s("30,50"),
                               s("fim"), s("2"),     s("Valor"), s("7,25"), s("7,25"),
                               s("fim"), s("3"),     s("Valor"), s("0,00"), s("fim")};
    EXPECT_EQ(textsOf(doc.pages[0]), expected);
    // Sub-report at the control's left; the label below it follows its rows.
    const auto& items = doc.pages[0].items;
    const auto& header = std::get<TextItem>(items[1]);
    EXPECT_DOUBLE_EQ(header.rect.left(), r.page.leftMargin + 40);
    EXPECT_DOUBLE_EQ(header.rect.top(), r.page.topMargin + 20);
    const auto& fim = std::get<TextItem>(items[5]);
    EXPECT_DOUBLE_EQ(fim.rect.top(), r.page.topMargin + 20 + 4 * 14 + 45 - 40);
}

TEST(Generator, StretchingMemoGrowsTheBandAndPushesControlsBelowIt) {
    MemoryRowSource rows({{s("OBS"), false}});
    rows.appendRow(
        {s("uma observação bem longa que não cabe numa linha só e precisa quebrar em várias linhas")});
    rows.appendRow({s("curta")});
    Report r;
    r.setSource(&rows);
    Band& d = r.addBand(BandType::Detail, s("D"), 40);
    auto& memo = d.add<DataText>(s("Obs"), {0, 0, 120, 14});
    memo.field = s("OBS");
    memo.wordWrap = memo.stretch = true;
    d.add<Label>(s("Abaixo"), {0, 20, 60, 14}).text = s("abaixo");
    d.add<Label>(s("Ao lado"), {200, 0, 60, 14}).text = s("lado");
    const Document doc = generate(r);
    std::vector<double> below, side;
    for (const PageItem& item : doc.pages[0].items) {
        const auto& t = std::get<TextItem>(item);
        if (t.text == u"abaixo")
            below.push_back(t.rect.top());
        if (t.text == u"lado")
            side.push_back(t.rect.top());
    }
    ASSERT_EQ(below.size(), 2u);
    const double growth = std::get<TextItem>(doc.pages[0].items[0]).rect.height() - 14;
    EXPECT_GT(growth, 14);
    EXPECT_DOUBLE_EQ(below[0], r.page.topMargin + 20 + growth);
    EXPECT_DOUBLE_EQ(side[0], r.page.topMargin);
    EXPECT_DOUBLE_EQ(side[1], r.page.topMargin + 40 + growth) << "band grew by the memo's growth";
}

TEST(Generator, RunTimeListingPlacesColumnsAndTurnsLandscapeWhenWide) {
    Listing listing(1);
    Band& columns = *listing.report->band(BandType::ColumnHeader);
    EXPECT_DOUBLE_EQ(columns.controls()[1]->left, 130);
    EXPECT_DOUBLE_EQ(columns.controls()[2]->left, 260);
    auto wide = std::make_unique<Label>();
    wide->width = 500;
    Control& added = columns.appendControl(std::move(wide));
    EXPECT_DOUBLE_EQ(added.left, 390);
    const double portrait = columns.width();
    EXPECT_GT(added.right(), portrait);
    listing.report->page.orientation = Orientation::Landscape;
    EXPECT_NEAR(columns.width() - portrait, 328.8, 0.1);
    EXPECT_LT(added.right(), columns.width());
    EXPECT_TRUE(columns.removeControl(&added));
    EXPECT_FALSE(columns.removeControl(&added));
    EXPECT_DOUBLE_EQ(columns.rightmostEdge(), 380);
    const Document doc = generate(*listing.report);
    EXPECT_GT(doc.pageSizeUnits().width(), doc.pageSizeUnits().height());
}

TEST(Generator, WithoutSourceOnlyThePageFramePrints) {
    Listing listing(3);
    listing.report->setSource(nullptr);
    const Document doc = generate(*listing.report);
    ASSERT_EQ(doc.pageCount(), 1);
    EXPECT_EQ(textsOf(doc.pages[0]), (QStringList{s("Título do Relatório"), s("Código"), s("Nome"),
                                                  s("Valor"), s("Página:"), s("1")}));
}

TEST(Generator, PrintDateAndTimeComeFromTheOptions) {
    Report r;
    Band& title = r.addBand(BandType::Title, s("T"), 20);
    title.add<SysData>(s("Emissao"), {0, 0, 200, 14}).data = SysDataKind::DateTime;
    auto& date = title.add<SysData>(s("Data"), {0, 0, 200, 14});
    date.text = s("Emissão: ");
    auto& time = title.add<SysData>(s("Hora"), {0, 0, 200, 14});
    time.data = SysDataKind::Time;
    time.mask = s("hh:nn");
    const Document doc = generate(r, {QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7))});
    EXPECT_EQ(textsOf(doc.pages[0]),
              (QStringList{s("09/03/2024 14:05:07"), s("Emissão: 09/03/2024"), s("14:05")}));
}

TEST(Generator, UnknownFieldIsReportedByName) {
    Listing listing(1);
    static_cast<DataText&>(*listing.detail().controls()[1]).field = s("DESCRICAO");
    try {
        generate(*listing.report);
        FAIL() << "no error";
    } catch (const ReportError& e) {
        EXPECT_EQ(e.message(),
                  s("O campo \"DESCRICAO\" do controle QRDBText2 não existe nos dados do relatório."));
    }
}

TEST(Generator, ReportEventsRunOncePerGenerationAndCountsRestart) {
    Listing listing(4);
    int before = 0, after = 0;
    listing.report->beforePrint = [&](Report&) { ++before; };
    listing.report->afterPrint = [&](Report&) { ++after; };
    generate(*listing.report);
    generate(*listing.report);
    EXPECT_EQ(before, 2);
    EXPECT_EQ(after, 2);
    EXPECT_EQ(listing.detail().count(), 4);
}

TEST(Generator, SubReportFlowsOverPagesWithItsColumnHeaderOnEachPage) {
    MemoryRowSource master({{s("ID"), true}});
    master.appendRow({1});
    MemoryRowSource items({{s("N"), true}});
    for (int i = 1; i <= 100; ++i)
        items.appendRow({i});
    Report r;
    r.setSource(&master);
    r.addBand(BandType::PageFooter, s("Rodape"), 20).add<SysData>(s("Pg"), {0, 0, 40, 14}).data =
        SysDataKind::PageNumber;
    Band& detail = r.addBand(BandType::Detail, s("D"), 14);
    auto& sub = detail.add<SubReport>(s("Sub"), {20, 0, 200, 14});
    sub.report().setSource(&items);
    sub.report().addBand(BandType::ColumnHeader, s("Cab"), 14).add<Label>(s("CabN"), {0, 0, 60, 14}).text =
        s("N");
    sub.report().addBand(BandType::Detail, s("Det"), 14).add<DataText>(s("ValorN"), {0, 0, 60, 14}).field =
        s("N");
    const Document doc = generate(r);
    ASSERT_EQ(doc.pageCount(), 2);
    const QStringList page2 = textsOf(doc.pages[1]);
    ASSERT_FALSE(page2.isEmpty());
    EXPECT_EQ(page2.first(), s("N")) << "column header repeated at the top";
    EXPECT_EQ(page2.last(), s("2")) << "page footer";
    EXPECT_EQ(textsByPage(doc).filter(QRegularExpression(s("^\\d\\|\\d+$"))).size(), 100 + 2);
}

TEST(Generator, BarcodeOfEachRowFillsItsBox) {
    Report r;
    MemoryRowSource rows({{s("CODIGO")}});
    rows.appendRow({s("12")});
    rows.appendRow({s("1234")});
    rows.appendRow({rtl::Variant()});
    r.setSource(&rows);
    Band& detail = r.addBand(BandType::Detail, s("Detalhe"), 30);
    detail.add<BarcodeControl>(s("Codigo"), {10, 5, 200, 20}).field = s("CODIGO");
    const Document doc = generate(r);
    std::vector<const BarcodeItem*> codes;
    for (const PageItem& item : doc.pages.front().items)
        if (const auto* b = std::get_if<BarcodeItem>(&item))
            codes.push_back(b);
    ASSERT_EQ(codes.size(), 3u);
    // Two start bars, five bars per pair of digits, two stop bars.
    EXPECT_EQ(codes[0]->bars.size(), 9u);
    EXPECT_EQ(codes[1]->bars.size(), 14u);
    EXPECT_TRUE(codes[2]->bars.empty()) << "a null value draws no bars";
    EXPECT_NEAR(codes[1]->bars.back().right(), 200, 1e-3);
    EXPECT_NEAR(codes[1]->bars.front().height(), 20, 1e-3);
    EXPECT_DOUBLE_EQ(codes[1]->rect.top() - codes[0]->rect.top(), 30);
}
