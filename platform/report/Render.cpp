#include "platform/report/Render.h"

#include "platform/report/Document.h"
#include "platform/report/ReportError.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

#include <cmath>

namespace report {

namespace {

QPageLayout layoutOf(const Document& document) {
    const auto orientation =
        document.page.orientation == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    return QPageLayout(document.page.pageSize(), orientation, QMarginsF(0, 0, 0, 0));
}

Qt::Alignment qtAlignment(Alignment a) {
    switch (a) {
    case Alignment::Center:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

QPen penOf(double width, Qt::PenStyle style, const QColor& color, double scale) {
    QPen pen(color, std::max(width * scale, 1.0), style);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

QRectF scaled(const QRectF& r, double s) {
    return {r.x() * s, r.y() * s, r.width() * s, r.height() * s};
}

void paintFrame(QPainter& p, const QRectF& r, const Frame& f, double s) {
    if (!f.any())
        return;
    p.setPen(penOf(f.width, Qt::SolidLine, f.color, s));
    if (f.top)
        p.drawLine(r.topLeft(), r.topRight());
    if (f.bottom)
        p.drawLine(r.bottomLeft(), r.bottomRight());
    if (f.left)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (f.right)
        p.drawLine(r.topRight(), r.bottomRight());
}

void paintItem(QPainter& p, const TextItem& t, double s) {
    const QRectF r = scaled(t.rect, s);
    if (t.background)
        p.fillRect(r, *t.background);
    if (!t.text.isEmpty()) {
        p.setFont(t.font);
        p.setPen(t.color);
        int flags = int(qtAlignment(t.alignment)) | Qt::AlignTop;
        if (t.wordWrap)
            flags |= Qt::TextWordWrap;
        if (t.clip) {
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
            p.drawText(r, flags, t.text);
            p.restore();
        } else {
            p.drawText(r, flags | Qt::TextDontClip, t.text);
        }
    }
    paintFrame(p, r, t.frame, s);
}

void paintItem(QPainter& p, const ShapeItem& shape, double s) {
    const QRectF r = scaled(shape.rect, s);
    p.setPen(penOf(shape.penWidth, shape.penStyle, shape.penColor, s));
    p.setBrush(shape.brush ? QBrush(*shape.brush) : QBrush(Qt::NoBrush));
    const double midY = r.center().y(), midX = r.center().x();
    switch (shape.shape) {
    case ShapeKind::Rectangle:
        p.drawRect(r);
        break;
    case ShapeKind::Ellipse:
        p.drawEllipse(r);
        break;
    case ShapeKind::HorizontalLine:
        p.drawLine(QPointF(r.left(), midY), QPointF(r.right(), midY));
        break;
    case ShapeKind::VerticalLine:
        p.drawLine(QPointF(midX, r.top()), QPointF(midX, r.bottom()));
        break;
    case ShapeKind::TopAndBottom:
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        break;
    case ShapeKind::LeftAndRight:
        p.drawLine(r.topLeft(), r.bottomLeft());
        p.drawLine(r.topRight(), r.bottomRight());
        break;
    }
}

void paintItem(QPainter& p, const ImageItem& item, double s) {
    if (item.image.isNull())
        return;
    const QRectF box = scaled(item.rect, s);
    QRectF target = box;
    const QSizeF natural(item.image.width() * s * 96.0 / std::max(1.0, item.image.dotsPerMeterX() * 0.0254),
                         item.image.height() * s * 96.0 / std::max(1.0, item.image.dotsPerMeterY() * 0.0254));
    switch (item.mode) {
    case ImageMode::Stretch:
        break;
    case ImageMode::Proportional: {
        const QSizeF fitted = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
        target = QRectF(QPointF(), fitted);
        target.moveCenter(box.center());
        break;
    }
    case ImageMode::Center:
        target = QRectF(QPointF(), natural);
        target.moveCenter(box.center());
        break;
    case ImageMode::Clip:
        target = QRectF(box.topLeft(), natural);
        break;
    }
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.drawImage(target, item.image);
    p.restore();
}

void paintItem(QPainter& p, const BarcodeItem& item, double s) {
    p.setPen(Qt::NoPen);
    p.setBrush(item.color);
    for (const QRectF& bar : item.bars)
        p.drawRect(scaled(bar.translated(item.rect.topLeft()), s));
}

void paintAll(QPainter& painter, const Document& document, int from, int to, QPagedPaintDevice& device) {
    for (int i = from; i <= to; ++i) {
        if (i > from)
            device.newPage();
        paintPage(painter, document, i);
    }
}

} // namespace

void paintPage(QPainter& painter, const Document& document, int index) {
    const double s = painter.device()->logicalDpiX() / 96.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem& item : document.pages.at(static_cast<std::size_t>(index)).items)
        std::visit([&](const auto& i) { paintItem(painter, i, s); }, item);
    painter.restore();
}

QImage renderPage(const Document& document, int index, double dpi, const QColor& paper) {
    const QSizeF size = document.pageSizeUnits() * (dpi / 96.0);
    QImage image(std::max(1, int(std::ceil(size.width()))), std::max(1, int(std::ceil(size.height()))),
                 QImage::Format_ARGB32_Premultiplied);
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    image.fill(paper);
    QPainter painter(&image);
    paintPage(painter, document, index);
    return image;
}

void writePdf(const Document& document, const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
    QPdfWriter writer(&file);
    writer.setTitle(document.title);
    writer.setCreator(QStringLiteral("KORDA - Sistemas Corporativos"));
    writer.setResolution(600);
    writer.setPageLayout(layoutOf(document));
    QPainter painter;
    if (!painter.begin(&writer))
        throw ReportError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(fileName));
    if (document.pageCount() > 0)
        paintAll(painter, document, 0, document.pageCount() - 1, writer);
    painter.end();
    file.close();
    if (file.error() != QFileDevice::NoError)
        throw ReportError(
            QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2").arg(fileName, file.errorString()));
}

void print(const Document& document, QPrinter& printer) {
    if (document.pageCount() == 0)
        return;
    printer.setFullPage(true);
    printer.setPageLayout(layoutOf(document));
    if (printer.docName().isEmpty())
        printer.setDocName(document.title);
    int from = 0, to = document.pageCount() - 1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() > 0 ? printer.toPage() - 1 : to, from, to);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(QStringLiteral("Não foi possível iniciar a impressão."));
    paintAll(painter, document, from, to, printer);
    painter.end();
}

bool printWithDialog(const Document& document, QWidget* parent) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(layoutOf(document));
    printer.setFromTo(1, std::max(1, document.pageCount()));
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, std::max(1, document.pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    print(document, printer);
    return true;
}

} // namespace report
