/*
 * Compares the rounding functions on the values where they disagree, the exact halves.
 * RoundHalfAwayFromZero and RoundByFormat share one expected result, while RoundTiesToEven and
 * Round go to the even neighbour. Further cases cover tens and hundreds, negative values and
 * numbers too large to hold decimals.
 */
#include "platform/rtl/Rounding.h"

#include <gtest/gtest.h>

namespace {

struct RoundCase {
    double value;
    int decimals;
    double halfAway;
    double tiesEven;
};

TEST(Rounding, TheThreeRoundingsDifferWhereTheyShould)
{
    // Halves are judged by the decimal digits, not the stored binary value: 1.005 is held slightly
    // below the half, yet must give 1.01. For -1.235 both rules agree on -1.24, since 4 is the
    // even neighbour.
    const RoundCase cases[] = {
        {2.5, 0, 3.0, 2.0},     {3.5, 0, 4.0, 4.0},   {-2.5, 0, -3.0, -2.0}, {0.125, 2, 0.13, 0.12},
        {2.665, 2, 2.67, 2.66}, {1.005, 2, 1.01, 1.0}, {10.0, 2, 10.0, 10.0}, {0.0, 2, 0.0, 0.0},
        {-1.235, 2, -1.24, -1.24}, {123456.785, 2, 123456.79, 123456.78},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_DOUBLE_EQ(rtl::RoundHalfAwayFromZero(c.value, c.decimals), c.halfAway);
        EXPECT_DOUBLE_EQ(rtl::RoundByFormat(c.value, c.decimals), c.halfAway);
        EXPECT_DOUBLE_EQ(rtl::RoundTiesToEven(c.value, c.decimals), c.tiesEven);
    }
}

TEST(Rounding, HalfAwayFromZeroToTensAndHundreds)
{
    // Negative decimals round left of the point: with -2 the step is 100, so 1250 is a tie and
    // moves away from zero to 1300.
    EXPECT_DOUBLE_EQ(rtl::RoundHalfAwayFromZero(1234.5, -2), 1200.0);
    EXPECT_DOUBLE_EQ(rtl::RoundHalfAwayFromZero(1250.0, -2), 1300.0);
    EXPECT_DOUBLE_EQ(rtl::RoundHalfAwayFromZero(-15.0, -1), -20.0);
}

TEST(Rounding, DelphiRoundIsTiesToEven)
{
    EXPECT_EQ(rtl::Round(2.5), 2);
    EXPECT_EQ(rtl::Round(3.5), 4);
    EXPECT_EQ(rtl::Round(-0.5), 0);
    EXPECT_EQ(rtl::Round(2.51), 3);
}

TEST(Rounding, DelphiValuesAtTheTies)
{
    // Round (banker's) against the database's ROUND on the same halves.
    const std::pair<double, long long> roundCases[] = {
        {0.5, 0}, {1.5, 2}, {-1.5, -2}, {-2.5, -2}, {-3.5, -4}, {4.5, 4}, {5.5, 6}, {1e15 + 0.5, 1000000000000000},
    };
    for (const auto& [value, expected] : roundCases)
        EXPECT_EQ(rtl::Round(value), expected) << value;
    EXPECT_EQ(rtl::RoundHalfAwayFromZero(0.5, 0), 1.0);
    EXPECT_EQ(rtl::RoundHalfAwayFromZero(-0.5, 0), -1.0);
    EXPECT_EQ(rtl::RoundHalfAwayFromZero(1.45, 1), 1.5);
    EXPECT_EQ(rtl::RoundHalfAwayFromZero(2.675, 2), 2.68);
    EXPECT_EQ(rtl::RoundTiesToEven(0.45, 1), 0.4);
    EXPECT_EQ(rtl::RoundTiesToEven(2.5, 0), 2.0);
    EXPECT_EQ(rtl::RoundTiesToEven(3.5, 0), 4.0);
    EXPECT_EQ(rtl::RoundByFormat(2.5, 0), 3.0);
    // Negative and positive zero compare equal, so the sign of the zero is not checked here.
    EXPECT_EQ(rtl::RoundByFormat(-0.004, 2), 0.0);
}

TEST(Rounding, ByFormatReadsBackEveryDigitOfALargeValue)
{
    // 1e300 at two places is 304 characters: read back whole, not cut.
    EXPECT_EQ(rtl::RoundByFormat(1e300, 2), 1e300);
    // Doubles of this size are whole numbers, so rounding to two places must change nothing.
    EXPECT_EQ(rtl::RoundByFormat(-123456789012345678.0, 2), -123456789012345678.0);
}

} // namespace
