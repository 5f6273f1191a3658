#include "Fixtures.h"

#include "Text.h"
#include "platform/report/Generator.h"
#include "platform/report/ReportError.h"
#include "platform/report/Template.h"

#include <gtest/gtest.h>

using namespace report;
using report::test::Listing;
using report::test::textsByPage;

namespace {

// A report with one control of every kind and every option set away from its default.
std::unique_ptr<Report> everything() {
    auto r = std::make_unique<Report>();
    r->name = s("ppRelatorio");
    r->title = s("Conferência");
    r->sourceName = s("Q_Relatorio");
    r->page.paper = QPageSize::Letter;
    r->page.orientation = Orientation::Landscape;
    r->page.leftMargin = mmToUnits(6.35);
    r->page.printer = s("Epson LX-300");
    r->font = QFont(s("Tahoma"), 9);
    Band& header = r->addBand(BandType::PageHeader, s("Cabecalho"), 80);
    auto& logo = header.add<ImageControl>(s("ppImage1"), {0, 0, 102, 94});
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::red);
    logo.picture = picture;
    logo.mode = ImageMode::Proportional;
    logo.tag = 1;
    auto& title = header.add<Label>(s("QRLabel1"), {300, 5, 300, 24});
    title.text = s("Título do Relatório");
    title.font = QFont(s("Tahoma"), 14, QFont::Bold);
    title.alignment = Alignment::Right;
    title.autoSize = true;
    title.color = QColor(0x11, 0x22, 0x33);
    title.background = QColor(0xee, 0xee, 0xee);
    header.add<Label>(s("Nome"), {0, 30, 100, 14}).shrinkToFit = true;
    auto& box = header.add<ShapeControl>(s("QRShape1"), {0, 70, 700, 3});
    box.shape = ShapeKind::TopAndBottom;
    box.penStyle = Qt::DashLine;
    box.penWidth = 2;
    box.brush = QColor(Qt::yellow);
    header.add<BarcodeControl>(s("CodigoFixo"), {0, 50, 300, 18}).data = s("0123456789");
    Band& detail = r->addBand(BandType::Detail, s("Detalhe"), 20);
    detail.add<BarcodeControl>(s("CodigoLinha"), {260, 0, 200, 20}).field = s("CODIGO_BARRA");
    auto& obs = detail.add<DataText>(s("Obs"), {0, 0, 200, 14});
    obs.field = s("OBS");
    obs.wordWrap = obs.stretch = true;
    obs.visible = false;
    obs.frame = Frame{true, false, true, true, 0.5, QColor(Qt::blue)};
    detail.add<ImageControl>(s("Foto"), {210, 0, 40, 40}).field = s("FOTO");
    auto& sub = detail.add<SubReport>(s("ppSubItens"), {10, 20, 400, 10});
    sub.report().sourceName = s("Q_Itens");
    sub.report()
        .addBand(BandType::Detail, s("ItemDet"), 12)
        .add<DataText>(s("ItemValor"), {0, 0, 60, 12})
        .mask = s("#,0.00");
    static_cast<DataText*>(sub.report().findControl(s("ItemValor")))->field = s("VALOR");
    Group& g = r->addGroup(s("PorNota"), s("ID_NOTA"), 16, 18);
    g.newPage = g.reprintHeader = true;
    auto& sum = g.footer().add<CalcText>(s("Soma"), {0, 0, 80, 14});
    sum.field = s("VALOR");
    sum.function = CalcFunction::Average;
    sum.resetGroup = s("PorNota");
    sum.mask = s("0.00");
    Band& footer = r->addBand(BandType::PageFooter, s("Rodape"), 30);
    footer.visible = false;
    auto& page = footer.add<SysData>(s("QRSysData2"), {600, 5, 60, 17});
    page.data = SysDataKind::PageNofM;
    page.text = s("Página ");
    page.mask = s("dd/mm");
    return r;
}

} // namespace

TEST(Template, EveryOptionRoundTripsIntoTheSameModel) {
    const auto original = everything();
    const QByteArray text = saveTemplate(*original);
    const auto loaded = loadTemplate(text);
    EXPECT_EQ(saveTemplate(*loaded), text);

    EXPECT_EQ(loaded->page, original->page);
    EXPECT_EQ(loaded->sourceName, s("Q_Relatorio"));
    auto* title = loaded->find<Label>(s("QRLabel1"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, s("Título do Relatório"));
    EXPECT_TRUE(title->font->bold());
    EXPECT_EQ(title->font->pointSizeF(), 14);
    EXPECT_EQ(title->alignment, Alignment::Right);
    auto* logo = loaded->find<ImageControl>(s("ppImage1"));
    ASSERT_TRUE(logo);
    EXPECT_EQ(logo->picture.size(), QSize(4, 3));
    EXPECT_EQ(logo->picture.pixelColor(1, 1), QColor(Qt::red));
    auto* fixo = loaded->find<BarcodeControl>(s("CodigoFixo"));
    ASSERT_TRUE(fixo);
    EXPECT_EQ(fixo->data, s("0123456789"));
    EXPECT_EQ(fixo->symbology, BarcodeSymbology::Interleaved2of5);
    auto* linha = loaded->find<BarcodeControl>(s("CodigoLinha"));
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->field, s("CODIGO_BARRA"));
    EXPECT_TRUE(linha->data.isEmpty());
    EXPECT_TRUE(loaded->find<Label>(s("Nome"))->shrinkToFit);
    auto* obs = loaded->find<DataText>(s("Obs"));
    ASSERT_TRUE(obs);
    EXPECT_EQ(obs->frame, original->find<DataText>(s("Obs"))->frame);
    auto* item = loaded->find<DataText>(s("ItemValor"));
    ASSERT_TRUE(item) << "controls inside sub-reports are found";
    EXPECT_EQ(item->band()->report().sourceName, s("Q_Itens"));
    EXPECT_DOUBLE_EQ(item->band()->width(), 400);
    ASSERT_EQ(loaded->groups().size(), 1u);
    EXPECT_TRUE(loaded->groups()[0]->reprintHeader);
    EXPECT_EQ(loaded->groups()[0]->footer().height, 18);
}

TEST(Template, LoadedListingPrintsLikeTheOneBuiltInCode) {
    Listing listing(90);
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    const auto loaded = loadTemplate(saveTemplate(*listing.report));
    loaded->setSource(&listing.rows);
    const QStringList fromTemplate = textsByPage(generate(*loaded, {when}));
    EXPECT_EQ(fromTemplate, textsByPage(generate(*listing.report, {when})));
    EXPECT_TRUE(fromTemplate.contains(s("2|2")));
}

TEST(Template, MillimetreTemplatesConvertToUnits) {
    const QByteArray text = R"({"format": "korda-report", "version": 1, "units": "mm",
        "page": {"paper": "A4", "orientation": "portrait", "margins": [6.35, 6.35, 6.35, 6.35]},
        "bands": [{"type": "detail", "name": "ppDetailBand1", "height": 94.742,
                   "controls": [{"type": "label", "name": "L", "left": 25.4, "top": 0, "width": 50.8, "height": 5,
                                 "text": "Protocolo de Pagamento"}]}]})";
    const auto r = loadTemplate(text);
    EXPECT_NEAR(r->page.leftMargin, 24, 1e-9);
    EXPECT_NEAR(r->band(BandType::Detail)->height, mmToUnits(94.742), 1e-9);
    EXPECT_NEAR(r->findControl(s("L"))->left, 96, 1e-9);
    EXPECT_NEAR(r->findControl(s("L"))->width, 192, 1e-9);
}

TEST(Template, InvalidTextsAreRefusedWithTheReason) {
    const std::pair<const char*, const char*> cases[] = {
        {"{", "Modelo de relatório inválido: unterminated object (posição 1)."},
        {R"({"format": "outro", "version": 1})",
         "Modelo de relatório inválido: o texto não é um modelo \"korda-report\"."},
        {R"({"format": "korda-report", "version": 2})",
         "Modelo de relatório inválido: versão 2 não suportada."},
        {R"({"format": "korda-report", "version": 1, "units": "in"})",
         "Modelo de relatório inválido: unidade \"in\" desconhecida (px ou mm)."},
        {R"({"format": "korda-report", "version": 1, "bands": [{"type": "rodape", "name": "X"}]})",
         "Modelo de relatório inválido: tipo de banda \"rodape\" desconhecido."},
        {R"({"format": "korda-report", "version": 1, "bands": [{"type": "detail", "name": "D",
            "controls": [{"type": "data", "name": "T"}]}]})",
         "Modelo de relatório inválido: texto de dados sem \"field\"."},
        {R"({"format": "korda-report", "version": 1, "bands": [{"type": "detail", "name": "D",
            "controls": [{"type": "label", "name": "T", "left": "10"}]}]})",
         "Modelo de relatório inválido: \"left\" deve ser um número."},
        {R"({"format": "korda-report", "version": 1, "bands": [{"type": "detail", "name": "D"},
            {"type": "detail", "name": "E"}]})",
         "Modelo de relatório inválido: banda \"E\" repete o tipo detail."},
        {R"({"format": "korda-report", "version": 1, "bands": [{"type": "groupHeader", "name": "G"}]})",
         "Modelo de relatório inválido: bandas de grupo ficam em \"groups\" (G)."},
        {R"({"format": "korda-report", "version": 1, "groups": [{"name": "G"}]})",
         "Modelo de relatório inválido: grupo sem \"field\"."},
        {R"({"format": "korda-report", "version": 1, "page": {"paper": "A0"}})",
         "Modelo de relatório inválido: papel \"A0\" desconhecido."},
        {R"({"format": "korda-report", "version": 1, "bands": [{"type": "detail", "name": "D",
            "controls": [{"type": "image", "name": "Logo", "picture": "bm90IGFuIGltYWdl"}]}]})",
         "Modelo de relatório inválido: a imagem de Logo não pôde ser lida."},
    };
    for (auto [text, message] : cases) {
        try {
            loadTemplate(QByteArray(text));
            ADD_FAILURE() << "accepted: " << text;
        } catch (const ReportError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(message)) << text;
        }
    }
}
