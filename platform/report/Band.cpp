#include "platform/report/Band.h"

#include "platform/report/Report.h"
#include "platform/report/RowSource.h"

#include <algorithm>

namespace report {

rtl::Variant BandEvent::value(const QString& field) const {
    if (!row)
        return rtl::Null;
    const int index = row->fieldIndex(field);
    return index < 0 ? rtl::Null : row->value(index);
}

Band::Band(Report& report, BandType type, const QString& name, double height)
    : name(name)
    , height(height)
    , m_report(report)
    , m_type(type) {}

double Band::width() const {
    return m_report.printableWidth();
}

Control& Band::addControl(std::unique_ptr<Control> control) {
    control->m_band = this;
    m_controls.push_back(std::move(control));
    return *m_controls.back();
}

Control& Band::appendControl(std::unique_ptr<Control> control, double spacing) {
    control->left = m_controls.empty() ? 0 : rightmostEdge() + spacing;
    return addControl(std::move(control));
}

bool Band::removeControl(const Control* control) {
    auto it =
        std::find_if(m_controls.begin(), m_controls.end(), [&](const auto& c) { return c.get() == control; });
    if (it == m_controls.end())
        return false;
    m_controls.erase(it);
    return true;
}

Control* Band::findControl(const QString& name) const {
    for (const auto& c : m_controls) {
        if (c->name.compare(name, Qt::CaseInsensitive) == 0)
            return c.get();
    }
    return nullptr;
}

double Band::rightmostEdge() const {
    double edge = 0;
    for (const auto& c : m_controls)
        edge = std::max(edge, c->right());
    return edge;
}

} // namespace report
