/*
 * Converts between TColor numbers, their names and QColor, and paints widgets with them. A TColor
 * is either plain blue-green-red bytes or a system index that toQColor() resolves through
 * kSystemDefaults. The two setters store the TColor as given in a dynamic property of the widget
 * and then put the resolved colour in its palette; the two getters read the property, not the
 * palette, so a system colour keeps its identity.
 */
#include "platform/ui/Colors.h"

#include <QApplication>
#include <QPalette>
#include <QVariant>
#include <QWidget>

#include <array>
#include <utility>

namespace ui {

namespace {

struct NamedColor {
    TColor value;
    const char* name;
};

// Both directions of the name lookup scan this table: a constant left out of it is not recognised
// by name and is written as hex.
constexpr std::array<NamedColor, 47> kNames = {{
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clMoneyGreen, "clMoneyGreen"},
    {clSkyBlue, "clSkyBlue"},
    {clCream, "clCream"},
    {clMedGray, "clMedGray"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
}};

// Windows 10 defaults of the system colours, as $00BBGGRR.
constexpr std::array<TColor, 25> kSystemDefaults = {
    0xC8C8C8, // scroll bar
    0x000000, // background (desktop)
    0xD1B499, // active caption
    0xDBCDBF, // inactive caption
    0xF0F0F0, // menu
    0xFFFFFF, // window
    0x646464, // window frame
    0x000000, // menu text
    0x000000, // window text
    0x000000, // caption text
    0xB4B4B4, // active border
    0xFCF7F4, // inactive border
    0xABABAB, // application workspace
    0xD77800, // highlight
    0xFFFFFF, // highlight text
    0xF0F0F0, // button face
    0xA0A0A0, // button shadow
    0x6D6D6D, // gray text
    0x000000, // button text
    0x000000, // inactive caption text
    0xFFFFFF, // button highlight
    0x696969, // 3D dark shadow
    0xE3E3E3, // 3D light
    0x000000, // info text
    0xE1FFFF, // info background
};

const char* const kColorProperty = "korda_color";
const char* const kFontColorProperty = "korda_fontColor";

// A property that was never set gives an invalid QVariant, which is told apart from a stored 0,
// that is clBlack.
TColor storedColor(const QWidget* control, const char* property) {
    const QVariant value = control->property(property);
    return value.isValid() ? static_cast<TColor>(value.toInt()) : clDefault;
}

// Works on a copy of the control's current palette, so the roles not listed keep their colours.
// That lets background and font colour be set in either order. Without includeDisabled the
// disabled group is left as it was.
void setRoleColor(QWidget* control, std::initializer_list<QPalette::ColorRole> roles, const QColor& color,
                  bool includeDisabled) {
    QPalette palette = control->palette();
    for (QPalette::ColorRole role : roles) {
        palette.setColor(QPalette::Active, role, color);
        palette.setColor(QPalette::Inactive, role, color);
        if (includeDisabled)
            palette.setColor(QPalette::Disabled, role, color);
    }
    control->setPalette(palette);
}

} // namespace

QColor toQColor(TColor color) {
    // These two must be caught first: their top byte is not FF, so the code below would take their
    // low bytes for a plain colour.
    if (color == clNone || color == clDefault)
        return {};
    auto bits = static_cast<std::uint32_t>(color);
    // A top byte of FF marks a system colour, whose low byte is the index into the table.
    // clBtnFace is $FF00000F, so index 15 gives $F0F0F0. An index of 25 or more has no entry and
    // gives an invalid colour.
    if ((bits & 0xFF000000u) == 0xFF000000u) {
        const std::uint32_t index = bits & 0xFFu;
        if (index >= kSystemDefaults.size())
            return {};
        bits = static_cast<std::uint32_t>(kSystemDefaults[index]);
    }
    // Red sits in the lowest byte and the top byte is ignored: $00AEFFFF becomes red 255, green
    // 255, blue 174.
    return QColor(static_cast<int>(bits & 0xFF), static_cast<int>((bits >> 8) & 0xFF),
                  static_cast<int>((bits >> 16) & 0xFF));
}

// Alpha is dropped, and the top byte stays 0, so the result is a plain colour and not a system
// one.
TColor fromQColor(const QColor& color) {
    return static_cast<TColor>(static_cast<std::uint32_t>(color.red()) |
                               (static_cast<std::uint32_t>(color.green()) << 8) |
                               (static_cast<std::uint32_t>(color.blue()) << 16));
}

std::optional<TColor> StringToColor(const QString& text) {
    const QString t = text.trimmed();
    for (const NamedColor& named : kNames)
        if (t.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return named.value;
    bool ok = false;
    // Parsing in 64 bits lets one colour be written signed or unsigned: $FF00000F and -16777201
    // both end up as clBtnFace. The range check refuses what fits neither 32-bit form, and the
    // cast then keeps the bit pattern.
    const qint64 value =
        t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
    if (!ok || value < INT32_MIN || value > UINT32_MAX)
        return std::nullopt;
    return static_cast<TColor>(static_cast<std::uint32_t>(value));
}

QString ColorToString(TColor color) {
    for (const NamedColor& named : kNames)
        if (named.value == color)
            return QLatin1String(named.name);
    // The unsigned cast keeps a minus sign out of the text for values with the top bit set, and
    // the padding gives eight digits, so 0x0000AB prints as $000000AB, which StringToColor() reads
    // back.
    return QStringLiteral("$%1").arg(static_cast<std::uint32_t>(color), 8, 16, QLatin1Char('0')).toUpper();
}

void setControlColor(QWidget* control, TColor color) {
    // Stored before the conversion, so controlColor() also reports clNone or clDefault when one of
    // them was set.
    control->setProperty(kColorProperty, color);
    QColor c = toQColor(color);
    if (!c.isValid()) {
        // Back to the toolkit's own background; the font colour stays.
        const QPalette standard = QApplication::palette(control);
        QPalette palette = control->palette();
        for (QPalette::ColorRole role : {QPalette::Base, QPalette::Window, QPalette::Button})
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
                palette.setColor(group, role, standard.color(group, role));
        control->setPalette(palette);
        control->setAutoFillBackground(false);
        return;
    }
    // Edits paint their background with Base, panels and boxes with Window;
    // Delphi keeps the colour on a disabled control too.
    setRoleColor(control, {QPalette::Base, QPalette::Window, QPalette::Button}, c, true);
    // A plain child widget shows its parent's background unless it fills its own, so the palette
    // alone would not be enough.
    control->setAutoFillBackground(true);
}

void setFontColor(QWidget* control, TColor color) {
    control->setProperty(kFontColorProperty, color);
    const QColor c = toQColor(color);
    if (!c.isValid())
        return;
    // A disabled control keeps the toolkit's gray text, as on Windows.
    setRoleColor(control, {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}, c, false);
}

TColor controlColor(const QWidget* control) {
    return storedColor(control, kColorProperty);
}

TColor fontColor(const QWidget* control) {
    return storedColor(control, kFontColorProperty);
}

} // namespace ui
