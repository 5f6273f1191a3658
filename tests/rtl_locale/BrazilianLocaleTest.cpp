/*
 * Runs number reading, writing and rounding while the C library itself uses the decimal comma. The
 * fixture switches the process to pt_BR.UTF-8 before each test, proves that the switch took
 * effect, and puts locale and environment back afterwards. The tests then check that typed numbers
 * and database texts use the comma, that SOAP and C number texts keep the point, and that no
 * digits are lost on the way.
 */
#include "platform/db/dialect/OraNumber.h"
#include "platform/net/SoapRecord.h"
#include "platform/rtl/CNumber.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The process as the application object leaves it on a Brazilian
// workstation: the locale taken from the environment, LC_ALL=pt_BR.UTF-8.
class BrazilianLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The returned pointer belongs to the C library and a later setlocale may overwrite it, so
        // the name is copied into a string.
        m_previous = std::setlocale(LC_ALL, nullptr);
        m_lcAll = qgetenv("LC_ALL");
        m_locPath = qgetenv("LOCPATH");
        // Both variables must be set before the setlocale call below, which takes the locale's
        // name from LC_ALL and looks for its files in LOCPATH.
        qputenv("LOCPATH", QByteArrayLiteral(KORDA_TEST_LOCALES));
        qputenv("LC_ALL", QByteArrayLiteral("pt_BR.UTF-8"));
        // A fatal failure here skips the test body, but TearDown still runs and restores what was
        // saved above.
        ASSERT_NE(std::setlocale(LC_ALL, ""), nullptr) << "pt_BR.UTF-8 not found in " KORDA_TEST_LOCALES;
        // The C library itself now writes and reads the decimal comma.
        char written[16];
        std::snprintf(written, sizeof written, "%.1f", 1.5);
        ASSERT_STREQ(written, "1,5");
        // Reading stops at the point, which is no decimal separator in this locale, and leaves 2.
        ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);
    }
    void TearDown() override
    {
        std::setlocale(LC_ALL, m_previous.c_str());
        Restore("LC_ALL", m_lcAll);
        Restore("LOCPATH", m_locPath);
    }

private:
    static void Restore(const char* name, const QByteArray& value)
    {
        // A null array means the variable was not set at all; it must be removed again, not left
        // behind as empty.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    std::string m_previous;
    QByteArray m_lcAll, m_locPath;
};

TEST_F(BrazilianLocale, TypedNumbersAreReadWithTheirDecimalComma)
{
    const std::pair<const char16_t*, double> lidos[] = {
        {u"1,5", 1.5}, {u"-0,001", -0.001}, {u"1,5E3", 1500}, {u" 12,75 ", 12.75}, {u",5", 0.5}, {u"7", 7},
    };
    for (const auto& [texto, valor] : lidos) {
        double lido = 0;
        EXPECT_TRUE(rtl::TryStrToFloat(QStringView(texto), lido)) << QString::fromUtf16(texto).toStdString();
        EXPECT_EQ(lido, valor) << QString::fromUtf16(texto).toStdString();
    }
    EXPECT_EQ(rtl::StrToFloat(u"1234,56"), 1234.56);
    // The refused text must leave this -1 in place. With the comma as separator, a point is an
    // error and not a second way to write decimals.
    double recusado = -1;
    EXPECT_FALSE(rtl::TryStrToFloat(u"1.5", recusado));
    EXPECT_EQ(recusado, -1);
}

TEST_F(BrazilianLocale, RoundingAndFormattingKeepTheirDigits)
{
    // A rounding that goes through text would lose its decimals if one side wrote a comma and the
    // other expected a point.
    EXPECT_EQ(rtl::RoundHalfAwayFromZero(2.675, 2), 2.68);
    EXPECT_EQ(rtl::RoundHalfAwayFromZero(-1234.5, -2), -1200.0);
    EXPECT_EQ(rtl::RoundByFormat(2.675, 2), 2.68);
    EXPECT_EQ(rtl::RoundByFormat(1e300, 2), 1e300);
    EXPECT_EQ(rtl::FormatFloat(u",0.00", 1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(rtl::FloatToStr(0.1 + 0.2), QStringLiteral("0,3"));
    char escrito[32];
    rtl::PrintCNumber(escrito, sizeof escrito, 'f', 2, 1.5);
    EXPECT_STREQ(escrito, "1.50");
    const char texto[] = "2.5";
    double lido = 0;
    // The end pointer stands just past the last digit, so the terminating zero is outside the
    // range.
    EXPECT_TRUE(rtl::ReadCNumber(texto, texto + 3, lido));
    EXPECT_EQ(lido, 2.5);
}

TEST_F(BrazilianLocale, DatabaseNumberTextsKeepTheSessionsSeparators)
{
    // TO_CHAR(0.5) is ",5" and TRUNC/ROUND read the value at 15 digits.
    EXPECT_EQ(db::dialect::numberText(0.5), QStringLiteral(",5"));
    EXPECT_EQ(db::dialect::numberText(-0.25), QStringLiteral("-,25"));
    EXPECT_EQ(db::dialect::numberText(1234.5), QStringLiteral("1234,5"));
    // Truncation cuts the third decimal where rounding carries it: 2.67 against 2.68.
    EXPECT_EQ(db::dialect::truncNumber(2.675, 2), 2.67);
    EXPECT_EQ(db::dialect::roundNumber(2.675, 2), 2.68);
    EXPECT_EQ(db::dialect::formatNumber(1234.5, QStringLiteral("FM9G999D00")), QStringLiteral("1.234,50"));
    // Sixteen places take the long road of the mask's digits.
    EXPECT_EQ(db::dialect::formatNumber(1.5, QStringLiteral("FM0D0000000000000000")),
              QStringLiteral("1,5000000000000000"));
    EXPECT_EQ(db::dialect::parseNumber(QStringLiteral("1.234,5")), 1234.5);
}

TEST_F(BrazilianLocale, SoapDecimalsAreWrittenWithThePoint)
{
    // The sum is stored as slightly more than 0.3, and that tail must not reach the text.
    EXPECT_EQ(net::SoapDecimal::fromDouble(0.1 + 0.2).text(), QStringLiteral("0.3"));
    EXPECT_EQ(net::SoapDecimal::fromDouble(-1234.5).text(), QStringLiteral("-1234.5"));
}

} // namespace
