#pragma once

#include <QAbstractScrollArea>
#include <QImage>
#include <QPointF>

#include <memory>

namespace report {

struct Document;

// Shows one page of a generated report at a time, centred on a grey desk
// with a margin ("dead space") around it, and scrolls within the page. The
// preview window builds its buttons, page box and zoom list on top of it.
class PreviewWidget : public QAbstractScrollArea {
    Q_OBJECT
public:
    enum class ZoomMode { PageWidth, WholePage, Percent };

    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    void setDocument(std::shared_ptr<const Document> document);
    // Another document in place of this one, the page and the scroll
    // positions kept (as far as the new one has them): a page redrawn while
    // the user works on it does not jump.
    void replaceDocument(std::shared_ptr<const Document> document);
    // The point of the current page, in report units, under a point of the
    // viewport; outside the page when the viewport point is beside it.
    QPointF pagePoint(const QPoint& viewportPoint) const;
    const Document* document() const { return m_document.get(); }
    int pageCount() const;
    int currentPage() const { return m_page; } // 1-based; 0 without pages

    ZoomMode zoomMode() const { return m_zoomMode; }
    // The zoom in effect, in percent (100: the page as on a 96-dpi screen).
    double zoomPercent() const;
    void setZoomMode(ZoomMode mode);
    void setZoomPercent(double percent); // switches to ZoomMode::Percent

    int deadSpace() const { return m_deadSpace; }
    void setDeadSpace(int pixels);

    bool atTop() const;
    bool atBottom() const;

    // The status line's text, "Página 2 de 5".
    QString statusText() const;

public Q_SLOTS:
    // Clamped to the pages there are; keeps the scroll positions.
    void goToPage(int page);
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void scrollToTop();
    void scrollToBottom();
    // Page Up / Page Down of the preview: ten vertical increments within the
    // page; at its top (bottom), the previous page's bottom (the next page's top).
    void scrollPageUp();
    void scrollPageDown();

Q_SIGNALS:
    void pageChanged(int page);
    // A left click on the page, at its point in report units.
    void pageClicked(const QPointF& point);
    void statusChanged(const QString& text);
    void zoomChanged(double percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QSize pageSizePixels() const;
    // Where the page's top-left corner is drawn in the viewport.
    QPoint pageOrigin() const;
    void updateGeometry_();
    void setPage(int page);

    std::shared_ptr<const Document> m_document;
    int m_page = 0;
    ZoomMode m_zoomMode = ZoomMode::PageWidth;
    double m_percent = 100;
    int m_deadSpace = 30;
    QImage m_cache;
    int m_cachePage = 0;
    double m_cacheZoom = 0;
};

} // namespace report
