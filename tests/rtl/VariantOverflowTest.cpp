/*
 * Pins the edges of the conversion from floating point or text to a 64-bit integer. Values outside
 * the range must raise EConvertError.
 */
#include "platform/rtl/ConvertError.h"
#include "platform/rtl/Variant.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(Variant, ToIntPastTheIntegerRangeRaisesAnOverflow)
{
    // The last value is 2^63, one more than the largest integer, while -2^63 below is the smallest
    // and still fits.
    for (double v : {9.3e18, -9.3e18, 1e300, 9223372036854775808.0}) {
        try {
            (void)rtl::Variant(v).toInt();
            ADD_FAILURE() << v << " converted";
        } catch (const rtl::EConvertError& e) {
            EXPECT_TRUE(e.message().startsWith(u"Estouro de capacidade: ")) << e.message().toStdString();
        }
    }
    EXPECT_THROW((void)rtl::Variant(u"1e30").toInt(), rtl::EConvertError);
    EXPECT_EQ(rtl::Variant(-9223372036854775808.0).toInt(), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(rtl::Variant(9.2e18).toInt(), std::int64_t{9200000000000000000});
    EXPECT_EQ(rtl::Variant(-2.5).toInt(), -2);
}

} // namespace
