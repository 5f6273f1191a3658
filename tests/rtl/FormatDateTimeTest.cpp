#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/DateTime.h"

#include <gtest/gtest.h>

namespace {

using rtl::EncodeDate;
using rtl::EncodeTime;

TEST(FormatDateTime, TheModulesMasks) {
    // Friday 10/05/2024 14:05:09.007
    const rtl::TDateTime t = EncodeDate(2024, 5, 10) + EncodeTime(14, 5, 9, 7);
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"dd/mm/yyyy", u"10/05/2024"},
        {u"hh:nn:ss", u"14:05:09"},
        {u"yyyy-mm-dd", u"2024-05-10"},
        {u"dd/mm/yyyy hh:nn:ss", u"10/05/2024 14:05:09"},
        {u"yyyy-mm-dd hh:nn:ss", u"2024-05-10 14:05:09"},
        {u"yyyymmdd", u"20240510"},
        {u"mm/yyyy", u"05/2024"},
        {u"dd-mm-yyyy", u"10-05-2024"},
        {u"ddmmyyyyhhmmss", u"10052024140509"}, // "mm" after "hh" is minutes
        {u"dd/mm/yyyy hh:mm", u"10/05/2024 14:05"},
        {u"dd/mm/yyyy h:nn", u"10/05/2024 14:05"},
        {u"hh:nn:ss.zzz", u"14:05:09.007"},
        {u"hh:nn", u"14:05"},
        {u"yy", u"24"},
        {u"d/m/yy", u"10/5/24"},
        {u"mmmm", u"maio"},
        {u"mmm", u"mai"},
        {u"ddd", u"sex"},
        {u"dddd", u"sexta-feira"},
        {u"ddddd", u"10/05/2024"},
        {u"dddddd", u"sexta-feira, 10 de maio de 2024"},
        {u"c", u"10/05/2024 14:05:09"},
        {u"", u"10/05/2024 14:05:09"},
        {u"t", u"14:05"},
        {u"tt", u"14:05:09"},
        {u"z", u"7"},
        {u"hh:nn am/pm", u"02:05 pm"},
        {u"h AM/PM", u"2 PM"},
        {u"h a/p", u"2 p"},
        {u"'Dia' dd", u"Dia 10"},
        {u"\"de\" mmmm \"de\" yyyy", u"de maio de 2024"},
        {u"'hh' hh", u"hh 14"},
    };
    for (const auto& [mask, expected] : cases) {
        SCOPED_TRACE(QString::fromUtf16(mask).toStdString());
        EXPECT_EQ(rtl::FormatDateTime(mask, t), QString::fromUtf16(expected));
    }
}

TEST(FormatDateTime, PortugueseNamesWithAccents) {
    EXPECT_EQ(rtl::FormatDateTime(u"mmmm", EncodeDate(2024, 3, 1)), QStringLiteral("março"));
    EXPECT_EQ(rtl::FormatDateTime(u"ddd dddd", EncodeDate(2024, 5, 11)), QStringLiteral("sáb sábado"));
    EXPECT_EQ(rtl::FormatDateTime(u"dddd", EncodeDate(2024, 5, 14)), QStringLiteral("terça-feira"));
    EXPECT_EQ(rtl::FormatDateTime(u"mmm", EncodeDate(2024, 12, 1)), QStringLiteral("dez"));
}

TEST(FormatDateTime, TwelveHourClockAroundNoonAndMidnight) {
    const rtl::TDateTime day = EncodeDate(2024, 5, 10);
    EXPECT_EQ(rtl::FormatDateTime(u"hh:nn am/pm", day), QStringLiteral("12:00 am"));
    EXPECT_EQ(rtl::FormatDateTime(u"hh:nn AM/PM", day + 0.5), QStringLiteral("12:00 PM"));
    EXPECT_EQ(rtl::FormatDateTime(u"h:nn ampm", day + EncodeTime(9, 30, 0, 0)), QStringLiteral("9:30 AM"));
    EXPECT_EQ(rtl::FormatDateTime(u"hh", day + EncodeTime(21, 0, 0, 0)), QStringLiteral("21"));
}

TEST(FormatDateTime, ToStrForms) {
    const rtl::TDateTime day = EncodeDate(2024, 5, 10);
    EXPECT_EQ(rtl::DateToStr(day + 0.75), QStringLiteral("10/05/2024"));
    EXPECT_EQ(rtl::TimeToStr(day + 0.75), QStringLiteral("18:00:00"));
    EXPECT_EQ(rtl::DateTimeToStr(day + 0.75), QStringLiteral("10/05/2024 18:00:00"));
    EXPECT_EQ(rtl::DateTimeToStr(day), QStringLiteral("10/05/2024")); // midnight: the date alone
    EXPECT_EQ(rtl::DateTimeToStr(-1.25), QStringLiteral("29/12/1899 06:00:00"));
    EXPECT_EQ(rtl::DateToStr(EncodeDate(1, 1, 1)), QStringLiteral("01/01/0001"));
}

} // namespace
