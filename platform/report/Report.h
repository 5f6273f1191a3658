#pragma once

#include "platform/report/Band.h"
#include "platform/report/Units.h"

#include <QFont>
#include <QPageSize>
#include <QSizeF>

#include <functional>
#include <memory>
#include <vector>

namespace report {

class RowSource;
class SubReport;

enum class Orientation { Portrait, Landscape };

// Paper, orientation and margins; reports print in one column.
struct PageSetup {
    QPageSize::PageSizeId paper = QPageSize::A4;
    QSizeF customSizeMm; // used when paper is QPageSize::Custom (portrait width x height)
    Orientation orientation = Orientation::Portrait;
    double leftMargin = mmToUnits(10), topMargin = mmToUnits(10);
    double rightMargin = mmToUnits(10), bottomMargin = mmToUnits(10);
    // The printer the report is meant for ("Epson LX-300" for a pre-printed
    // form); empty: whichever the user chooses.
    QString printer;

    QPageSize pageSize() const;
    // The sheet in report units, turned by the orientation.
    QSizeF sizeUnits() const;
    double printableWidth() const { return sizeUnits().width() - leftMargin - rightMargin; }
    bool operator==(const PageSetup&) const = default;
};

// Records with the same value of `field` form a group: its header prints
// before the first of them, its footer after the last.
class Group {
public:
    Group(Report& report, const QString& name, const QString& field, double headerHeight,
          double footerHeight);
    Band& header() { return m_header; }
    Band& footer() { return m_footer; }
    const Band& header() const { return m_header; }
    const Band& footer() const { return m_footer; }

    QString name;
    QString field;
    bool newPage = false;       // every group but the first on the page starts a new page
    bool reprintHeader = false; // the header prints again at the top of each following page

private:
    Band m_header;
    Band m_footer;
};

// A band report over a row source. Print order per page: page header, the
// title (first page only), column header, then group headers, detail rows,
// group footers and the summary (after the last row) as they fit, and the
// page footer at the bottom of every page.
class Report {
public:
    Report();
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    // Adds the one band of a type other than group header/footer; throws
    // ReportError when the report has that band already.
    Band& addBand(BandType type, const QString& name, double height);
    Band* band(BandType type) const;
    bool removeBand(BandType type);

    Group& addGroup(const QString& name, const QString& field, double headerHeight = 0,
                    double footerHeight = 0);
    const std::vector<std::unique_ptr<Group>>& groups() const { return m_groups; }

    // Every band in print order (groups inside out around the detail band).
    std::vector<Band*> bands() const;
    // Looks into sub-reports too; nullptr when absent.
    Band* findBand(const QString& name) const;
    Control* findControl(const QString& name) const;
    template <class T> T* find(const QString& name) const {
        Control* c = findControl(name);
        return c && c->kind() == T::Kind ? static_cast<T*>(c) : nullptr;
    }

    void setSource(RowSource* source) { m_source = source; }
    RowSource* source() const { return m_source; }

    // The sub-report control holding this report; nullptr for a main report.
    SubReport* parentControl() const { return m_parent; }
    double printableWidth() const;

    QString name;
    QString title;      // document title of the PDF
    QString sourceName; // name of the row source a template expects, for the code that binds it
    PageSetup page;     // used by main reports
    QFont font;         // Arial 10 unless set
    std::function<void(Report&)> beforePrint; // once per generation, before the first page
    std::function<void(Report&)> afterPrint;

private:
    friend class SubReport;
    std::vector<std::unique_ptr<Band>> m_bands;
    std::vector<std::unique_ptr<Group>> m_groups;
    RowSource* m_source = nullptr;
    SubReport* m_parent = nullptr;
};

} // namespace report
