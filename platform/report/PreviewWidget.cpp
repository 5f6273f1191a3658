#include "platform/report/PreviewWidget.h"

#include "platform/report/Document.h"
#include "platform/report/Render.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace report {

PreviewWidget::PreviewWidget(QWidget* parent)
    : QAbstractScrollArea(parent) {
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

PreviewWidget::~PreviewWidget() = default;

void PreviewWidget::setDocument(std::shared_ptr<const Document> document) {
    m_document = std::move(document);
    m_cache = QImage();
    m_page = 0;
    updateGeometry_();
    setPage(pageCount() > 0 ? 1 : 0);
    scrollToTop();
    horizontalScrollBar()->setValue(0);
}

void PreviewWidget::replaceDocument(std::shared_ptr<const Document> document)
{
    const int page = m_page;
    const int x = horizontalScrollBar()->value();
    const int y = verticalScrollBar()->value();
    m_document = std::move(document);
    m_cache = QImage();
    updateGeometry_();
    m_page = 0;
    setPage(pageCount() > 0 ? std::clamp(page, 1, pageCount()) : 0);
    horizontalScrollBar()->setValue(x);
    verticalScrollBar()->setValue(y);
}

QPoint PreviewWidget::pageOrigin() const
{
    const QSize page = pageSizePixels();
    const int contentW = page.width() + 2 * m_deadSpace;
    // A page narrower than the view is centred.
    const int x = contentW < viewport()->width() ? (viewport()->width() - page.width()) / 2
                                                 : m_deadSpace - horizontalScrollBar()->value();
    return {x, m_deadSpace - verticalScrollBar()->value()};
}

QPointF PreviewWidget::pagePoint(const QPoint& viewportPoint) const
{
    const double scale = zoomPercent() / 100.0;
    return QPointF(viewportPoint - pageOrigin()) / scale;
}

void PreviewWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_document && m_page > 0)
        Q_EMIT pageClicked(pagePoint(event->position().toPoint()));
    QAbstractScrollArea::mousePressEvent(event);
}

int PreviewWidget::pageCount() const {
    return m_document ? m_document->pageCount() : 0;
}

double PreviewWidget::zoomPercent() const {
    if (!m_document || m_zoomMode == ZoomMode::Percent)
        return m_percent;
    const QSizeF page = m_document->pageSizeUnits();
    // The fit is taken on the viewport without scroll bars, so the zoom does
    // not jump when a bar appears or goes.
    const QSize area = maximumViewportSize();
    const double byWidth = (area.width() - 2.0 * m_deadSpace) / page.width() * 100.0;
    const double byHeight = (area.height() - 2.0 * m_deadSpace) / page.height() * 100.0;
    const double fit = m_zoomMode == ZoomMode::PageWidth ? byWidth : std::min(byWidth, byHeight);
    return std::max(1.0, fit);
}

void PreviewWidget::setZoomMode(ZoomMode mode) {
    m_zoomMode = mode;
    updateGeometry_();
    Q_EMIT zoomChanged(zoomPercent());
}

void PreviewWidget::setZoomPercent(double percent) {
    m_percent = std::clamp(percent, 1.0, 1000.0);
    setZoomMode(ZoomMode::Percent);
}

void PreviewWidget::setDeadSpace(int pixels) {
    m_deadSpace = std::max(0, pixels);
    updateGeometry_();
}

QSize PreviewWidget::pageSizePixels() const {
    if (!m_document)
        return {};
    const QSizeF size = m_document->pageSizeUnits() * (zoomPercent() / 100.0);
    return {int(std::lround(size.width())), int(std::lround(size.height()))};
}

void PreviewWidget::updateGeometry_() {
    const QSize page = pageSizePixels();
    const QSize area = viewport()->size();
    const int contentW = page.width() + 2 * m_deadSpace;
    const int contentH = page.height() + 2 * m_deadSpace;
    horizontalScrollBar()->setRange(0, std::max(0, contentW - area.width()));
    horizontalScrollBar()->setPageStep(area.width());
    verticalScrollBar()->setRange(0, std::max(0, contentH - area.height()));
    verticalScrollBar()->setPageStep(area.height());
    viewport()->update();
}

void PreviewWidget::setPage(int page) {
    if (page == m_page)
        return;
    m_page = page;
    viewport()->update();
    Q_EMIT pageChanged(m_page);
    Q_EMIT statusChanged(statusText());
}

QString PreviewWidget::statusText() const {
    if (pageCount() == 0)
        return QStringLiteral("Nenhuma página");
    return QStringLiteral("Página %1 de %2").arg(m_page).arg(pageCount());
}

void PreviewWidget::goToPage(int page) {
    if (pageCount() > 0)
        setPage(std::clamp(page, 1, pageCount()));
}

void PreviewWidget::firstPage() {
    goToPage(1);
}
void PreviewWidget::priorPage() {
    goToPage(m_page - 1);
}
void PreviewWidget::nextPage() {
    goToPage(m_page + 1);
}
void PreviewWidget::lastPage() {
    goToPage(pageCount());
}

bool PreviewWidget::atTop() const {
    return verticalScrollBar()->value() == 0;
}
bool PreviewWidget::atBottom() const {
    return verticalScrollBar()->value() == verticalScrollBar()->maximum();
}
void PreviewWidget::scrollToTop() {
    verticalScrollBar()->setValue(0);
}
void PreviewWidget::scrollToBottom() {
    verticalScrollBar()->setValue(verticalScrollBar()->maximum());
}

void PreviewWidget::scrollPageUp() {
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() != 0) {
        bar->setValue(bar->value() - 10 * bar->singleStep());
    } else if (m_page > 1) {
        priorPage();
        scrollToBottom();
    }
}

void PreviewWidget::scrollPageDown() {
    QScrollBar* bar = verticalScrollBar();
    if (bar->value() != bar->maximum()) {
        bar->setValue(bar->value() + 10 * bar->singleStep());
    } else if (m_page < pageCount()) {
        nextPage();
        scrollToTop();
    }
}

void PreviewWidget::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateGeometry_();
    if (m_zoomMode != ZoomMode::Percent)
        Q_EMIT zoomChanged(zoomPercent());
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    if (m_page < 1 || !m_document)
        return;
    const double zoom = zoomPercent();
    if (m_cache.isNull() || m_cachePage != m_page || m_cacheZoom != zoom) {
        m_cache = renderPage(*m_document, m_page - 1, 96.0 * zoom / 100.0);
        m_cachePage = m_page;
        m_cacheZoom = zoom;
    }
    QPainter painter(viewport());
    const QPoint origin = pageOrigin();
    const int x = origin.x(), y = origin.y();
    painter.fillRect(QRect(x + 3, y + 3, m_cache.width(), m_cache.height()), QColor(0, 0, 0, 90));
    painter.drawImage(QPoint(x, y), m_cache);
}

} // namespace report
