/*
 * Builds the fixed frame of a printed report, a header band with picture and title and a footer
 * band with caption, date and page number, and loads the logo from a replaceable source. The
 * constructors create the bands and controls once and hang CarregaLogotipo on the report's
 * beforePrint callback. The logo source is one function shared by the whole program, swapped
 * through DefineLogotipo, while the tag that records a load belongs to each report object.
 */
#include "module/framework/C_Relatorio_Default.h"

#include "module/framework/U_Preview.h"
#include "platform/report/Controls.h"
#include "platform/report/Generator.h"
#include "platform/report/Render.h"

using namespace Qt::StringLiterals;

namespace {

TF_Relatorio_Default::TLogotipo& fonteLogotipo()
{
    // Built on first use, so it is ready even if DefineLogotipo is called during static
    // initialisation. It starts empty, which CarregaLogotipo tests before calling it.
    static TF_Relatorio_Default::TLogotipo fonte;
    return fonte;
}

report::Label& label(report::Band& band, const QString& name, const QString& text, const QRectF& box)
{
    auto& l = band.add<report::Label>(name, box);
    l.text = text;
    return l;
}

report::ShapeControl& line(report::Band& band, const QString& name, double top)
{
    auto& shape = band.add<report::ShapeControl>(name, {0, top, band.width(), 4});
    shape.shape = report::ShapeKind::HorizontalLine;
    return shape;
}

} // namespace

TF_Relatorio_Default::TF_Relatorio_Default()
    : TF_Relatorio_Default(false)
{
}

TF_Relatorio_Default::TF_Relatorio_Default(bool Linha5)
{
    QuickRep.name = u"QuickRep"_s;
    QuickRep.page.paper = QPageSize::A4;
    QuickRep.page.orientation = report::Orientation::Portrait;
    QuickRep.font = QFont(u"Arial"_s, 10);

    QRBand2 = &QuickRep.addBand(report::BandType::PageHeader, u"QRBand2"_s, 60);
    const double width = QRBand2->width();
    QRImage1 = &QRBand2->add<report::ImageControl>(u"QRImage1"_s, {0, 2, 150, 50});
    QRImage1->mode = report::ImageMode::Proportional;
    // Placed from the right edge: on a band 700 wide the box runs from 300 to 700.
    QRLabel1 = &label(*QRBand2, u"QRLabel1"_s, u"Título do Relatório"_s, {width - 400, 18, 400, 24});
    QRLabel1->font = QFont(u"Tahoma"_s, 14);
    QRLabel1->alignment = report::Alignment::Right;
    QRShape1 = &line(*QRBand2, u"QRShape1"_s, 54);

    QRBand4 = &QuickRep.addBand(report::BandType::PageFooter, u"QRBand4"_s, 24);
    QRShape2 = &line(*QRBand4, u"QRShape2"_s, 0);
    QRLabel4 = &label(*QRBand4, u"QRLabel4"_s,
                      Linha5 ? u" KORDA - Sistemas Corporativos"_s : u"KORDA - Sistemas Corporativos"_s,
                      {0, 6, 220, 17});
    // The boxes from here on must not overlap: 455 + 58 ends at 513, before 516; 516 + 120 ends at
    // 636, before 640; 640 + 50 ends at 690, where the page number starts.
    QRLabel5 = &label(*QRBand4, u"QRLabel5"_s, u"Emissão:"_s, {455, 6, 58, 17});
    QRSysData1 = &QRBand4->add<report::SysData>(u"QRSysData1"_s, {516, 6, 120, 17});
    QRSysData1->data = report::SysDataKind::DateTime;
    QRLabel6 = &label(*QRBand4, u"QRLabel6"_s, u"Página:"_s, {640, 6, 50, 17});
    QRSysData2 = &QRBand4->add<report::SysData>(u"QRSysData2"_s, {690, 6, 28, 17});
    QRSysData2->data = report::SysDataKind::PageNumber;

    // The lambda keeps a bare this, which stays valid because the class cannot be copied and
    // QuickRep is its own member.
    QuickRep.beforePrint = [this](report::Report&) { CarregaLogotipo(); };
}

TF_Relatorio_Default::~TF_Relatorio_Default() = default;

void TF_Relatorio_Default::CarregaLogotipo()
{
    // A hidden picture returns before the tag is set, so a later call can still load the logo once
    // it is visible.
    if (!QRImage1->visible || QRImage1->tag != 0)
        return;
    // Set before the source runs, so an empty source, a null image or an exception also uses up
    // the one attempt.
    QRImage1->tag = 1;
    try {
        if (const auto& fonte = fonteLogotipo()) {
            if (std::unique_ptr<QImage> logo = fonte(); logo && !logo->isNull())
                QRImage1->picture = *logo;
        }
    } catch (...) {
        // The design-time picture stays.
    }
}

void TF_Relatorio_Default::Preview(QWidget* Parent)
{
    TF_Preview preview(Parent);
    F_Preview = &preview;
    preview.Execute(QuickRep);
    F_Preview = nullptr;
}

void TF_Relatorio_Default::ExportaPDF(const QString& Arquivo)
{
    report::writePdf(report::generate(QuickRep), Arquivo);
}

TF_Relatorio_Default::TLogotipo TF_Relatorio_Default::DefineLogotipo(TLogotipo Fonte)
{
    // The old source is moved out before the new one is stored, so the caller can put it back
    // later. Reports whose tag is already 1 keep their picture.
    TLogotipo previous = std::move(fonteLogotipo());
    fonteLogotipo() = std::move(Fonte);
    return previous;
}

TF_Relatorio_Default5::TF_Relatorio_Default5()
    : TF_Relatorio_Default(true)
{
    // Top 20 plus height 4 ends exactly at the footer band's height of 24.
    ShapeRodape = &line(*QRBand4, u"ShapeRodape"_s, 20);
    QRBand2->beforePrint = [this](report::BandEvent&) { CarregaLogotipo(); };
}
