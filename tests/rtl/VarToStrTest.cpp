/*
 * Checks the text VarToStr gives for each kind of value, with the decimal comma and the
 * day/month/year order, against the variant's own toString, which keeps the point.
 */
#include "platform/rtl/VarToStr.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

namespace {

TEST(VarToStr, WritesValuesAsTheRunTimeLibraryDoes) {
    EXPECT_EQ(rtl::VarToStr(rtl::Null), QString());
    EXPECT_EQ(rtl::VarToStr(12.5), QStringLiteral("12,5"));
    // Fifteen significant digits are written, so the binary tail of one third does not show.
    EXPECT_EQ(rtl::VarToStr(1.0 / 3), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(rtl::VarToStr(7), QStringLiteral("7"));
    EXPECT_EQ(rtl::VarToStr(u"texto"), QStringLiteral("texto"));
    EXPECT_EQ(rtl::VarToStr(true), QStringLiteral("True"));
    const double day = rtl::EncodeDate(2024, 5, 10);
    EXPECT_EQ(rtl::VarToStr(rtl::Variant::fromDateTime(day)), QStringLiteral("10/05/2024"));
    // Half a day is 12:00:00; the whole day above is written without a time.
    EXPECT_EQ(rtl::VarToStr(rtl::Variant::fromDateTime(day + 0.5)), QStringLiteral("10/05/2024 12:00:00"));
    // The variant's own text stays locale-free.
    EXPECT_EQ(rtl::Variant(12.5).toString(), QStringLiteral("12.5"));
}

} // namespace
