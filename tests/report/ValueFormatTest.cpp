#include "platform/report/ValueFormat.h"

#include <gtest/gtest.h>

using report::formatValue;
using rtl::Variant;

namespace {

struct Case {
    const char* name;
    Variant value;
    const char* mask;
    const char* expected;
};

} // namespace

TEST(ValueFormat, MasksOfTheReports) {
    const Case cases[] = {
        {"thousands and decimals", 1234567.891, "##,###,##0.00", "1.234.567,89"},
        {"negative section", -1234.5, "#,0.00;-#,0.00", "-1.234,50"},
        {"parenthesised negative", -12.5, "#,0.00;(#,0.00)", "(12,50)"},
        {"negative without section gets a sign", -3.25, "0.00", "-3,25"},
        {"halves away from zero", 2.675, "0.00", "2,68"},
        {"four decimals", 1.5, "#,####0.0000", "1,5000"},
        {"optional decimals", 1.5, "0.##", "1,5"},
        {"optional digits of zero", 0.0, "#", ""},
        {"empty zero section uses the first", 0.0, "#;0;", ""},
        {"zero section", 0.0, "#,0.00;-#,0.00;\"zero\"", "zero"},
        {"integer placeholder pads", Variant(7), "000", "007"},
        {"literal prefix and suffix", 5.0, "'R$ '0.00' un'", "R$ 5,00 un"},
        {"rounds to zero, no minus", -0.001, "0.00", "0,00"},
        {"no mask: float with comma", 10.25, "", "10,25"},
        {"no mask: integer", Variant(42), "", "42"},
        {"no mask: date", Variant::fromDateTime(45000), "", "15/03/2023"},
        {"no mask: date and time", Variant::fromDateTime(45000.5), "", "15/03/2023 12:00:00"},
        {"date mask", Variant::fromDateTime(45000.75), "dd/mm/yyyy hh:nn", "15/03/2023 18:00"},
        {"mm after hh is minutes", Variant::fromDateTime(45000.0 + 10.0 / 1440), "hh:mm", "00:10"},
        {"null prints nothing", Variant(), "#,0.00", ""},
        {"text ignores a numeric mask", Variant(u"ABC"), "#,0.00", "ABC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatValue(c.value, QString::fromUtf8(c.mask)), QString::fromUtf8(c.expected)) << c.name;
}

TEST(ValueFormat, DayNumbersRoundTrip) {
    const QDateTime dt(QDate(2024, 2, 29), QTime(23, 59, 30));
    EXPECT_EQ(report::dateTimeFromDays(report::daysFromDateTime(dt)), dt);
    EXPECT_EQ(report::dateTimeFromDays(0).date(), QDate(1899, 12, 30));
}
