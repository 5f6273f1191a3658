#pragma once

#include "platform/report/Document.h"
#include "platform/report/Units.h"

#include <QFontMetricsF>
#include <QImage>
#include <QStringList>

#include <cmath>
#include <string>
#include <variant>
#include <vector>

namespace report::testing {

// Where the texts of a generated page stand, in millimetres from the sheet's
// top-left corner, and what a reader of the sheet sees of them: the box a
// text is given and the part its glyphs cover.
struct PlacedText {
    QString text;
    QRectF box; // mm
    QRectF ink; // mm: the glyphs as drawn at the top of the box, cut to it when clipped
    bool clipped = false;
};

inline const QPaintDevice& measureDevice96()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32);
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

inline QRectF toMm(const QRectF& units)
{
    return {unitsToMm(units.x()), unitsToMm(units.y()), unitsToMm(units.width()), unitsToMm(units.height())};
}

inline std::vector<PlacedText> placedTexts(const Document& d, int page)
{
    std::vector<PlacedText> out;
    for (const PageItem& item : d.pages.at(std::size_t(page)).items) {
        const auto* t = std::get_if<TextItem>(&item);
        if (!t || t->text.isEmpty())
            continue;
        const QFontMetricsF fm(t->font, &measureDevice96());
        QRectF ink;
        bool clipped = t->clip;
        if (t->wordWrap) {
            ink = fm.boundingRect(QRectF(0, 0, t->rect.width(), 1e6), Qt::TextWordWrap, t->text);
            ink.moveTopLeft(t->rect.topLeft());
            // A memo is cut only where its lines need more than its height.
            clipped = t->clip && ink.height() > t->rect.height() + 0.5;
        } else {
            const double w = fm.horizontalAdvance(t->text);
            double x = t->rect.left();
            if (t->alignment == Alignment::Right)
                x = t->rect.right() - w;
            else if (t->alignment == Alignment::Center)
                x = t->rect.center().x() - w / 2;
            ink = QRectF(x, t->rect.top(), w, fm.ascent() + fm.descent());
        }
        if (t->clip)
            ink = ink.intersected(t->rect);
        out.push_back({t->text, toMm(t->rect), toMm(ink), clipped});
    }
    return out;
}

// The text whose box starts at (x, y) mm, within half a millimetre; empty
// when none does.
inline QString textAt(const Document& d, int page, double xMm, double yMm)
{
    for (const PlacedText& t : placedTexts(d, page))
        if (std::abs(t.box.left() - xMm) < 0.5 && std::abs(t.box.top() - yMm) < 0.5)
            return t.text;
    return {};
}

// The first text equal to `text`; a box of zero size when there is none.
inline PlacedText findText(const Document& d, int page, const QString& text)
{
    for (const PlacedText& t : placedTexts(d, page))
        if (t.text == text)
            return t;
    return {};
}

// Lists as the assertions print them: one text a line.
inline std::string lines(const QStringList& texts)
{
    return texts.join(u'\n').toStdString();
}

// The texts cut at their box's edges.
inline std::string clippedTexts(const Document& d, int page)
{
    QStringList out;
    for (const PlacedText& t : placedTexts(d, page))
        if (t.clipped)
            out << t.text;
    return lines(out);
}

// Pairs of texts whose glyphs cross ("A | B"), big marks across the sheet
// (`ignored`) left out.
inline std::string overlappingTexts(const Document& d, int page, const QStringList& ignored = {})
{
    const std::vector<PlacedText> texts = placedTexts(d, page);
    QStringList out;
    for (std::size_t i = 0; i < texts.size(); ++i)
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const PlacedText &a = texts[i], &b = texts[j];
            if (ignored.contains(a.text) || ignored.contains(b.text))
                continue;
            // Glyph boxes include the line's leading: a touch is no overlap.
            if (a.ink.adjusted(0.1, 0.3, -0.1, -0.3).intersects(b.ink.adjusted(0.1, 0.3, -0.1, -0.3)))
                out << a.text + QStringLiteral(" | ") + b.text;
        }
    return lines(out);
}

// Texts whose glyphs leave the sheet's printable area (margins in mm).
inline std::string textsOutside(const Document& d, int page)
{
    const QRectF area = toMm(QRectF(d.page.leftMargin, d.page.topMargin,
                                    d.pageSizeUnits().width() - d.page.leftMargin - d.page.rightMargin,
                                    d.pageSizeUnits().height() - d.page.topMargin - d.page.bottomMargin));
    QStringList out;
    for (const PlacedText& t : placedTexts(d, page))
        if (!area.adjusted(-0.2, -0.2, 0.2, 0.2).contains(t.ink))
            out << t.text;
    return lines(out);
}

} // namespace report::testing
