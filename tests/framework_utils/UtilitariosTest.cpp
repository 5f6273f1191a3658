#include "module/framework/U_Utilitarios.h"

#include "tests/framework_utils/QtPrint.h"
#include "tests/framework_utils/Utf8.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct TextCase {
    const char* name;
    QString got;
    QString expected;
};

void expectAll(std::initializer_list<TextCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.got, c.expected);
    }
}

TEST(Utilitarios, DigitsAndPadding)
{
    expectAll({
        {"digits in order", SoNumeros(u8("12.345-6/7")), u8("1234567")},
        {"no digits", SoNumeros(u8("abc")), QString()},
        {"empty", SoNumeros(QString()), QString()},
        {"digits only, non-ASCII digits dropped", SoNumeros(u8("٣1²2")), u8("12")},
        {"15 zero-padded", SoNumeros15(u8("12.345")), u8("000000000012345")},
        {"15 leading zeros read as a number", SoNumeros15(u8("000000000000000000042")),
         u8("000000000000042")},
        {"15 no digit", SoNumeros15(u8("x-y")), u8("000000000000000")},
        {"15 empty", SoNumeros15(QString()), u8("000000000000000")},
        {"15 longer is not cut", SoNumeros15(u8("12345678901234567890")), u8("12345678901234567890")},
        {"trim blanks only", TiraBrancos(u8("   abc  ")), u8("abc")},
        {"trim keeps tabs and breaks", TiraBrancos(u8(" \tabc\r\n ")), u8("\tabc\r\n")},
        {"trim all blanks", TiraBrancos(u8("    ")), QString()},
        {"left blanks from given length", EspacosEsquerda(u8(" ab "), 6), u8("  ab")},
        {"left blanks plain", EspacosEsquerda(u8("ab"), 5), u8("   ab")},
        {"left blanks longer not cut", EspacosEsquerda(u8("abcdef"), 3), u8("abcdef")},
        {"left blanks zero width", EspacosEsquerda(u8(" ab"), 0), u8("ab")},
        {"left zeros", ZerosEsquerda(u8("123"), 7), u8("0000123")},
        {"left zeros of empty", ZerosEsquerda(QString(), 3), u8("000")},
        {"left zeros negative width", ZerosEsquerda(u8("12"), -4), u8("12")},
        {"replicate", Replica(u'*', 4), u8("****")},
        {"replicate none", Replica(u'*', 0), QString()},
        {"replicate negative", Replica(u'*', -2), QString()},
        {"swap char", TrocaCaractere(u8("1.234.5"), u'.', u','), u8("1,234,5")},
        {"delete range", ApagaTrecho(u8("abcdef"), 2, 3), u8("aef")},
        {"delete past the end", ApagaTrecho(u8("abcdef"), 5, 10), u8("abcd")},
        {"delete outside", ApagaTrecho(u8("abc"), 4, 1), u8("abc")},
        {"delete position 0", ApagaTrecho(u8("abc"), 0, 1), u8("abc")},
        {"delete no count", ApagaTrecho(u8("abc"), 1, 0), u8("abc")},
    });
}

TEST(Utilitarios, RemoveAcentosFollowsItsTable)
{
    expectAll({
        {"empty", RemoveAcentos(QString()), QString()},
        {"plain kept", RemoveAcentos(u8("Nota 123-A")), u8("Nota 123-A")},
        {"portuguese", RemoveAcentos(u8("AÇÃO São João à é í ó ú ç")), u8("ACAO Sao Joao a e i o u c")},
        {"quotes become blanks", RemoveAcentos(u8("d'água \"x\"")), u8("d agua  x ")},
        {"symbols to blank", RemoveAcentos(u8("£¤¬±¶¼½¾¿Þ÷þ”†‡©")), QString(16, u' ')},
        {"upper A", RemoveAcentos(u8("ÀÁÂÃÄÅÆ")), u8("AAAAAAA")},
        {"lower a", RemoveAcentos(u8("àáâãäåæª¦")), u8("aaaaaaaaa")},
        {"c", RemoveAcentos(u8("Çç¢")), u8("Ccc")},
        {"e", RemoveAcentos(u8("ÈÉÊËèéêë")), u8("EEEEeeee")},
        {"i", RemoveAcentos(u8("ÌÍÎÏ¡ìíîï")), u8("IIIIIiiii")},
        {"d n", RemoveAcentos(u8("ÐÑñ")), u8("DNn")},
        {"o", RemoveAcentos(u8("ÒÓÔÕÖØòóôõöøº°§")), u8("OOOOOOooooooooo")},
        {"u", RemoveAcentos(u8("ÙÚÛùúûµ")), u8("UUUuuuu")},
        {"y", RemoveAcentos(u8("ÝŸýÿ¥")), u8("YYyyy")},
        {"the odd ones", RemoveAcentos(u8("ß²³ŒœŠŽžƒ")), u8("b23RSSZzf")},
        {"not in the table", RemoveAcentos(u8("Üüð×•Š€")), u8("Üüð×•S€")},
    });
}

TEST(Utilitarios, TextoParaNumeroReadsTheBrazilianFormat)
{
    struct Case {
        const char* text;
        double fallback;
        double expected;
    };
    const Case cases[] = {
        {"1.234,56", 0, 1234.56},
        {"abc", 0, 0},
        {"", 7, 7},
        {"   ", 7, 7},
        {"-12,5", 0, -12.5},
        {" 3 ", 0, 3},
        {"1.000.000", 0, 1e6},
        {"0,001", 0, 0.001},
        {",5", 0, 0.5},
        {"5,", 0, 5},
        {"1,5E3", 0, 1500},
        {"12,34,5", -1, -1},
        {"1 234", -1, -1},
        {"R$ 10,00", -1, -1},
        {"inf", -1, -1},
        {"nan", -1, -1},
        {"-", -1, -1},
        {",", -1, -1},
        {"1e", -1, -1},
        {"0x10", -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(TextoParaNumero(QString::fromUtf8(c.text), c.fallback), c.expected);
    }
}

TEST(Utilitarios, ArredondaTiesToEven)
{
    EXPECT_DOUBLE_EQ(Arredonda(0, 2.5), 2.0);
    EXPECT_DOUBLE_EQ(Arredonda(0, 3.5), 4.0);
    EXPECT_DOUBLE_EQ(Arredonda(0, -2.5), -2.0);
    EXPECT_DOUBLE_EQ(Arredonda(2, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(Arredonda(2, 0.135), 0.14);
    EXPECT_DOUBLE_EQ(Arredonda(2, 1234.5678), 1234.57);
    EXPECT_DOUBLE_EQ(Arredonda(3, 0), 0);
}

TEST(Utilitarios, NvlVariantReplacesOnlyNull)
{
    EXPECT_EQ(NvlVariant(rtl::Null, rtl::Variant(5)), rtl::Variant(5));
    EXPECT_EQ(NvlVariant(rtl::Variant(0), rtl::Variant(5)), rtl::Variant(0));
    EXPECT_EQ(NvlVariant(rtl::Variant(QString()), rtl::Variant(5)), rtl::Variant(QString()));
    EXPECT_TRUE(NvlVariant(rtl::Null, rtl::Null).isNull());
}

TEST(Utilitarios, DecodificaDataHoraFillsTheSevenWords)
{
    struct Case {
        double value;
        TRegistroDataHora expected;
    };
    // 45000 is 2023-03-15; 0 is the epoch itself.
    const Case cases[] = {
        {0.0, {1899, 12, 30, 0, 0, 0, 0}},
        {45000.5, {2023, 3, 15, 12, 0, 0, 0}},
        {45000.0 + (13 * 3600 + 45 * 60 + 30.25) / 86400.0, {2023, 3, 15, 13, 45, 30, 250}},
        {45000.0 + 86399.9996 / 86400.0, {2023, 3, 16, 0, 0, 0, 0}},
        {-1.25, {1899, 12, 29, 6, 0, 0, 0}},
        {2.0, {1900, 1, 1, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TRegistroDataHora r;
        DecodificaDataHora(r, c.value);
        EXPECT_EQ(r.Ano, c.expected.Ano);
        EXPECT_EQ(r.Mes, c.expected.Mes);
        EXPECT_EQ(r.Dia, c.expected.Dia);
        EXPECT_EQ(r.Hora, c.expected.Hora);
        EXPECT_EQ(r.Minuto, c.expected.Minuto);
        EXPECT_EQ(r.Segundo, c.expected.Segundo);
        EXPECT_EQ(r.Milissegundo, c.expected.Milissegundo);
    }
}

} // namespace
