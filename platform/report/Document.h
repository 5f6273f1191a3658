#pragma once

#include "platform/report/Controls.h"
#include "platform/report/Report.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <optional>
#include <variant>
#include <vector>

namespace report {

// The generated report: a list of pages of placed items, in report units
// from the sheet's top-left corner. The preview, the PDF writer and the
// printer all paint from this model (Render.h).
struct TextItem {
    QRectF rect;
    QString text;
    QFont font;
    QColor color = Qt::black;
    Alignment alignment = Alignment::Left;
    bool wordWrap = false;
    bool clip = false; // the text is wider than its box
    std::optional<QColor> background;
    Frame frame;
};

struct ShapeItem {
    QRectF rect;
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    std::optional<QColor> brush;
};

struct ImageItem {
    QRectF rect;
    QImage image;
    ImageMode mode = ImageMode::Stretch;
};

// Filled bars, each relative to the item's top-left corner.
struct BarcodeItem {
    QRectF rect;
    std::vector<QRectF> bars;
    QColor color = Qt::black;
};

using PageItem = std::variant<TextItem, ShapeItem, ImageItem, BarcodeItem>;

struct Page {
    std::vector<PageItem> items;
};

struct Document {
    QString title;
    PageSetup page;
    std::vector<Page> pages;

    int pageCount() const { return static_cast<int>(pages.size()); }
    QSizeF pageSizeUnits() const { return page.sizeUnits(); }
};

} // namespace report
