#pragma once

#include "platform/ui/Event.h"

#include <QTabWidget>

namespace ui {

// A page control whose tab sheets are addressed by their names, with Delphi's
// run-time semantics: hidden tabs keep their place (TabVisible), the active
// page can be set by code (ActivePage) and OnChange fires only when the user
// switches pages, never when code does.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    explicit PageControl(QWidget* parent = nullptr);

    // The sheet's objectName is its name; returns its index.
    int addPage(QWidget* sheet, const QString& caption);
    QWidget* page(const QString& name) const;
    int pageIndex(const QString& name) const;

    void setTabVisible(const QString& name, bool visible);
    bool isTabVisible(const QString& name) const;
    using QTabWidget::isTabVisible;
    using QTabWidget::setTabVisible;

    void setActivePage(const QString& name);
    void setActivePage(QWidget* sheet);
    QWidget* activePage() const { return currentWidget(); }
    QString activePageName() const;

    void setCaption(const QString& name, const QString& caption);
    QString caption(const QString& name) const;

    Event<QObject*> OnChange;

private:
    int requireIndex(const QString& name) const;

    int m_byCode = 0;
};

} // namespace ui
