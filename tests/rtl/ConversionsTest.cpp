#include "platform/rtl/Conversions.h"
#include "platform/rtl/ConvertError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(StrToFloat, AcceptsTheDecimalCommaAsDelphiDoes) {
    const std::pair<const char16_t*, double> cases[] = {
        {u"1,5", 1.5},       {u" 12,25 ", 12.25}, {u"-3", -3},           {u"+2,5", 2.5},
        {u",5", 0.5},        {u"1,", 1},          {u"1,5E3", 1500},      {u"1e-2", 0.01},
        {u"-0,125", -0.125}, {u"0012", 12},       {u"1234,56", 1234.56}, {u"2,5e+1", 25},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(rtl::StrToFloat(text), expected);
        double v = 0;
        EXPECT_TRUE(rtl::TryStrToFloat(text, v));
        EXPECT_EQ(v, expected);
    }
}

TEST(StrToFloat, RefusesPointsAndOtherTextWithDelphisMessage) {
    const char16_t* bad[] = {u"abc", u"",    u" ",  u"1.5", u"1.234,56", u"1,2,3", u"1E",
                             u"--1", u"12a", u"E5", u",",   u"1 000",    u"1e400", u"R$ 5"};
    for (const char16_t* text : bad) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        double v = 42;
        EXPECT_FALSE(rtl::TryStrToFloat(text, v));
        EXPECT_EQ(v, 42) << "a failed conversion leaves the value alone";
        EXPECT_EQ(rtl::StrToFloatDef(text, -1), -1);
        EXPECT_THROW(rtl::StrToFloat(text), rtl::EConvertError);
    }
    try {
        rtl::StrToFloat(u"1.234,56");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'1.234,56' não é um valor de ponto flutuante válido"));
    }
}

TEST(StrToInt, DecimalAndHexadecimalWithinRange) {
    const std::pair<const char16_t*, int> cases[] = {
        {u"123", 123},
        {u" 42", 42},
        {u"-7", -7},
        {u"+7", 7},
        {u"$FF", 255},
        {u"0x1A", 26},
        {u"-$10", -16},
        {u"007", 7},
        {u"2147483647", 2147483647},
        {u"-2147483648", std::numeric_limits<int>::min()},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(rtl::StrToInt(text), expected);
        EXPECT_EQ(rtl::StrToIntDef(text, 0), expected);
    }
    const char16_t* bad[] = {u"2147483648", u"-2147483649", u"12 ", u"1,5", u"", u"abc", u"-", u"$", u"1e3"};
    for (const char16_t* text : bad) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        int v = 9;
        EXPECT_FALSE(rtl::TryStrToInt(text, v));
        EXPECT_EQ(v, 9);
        EXPECT_EQ(rtl::StrToIntDef(text, -1), -1);
    }
    try {
        rtl::StrToInt(u"abc");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'abc' não é um valor inteiro válido"));
    }
}

TEST(StrToInt, SixtyFourBitForms) {
    EXPECT_EQ(rtl::StrToInt64(u"9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rtl::StrToInt64(u"-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(rtl::StrToInt64(u"3000000000"), 3000000000LL);
    EXPECT_THROW(rtl::StrToInt64(u"9223372036854775808"), rtl::EConvertError);
    EXPECT_EQ(rtl::StrToInt64Def(u"x", 5), 5);
    EXPECT_THROW(rtl::StrToInt(u"3000000000"), rtl::EConvertError);
}

TEST(IntToStr, PlainDecimal) {
    EXPECT_EQ(rtl::IntToStr(0), QStringLiteral("0"));
    EXPECT_EQ(rtl::IntToStr(-1234567), QStringLiteral("-1234567"));
    EXPECT_EQ(rtl::IntToStr(std::numeric_limits<std::int64_t>::min()),
              QStringLiteral("-9223372036854775808"));
}

} // namespace
