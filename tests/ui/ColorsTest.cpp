/*
 * Checks Delphi colour numbers on their way to Qt colours, to text and onto controls. A number is
 * either a plain colour with its blue part in the high byte of three, or a system colour marked by
 * FF in the top byte. The control tests set a colour and then look at both the number read back
 * and the palette that paints it. The rest covers the value modes, which combine enabled state,
 * read-only state and colours, along with read-only combo boxes and the visibility flag.
 */
#include "UiTest.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"

#include <QComboBox>
#include <QLineEdit>

using namespace Qt::Literals::StringLiterals;

namespace {

TEST(Colors, DelphiColoursOnScreen) {
    struct Case {
        ui::TColor color;
        QColor expected;
    };
    const Case cases[] = {
        {ui::clWindow, QColor(255, 255, 255)},
        {ui::clBtnFace, QColor(240, 240, 240)},
        {ui::clMenu, QColor(240, 240, 240)},
        {ui::clWindowText, QColor(0, 0, 0)},
        {ui::clGrayText, QColor(109, 109, 109)},
        {ui::clGray, QColor(128, 128, 128)},
        {ui::clNavy, QColor(0, 0, 128)},
        {ui::clRed, QColor(255, 0, 0)},
        {ui::clBlue, QColor(0, 0, 255)},
        {0x00AEFFFF, QColor(255, 255, 0xAE)}, // light yellow: blue in the high byte
        {0x00123456, QColor(0x56, 0x34, 0x12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ui::ColorToString(c.color).toStdString());
        EXPECT_EQ(ui::toQColor(c.color), c.expected);
        // The way back is checked for plain colours alone. A system colour loses its identity on
        // screen: clBtnFace and clMenu both become 240, 240, 240.
        if ((static_cast<std::uint32_t>(c.color) & 0xFF000000u) == 0) {
            EXPECT_EQ(ui::fromQColor(c.expected), c.color);
        }
    }
    EXPECT_FALSE(ui::toQColor(ui::clNone).isValid());
    EXPECT_FALSE(ui::toQColor(ui::clDefault).isValid());
    // An index with no system colour behind it gives an invalid QColor, as clNone and clDefault
    // do.
    EXPECT_FALSE(ui::toQColor(ui::systemColor(200)).isValid());
}

TEST(Colors, NamesAndHexTextBothWays) {
    struct Case {
        QString text;
        std::optional<ui::TColor> color;
    };
    // Names ignore case and outer blanks. Decimal text works as well: -16777201 is $FF00000F as a
    // signed number, the same value as clBtnFace. Unknown names, bad hex and empty text give no
    // colour.
    const Case cases[] = {
        {u"clWindowText"_s, ui::clWindowText},
        {u"clbtnface"_s, ui::clBtnFace},
        {u" clRed "_s, ui::clRed},
        {u"$00AEFFFF"_s, 0x00AEFFFF},
        {u"$00808080"_s, ui::clGray},
        {u"$FF000005"_s, ui::clWindow},
        {u"16777215"_s, ui::clWhite},
        {u"-16777201"_s, ui::clBtnFace},
        {u"clAzulClaro"_s, std::nullopt},
        {u"$XYZ"_s, std::nullopt},
        {QString(), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ui::StringToColor(c.text), c.color);
    }
    EXPECT_EQ(ui::ColorToString(ui::clWindowText), u"clWindowText"_s);
    EXPECT_EQ(ui::ColorToString(0x00AEFFFF), u"$00AEFFFF"_s);
    // A number that has a name is written by that name, so $00808080 goes in as hex and comes out
    // as clGray.
    EXPECT_EQ(ui::ColorToString(ui::clGray), u"clGray"_s);
}

TEST(Colors, ControlsKeepTheirDelphiColourAndPaintIt) {
    QLineEdit edit;
    EXPECT_EQ(ui::controlColor(&edit), ui::clDefault);
    ui::setControlColor(&edit, ui::clBtnFace);
    ui::setFontColor(&edit, 0x00808080);
    EXPECT_EQ(ui::controlColor(&edit), ui::clBtnFace);
    EXPECT_EQ(ui::fontColor(&edit), ui::clGray);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base), QColor(240, 240, 240));
    // The disabled group is set too; otherwise the edit would change colour on being disabled.
    EXPECT_EQ(edit.palette().color(QPalette::Disabled, QPalette::Base), QColor(240, 240, 240));
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), QColor(128, 128, 128));

    // clDefault takes the control's own background off again, so the palette falls back to the one
    // the application gives a line edit.
    ui::setControlColor(&edit, ui::clDefault);
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Base),
              QApplication::palette(&edit).color(QPalette::Active, QPalette::Base));
    EXPECT_EQ(edit.palette().color(QPalette::Active, QPalette::Text), QColor(128, 128, 128))
        << "the font colour stays";
}

TEST(Colors, ValueModesOfComputedTaxValues) {
    struct Case {
        ui::ValueMode mode;
        bool enabled;
        std::optional<bool> readOnly; // a disabled edit keeps whatever it had
        ui::TColor color;
    };
    const Case cases[] = {
        {ui::ValueMode::Released, true, false, 0x00AEFFFF},
        {ui::ValueMode::Computed, true, true, ui::clBtnFace},
        {ui::ValueMode::NotApplicable, false, std::nullopt, ui::clMenu},
    };
    // One edit goes through all the modes in turn, so each mode must also undo what the one before
    // it left.
    QLineEdit edit;
    for (const Case& c : cases) {
        ui::setValueMode(&edit, c.mode);
        EXPECT_EQ(edit.isEnabled(), c.enabled);
        if (c.readOnly) {
            EXPECT_EQ(edit.isReadOnly(), *c.readOnly);
        }
        EXPECT_EQ(ui::controlColor(&edit), c.color);
    }
    // The edit comes here disabled by NotApplicable. Released gives black text and Computed gives
    // gray.
    ui::setValueMode(&edit, ui::ValueMode::Released);
    EXPECT_EQ(ui::fontColor(&edit), ui::clBlack);
    ui::setValueMode(&edit, ui::ValueMode::Computed);
    EXPECT_EQ(ui::fontColor(&edit), ui::clGray);
}

class ReadOnlyControls : public UiTest {};

TEST_F(ReadOnlyControls, ComboBoxRefusesChangesWhileReadOnly) {
    QComboBox combo;
    combo.addItems({u"A"_s, u"B"_s, u"C"_s});
    showActive(&combo);
    // QComboBox has no read-only state of its own, so the flag is kept and enforced by the ui
    // functions.
    ui::setReadOnly(&combo, true);
    EXPECT_TRUE(ui::isReadOnly(&combo));
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 0);
    ui::setReadOnly(&combo, false);
    // The same key now moves the selection, which shows that the read-only state stopped it before
    // and not a missing focus.
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_EQ(combo.currentIndex(), 1);
}

TEST(Visibility, ShownIsTheControlsOwnFlagEvenOnAHiddenForm) {
    QWidget form;
    auto* panel = ui::create<QWidget>(&form, u"Panel5"_s);
    // Qt calls a child invisible while its parent has not been shown. isShown looks at the
    // control's own flag and is therefore true here.
    EXPECT_TRUE(ui::isShown(panel));
    EXPECT_FALSE(panel->isVisible());
    ui::setShown(panel, false);
    EXPECT_FALSE(ui::isShown(panel));
}

} // namespace
