#include "platform/rtl/DateTime.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ConvertError.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using rtl::EncodeDate;
using rtl::EncodeTime;

struct Ymd {
    int y, m, d;
    bool operator==(const Ymd&) const = default;
};

Ymd ymd(rtl::TDateTime v) {
    Ymd r{};
    rtl::DecodeDate(v, r.y, r.m, r.d);
    return r;
}

void PrintTo(const Ymd& v, std::ostream* os) {
    *os << v.d << '/' << v.m << '/' << v.y;
}

TEST(DateTime, DayNumbersCountFrom30December1899) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_EQ(EncodeDate(2024, 5, 10), 45422);
    EXPECT_EQ(EncodeDate(1, 1, 1), -693593);
    EXPECT_EQ(EncodeDate(9999, 12, 31), 2958465);
    EXPECT_EQ(ymd(45422), (Ymd{2024, 5, 10}));
    EXPECT_EQ(ymd(-693593), (Ymd{1, 1, 1}));
    EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
    EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
}

TEST(DateTime, ImpossiblePartsAreRefused) {
    const Ymd bad[] = {{2023, 2, 29}, {2024, 13, 1}, {2024, 0, 1}, {0, 1, 1},
                       {10000, 1, 1}, {2024, 4, 31}, {2024, 1, 0}};
    for (const Ymd& b : bad) {
        SCOPED_TRACE(testing::PrintToString(b));
        rtl::TDateTime v = 7;
        EXPECT_FALSE(rtl::TryEncodeDate(b.y, b.m, b.d, v));
        EXPECT_EQ(v, 7);
        EXPECT_THROW(EncodeDate(b.y, b.m, b.d), rtl::EConvertError);
    }
    EXPECT_NO_THROW(EncodeDate(2024, 2, 29));
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), rtl::EConvertError);
    EXPECT_THROW(EncodeTime(0, 60, 0, 0), rtl::EConvertError);
    EXPECT_THROW(EncodeTime(0, 0, 0, 1000), rtl::EConvertError);
    try {
        EncodeDate(2023, 2, 29);
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Argumento inválido para codificação de data"));
    }
}

TEST(DateTime, DecodeRoundsToTheMillisecondAndCarries) {
    int h = 0, n = 0, s = 0, ms = 0;
    const rtl::TDateTime t = EncodeDate(2024, 5, 10) + EncodeTime(14, 5, 9, 7);
    rtl::DecodeTime(t, h, n, s, ms);
    EXPECT_EQ((std::array{h, n, s, ms}), (std::array{14, 5, 9, 7}));
    // A hair before midnight is midnight of the next day.
    const rtl::TDateTime almost = EncodeDate(2024, 12, 31) + 0.9999999999;
    rtl::DecodeTime(almost, h, n, s, ms);
    EXPECT_EQ((std::array{h, n, s, ms}), (std::array{0, 0, 0, 0}));
    EXPECT_EQ(ymd(almost), (Ymd{2025, 1, 1}));
}

TEST(DateTime, NegativeValuesCountTheTimeForward) {
    // -1.25 is 29/12/1899 06:00, not 18:00.
    EXPECT_EQ(ymd(-1.25), (Ymd{1899, 12, 29}));
    int h = 0, n = 0, s = 0, ms = 0;
    rtl::DecodeTime(-1.25, h, n, s, ms);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(ymd(-0.75), (Ymd{1899, 12, 30}));
    EXPECT_EQ(rtl::EndOfTheDay(-1.25), -1 - EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(rtl::DateOf(-1.25), -1);
    // 29/12 06:00 to 30/12 18:00 is 36 hours: one whole day, though the numbers differ by 2.
    EXPECT_EQ(rtl::DaysBetween(-1.25, 0.75), 1);
}

TEST(DateTime, ValuesOutsideTheCalendarThrowInsteadOfOverflowing) {
    int y = 0, m = 0, d = 0;
    for (double v : {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e300,
                     3e6, -7e5})
        EXPECT_THROW(rtl::DecodeDate(v, y, m, d), rtl::EConvertError) << v;
}

TEST(DateTime, IncMonthClampsTheDayAndKeepsTheTime) {
    struct Case {
        Ymd from;
        int months;
        Ymd to;
    };
    const Case cases[] = {
        {{2024, 1, 31}, 1, {2024, 2, 29}},    {{2023, 1, 31}, 1, {2023, 2, 28}},
        {{2024, 2, 29}, 12, {2025, 2, 28}},   {{2024, 3, 31}, -1, {2024, 2, 29}},
        {{2024, 1, 15}, -1, {2023, 12, 15}},  {{2024, 11, 30}, 3, {2025, 2, 28}},
        {{2024, 12, 31}, 1, {2025, 1, 31}},   {{2023, 2, 28}, 1, {2023, 3, 28}},
        {{2024, 5, 10}, -29, {2021, 12, 10}}, {{2024, 5, 10}, 0, {2024, 5, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.from) + " + " + std::to_string(c.months));
        EXPECT_EQ(ymd(rtl::IncMonth(EncodeDate(c.from.y, c.from.m, c.from.d), c.months)), c.to);
    }
    const rtl::TDateTime t = EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 0, 0);
    EXPECT_DOUBLE_EQ(rtl::IncMonth(t), EncodeDate(2024, 6, 10) + EncodeTime(14, 30, 0, 0));
    EXPECT_THROW(rtl::IncMonth(EncodeDate(9999, 12, 1), 1), rtl::EConvertError);
    EXPECT_EQ(rtl::IncDay(t, -10), t - 10);
}

TEST(DateTime, DaysOfTheWeek) {
    // 10/05/2024 is a Friday, 12/05/2024 a Sunday, 30/12/1899 a Saturday.
    EXPECT_EQ(rtl::DayOfWeek(EncodeDate(2024, 5, 10)), 6);
    EXPECT_EQ(rtl::DayOfTheWeek(EncodeDate(2024, 5, 10)), 5);
    EXPECT_EQ(rtl::DayOfWeek(EncodeDate(2024, 5, 12) + 0.9), 1);
    EXPECT_EQ(rtl::DayOfTheWeek(EncodeDate(2024, 5, 12)), 7);
    EXPECT_EQ(rtl::DayOfWeek(0), 7);
    EXPECT_EQ(rtl::DayOfTheWeek(EncodeDate(2024, 5, 13)), 1);
}

TEST(DateTime, StartsAndEndsOfDaysAndMonths) {
    const rtl::TDateTime t = EncodeDate(2024, 2, 10) + EncodeTime(13, 0, 0, 0);
    EXPECT_EQ(rtl::StartOfTheDay(t), EncodeDate(2024, 2, 10));
    EXPECT_EQ(rtl::DateOf(t), EncodeDate(2024, 2, 10));
    EXPECT_NEAR(rtl::TimeOf(t), EncodeTime(13, 0, 0, 0),
                0.5 / rtl::MSecsPerDay); // a date keeps ~1e-11 of a day
    EXPECT_DOUBLE_EQ(rtl::EndOfTheDay(t), EncodeDate(2024, 2, 10) + EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(rtl::StartOfTheMonth(t), EncodeDate(2024, 2, 1));
    EXPECT_DOUBLE_EQ(rtl::EndOfTheMonth(t), EncodeDate(2024, 2, 29) + EncodeTime(23, 59, 59, 999));
    EXPECT_EQ(rtl::DaysInMonth(t), 29);
    EXPECT_EQ(rtl::YearOf(t), 2024);
    EXPECT_EQ(rtl::MonthOf(t), 2);
    EXPECT_EQ(rtl::DayOf(t), 10);
}

TEST(DateTime, LeapYearsAndMonthLengths) {
    EXPECT_FALSE(rtl::IsLeapYear(1900));
    EXPECT_TRUE(rtl::IsLeapYear(2000));
    EXPECT_TRUE(rtl::IsLeapYear(2024));
    EXPECT_FALSE(rtl::IsLeapYear(2023));
    EXPECT_EQ(rtl::DaysInAMonth(2024, 2), 29);
    EXPECT_EQ(rtl::DaysInAMonth(2100, 2), 28);
    EXPECT_EQ(rtl::DaysInAMonth(2024, 4), 30);
    EXPECT_EQ(rtl::DaysInAMonth(2024, 12), 31);
}

TEST(DateTime, DaysBetweenCountsWholeDays) {
    const rtl::TDateTime noon = EncodeDate(2024, 5, 10) + 0.5;
    EXPECT_EQ(rtl::DaysBetween(noon, EncodeDate(2024, 5, 11) + EncodeTime(11, 59, 0, 0)), 0);
    EXPECT_EQ(rtl::DaysBetween(noon, EncodeDate(2024, 5, 11) + 0.5), 1);
    EXPECT_EQ(rtl::DaysBetween(EncodeDate(2024, 5, 11) + 0.5, noon), 1);
    EXPECT_EQ(rtl::DaysBetween(EncodeDate(2024, 1, 1), EncodeDate(2025, 1, 1)), 366);
    // 0.1 + 0.2 style noise must not lose a day.
    EXPECT_EQ(rtl::DaysBetween(EncodeDate(2024, 5, 10) + 0.7, EncodeDate(2024, 5, 9) + 0.1 + 0.6), 1);
}

TEST(DateTime, QtConversionsCopyTheFields) {
    const rtl::TDateTime t = EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 15, 250);
    EXPECT_EQ(rtl::ToQDate(t), QDate(2024, 5, 10));
    EXPECT_EQ(rtl::ToQDateTime(t).date(), QDate(2024, 5, 10));
    EXPECT_EQ(rtl::ToQDateTime(t).time(), QTime(14, 30, 15, 250));
    EXPECT_DOUBLE_EQ(rtl::FromQDateTime(QDateTime(QDate(2024, 5, 10), QTime(14, 30, 15, 250))), t);
    EXPECT_EQ(rtl::FromQDate(QDate(1899, 12, 30)), 0);
    EXPECT_EQ(rtl::FromQDate(QDate(1899, 12, 29)), -1);
    EXPECT_EQ(rtl::FromQDate(QDate()), 0);
    EXPECT_EQ(rtl::FromQDateTime(QDateTime()), 0);
    EXPECT_DOUBLE_EQ(rtl::FromQDateTime(QDateTime(QDate(1899, 12, 29), QTime(6, 0))), -1.25);
}

TEST(Clock, FixedNowDrivesNowDateAndTimeAndRestores) {
    const rtl::TDateTime fixed = EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 0, 0);
    {
        rtl::FixedNow clock(fixed);
        EXPECT_EQ(rtl::Now(), fixed);
        EXPECT_EQ(rtl::Date(), EncodeDate(2024, 5, 10));
        EXPECT_NEAR(rtl::Time(), EncodeTime(14, 30, 0, 0), 0.5 / rtl::MSecsPerDay);
        {
            rtl::FixedNow inner(EncodeDate(2000, 1, 1));
            EXPECT_EQ(rtl::Now(), EncodeDate(2000, 1, 1));
        }
        EXPECT_EQ(rtl::Now(), fixed);
    }
    const rtl::TDateTime real = rtl::FromQDateTime(QDateTime::currentDateTime());
    EXPECT_NEAR(rtl::Now(), real, 1.0 / 24 / 60); // within a minute of the system clock
}

} // namespace
