#include "platform/report/DesignView.h"

#include "platform/report/Band.h"
#include "platform/report/Controls.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"

#include <algorithm>

namespace report {

namespace {

constexpr double kCaptionHeight = 16;
constexpr double kSubCaptionHeight = 10;
const QColor kCaptionBrush{0xe8, 0xe8, 0xe8};
const QColor kOutline{0xb0, 0xb0, 0xb0};

QString sysDataText(SysDataKind kind)
{
    switch (kind) {
    case SysDataKind::Date:
        return QStringLiteral("[Data]");
    case SysDataKind::Time:
        return QStringLiteral("[Hora]");
    case SysDataKind::DateTime:
        return QStringLiteral("[Data e hora]");
    case SysDataKind::PageNumber:
        return QStringLiteral("[Página]");
    case SysDataKind::PageCount:
        return QStringLiteral("[Páginas]");
    case SysDataKind::PageNofM:
        return QStringLiteral("[Página N de M]");
    case SysDataKind::DetailNumber:
        return QStringLiteral("[Registro]");
    }
    return {};
}

QString calcText(CalcFunction function)
{
    switch (function) {
    case CalcFunction::Sum:
        return QStringLiteral("Soma");
    case CalcFunction::Count:
        return QStringLiteral("Contagem");
    case CalcFunction::Average:
        return QStringLiteral("Média");
    case CalcFunction::Minimum:
        return QStringLiteral("Mínimo");
    case CalcFunction::Maximum:
        return QStringLiteral("Máximo");
    }
    return {};
}

ShapeItem outline(const QRectF& rect, const QColor& color, Qt::PenStyle style, double width = 1)
{
    ShapeItem s;
    s.rect = rect;
    s.penColor = color;
    s.penStyle = style;
    s.penWidth = width;
    return s;
}

class Drawer {
public:
    Drawer(DesignView& view, const Band* selectedBand, const Control* selectedControl)
        : m_view(view)
        , m_selectedBand(selectedBand)
        , m_selectedControl(selectedControl)
    {
    }

    Page& page() { return m_view.document.pages.front(); }

    // A band's caption strip and area from the top y; returns the y below it.
    double band(const Band& b, double x, double width, double y, const QFont& font)
    {
        TextItem caption;
        caption.rect = {x, y, width, kCaptionHeight};
        caption.text = QStringLiteral(" ") + bandCaption(b.type()) + QStringLiteral(": ") + b.name;
        caption.font = QFont(QStringLiteral("Arial"), 7);
        caption.color = QColor(0x40, 0x40, 0x40);
        caption.background = kCaptionBrush;
        caption.clip = true;
        page().items.emplace_back(caption);
        const QRectF area{x, y + kCaptionHeight, width, b.height};
        page().items.emplace_back(outline(area, kOutline, Qt::DotLine));
        m_view.bands.emplace_back(area, &b);
        controls(b, area.topLeft(), font);
        if (&b == m_selectedBand)
            mark(area.united(caption.rect));
        return area.bottom();
    }

private:
    void controls(const Band& b, const QPointF& origin, const QFont& font)
    {
        for (const auto& c : b.controls())
            control(*c, origin, c->font.value_or(font));
    }

    void control(const Control& c, const QPointF& origin, const QFont& font)
    {
        const QRectF rect = c.geometry().translated(origin);
        switch (c.kind()) {
        case ControlKind::Shape: {
            const auto& s = static_cast<const ShapeControl&>(c);
            ShapeItem item;
            item.rect = rect;
            item.shape = s.shape;
            item.penWidth = s.penWidth;
            item.penStyle = s.penStyle;
            item.penColor = s.penColor;
            item.brush = s.brush;
            page().items.emplace_back(item);
            break;
        }
        case ControlKind::SubReport: {
            // Its name in a small strip at the top of its box, its bands below.
            TextItem text;
            text.rect = {rect.left(), rect.top(), rect.width(), kSubCaptionHeight};
            text.text = designText(c);
            text.font = QFont(QStringLiteral("Arial"), 6);
            text.color = QColor(0x40, 0x40, 0x40);
            text.clip = true;
            page().items.emplace_back(text);
            page().items.emplace_back(outline(rect, kOutline, Qt::DashLine));
            break;
        }
        default: {
            TextItem text;
            text.rect = rect;
            text.text = designText(c);
            text.font = font;
            text.color = c.kind() == ControlKind::Label ? c.color : QColor(0x00, 0x33, 0x99);
            text.alignment = c.alignment;
            text.wordWrap = c.wordWrap;
            text.clip = true;
            text.background = c.background;
            text.frame = c.frame;
            page().items.emplace_back(text);
            // An unframed box still shows where it is.
            if (!c.frame.any())
                page().items.emplace_back(outline(rect, kOutline, Qt::DotLine));
            break;
        }
        }
        m_view.controls.emplace_back(rect, &c);
        if (c.kind() == ControlKind::SubReport) {
            // Its bands one under the other inside its box, under its name.
            const Report& inner = static_cast<const SubReport&>(c).report();
            double y = rect.top() + kSubCaptionHeight;
            for (const Band* b : inner.bands()) {
                controls(*b, {rect.left(), y}, inner.font);
                y += b->height;
            }
        }
        if (&c == m_selectedControl)
            mark(rect);
    }

    void mark(const QRectF& rect) { m_marks.push_back(rect.adjusted(-2, -2, 2, 2)); }

public:
    // The marks go last, over everything they surround.
    void finish()
    {
        for (const QRectF& r : m_marks)
            page().items.emplace_back(outline(r, kDesignSelection, Qt::DashLine, 2));
    }

private:
    DesignView& m_view;
    const Band* m_selectedBand;
    const Control* m_selectedControl;
    std::vector<QRectF> m_marks;
};

} // namespace

QString bandCaption(BandType type)
{
    switch (type) {
    case BandType::Title:
        return QStringLiteral("Título");
    case BandType::PageHeader:
        return QStringLiteral("Cabeçalho da página");
    case BandType::ColumnHeader:
        return QStringLiteral("Cabeçalho das colunas");
    case BandType::GroupHeader:
        return QStringLiteral("Cabeçalho do grupo");
    case BandType::Detail:
        return QStringLiteral("Detalhe");
    case BandType::GroupFooter:
        return QStringLiteral("Rodapé do grupo");
    case BandType::Summary:
        return QStringLiteral("Sumário");
    case BandType::PageFooter:
        return QStringLiteral("Rodapé da página");
    }
    return {};
}

QString designText(const Control& c)
{
    switch (c.kind()) {
    case ControlKind::Label:
        return static_cast<const Label&>(c).text;
    case ControlKind::DataText:
        return static_cast<const DataText&>(c).field;
    case ControlKind::SysData: {
        const auto& s = static_cast<const SysData&>(c);
        return s.text + sysDataText(s.data);
    }
    case ControlKind::Calc: {
        const auto& calc = static_cast<const CalcText&>(c);
        return calcText(calc.function) + u'(' + calc.field + u')';
    }
    case ControlKind::Image: {
        const auto& image = static_cast<const ImageControl&>(c);
        return image.field.isEmpty() ? QStringLiteral("Imagem") : image.field;
    }
    case ControlKind::Barcode: {
        const auto& barcode = static_cast<const BarcodeControl&>(c);
        return barcode.field.isEmpty() ? barcode.data : barcode.field;
    }
    case ControlKind::SubReport:
        return QStringLiteral("Sub-relatório: ") + c.name;
    case ControlKind::Shape:
        return {};
    }
    return {};
}

const Control* DesignView::controlAt(const QPointF& point) const
{
    for (auto it = controls.rbegin(); it != controls.rend(); ++it)
        if (it->first.contains(point))
            return it->second;
    return nullptr;
}

const Band* DesignView::bandAt(const QPointF& point) const
{
    for (const auto& [rect, band] : bands)
        if (rect.adjusted(0, -kCaptionHeight, 0, 0).contains(point))
            return band;
    return nullptr;
}

DesignView designView(const Report& report, const Band* selectedBand, const Control* selectedControl)
{
    DesignView view;
    view.document.title = report.name;
    view.document.pages.emplace_back();
    Drawer drawer(view, selectedBand, selectedControl);
    const double x = report.page.leftMargin;
    const double width = report.printableWidth();
    double y = report.page.topMargin;
    for (const Band* b : report.bands())
        y = drawer.band(*b, x, width, y, report.font);
    drawer.finish();
    // The sheet of the report, longer when the bands need more room.
    const QSizeF sheet = report.page.sizeUnits();
    view.document.page = report.page;
    view.document.page.paper = QPageSize::Custom;
    view.document.page.orientation = Orientation::Portrait;
    view.document.page.customSizeMm = {unitsToMm(sheet.width()),
                                       unitsToMm(std::max(sheet.height(), y + report.page.bottomMargin))};
    return view;
}

} // namespace report
