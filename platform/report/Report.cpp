#include "platform/report/Report.h"

#include "platform/report/ReportError.h"

#include <QPageLayout>

namespace report {

namespace {

bool uniqueType(BandType type) {
    return type != BandType::GroupHeader && type != BandType::GroupFooter;
}

} // namespace

QPageSize PageSetup::pageSize() const {
    if (paper == QPageSize::Custom)
        return QPageSize(customSizeMm, QPageSize::Millimeter);
    return QPageSize(paper);
}

QSizeF PageSetup::sizeUnits() const {
    const QSizeF mm = pageSize().size(QPageSize::Millimeter);
    QSizeF units(mmToUnits(mm.width()), mmToUnits(mm.height()));
    return orientation == Orientation::Landscape ? units.transposed() : units;
}

Group::Group(Report& report, const QString& name, const QString& field, double headerHeight,
             double footerHeight)
    : name(name)
    , field(field)
    , m_header(report, BandType::GroupHeader, name + QStringLiteral("Header"), headerHeight)
    , m_footer(report, BandType::GroupFooter, name + QStringLiteral("Footer"), footerHeight) {}

Report::Report()
    : font(QStringLiteral("Arial"), 10) {}

Report::~Report() = default;

Band& Report::addBand(BandType type, const QString& name, double height) {
    if (!uniqueType(type))
        throw ReportError(QStringLiteral("Bandas de grupo são criadas com o grupo (%1).").arg(name));
    if (band(type))
        throw ReportError(QStringLiteral("O relatório já tem uma banda deste tipo (%1).").arg(name));
    m_bands.push_back(std::make_unique<Band>(*this, type, name, height));
    return *m_bands.back();
}

Band* Report::band(BandType type) const {
    for (const auto& b : m_bands) {
        if (b->type() == type)
            return b.get();
    }
    return nullptr;
}

bool Report::removeBand(BandType type) {
    return std::erase_if(m_bands, [&](const auto& b) { return b->type() == type; }) > 0;
}

Group& Report::addGroup(const QString& name, const QString& field, double headerHeight, double footerHeight) {
    m_groups.push_back(std::make_unique<Group>(*this, name, field, headerHeight, footerHeight));
    return *m_groups.back();
}

std::vector<Band*> Report::bands() const {
    std::vector<Band*> out;
    for (BandType t : {BandType::PageHeader, BandType::Title, BandType::ColumnHeader}) {
        if (Band* b = band(t))
            out.push_back(b);
    }
    for (const auto& g : m_groups)
        out.push_back(&g->header());
    if (Band* b = band(BandType::Detail))
        out.push_back(b);
    for (auto it = m_groups.rbegin(); it != m_groups.rend(); ++it)
        out.push_back(&(*it)->footer());
    for (BandType t : {BandType::Summary, BandType::PageFooter}) {
        if (Band* b = band(t))
            out.push_back(b);
    }
    return out;
}

Band* Report::findBand(const QString& name) const {
    for (Band* b : bands()) {
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b;
        for (const auto& c : b->controls()) {
            if (c->kind() == ControlKind::SubReport) {
                if (Band* inner = static_cast<SubReport&>(*c).report().findBand(name))
                    return inner;
            }
        }
    }
    return nullptr;
}

Control* Report::findControl(const QString& name) const {
    for (Band* b : bands()) {
        if (Control* c = b->findControl(name))
            return c;
        for (const auto& c : b->controls()) {
            if (c->kind() == ControlKind::SubReport) {
                if (Control* inner = static_cast<SubReport&>(*c).report().findControl(name))
                    return inner;
            }
        }
    }
    return nullptr;
}

double Report::printableWidth() const {
    return m_parent ? m_parent->width : page.printableWidth();
}

SubReport::SubReport()
    : Control(Kind)
    , m_report(std::make_unique<Report>()) {
    m_report->m_parent = this;
}

SubReport::~SubReport() = default;

bool ImageControl::loadData(const QByteArray& bytes) {
    QImage image;
    if (!image.loadFromData(bytes))
        return false;
    picture = std::move(image);
    return true;
}

} // namespace report
