#include "module/framework/U_Utilitarios.h"
#include "module/framework/U_Utilitarios_Digitos.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/ConvertError.h"

#include "tests/framework_utils/QtPrint.h"
#include "tests/framework_utils/Utf8.h"

#include <gtest/gtest.h>

namespace {

// A published Banco do Brasil example: barcode and its typeable line.
const char* const codigoBB = "00193373700000001000500940144816060680935031";
const char* const linhaBB = "00190.50095 40144.816069 06809.350314 3 37370000000100";

TEST(Digitos, Modulo11)
{
    struct Case {
        const char* text;
        int maxWeight;
        bool remainder;
        const char* expected;
    };
    const Case cases[] = {
        {"123", 9, false, "6"},                            // 3x2 + 2x3 + 1x4 = 16, 16 mod 11 = 5
        {"123", 9, true, "5"},   {"0", 9, false, "0"},     // remainder 0
        {"6", 9, false, "0"},                              // 12 mod 11 = 1
        {"5", 9, true, "10"},                              // 10 as the remainder itself
        {"5", 9, false, "1"},    {"11111", 3, false, "0"}, // weights 2,3,2,3,2: 12 mod 11 = 1
        {"1111", 4, false, "0"},                           // weights 2,3,4,2: 11 mod 11 = 0
        {"", 9, false, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Modulo11(u8(c.text), c.maxWeight, c.remainder), u8(c.expected));
    }
    EXPECT_THROW(Modulo11(u8("12.3"), 9, false), rtl::EConvertError);
}

TEST(Digitos, ValidaCodigoBarrasBoleto)
{
    struct Case {
        const char* name;
        const char* code;
        bool valid;
    };
    const Case cases[] = {
        {"published example", codigoBB, true},
        {"one wrong digit", "00193373700000001000500940144816060680935032", false},
        {"swapped check digit", "00194373700000001000500940144816060680935031", false},
        {"remainder 10 expects 1", "00191373700000001000500940144816060680930008", true},
        {"remainder 10 refuses 0", "00190373700000001000500940144816060680930008", false},
        {"remainder 0 expects 1", "00191373700000001000500940144816060680930003", true},
        {"remainder 1 expects 1", "00191373700000001000500940144816060680930009", true},
        {"too short", "0019", false},
        {"too long", "001933737000000010005009401448160606809350310", false},
        {"empty", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidaCodigoBarrasBoleto(u8(c.code)), c.valid);
    }
    EXPECT_THROW(ValidaCodigoBarrasBoleto(u8("0019337370000000100050094014481606068093503 ")),
                 rtl::EConvertError);
    EXPECT_THROW(ValidaCodigoBarrasBoleto(u8("0019X373700000001000500940144816060680935031")),
                 rtl::EConvertError);
}

TEST(Digitos, ValidaLinhaDigitavel)
{
    struct Case {
        const char* name;
        QString line;
        bool valid;
    };
    const QString linha = SoNumeros(u8(linhaBB));
    const Case cases[] = {
        {"typed line, digits only", linha, true},
        {"first field wrong", u8("00190500944014481606906809350314337370000000100"), false},
        {"second field wrong", u8("00190500954014481606806809350314337370000000100"), false},
        {"third field wrong", u8("00190500954014481606906809350315337370000000100"), false},
        {"value part not checked", u8("00190500954014481606906809350314999999999999999"), true},
        {"only the three fields", linha.left(32), true},
        {"too short", linha.left(31), false},
        {"too long", linha + u8("0"), false},
        {"empty", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ValidaLinhaDigitavel(c.line), c.valid);
    }
    // As typed, with dots and blanks, the line is not digits: callers strip it first.
    EXPECT_THROW(ValidaLinhaDigitavel(u8(linhaBB).left(47)), rtl::EConvertError);
}

TEST(Digitos, DigitoArrecadacao)
{
    struct Case {
        const char* text;
        int modulo;
        int expected;
    };
    const Case cases[] = {
        {"129", 10, 7},
        {"129", 11, 5},
        {"", 10, 0},
        {"abc", 11, 0},
        {"0000", 10, 0},
        {"0000", 11, 0},
        {"83640000001", 10, 1},
        {"33120138000", 10, 2},
        {"81288462711", 10, 6},
        {"8364.0000 001", 10, 1}, // non-digits skipped, weight not advanced
        {"5", 10, 9},             // 5x2 = 10 counts 1 + 0
        {"9", 11, 4},             // 18 mod 11 = 7 -> 4
        {"5", 11, 1},             // 10 mod 11 = 10 -> 1
        {"6", 11, 0},             // 12 mod 11 = 1 -> 0
        {"129", 12, 0},           // any other modulo
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SCOPED_TRACE(c.modulo);
        EXPECT_EQ(DigitoArrecadacao(u8(c.text), c.modulo), c.expected);
    }
}

TEST(Digitos, DigitoAgenciaConta)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1234", "3"}, {"0001", "9"}, {"1", "9"}, {"123456", "0"}, {"9999999", "3"}, {"3", "5"}, {"", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DigitoAgenciaConta(u8(c.text)), u8(c.expected));
    }
    EXPECT_THROW(DigitoAgenciaConta(u8("12-3")), rtl::EConvertError);
}

} // namespace

namespace {

// The check digits word a non-digit as the run-time library's StrToInt does.
TEST(Digitos, NonDigitIsTheRunTimeLibrarysConversionError)
{
    QString esperado;
    try {
        rtl::StrToInt(u".");
    } catch (const rtl::EConvertError& e) {
        esperado = e.message();
    }
    ASSERT_EQ(esperado, QString::fromUtf8("'.' não é um valor inteiro válido"));
    try {
        Modulo11(QStringLiteral("12.3"), 9, false);
        ADD_FAILURE() << "no error";
    } catch (const rtl::EConvertError& e) {
        EXPECT_EQ(e.message(), esperado);
    }
}

} // namespace
