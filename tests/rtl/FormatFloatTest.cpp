#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct FormatCase {
    const char16_t* mask;
    double value;
    const char16_t* expected;
};

void expectFormats(std::initializer_list<FormatCase> cases) {
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.mask).toStdString() + " / " + std::to_string(c.value));
        EXPECT_EQ(rtl::FormatFloat(c.mask, c.value), QString::fromUtf16(c.expected));
    }
}

TEST(FormatFloat, ThousandsAndDecimalsWithBrazilianSeparators) {
    expectFormats({
        {u",0.00", 1234.5, u"1.234,50"},
        {u",0.00", 0, u"0,00"},
        {u",0.00", -1234.5, u"-1.234,50"},
        {u",0.00", 1234567.891, u"1.234.567,89"},
        {u",0.00", 999.995, u"1.000,00"},
        {u",0.00", 123456789012.345, u"123.456.789.012,35"},
        {u"###,###,##0.00", 1234567.891, u"1.234.567,89"},
        {u"###,###,##0.00", 0.5, u"0,50"},
        {u"###,###,##0.00", 1e12, u"1.000.000.000.000,00"},
        {u"#,##0.00", 100, u"100,00"},
        {u"#,0.000", 1000, u"1.000,000"},
        {u",0.0000", 1234.56789, u"1.234,5679"},
        {u"#,####0.0000", 12345678.9, u"12.345.678,9000"},
        {u",000000", 5, u"000.005"},
        {u"0.00", 1234.5, u"1234,50"},
    });
}

TEST(FormatFloat, RoundsHalvesAwayFromZeroAtFifteenDigits) {
    expectFormats({
        {u"0.00", 2.675, u"2,68"}, // binary 2.67499999... reads 2.675 at 15 digits
        {u"0.00", 1.005, u"1,01"},
        {u"0.00", 0.125, u"0,13"},
        {u"0.00", -0.125, u"-0,13"},
        {u"0.00", 0.995, u"1,00"},
        {u"0.00", 9.995, u"10,00"},
        {u"0.00", 0.005, u"0,01"},
        {u"0.00", 0.0049, u"0,00"},
        {u"0.00", 0.0005, u"0,00"},
        {u"#0", 6.5, u"7"}, // not ties-to-even
        {u"#0", 7.5, u"8"},
        {u"#0", -2.5, u"-3"},
        {u"000000", 12.5, u"000013"},
    });
}

TEST(FormatFloat, NegativeZeroAfterRoundingHasNoMinus) {
    expectFormats({
        {u"0.00", -0.001, u"0,00"},
        {u",0.00", -0.004, u"0,00"},
        {u",0.00;-,0.00", -0.004, u"0,00"},
        {u"#0", -0.4, u"0"},
        {u"0.00", -0.0, u"0,00"},
    });
}

TEST(FormatFloat, OptionalAndForcedDigits) {
    expectFormats({
        {u"0.##", 1.5, u"1,5"},
        {u"0.##", 2, u"2"},
        {u"0.##", 0, u"0"},
        {u"0.##", 1.256, u"1,26"},
        {u"0.##", 1.999, u"2"},
        {u"0.0#", 1.5, u"1,5"},
        {u"0.0#", 1.25, u"1,25"},
        {u"0.#0", 1.5, u"1,50"},
        {u"000000", 123, u"000123"},
        {u"000000", 1234567, u"1234567"},
        {u"#0", 0, u"0"},
        {u"#00000", 42, u"00042"},
        {u"#", 0, u""},
        {u"#.##", 0.5, u",5"},
        {u".00", 0.5, u",50"},
        {u".00", 12.5, u"12,50"},
        {u"#0.0", 18, u"18,0"},
        {u",00.00", 5.5, u"05,50"},
        {u"0", 1234567, u"1234567"},
        {u"00#.###", 12.5, u"012,5"}, // quantities of the character-mode layouts
        {u"00#.###", 1234.5678, u"1234,568"},
        {u"00#.###", 0.25, u"000,25"},
    });
}

TEST(FormatFloat, SectionsForNegativeAndZero) {
    expectFormats({
        {u",0.00;-,0.00", -1234.5, u"-1.234,50"},
        {u",0.00;-,0.00", 1234.5, u"1.234,50"},
        {u"#,0.00;-#,0.00", -5, u"-5,00"},
        {u"#,0.0;-#,0.0", -1234.56, u"-1.234,6"},
        {u" ,0.00;- ,0.00", 1234.5, u" 1.234,50"},
        {u" ,0.00;- ,0.00", -1234.5, u"- 1.234,50"},
        {u"0.00;(0.00)", -3, u"(3,00)"},
        {u"0.00;;zero", 0, u"zero"},
        {u"0.00;;zero", -0.001, u"zero"}, // rounds to zero: the zero section
        {u"0.00;;zero", -2, u"-2,00"},    // empty negative section: the first one
        {u"#;0;", 5, u"5"},
        {u"#;0;", -5, u"5"}, // the negative section carries no minus of its own
        {u"#;0;", 0, u""},
    });
}

TEST(FormatFloat, LiteralTextIsCopied) {
    expectFormats({
        {u"R$ ,0.00", 1234.5, u"R$ 1.234,50"},
        {u"R$ #,0.00", 0.5, u"R$ 0,50"},
        {u"R$ ,0.00", -2, u"-R$ 2,00"},
        {u"#.## Kb", 1.5, u"1,5 Kb"},
        {u"#.## bytes", 512, u"512 bytes"},
        {u"#,###,###,##0.0000 UN", 12.5, u"12,5000 UN"},
        {u"'Total: '0.00", 3, u"Total: 3,00"},
        {u"\"#,0\" 0", 7, u"#,0 7"},
        {u"'a;b'0;'neg'0", -4, u"neg4"}, // quoted ";" does not split sections
        {u"000-000", 123456, u"123-456"},
    });
}

TEST(FormatFloat, FallsBackToGeneralFormat) {
    expectFormats({
        {u"", 1.5, u"1,5"},
        {u";0", 2.25, u"2,25"},
        {u",0.00", 1e20, u"1E20"},
        {u",0.00", std::numeric_limits<double>::infinity(), u"INF"},
        {u",0.00", std::numeric_limits<double>::quiet_NaN(), u"NAN"},
    });
}

TEST(FormatFloat, ManyMasksInTurnStayCorrect) {
    // More masks than the per-thread cache holds, interleaved.
    const char16_t* masks[] = {u"0.0",      u"0.00",      u"0.000",      u"0.0000",      u"0.00000",
                               u"0.000000", u"0.0000000", u"0.00000000", u"0.000000000", u"0"};
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 10; ++i) {
            const QString expected = i == 9 ? QStringLiteral("1") : u"1," + QString(i + 1, u'0');
            EXPECT_EQ(rtl::FormatFloat(masks[i], 1.0), expected);
        }
    }
}

TEST(FloatToStr, FifteenSignificantDigitsAndDecimalComma) {
    const std::pair<double, const char16_t*> cases[] = {
        {0, u"0"},
        {-0.0, u"0"},
        {1.5, u"1,5"},
        {-1.5, u"-1,5"},
        {100, u"100"},
        {1234.5, u"1234,5"},
        {0.1 + 0.2, u"0,3"},
        {1.0 / 3, u"0,333333333333333"},
        {2.0 / 3, u"0,666666666666667"},
        {123456789012345.0, u"123456789012345"},
        {1e15, u"1E15"},
        {1.5e20, u"1,5E20"},
        {0.0001, u"0,0001"},
        {0.00001, u"1E-5"},
        {-2.5e-10, u"-2,5E-10"},
        {1.7976931348623157e308, u"1,79769313486232E308"},
        {std::numeric_limits<double>::infinity(), u"INF"},
        {-std::numeric_limits<double>::infinity(), u"-INF"},
    };
    for (const auto& [value, expected] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(rtl::FloatToStr(value), QString::fromUtf16(expected));
    }
}

TEST(FloatToStr, ReadsBackThroughStrToFloat) {
    for (double v : {0.1, 1234.5678, -98765.4321, 1e-5, 3.25e17, 2.0 / 3, 1e300})
        EXPECT_NEAR(rtl::StrToFloat(rtl::FloatToStr(v)), v, std::fabs(v) * 1e-14) << v;
    EXPECT_EQ(rtl::StrToFloat(rtl::FloatToStr(1234.5678)), 1234.5678);
    EXPECT_EQ(rtl::StrToFloat(rtl::FloatToStr(1e-5)), 1e-5);
}

TEST(FormatFloat, RoundByFormatMatchesTheMaskRoundTrip) {
    // The second rounding is StrToFloat(FormatFloat("0.00", x)) written once.
    for (double v : {2.675, 1.005, 0.125, -1.235, 123456.785, 0.995, -0.004, 7.0, 10.0 / 3}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(rtl::RoundByFormat(v, 2), rtl::StrToFloat(rtl::FormatFloat(u"0.00", v)));
        EXPECT_EQ(rtl::RoundByFormat(v, 4), rtl::StrToFloat(rtl::FormatFloat(u"0.0000", v)));
    }
}

} // namespace
