#include "platform/ui/NumEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// A window with the box and a plain edit to move the focus to; beeps are
// counted instead of sounded.
class NumEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousBeep = TNumEdit::SetBeepHandler([this] { ++beeps; });
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new TNumEdit(window.get());
        edit->setObjectName(QStringLiteral("NumEdit1"));
        other = new QLineEdit(window.get());
        layout->addWidget(edit);
        layout->addWidget(other);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        other->setFocus();
        ASSERT_TRUE(other->hasFocus());
    }
    void TearDown() override
    {
        window.reset();
        TNumEdit::SetBeepHandler(previousBeep);
    }

    void enter()
    {
        edit->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(edit->hasFocus());
    }
    // Puts the text and the caret (or a selection) as a user would have left them.
    void place(const QString& text, int caret, int selectionLength = 0)
    {
        edit->setText(text);
        if (selectionLength > 0)
            edit->setSelection(caret, selectionLength);
        else
            edit->setCursorPosition(caret);
    }

    std::function<void()> previousBeep;
    int beeps = 0;
    std::unique_ptr<QWidget> window;
    TNumEdit* edit = nullptr;
    QLineEdit* other = nullptr;
};

TEST(NumEditParse, ReadsDigitsAndTheFirstSeparator)
{
    struct Case {
        const char16_t* text;
        double value;
    };
    const Case cases[] = {
        {u"1.234,56", 1234.56}, {u"-0,00", 0},      {u"abc", 0},  {u"", 0},         {u"-", 0},
        {u"-15", -15},          {u"12,3,4", 12.34}, {u"1.5", 15}, {u"R$ 7,5", 7.5}, {u"-1.000,5", -1000.5},
    };
    for (const Case& c : cases) {
        const double value = TNumEdit::ParseText(QStringView(c.text));
        EXPECT_DOUBLE_EQ(value, c.value) << QString::fromUtf16(c.text).toStdString();
        EXPECT_FALSE(std::signbit(value) && value == 0)
            << "negative zero for " << QString::fromUtf16(c.text).toStdString();
    }
}

TEST_F(NumEditTest, TextEqualToTheNameReadsZero)
{
    edit->setText(QStringLiteral("NumEdit1"));
    EXPECT_EQ(edit->Value(), 0);
    edit->setText(QStringLiteral("NumEdit12"));
    EXPECT_EQ(edit->Value(), 12);
}

TEST_F(NumEditTest, DefaultsOfTheProperties)
{
    TNumEdit fresh;
    EXPECT_EQ(fresh.Alignment(), TNumEdit::taRightJustify);
    EXPECT_EQ(fresh.Decimals(), 2);
    EXPECT_TRUE(fresh.ShowSeparator());
    EXPECT_EQ(fresh.Value(), 0);
    EXPECT_EQ(fresh.MinValue(), 0);
    EXPECT_EQ(fresh.MaxValue(), 0);
    EXPECT_TRUE(fresh.alignment() & Qt::AlignRight);
    EXPECT_EQ(fresh.PaintedText(), QStringLiteral("0,00"));
    fresh.SetAlignment(TNumEdit::taCenter);
    EXPECT_TRUE(fresh.alignment() & Qt::AlignHCenter);
}

TEST_F(NumEditTest, ValueIsWrittenPlainAndPaintedWithSeparators)
{
    edit->SetValue(1234.5);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1.234,50"));
    edit->SetShowSeparator(false);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1234,50"));
    edit->SetShowSeparator(true);
    edit->SetDecimals(3);
    EXPECT_EQ(edit->text(), QStringLiteral("1234,500"));
    edit->SetDecimals(0);
    EXPECT_EQ(edit->text(), QStringLiteral("1235"));
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("1.235"));
    edit->SetValue(-1234567.891);
    EXPECT_EQ(edit->text(), QStringLiteral("-1234568"));
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("-1.234.568"));
    // Painting unfocused (our own text) and focused (the edit window's) both work.
    EXPECT_FALSE(edit->grab().isNull());
    enter();
    EXPECT_FALSE(edit->grab().isNull());
}

TEST_F(NumEditTest, EnteringShowsThePlainNumberSelected)
{
    edit->setText(QStringLiteral("1.234,5"));
    int entered = 0;
    edit->OnEnter = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++entered;
    };
    enter();
    EXPECT_EQ(edit->text(), QStringLiteral("1234,50"));
    EXPECT_EQ(edit->selectedText(), edit->text());
    EXPECT_EQ(entered, 1);
}

TEST_F(NumEditTest, ClickOnTheUnfocusedBoxSelectsAll)
{
    edit->SetValue(42);
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    ASSERT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("42,00"));
    // A second click, the box already focused, places the caret.
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(edit->selectedText().isEmpty());
}

struct KeyCase {
    const char* name;
    int decimals;
    const char16_t* text;
    int caret;
    int selection; // characters selected from the caret
    QChar key;     // QChar(u'\b') is backspace
    const char16_t* expected;
    int expectedCaret;
    int expectedBeeps;
};

TEST_F(NumEditTest, KeyFilter)
{
    const KeyCase cases[] = {
        {"minus makes negative", 2, u"15", 2, 0, u'-', u"-15", 3, 0},
        {"minus again makes positive", 2, u"-15", 3, 0, u'-', u"15", 2, 0},
        {"minus keeps the distance from the end", 2, u"-15", 2, 0, u'-', u"15", 1, 0},
        {"minus on zero changes nothing", 2, u"0,00", 4, 0, u'-', u"0,00", 4, 0},
        {"minus over the whole text is typed", 2, u"15", 0, 2, u'-', u"-", 1, 0},
        {"minus at the start of a negative", 2, u"-15", 0, 0, u'-', u"15", 0, 0},
        {"no decimals: comma refused", 0, u"15", 2, 0, u',', u"15", 2, 1},
        {"no decimals: point refused", 0, u"15", 2, 0, u'.', u"15", 2, 1},
        {"point becomes the comma", 2, u"12", 2, 0, u'.', u"12,", 3, 0},
        {"second separator moves behind the first", 2, u"12,34", 1, 0, u',', u"12,34", 3, 0},
        {"separator over the whole text is typed", 2, u"12,34", 0, 5, u',', u",", 1, 0},
        {"separator cuts what exceeds the decimals", 2, u"12345", 1, 0, u',', u"1,23", 2, 0},
        {"third decimal at the end beeps", 2, u"12,34", 5, 0, u'5', u"12,34", 5, 1},
        {"third decimal inside drops the last", 2, u"12,34", 3, 0, u'5', u"12,53", 4, 0},
        {"digit before the separator is free", 2, u"12,34", 1, 0, u'9', u"192,34", 2, 0},
        {"letter refused", 2, u"12", 2, 0, u'a', u"12", 2, 1},
        {"blank refused", 2, u"12", 2, 0, u' ', u"12", 2, 1},
        {"digit before the minus refused", 2, u"-15", 0, 0, u'5', u"-15", 0, 1},
        {"digit replacing a selection in a negative", 2, u"-15", 0, 1, u'5', u"515", 1, 0},
        {"backspace at the end of full decimals", 2, u"12,34", 5, 0, u'\b', u"12,3", 4, 0},
        {"backspace inside full decimals deletes one", 2, u"12,34", 4, 0, u'\b', u"12,4", 3, 0},
    };
    enter();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        edit->SetDecimals(c.decimals);
        place(QString::fromUtf16(c.text), c.caret, c.selection);
        beeps = 0;
        if (c.key == u'\b')
            QTest::keyClick(edit, Qt::Key_Backspace);
        else
            QTest::keyClick(edit, char(c.key.unicode()));
        EXPECT_EQ(edit->text(), QString::fromUtf16(c.expected));
        EXPECT_EQ(edit->cursorPosition(), c.expectedCaret);
        EXPECT_EQ(beeps, c.expectedBeeps);
    }
}

TEST_F(NumEditTest, ClipboardKeysPassOtherControlKeysBeep)
{
    enter();
    place(QStringLiteral("12,5"), 0, 2);
    QTest::keyClick(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral(",5"));
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), QStringLiteral("12,5"));
    EXPECT_EQ(beeps, 0);
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(beeps, 1);
}

TEST_F(NumEditTest, KeyPressHandlerRunsFirstAndMayDropOrChange)
{
    enter();
    place(QStringLiteral("1"), 1);
    edit->OnKeyPress = [](QObject*, QChar& key) {
        if (key == u'7')
            key = QChar();
        else if (key == u'x')
            key = u'9';
    };
    QTest::keyClick(edit, '7');
    QTest::keyClick(edit, 'x');
    EXPECT_EQ(edit->text(), QStringLiteral("19"));
    EXPECT_EQ(beeps, 0);
}

TEST_F(NumEditTest, ReadOnlyBoxIgnoresTheSignKey)
{
    edit->SetValue(15);
    edit->setReadOnly(true);
    enter();
    edit->setCursorPosition(2);
    QTest::keyClick(edit, '-');
    EXPECT_EQ(edit->text(), QStringLiteral("15,00"));
}

TEST_F(NumEditTest, LeavingOutOfRangeKeepsTheFocus)
{
    edit->SetMinValue(1);
    edit->SetMaxValue(10);
    int outOfRange = 0;
    int exits = 0;
    edit->OnOutOfRange = [&](QObject* sender) {
        EXPECT_EQ(sender, edit);
        ++outOfRange;
    };
    edit->OnExit = [&](QObject*) { ++exits; };
    enter();
    QTest::keyClicks(edit, QStringLiteral("11"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->selectedText(), QStringLiteral("11"));
    EXPECT_EQ(outOfRange, 1);
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(beeps, 0);

    // Without a handler the box beeps instead, and still keeps the focus.
    edit->OnOutOfRange = nullptr;
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(exits, 0);

    QTest::keyClicks(edit, QStringLiteral("10"));
    other->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(other->hasFocus());
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(edit->PaintedText(), QStringLiteral("10,00"));
}

TEST_F(NumEditTest, RangeLimitsAreInclusiveAndZeroZeroMeansNone)
{
    struct Case {
        double min, max, value;
        bool keepsFocus;
    };
    const Case cases[] = {
        {0, 0, -999, false}, {1, 10, 1, false}, {1, 10, 10, false},
        {1, 10, 0.99, true}, {-5, 0, -6, true}, {-5, 0, -5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        other->setFocus();
        edit->SetMinValue(c.min);
        edit->SetMaxValue(c.max);
        edit->SetValue(c.value);
        enter();
        other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(edit->hasFocus(), c.keepsFocus);
        if (c.keepsFocus) {
            edit->SetMinValue(0);
            edit->SetMaxValue(0);
        }
    }
}

TEST_F(NumEditTest, TwoBoxesOutOfRangeDoNotFightForTheFocus)
{
    auto* second = new TNumEdit(window.get());
    window->layout()->addWidget(second);
    second->show();
    int firstCalls = 0;
    int secondCalls = 0;
    edit->SetMinValue(1);
    edit->SetMaxValue(2);
    second->SetMinValue(1);
    second->SetMaxValue(2);
    edit->OnOutOfRange = [&](QObject*) { ++firstCalls; };
    second->OnOutOfRange = [&](QObject*) { ++secondCalls; };
    enter(); // value 0: out of both ranges
    second->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(NumEditTest, ChangeFiresOnEveryTextChange)
{
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    edit->SetValue(3);
    EXPECT_EQ(changes, 1);
    enter();
    QTest::keyClick(edit, '4');
    EXPECT_EQ(edit->text(), QStringLiteral("4"));
    EXPECT_EQ(changes, 2);
}

} // namespace
