/*
 * Runs Delphi edit masks through ui::EditMask and ui::MaskEdit with simulated key presses and
 * compares the Qt input mask, the text on screen and the stored value. Keys typed into a MaskEdit
 * appear in displayText(), Text() gives the value to store, and setTextValue() brings a stored
 * value back to the screen. Further tests cover values that do not fit their mask, validation of
 * partly filled input, and letter case with a length limit.
 */
#include "platform/ui/EditMask.h"
#include "platform/ui/MaskEdit.h"

#include "tests/ui/UiTest.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct MaskCase {
    QString mask;
    QString inputMask;
    QString typed; // what the user types, key by key
    QString shown; // displayText() afterwards
    QString value; // Text()
    bool complete;
};

TEST(EditMask, DelphiMasksTranslateAndStoreAsDelphiDoes)
{
    const QString key = u"35240612345678000190550010000012341000012345"_s;
    // Digit codes swap on the way to Qt: a required 0 becomes 9 and an optional 9 becomes 0, while
    // L becomes A and A becomes N. A middle field of 1 keeps the literals in the value; 0 drops
    // them, so 31/12/2024 is stored as 31122024. Typing only 3112 stores 31/12/, without the
    // trailing blanks.
    const std::vector<MaskCase> cases = {
        {u"!99/99/0000;1;_"_s, u"00/00/9999;_"_s, u"31122024"_s, u"31/12/2024"_s, u"31/12/2024"_s, true},
        {u"!99/99/0000;0;_"_s, u"00/00/9999;_"_s, u"31122024"_s, u"31/12/2024"_s, u"31122024"_s, true},
        {u"!99/99/0000;1;_"_s, u"00/00/9999;_"_s, u"3112"_s, u"31/12/____"_s, u"31/12/"_s, false},
        {u"LLL 0A00"_s, u"AAA 9N99;_"_s, u"abc1x23"_s, u"abc 1x23"_s, u"abc 1x23"_s, true},
        {u">LLL-0000;0;_"_s, u">AAA-9999;_"_s, u"abc1234"_s, u"ABC-1234"_s, u"ABC1234"_s, true},
        {u"99-9999-99.999.999/9999-99-99-999-999999999-999999999-9;0;_"_s,
         u"00-0000-00.000.000/0000-00-00-000-000000000-000000000-0;_"_s, key,
         u"35-2406-12.345.678/0001-90-55-001-000001234-100001234-5"_s, key, true},
        {u"\\N\\X 00;1; "_s, u"\\N\\X 99; "_s, u"12"_s, u"NX 12"_s, u"NX 12"_s, true},
    };
    for (const MaskCase& c : cases) {
        SCOPED_TRACE(c.mask.toStdString());
        ui::EditMask mask(c.mask);
        EXPECT_EQ(mask.inputMask(), c.inputMask);
        ui::MaskEdit edit;
        edit.setEditMask(c.mask);
        QTest::keyClicks(&edit, c.typed);
        EXPECT_EQ(edit.displayText(), c.shown);
        EXPECT_EQ(edit.Text(), c.value);
        EXPECT_EQ(mask.isComplete(edit.displayText()), c.complete);
        // The stored value shows again as it was typed.
        ui::MaskEdit again;
        // Where the mask drops its literals, loading has to put them back: 31122024 must show as
        // 31/12/2024.
        again.setEditMask(c.mask);
        again.setTextValue(edit.Text());
        EXPECT_EQ(again.displayText(), c.shown);
    }
}

// A value shown in its mask and read back without edits is the value given,
// however it was typed, and it stays so load after load.
TEST(EditMask, AStoredValueShownAndReadBackIsTheSameValue)
{
    struct Caso {
        QString mask;
        QString typed; // keys, with Right to move over a position
        QString stored;
        QString shown;
    };
    // The arrow character is only a marker inside the typed strings; the loop below sends
    // Key_Right for it instead of typing it.
    const QString right = QString(QChar(0x2192));
    // A skipped position is stored as a space so that what follows keeps its place. In 994 the
    // final 4 is a literal, so typing 1 shows 1_4 and stores "1 4". In "AB  D 1" the first space
    // is the skipped position and the second is the mask's literal.
    const std::vector<Caso> casos = {
        {u"994"_s, u"1"_s, u"1 4"_s, u"1_4"_s},
        {u"AAA A 09;_"_s, u"A"_s + right + u"C"_s, u"A C"_s, u"A_C _ __"_s},
        {u"AAA A 09;_"_s, u"AB"_s + right + u"D1"_s, u"AB  D 1"_s, u"AB_ D 1_"_s},
        {u"LLL 0A00"_s, u"ab"_s + right + u"1"_s, u"ab  1"_s, u"ab_ 1___"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.mask.toStdString() + " / " + c.stored.toStdString());
        ui::MaskEdit typed;
        typed.setEditMask(c.mask);
        for (const QChar k : c.typed) {
            if (k == right.front())
                QTest::keyClick(&typed, Qt::Key_Right);
            else
                QTest::keyClicks(&typed, QString(k));
        }
        ASSERT_EQ(typed.Text(), c.stored);
        QString value = typed.Text();
        // Each load starts from the value the previous one read back, so a shift of even one
        // position would show up on a later pass.
        for (int load = 0; load < 3; ++load) {
            ui::MaskEdit shown;
            shown.setEditMask(c.mask);
            shown.setTextValue(value);
            EXPECT_EQ(shown.displayText(), c.shown) << "load " << load;
            EXPECT_EQ(shown.Text(), c.stored) << "load " << load;
            EXPECT_FALSE(shown.isModified());
            value = shown.Text();
        }
    }
}

TEST(EditMask, AValueTheMaskCannotShowIsStillReadBackUnchangedUntilEdited)
{
    ui::MaskEdit edit;
    edit.setEditMask(u"994"_s);
    QStringList changes;
    QObject::connect(&edit, &QLineEdit::textChanged, &edit, [&](const QString& t) { changes << t; });
    // Against 994, AB4 has letters in digit positions, 12345 is too long and 1_4 contains the
    // blank character itself. Text() must return each one as given while nothing has been typed.
    for (const QString& stored : {u"AB4"_s, u"12345"_s, u"1_4"_s}) {
        edit.setTextValue(stored);
        EXPECT_EQ(edit.Text(), stored);
    }
    EXPECT_FALSE(changes.isEmpty()) << "loading a value is a change of the text";
    // Home puts the cursor on the first position, so the 7 lands at the start of the value.
    QTest::keyClick(&edit, Qt::Key_Home);
    QTest::keyClicks(&edit, u"7"_s);
    EXPECT_EQ(edit.Text(), edit.mask().valueOf(edit.displayText())) << "an edit reads what is shown";
    EXPECT_TRUE(edit.Text().startsWith(u'7'));
}

TEST(EditMask, EmptyIsValidPartlyFilledRequiredPositionsAreRefused)
{
    ui::MaskEdit edit;
    edit.setEditMask(u"!99/99/0000;1;_"_s);
    EXPECT_EQ(edit.Text(), QString()) << "nothing typed stores nothing, not the literals";
    EXPECT_TRUE(edit.maskValid());
    // Day and month are filled but the four required year digits are not, which makes the mask
    // invalid.
    QTest::keyClicks(&edit, u"0101"_s);
    EXPECT_FALSE(edit.maskValid());
    try {
        edit.validateEdit();
        ADD_FAILURE() << "a partly filled date passed";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), ui::maskErrorText());
    }
}

TEST(EditMask, CharCaseAndMaxLength)
{
    ui::MaskEdit edit;
    edit.setCharCase(ui::CharCase::ecUpperCase);
    edit.setMaxLength(5);
    QTest::keyClicks(&edit, u"acao123"_s);
    EXPECT_EQ(edit.Text(), u"ACAO1"_s);
    edit.setText(u"ação"_s);
    EXPECT_EQ(edit.Text(), u"AÇÃO"_s) << "text set by code follows the case too";
    // A maximum of 0 lifts the limit: the result has seven characters, past the earlier five.
    edit.setMaxLength(0);
    // Moves the cursor to the end without selecting, so the new keys append to the existing text.
    edit.end(false);
    QTest::keyClicks(&edit, u"xyz"_s);
    EXPECT_EQ(edit.Text(), u"AÇÃOXYZ"_s);
}

} // namespace
