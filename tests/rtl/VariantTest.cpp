/*
 * Checks how a variant converts between null, text, numbers and dates, and when two variants are
 * equal.
 */
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

namespace {

TEST(Variant, NullReadsAsEmptyAndZero)
{
    const rtl::Variant v;
    EXPECT_TRUE(rtl::VarIsNull(v));
    EXPECT_EQ(v.toString(), QString());
    EXPECT_EQ(v.toFloat(), 0.0);
    EXPECT_EQ(v, rtl::Null);
    // Null reads as 0.0 through toFloat but is still not equal to a variant holding zero.
    EXPECT_FALSE(v == rtl::Variant(0));
}

TEST(Variant, ConversionsBetweenTextAndNumbers)
{
    // Text may use a comma or a point for the decimals, and text that is no number reads as 0.0.
    EXPECT_DOUBLE_EQ(rtl::Variant(u"12,5").toFloat(), 12.5);
    EXPECT_DOUBLE_EQ(rtl::Variant(u" 3.25 ").toFloat(), 3.25);
    EXPECT_EQ(rtl::Variant(u"abc").toFloat(), 0.0);
    EXPECT_EQ(rtl::Variant(2.5).toInt(), 2);
    EXPECT_EQ(rtl::Variant(std::int64_t{7}).toString(), QStringLiteral("7"));
    EXPECT_EQ(rtl::Variant(1), rtl::Variant(1.0));
    EXPECT_EQ(rtl::Variant::fromDateTime(45000.5).toFloat(), 45000.5);
}

} // namespace
