#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

namespace report {

class Band;
class Report;

enum class ControlKind { Label, DataText, SysData, Calc, Image, Shape, SubReport, Barcode };
enum class Alignment { Left, Center, Right };

// Border lines drawn around a control's box.
struct Frame {
    bool left = false, top = false, right = false, bottom = false;
    double width = 1;
    QColor color = Qt::black;
    bool any() const { return left || top || right || bottom; }
    bool operator==(const Frame&) const = default;
};

// A printable of a band. Geometry is in report units (Units.h), relative to
// the band's top-left corner. A text that does not fit its box is clipped
// unless autoSize widens the box; wordWrap breaks it into lines and stretch
// lets the box (and the band) grow to hold them, which is what a memo is.
class Control {
public:
    explicit Control(ControlKind kind)
        : m_kind(kind) {}
    virtual ~Control() = default;
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    ControlKind kind() const { return m_kind; }
    Band* band() const { return m_band; }
    QRectF geometry() const { return {left, top, width, height}; }
    void setGeometry(const QRectF& r) {
        left = r.left(), top = r.top(), width = r.width(), height = r.height();
    }
    double right() const { return left + width; }
    double bottom() const { return top + height; }

    QString name;
    double left = 0, top = 0, width = 65, height = 17;
    bool visible = true;
    int tag = 0;               // free for the report's code, e.g. "logo already loaded"
    std::optional<QFont> font; // unset: the report's font
    QColor color = Qt::black;
    std::optional<QColor> background; // unset: transparent
    Alignment alignment = Alignment::Left;
    bool autoSize = false;
    // A one-line text wider than its box prints in a smaller size that fits
    // (down to 5 points) instead of being cut: a long name in a fixed box.
    bool shrinkToFit = false;
    bool wordWrap = false;
    bool stretch = false;
    Frame frame;

private:
    friend class Band;
    ControlKind m_kind;
    Band* m_band = nullptr;
};

// A static text (caption); with wordWrap and stretch, a memo.
class Label : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::Label;
    Label()
        : Control(Kind) {}
    QString text;
};

// The current row's value of a field, under a display mask (ValueFormat.h);
// without a mask, the row source's own display text.
class DataText : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::DataText;
    DataText()
        : Control(Kind) {}
    QString field;
    QString mask;
};

enum class SysDataKind { Date, Time, DateTime, PageNumber, PageCount, PageNofM, DetailNumber };

// Print date and time, page number, page count ("1 de 3"), record number;
// `text` is printed before the value.
class SysData : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::SysData;
    SysData()
        : Control(Kind) {}
    SysDataKind data = SysDataKind::Date;
    QString text;
    QString mask; // dates only; empty: dd/mm/yyyy, hh:nn:ss
};

enum class CalcFunction { Sum, Count, Average, Minimum, Maximum };

// A sum, count, average, minimum or maximum of a field over the records read
// so far, reset when the named group starts (empty: over the whole report or
// sub-report). Every record counts, also one whose detail band was hidden.
// Count without a field counts records; with one, its non-null values.
class CalcText : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::Calc;
    CalcText()
        : Control(Kind) {}
    QString field;
    CalcFunction function = CalcFunction::Sum;
    QString resetGroup;
    QString mask;
};

enum class ImageMode { Stretch, Proportional, Center, Clip };

// A picture: fixed (a logo) or, with `field`, the current row's BLOB bytes.
class ImageControl : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::Image;
    ImageControl()
        : Control(Kind) {}
    // Decodes PNG, JPEG or BMP bytes; false (picture unchanged) when they are not an image.
    bool loadData(const QByteArray& bytes);
    QImage picture;
    QString field;
    ImageMode mode = ImageMode::Stretch;
};

enum class ShapeKind { Rectangle, Ellipse, HorizontalLine, VerticalLine, TopAndBottom, LeftAndRight };

// Lines and boxes; a horizontal line runs through the middle of the box.
class ShapeControl : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::Shape;
    ShapeControl()
        : Control(Kind) {}
    ShapeKind shape = ShapeKind::Rectangle;
    double penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor penColor = Qt::black;
    std::optional<QColor> brush; // unset: not filled
};

// Code 128 picks its code sets by itself.
enum class BarcodeSymbology { Interleaved2of5, Code128 };

// Bars of a code drawn to fill the box: fixed data or, with `field`, the
// current row's value. Data the symbology cannot encode is a ReportError.
class BarcodeControl : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::Barcode;
    BarcodeControl()
        : Control(Kind) {}
    BarcodeSymbology symbology = BarcodeSymbology::Interleaved2of5;
    QString data;
    QString field;
};

// A report over a second row source printed inside a band (master-detail):
// when the band prints, the part above the sub-report prints first, then the
// sub-report's title, column header, detail rows (with its own groups) and
// summary, flowing over pages, then the band's controls below it. Its bands
// are as wide as this control; its page bands are not used.
class SubReport : public Control {
public:
    static constexpr ControlKind Kind = ControlKind::SubReport;
    SubReport();
    ~SubReport() override;
    Report& report() { return *m_report; }
    const Report& report() const { return *m_report; }

private:
    std::unique_ptr<Report> m_report;
};

} // namespace report
