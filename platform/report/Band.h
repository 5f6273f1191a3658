#pragma once

#include "platform/report/Controls.h"
#include "platform/rtl/Variant.h"

#include <functional>
#include <vector>

namespace report {

class RowSource;

enum class BandType {
    Title,
    PageHeader,
    ColumnHeader,
    GroupHeader,
    Detail,
    GroupFooter,
    Summary,
    PageFooter
};

class Band;

// What a band's before-print handler sees: it may hide this printing of the
// band (print = false) or change controls before they are laid out.
struct BandEvent {
    Band& band;
    Report& report;
    const RowSource* row = nullptr; // the record the band prints (for footers: the group's last)
    int pageNumber = 1;
    bool print = true;

    // The field's value in `row`; Null without a row or field.
    rtl::Variant value(const QString& field) const;
};

class Band {
public:
    Band(Report& report, BandType type, const QString& name, double height);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    BandType type() const { return m_type; }
    Report& report() const { return m_report; }

    // The band's width: the report's printable width (or its sub-report's width).
    double width() const;

    // Times printed in this generation: in all, and on the current page so far.
    int count() const { return m_count; }
    int countOnPage() const { return m_countOnPage; }

    // Adds a control at the given place: band.add<Label>(u"QRLabel1"_s, {x, y, w, h}).text = ...
    template <class T> T& add(const QString& name, const QRectF& geometry) {
        auto control = std::make_unique<T>();
        control->name = name;
        control->setGeometry(geometry);
        return static_cast<T&>(addControl(std::move(control)));
    }
    Control& addControl(std::unique_ptr<Control> control);
    // Adds a control `spacing` units right of the band's rightmost control
    // (at the band's left edge when it has none), keeping its top.
    Control& appendControl(std::unique_ptr<Control> control, double spacing = 10);
    // Removes and deletes the control; false when it is not in this band.
    bool removeControl(const Control* control);

    const std::vector<std::unique_ptr<Control>>& controls() const { return m_controls; }
    Control* findControl(const QString& name) const;
    // Right edge of the rightmost control; 0 when the band has none.
    double rightmostEdge() const;

    QString name;
    double height = 0;
    bool visible = true;
    std::function<void(BandEvent&)> beforePrint;
    std::function<void(Band&)> afterPrint;

private:
    friend class Engine;
    Report& m_report;
    BandType m_type;
    std::vector<std::unique_ptr<Control>> m_controls;
    int m_count = 0;
    int m_countOnPage = 0;
};

} // namespace report
