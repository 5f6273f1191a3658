/*
 * Checks that text typed as a date, a time or both turns into the right day number, and that bad
 * text is refused. Each good text is compared with a value built by EncodeDate and EncodeTime. The
 * throwing calls, the Try calls and the Def call are checked for agreement on what counts as
 * valid. The last test closes the loop by feeding what DateTimeToStr and DateToStr write back into
 * the parsers.
 */
#include "platform/rtl/ParseDateTime.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ConvertError.h"
#include "platform/rtl/FormatDateTime.h"

#include <gtest/gtest.h>

namespace {

using rtl::EncodeDate;
using rtl::EncodeTime;

// The clock stands at noon on 1 July 2025 in each test, so the expected years hold on whatever day
// the tests run.
class ParseDateTime : public testing::Test {
protected:
    // Two-digit years and missing years depend on the current year.
    rtl::FixedNow clock{EncodeDate(2025, 7, 1) + 0.5};
};

TEST_F(ParseDateTime, DatesInTheShortDateFormat) {
    // The order is day, month, year, with blanks allowed around the parts. A missing year is the
    // clock's 2025. Two-digit years fall in the hundred years that start 50 before the clock's
    // year, 1975 to 2074: 74 gives 2074 but 75 gives 1975. Four digits are taken as written, so
    // 0024 is the year 24.
    const std::pair<const char16_t*, rtl::TDateTime> cases[] = {
        {u"10/05/2024", EncodeDate(2024, 5, 10)},
        {u"1/2/2024", EncodeDate(2024, 2, 1)},
        {u" 10 / 05 / 2024 ", EncodeDate(2024, 5, 10)},
        {u"29/02/2024", EncodeDate(2024, 2, 29)},
        {u"10/05", EncodeDate(2025, 5, 10)},
        {u"10/05/24", EncodeDate(2024, 5, 10)},
        {u"10/05/74", EncodeDate(2074, 5, 10)},
        {u"10/05/75", EncodeDate(1975, 5, 10)},
        {u"10/05/0", EncodeDate(2000, 5, 10)},
        {u"01/01/0024", EncodeDate(24, 1, 1)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_EQ(rtl::StrToDate(text), expected);
        // The fallback of -1 would come back if the text were refused, so equality also proves it
        // was accepted.
        EXPECT_EQ(rtl::StrToDateDef(text, -1), expected);
    }
}

TEST_F(ParseDateTime, BadDatesAreRefusedWithDelphisMessage) {
    const char16_t* bad[] = {
        u"31/02/2024", u"29/02/2023", u"2024-05-10",  u"10-05-2024",   u"10/05/2024 10:00",
        u"",           u"abc",        u"10//2024",    u"10/05/",       u"10",
        u"10/13/2024", u"00/01/2024", u"10/05/2024x", u"100000/1/2024"};
    for (const char16_t* text : bad) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        // The starting 3 shows that a refused text leaves the caller's variable as it was.
        rtl::TDateTime v = 3;
        EXPECT_FALSE(rtl::TryStrToDate(text, v));
        EXPECT_EQ(v, 3);
        EXPECT_EQ(rtl::StrToDateDef(text, 5), 5);
    }
    try {
        rtl::StrToDate(u"31/02/2024");
        // Reached when nothing was thrown; without it the test would pass with the message
        // unchecked.
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'31/02/2024' não é uma data válida"));
    }
}

TEST_F(ParseDateTime, TimesOfDay) {
    // The milliseconds follow a comma. 12 AM is midnight and 12:15 pm stays 12:15, while other PM
    // hours gain 12. The marker may stand before the time, and a lone number is an hour.
    const std::pair<const char16_t*, rtl::TDateTime> cases[] = {
        {u"14:30", EncodeTime(14, 30, 0, 0)},
        {u"14:30:15", EncodeTime(14, 30, 15, 0)},
        {u"14:30:15,250", EncodeTime(14, 30, 15, 250)},
        {u"2:30 PM", EncodeTime(14, 30, 0, 0)},
        {u"12:00 AM", 0},
        {u"12:15 pm", EncodeTime(12, 15, 0, 0)},
        {u"PM 3:00", EncodeTime(15, 0, 0, 0)},
        {u"10", EncodeTime(10, 0, 0, 0)},
        {u" 08:05 ", EncodeTime(8, 5, 0, 0)},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        EXPECT_DOUBLE_EQ(rtl::StrToTime(text), expected);
    }
    // With a marker the hour must lie between 1 and 12, so both 13 PM and 0 AM fail. A point
    // before the milliseconds is refused too.
    for (const char16_t* text :
         {u"25:00", u"14:60", u"13:00 PM", u"0:30 AM", u"abc", u"", u"14:", u"14:30:15.250"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        rtl::TDateTime v = 0;
        EXPECT_FALSE(rtl::TryStrToTime(text, v));
    }
    try {
        rtl::StrToTime(u"25:00");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'25:00' não é uma hora válida"));
    }
}

TEST_F(ParseDateTime, DateWithOptionalTime) {
    EXPECT_DOUBLE_EQ(rtl::StrToDateTime(u"10/05/2024 14:30:15"),
                     EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 15, 0));
    EXPECT_EQ(rtl::StrToDateTime(u"10/05/2024"), EncodeDate(2024, 5, 10));
    EXPECT_DOUBLE_EQ(rtl::StrToDateTime(u"14:30"), EncodeTime(14, 30, 0, 0));
    // Day 0 is 1899-12-30, so the 29th is -1. Six hours are 0.25 of a day and are taken away from
    // a negative day: -1 - 0.25 = -1.25.
    EXPECT_DOUBLE_EQ(rtl::StrToDateTime(u"29/12/1899 06:00"), -1.25);
    rtl::TDateTime v = 0;
    // A valid date does not rescue an impossible hour; the whole text is refused.
    EXPECT_FALSE(rtl::TryStrToDateTime(u"10/05/2024 25:00", v));
    try {
        rtl::StrToDateTime(u"10/05/2024 xx");
        FAIL();
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("'10/05/2024 xx' não é uma data e hora válida"));
    }
}

TEST_F(ParseDateTime, WhatIsWrittenReadsBack) {
    for (rtl::TDateTime t : {EncodeDate(2024, 5, 10) + EncodeTime(14, 30, 15, 0), EncodeDate(1999, 12, 31)}) {
        SCOPED_TRACE(rtl::DateTimeToStr(t).toStdString());
        EXPECT_DOUBLE_EQ(rtl::StrToDateTime(rtl::DateTimeToStr(t)), t);
        // DateToStr drops the time of day, so what is read back can equal just the date part of t.
        EXPECT_EQ(rtl::StrToDate(rtl::DateToStr(t)), rtl::DateOf(t));
    }
    // Before 1899-12-30 the time is subtracted from the negative day number.
    const rtl::TDateTime old = rtl::StrToDateTime(u"02/01/1850 08:00:00");
    EXPECT_DOUBLE_EQ(old, EncodeDate(1850, 1, 2) - EncodeTime(8, 0, 0, 0));
    EXPECT_EQ(rtl::DateTimeToStr(old), QStringLiteral("02/01/1850 08:00:00"));
}

} // namespace
