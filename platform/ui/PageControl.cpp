/*
 * Finds tab sheets by object name and passes the work on to QTabWidget by index. Qt emits
 * currentChanged for changes by code and by the user alike, so the methods here that can switch
 * the page hold a ByCode while they call Qt, and the constructor's handler raises OnChange only
 * when the count is zero. Calls that do not hold one are reported like a user's switch.
 */
#include "platform/ui/PageControl.h"

#include "platform/ui/Application.h"

#include <stdexcept>

namespace ui {

namespace {

// Counts the changes code makes, so that currentChanged tells user switches.
class ByCode {
public:
    // A count and not a flag, so nested calls stay silent until the outermost ends. The destructor
    // also restores it when requireIndex throws.
    explicit ByCode(int& depth)
        : m_depth(depth) {
        ++m_depth;
    }
    ~ByCode() { --m_depth; }
    ByCode(const ByCode&) = delete;
    ByCode& operator=(const ByCode&) = delete;

private:
    int& m_depth;
};

} // namespace

PageControl::PageControl(QWidget* parent)
    : QTabWidget(parent) {
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        if (m_byCode == 0)
            guard([&] { OnChange(this); });
    });
}

int PageControl::addPage(QWidget* sheet, const QString& caption) {
    // Adding the first page makes it current, which emits currentChanged.
    ByCode byCode(m_byCode);
    return addTab(sheet, caption);
}

QWidget* PageControl::page(const QString& name) const {
    const int index = pageIndex(name);
    return index < 0 ? nullptr : widget(index);
}

// Case is ignored and the first match wins; -1 means no sheet has the name.
int PageControl::pageIndex(const QString& name) const {
    for (int i = 0; i < count(); ++i)
        if (widget(i)->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int PageControl::requireIndex(const QString& name) const {
    const int index = pageIndex(name);
    if (index < 0)
        throw std::invalid_argument("No tab sheet named " + name.toStdString() + " in " +
                                    objectName().toStdString());
    return index;
}

void PageControl::setTabVisible(const QString& name, bool visible) {
    // Hiding the current tab makes Qt move to another page, which must not look like a user's
    // switch.
    ByCode byCode(m_byCode);
    QTabWidget::setTabVisible(requireIndex(name), visible);
}

bool PageControl::isTabVisible(const QString& name) const {
    return QTabWidget::isTabVisible(requireIndex(name));
}

void PageControl::setActivePage(const QString& name) {
    ByCode byCode(m_byCode);
    setCurrentIndex(requireIndex(name));
}

void PageControl::setActivePage(QWidget* sheet) {
    ByCode byCode(m_byCode);
    setCurrentWidget(sheet);
}

QString PageControl::activePageName() const {
    return currentWidget() ? currentWidget()->objectName() : QString();
}

void PageControl::setCaption(const QString& name, const QString& caption) {
    setTabText(requireIndex(name), caption);
}

QString PageControl::caption(const QString& name) const {
    return tabText(requireIndex(name));
}

} // namespace ui
