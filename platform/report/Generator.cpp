#include "platform/report/Generator.h"

#include "platform/report/Barcode.h"
#include "platform/report/PrintFonts.h"

#include "platform/report/ReportError.h"
#include "platform/report/RowSource.h"
#include "platform/report/ValueFormat.h"

#include <QFontMetricsF>
#include <QHash>

#include <algorithm>
#include <unordered_map>

namespace report {

namespace {

// Page number and page count are known only when the last page is done:
// texts carry these tokens until then.
const QChar kPageToken(0xE000);
const QChar kCountToken(0xE001);

// Texts are measured as on a 96-dpi screen, the unit of every layout.
const QPaintDevice* measureDevice() {
    static const QImage device = [] {
        usePrintFonts();
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return &device;
}

} // namespace

// The engine's members, outside the anonymous namespace because the engine is
// the bands' friend and so has linkage.
namespace generation {

// The last record read, kept for the group footers and the summary, which
// print after the source has moved on.
class SnapshotRow : public RowSource {
public:
    explicit SnapshotRow(const RowSource& row) {
        for (int i = 0; i < row.fieldCount(); ++i)
            m_fields.push_back({row.fieldName(i), row.isNumeric(i), row.value(i), row.displayText(i)});
    }
    int fieldCount() const override { return static_cast<int>(m_fields.size()); }
    QString fieldName(int i) const override { return m_fields.at(i).name; }
    bool isNumeric(int i) const override { return m_fields.at(i).numeric; }
    rtl::Variant value(int i) const override { return m_fields.at(i).value; }
    QString displayText(int i) const override { return m_fields.at(i).text; }
    void first() override {}
    void next() override {}
    bool eof() const override { return false; }

private:
    struct Field {
        QString name;
        bool numeric;
        rtl::Variant value;
        QString text;
    };
    std::vector<Field> m_fields;
};

struct Accumulator {
    double sum = 0;
    std::int64_t count = 0;
    bool allInt = true;
    rtl::Variant min, max;
};

} // namespace generation

namespace {

bool lessThan(const rtl::Variant& a, const rtl::Variant& b) {
    if ((a.isNumeric() || a.type() == rtl::Variant::Type::DateTime) &&
        (b.isNumeric() || b.type() == rtl::Variant::Type::DateTime))
        return a.toFloat() < b.toFloat();
    return a.toString() < b.toString();
}

void collectBands(Report& report, std::vector<Band*>& out) {
    for (Band* band : report.bands()) {
        out.push_back(band);
        for (const auto& c : band->controls()) {
            if (c->kind() == ControlKind::SubReport)
                collectBands(static_cast<SubReport&>(*c).report(), out);
        }
    }
}

} // namespace

class Engine {
    using SnapshotRow = generation::SnapshotRow;
    using Accumulator = generation::Accumulator;

public:
    Engine(Report& root, const GenerateOptions& options)
        : m_root(root)
        , m_printTime(options.printDateTime.isValid() ? options.printDateTime
                                                      : QDateTime::currentDateTime()) {}

    Document run();

private:
    struct Repeat {
        Band* band;
        const RowSource* row;
        double indent;
    };
    struct Built {
        std::vector<PageItem> items;
        double height = 0;
    };

    int pageNumber() const { return static_cast<int>(m_doc.pages.size()); }
    bool fits(double h) const { return m_y + h <= m_limit + 0.01; }
    bool mayBreak() const { return !m_inPageBands && !m_fresh; }
    const RowSource* rootRow() const;

    void startPage();
    void endPage();
    void newPage();
    void emitBand(Band& band, const RowSource* row, double indent);
    void placeSegment(Band& band, const RowSource* row, double indent, double from, double to, bool last);
    Built build(Band& band, const RowSource* row, double from, double height, bool last);
    TextItem textItem(const Control& c, const QFont& font, const QString& text, QRectF rect, double& growth);
    QString textOf(const Control& c, const RowSource* row);
    rtl::Variant calcValue(const CalcText& c) const;
    void body(Report& report, RowSource* source, double indent, bool isRoot);
    const QFontMetricsF& metrics(const QFont& font);

    Report& m_root;
    QDateTime m_printTime;
    Document m_doc;
    double m_y = 0;
    double m_limit = 0;
    bool m_fresh = true;        // nothing but page bands on this page yet
    bool m_inPageBands = false; // printing page header/footer: no page breaks
    int m_detailNumber = 0;
    std::unique_ptr<SnapshotRow> m_rootLast;
    std::vector<Repeat> m_repeats;
    std::vector<Band*> m_countedOnPage;
    std::vector<std::pair<int, std::size_t>> m_deferred; // page index, item index
    std::unordered_map<const CalcText*, Accumulator> m_acc;
    QHash<QString, QFontMetricsF> m_metrics;
};

Document Engine::run() {
    std::vector<Band*> all;
    collectBands(m_root, all);
    for (Band* b : all)
        b->m_count = b->m_countOnPage = 0;
    if (m_root.beforePrint)
        m_root.beforePrint(m_root);
    m_doc.title = m_root.title;
    m_doc.page = m_root.page;
    startPage();
    body(m_root, m_root.source(), 0, true);
    endPage();
    const QString count = QString::number(m_doc.pages.size());
    for (auto [page, index] : m_deferred) {
        auto& text = std::get<TextItem>(m_doc.pages[page].items[index]).text;
        text.replace(kPageToken, QString::number(page + 1)).replace(kCountToken, count);
    }
    if (m_root.afterPrint)
        m_root.afterPrint(m_root);
    return std::move(m_doc);
}

const RowSource* Engine::rootRow() const {
    const RowSource* live = m_root.source();
    if (live && !live->eof())
        return live;
    return m_rootLast.get();
}

void Engine::startPage() {
    for (Band* b : m_countedOnPage)
        b->m_countOnPage = 0;
    m_countedOnPage.clear();
    m_doc.pages.emplace_back();
    const PageSetup& setup = m_root.page;
    const Band* footer = m_root.band(BandType::PageFooter);
    m_y = setup.topMargin;
    m_limit =
        setup.sizeUnits().height() - setup.bottomMargin - (footer && footer->visible ? footer->height : 0);
    m_inPageBands = true;
    if (Band* b = m_root.band(BandType::PageHeader))
        emitBand(*b, rootRow(), 0);
    if (Band* b = m_root.band(BandType::Title); b && pageNumber() == 1)
        emitBand(*b, rootRow(), 0);
    if (Band* b = m_root.band(BandType::ColumnHeader))
        emitBand(*b, rootRow(), 0);
    for (const Repeat& r : std::vector<Repeat>(m_repeats))
        emitBand(*r.band, r.row, r.indent);
    m_inPageBands = false;
    m_fresh = true;
}

void Engine::endPage() {
    if (Band* footer = m_root.band(BandType::PageFooter); footer && footer->visible) {
        m_inPageBands = true;
        m_y = m_root.page.sizeUnits().height() - m_root.page.bottomMargin - footer->height;
        emitBand(*footer, rootRow(), 0);
        m_inPageBands = false;
    }
}

void Engine::newPage() {
    endPage();
    startPage();
}

void Engine::emitBand(Band& band, const RowSource* row, double indent) {
    if (!band.visible)
        return;
    // The break comes before the event, so the handler sees the page the band lands on.
    if (mayBreak() && !fits(band.height))
        newPage();
    BandEvent event{band, band.report(), row, pageNumber()};
    if (band.beforePrint)
        band.beforePrint(event);
    if (!event.print || !band.visible)
        return;

    std::vector<SubReport*> subs;
    for (const auto& c : band.controls()) {
        if (c->kind() == ControlKind::SubReport && c->visible)
            subs.push_back(static_cast<SubReport*>(c.get()));
    }
    std::sort(subs.begin(), subs.end(), [](auto* a, auto* b) { return a->top < b->top; });
    double from = 0;
    for (SubReport* sub : subs) {
        placeSegment(band, row, indent, from, sub->top, false);
        Report& child = sub->report();
        if (child.beforePrint)
            child.beforePrint(child);
        const int savedDetail = m_detailNumber;
        body(child, child.source(), indent + sub->left, false);
        m_detailNumber = savedDetail;
        from = sub->bottom();
    }
    placeSegment(band, row, indent, from, band.height, true);

    ++band.m_count;
    if (band.m_countOnPage++ == 0)
        m_countedOnPage.push_back(&band);
    if (band.afterPrint)
        band.afterPrint(band);
}

void Engine::placeSegment(Band& band, const RowSource* row, double indent, double from, double to,
                          bool last) {
    Built built = build(band, row, from, std::max(0.0, to - from), last);
    if (built.items.empty() && built.height <= 0)
        return;
    if (mayBreak() && !fits(built.height))
        newPage();
    const QPointF origin(m_root.page.leftMargin + indent, m_y);
    Page& page = m_doc.pages.back();
    for (PageItem& item : built.items) {
        std::visit([&](auto& i) { i.rect.translate(origin); }, item);
        if (auto* text = std::get_if<TextItem>(&item);
            text && (text->text.contains(kPageToken) || text->text.contains(kCountToken)))
            m_deferred.emplace_back(pageNumber() - 1, page.items.size());
        page.items.push_back(std::move(item));
    }
    m_y += built.height;
    if (!m_inPageBands)
        m_fresh = false;
}

// Lays out the band's controls between `from` and `from + height` (for the
// last segment: every control below `from`). Stretching texts grow and push
// the controls below them down.
Engine::Built Engine::build(Band& band, const RowSource* row, double from, double height, bool last) {
    struct Placed {
        const Control* control;
        PageItem item;
        double growth = 0;
    };
    std::vector<Placed> placed;
    const double to = from + height;
    for (const auto& owned : band.controls()) {
        const Control& c = *owned;
        if (!c.visible || c.kind() == ControlKind::SubReport)
            continue;
        if (c.top < from || (!last && c.top >= to))
            continue;
        const QRectF rect(c.left, c.top - from, c.width, c.height);
        Placed p{&c, TextItem{}};
        switch (c.kind()) {
        case ControlKind::Label:
        case ControlKind::DataText:
        case ControlKind::SysData:
        case ControlKind::Calc:
            p.item = textItem(c, c.font.value_or(band.report().font), textOf(c, row), rect, p.growth);
            break;
        case ControlKind::Image: {
            const auto& image = static_cast<const ImageControl&>(c);
            ImageItem item{rect, image.picture, image.mode};
            if (!image.field.isEmpty() && row) {
                const int index = row->fieldIndex(image.field);
                item.image = index < 0 ? QImage() : QImage::fromData(row->value(index).toBytes());
            }
            p.item = std::move(item);
            break;
        }
        case ControlKind::Shape: {
            const auto& s = static_cast<const ShapeControl&>(c);
            p.item = ShapeItem{rect, s.shape, s.penWidth, s.penStyle, s.penColor, s.brush};
            break;
        }
        case ControlKind::Barcode: {
            const auto& b = static_cast<const BarcodeControl&>(c);
            QString data = b.data;
            if (!b.field.isEmpty() && row) {
                const int index = row->fieldIndex(b.field);
                data = index < 0 ? QString() : row->value(index).toString();
            }
            p.item = BarcodeItem{rect, barcodeBars(b.symbology, data, rect.size()), b.color};
            break;
        }
        case ControlKind::SubReport:
            break;
        }
        placed.push_back(std::move(p));
    }
    double maxGrowth = 0;
    for (const Placed& p : placed)
        maxGrowth = std::max(maxGrowth, p.growth);
    if (maxGrowth > 0) {
        std::vector<double> shifts(placed.size(), 0);
        for (std::size_t i = 0; i < placed.size(); ++i) {
            for (const Placed& q : placed) {
                if (q.growth > 0 && q.control != placed[i].control &&
                    q.control->bottom() <= placed[i].control->top)
                    shifts[i] = std::max(shifts[i], q.growth);
            }
        }
        for (std::size_t i = 0; i < placed.size(); ++i)
            std::visit([&](auto& item) { item.rect.translate(0, shifts[i]); }, placed[i].item);
    }
    Built built;
    built.height = height + maxGrowth;
    for (Placed& p : placed)
        built.items.push_back(std::move(p.item));
    return built;
}

const QFontMetricsF& Engine::metrics(const QFont& font) {
    const QString key = font.key();
    auto it = m_metrics.find(key);
    if (it == m_metrics.end())
        it = m_metrics.insert(key, QFontMetricsF(font, measureDevice()));
    return *it;
}

TextItem Engine::textItem(const Control& c, const QFont& font, const QString& text, QRectF rect,
                          double& growth) {
    TextItem item{rect, text, font, c.color, c.alignment, c.wordWrap, false, c.background, c.frame};
    if (c.shrinkToFit && !c.wordWrap && !c.autoSize && !text.isEmpty()) {
        const double wide = metrics(font).horizontalAdvance(text);
        if (wide > rect.width() && font.pointSizeF() > 5) {
            // Point sizes scale the advance almost linearly; one more step
            // below covers the rounding of the glyph widths.
            double size = std::max(5.0, font.pointSizeF() * rect.width() / wide);
            item.font.setPointSizeF(size);
            while (size > 5 && metrics(item.font).horizontalAdvance(text) > rect.width()) {
                size = std::max(5.0, size - 0.25);
                item.font.setPointSizeF(size);
            }
        }
    }
    const QFontMetricsF& fm = metrics(item.font);
    if (c.autoSize && !c.wordWrap) {
        const double w = fm.horizontalAdvance(text) + 1;
        if (c.alignment == Alignment::Right)
            item.rect.setLeft(rect.right() - w);
        else if (c.alignment == Alignment::Center)
            item.rect.setLeft(rect.center().x() - w / 2);
        item.rect.setWidth(w);
    } else if (c.wordWrap) {
        const QRectF needed = fm.boundingRect(QRectF(0, 0, rect.width(), 1e6), Qt::TextWordWrap, text);
        if (c.stretch && needed.height() > rect.height()) {
            growth = needed.height() - rect.height();
            item.rect.setHeight(needed.height());
        }
        item.clip = !c.stretch;
    } else if (!text.isEmpty()) {
        item.clip = fm.horizontalAdvance(text) > rect.width() + 0.5;
    }
    return item;
}

QString Engine::textOf(const Control& c, const RowSource* row) {
    switch (c.kind()) {
    case ControlKind::Label:
        return static_cast<const Label&>(c).text;
    case ControlKind::DataText: {
        const auto& d = static_cast<const DataText&>(c);
        if (!row)
            return QString();
        const int index = row->fieldIndex(d.field);
        if (index < 0)
            throw ReportError(
                QStringLiteral("O campo \"%1\" do controle %2 não existe nos dados do relatório.")
                    .arg(d.field, d.name));
        return d.mask.isEmpty() ? row->displayText(index) : formatValue(row->value(index), d.mask);
    }
    case ControlKind::SysData: {
        const auto& s = static_cast<const SysData&>(c);
        const auto now = rtl::Variant::fromDateTime(daysFromDateTime(m_printTime));
        auto dated = [&](const char* fallback) {
            return formatValue(now, s.mask.isEmpty() ? QString::fromUtf8(fallback) : s.mask);
        };
        switch (s.data) {
        case SysDataKind::Date:
            return s.text + dated("dd/mm/yyyy");
        case SysDataKind::Time:
            return s.text + dated("hh:nn:ss");
        case SysDataKind::DateTime:
            return s.text + dated("dd/mm/yyyy hh:nn:ss");
        case SysDataKind::PageNumber:
            return s.text + kPageToken;
        case SysDataKind::PageCount:
            return s.text + kCountToken;
        case SysDataKind::PageNofM:
            return s.text + kPageToken + QStringLiteral(" de ") + kCountToken;
        case SysDataKind::DetailNumber:
            return s.text + QString::number(m_detailNumber);
        }
        return s.text;
    }
    case ControlKind::Calc: {
        const auto& calc = static_cast<const CalcText&>(c);
        return formatValue(calcValue(calc), calc.mask);
    }
    default:
        return QString();
    }
}

rtl::Variant Engine::calcValue(const CalcText& c) const {
    static const Accumulator none;
    auto it = m_acc.find(&c);
    const Accumulator& a = it == m_acc.end() ? none : it->second;
    switch (c.function) {
    case CalcFunction::Sum:
        return a.allInt ? rtl::Variant(static_cast<std::int64_t>(a.sum)) : rtl::Variant(a.sum);
    case CalcFunction::Count:
        return rtl::Variant(a.count);
    case CalcFunction::Average:
        return a.count ? rtl::Variant(a.sum / static_cast<double>(a.count)) : rtl::Null;
    case CalcFunction::Minimum:
        return a.min;
    case CalcFunction::Maximum:
        return a.max;
    }
    return rtl::Null;
}

void Engine::body(Report& report, RowSource* source, double indent, bool isRoot) {
    struct Calc {
        const CalcText* control;
        int group; // -1: whole report
        int field; // resolved per source, -1: none
    };
    const auto& groups = report.groups();
    const int n = static_cast<int>(groups.size());
    std::vector<Calc> calcs;
    for (Band* band : report.bands()) {
        for (const auto& c : band->controls()) {
            if (c->kind() != ControlKind::Calc)
                continue;
            const auto* calc = static_cast<const CalcText*>(c.get());
            int group = -1;
            for (int k = 0; k < n; ++k) {
                if (groups[k]->name.compare(calc->resetGroup, Qt::CaseInsensitive) == 0)
                    group = k;
            }
            calcs.push_back(
                {calc, group, source && !calc->field.isEmpty() ? source->fieldIndex(calc->field) : -1});
            m_acc[calc] = {};
        }
    }
    const std::size_t repeatBase = m_repeats.size();
    if (!isRoot) {
        if (Band* b = report.band(BandType::Title))
            emitBand(*b, source, indent);
        if (Band* b = report.band(BandType::ColumnHeader)) {
            emitBand(*b, source, indent);
            m_repeats.push_back({b, source, indent});
        }
    }
    m_detailNumber = 0;
    std::unique_ptr<SnapshotRow> localLast;
    std::unique_ptr<SnapshotRow>& last = isRoot ? m_rootLast : localLast;
    if (source) {
        std::vector<int> keyField(n);
        for (int k = 0; k < n; ++k) {
            keyField[k] = source->fieldIndex(groups[k]->field);
            if (keyField[k] < 0)
                throw ReportError(
                    QStringLiteral("O campo \"%1\" do grupo %2 não existe nos dados do relatório.")
                        .arg(groups[k]->field, groups[k]->name));
        }
        std::vector<rtl::Variant> keys(n);
        std::vector<std::size_t> marks(n);
        auto closeGroups = [&](int level) {
            for (int k = n - 1; k >= level; --k) {
                m_repeats.resize(marks[k]);
                emitBand(groups[k]->footer(), last.get(), indent);
            }
        };
        Band* detail = report.band(BandType::Detail);
        for (source->first(); !source->eof(); source->next()) {
            int level = 0;
            if (last) {
                level = n;
                for (int k = 0; k < n && level == n; ++k) {
                    if (!(source->value(keyField[k]) == keys[k]))
                        level = k;
                }
                closeGroups(level);
            }
            for (int k = level; k < n; ++k) {
                keys[k] = source->value(keyField[k]);
                for (const Calc& c : calcs) {
                    if (c.group == k)
                        m_acc[c.control] = {};
                }
                if (groups[k]->newPage && !m_fresh)
                    newPage();
                marks[k] = m_repeats.size();
                emitBand(groups[k]->header(), source, indent);
                if (groups[k]->reprintHeader)
                    m_repeats.push_back({&groups[k]->header(), source, indent});
            }
            for (const Calc& c : calcs) {
                Accumulator& a = m_acc[c.control];
                if (c.control->field.isEmpty()) {
                    ++a.count;
                    continue;
                }
                const rtl::Variant v = c.field < 0 ? rtl::Null : source->value(c.field);
                if (v.isNull())
                    continue;
                ++a.count;
                a.sum += v.toFloat();
                a.allInt = a.allInt && v.type() == rtl::Variant::Type::Int;
                if (a.min.isNull() || lessThan(v, a.min))
                    a.min = v;
                if (a.max.isNull() || lessThan(a.max, v))
                    a.max = v;
            }
            ++m_detailNumber;
            if (detail)
                emitBand(*detail, source, indent);
            last = std::make_unique<SnapshotRow>(*source);
        }
        if (last)
            closeGroups(0);
    }
    if (Band* b = report.band(BandType::Summary))
        emitBand(*b, last.get(), indent);
    m_repeats.resize(repeatBase);
}

Document generate(Report& report, const GenerateOptions& options) {
    return Engine(report, options).run();
}

} // namespace report
