#include "platform/rtl/CNumber.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct Leitura {
    const char* texto;
    bool lido;
    double valor;
};

double Le(const char* texto, bool& lido)
{
    double valor = -777;
    lido = rtl::ReadCNumber(texto, texto + std::strlen(texto), valor);
    return valor;
}

TEST(CNumber, ReadsTheWholeTextAsStrtodDoesInTheCLocale)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const Leitura casos[] = {
        {"12.5", true, 12.5},
        {"-0.001", true, -0.001},
        {"+1.5", true, 1.5},
        {".5", true, 0.5},
        {"5.", true, 5},
        {"1E5", true, 1e5},
        {"1.5e-3", true, 0.0015},
        {"0.1", true, 0.1},
        {"0.30000000000000004", true, 0.30000000000000004},
        // Past 2^53 the digits no longer fit a double: ties go to even.
        {"9007199254740993", true, 9007199254740992.0},
        {"123456789012345678", true, 123456789012345678.0},
        {"00012.5e-0001", true, 1.25},
        {"2.5e-324", true, std::numeric_limits<double>::denorm_min()},
        // Beyond the range: as strtod, infinity; below it, zero.
        {"1e309", true, inf},
        {"-1.7976931348623159e308", true, -inf},
        {"1e-400", true, 0.0},
        {"1000e-310", true, 1e-307},
        {"", false, -777},
        {".", false, -777},
        {"1,5", false, -777},
        {"1.5 ", false, -777},
        {" 1.5", false, -777},
        {"+-1", false, -777},
        {"1e", false, -777},
    };
    for (const Leitura& c : casos) {
        SCOPED_TRACE(c.texto);
        bool lido = false;
        const double valor = Le(c.texto, lido);
        EXPECT_EQ(lido, c.lido);
        EXPECT_EQ(valor, c.valor);
    }
    bool lido = false;
    EXPECT_TRUE(std::signbit(Le("-1e-400", lido)));
    EXPECT_TRUE(lido);
    EXPECT_TRUE(std::signbit(Le("-0", lido)));
    // Four hundred zeros after the point: below the smallest double too.
    const std::string minusculo = "0." + std::string(400, '0') + "1";
    EXPECT_EQ(Le(minusculo.c_str(), lido), 0.0);
    EXPECT_TRUE(lido);
    const std::string enorme = std::string(400, '9') + ".5";
    EXPECT_EQ(Le(enorme.c_str(), lido), std::numeric_limits<double>::infinity());
}

TEST(CNumber, PrintsAsSnprintfInTheCLocale)
{
    struct Escrita {
        char conversao;
        int precisao;
        double valor;
        const char* texto;
    };
    const Escrita casos[] = {
        {'e', 14, 0.1, "1.00000000000000e-01"},
        {'e', 14, 123456.5, "1.23456500000000e+05"},
        {'f', 2, 2.675, "2.67"},
        {'f', 2, -0.0, "-0.00"},
        {'f', -1, 1.5, "1.500000"},
        {'g', 15, 0.1 + 0.2, "0.3"},
        {'g', 15, 1e21, "1e+21"},
        {'g', 15, 123456789012345678.0, "1.23456789012346e+17"},
        {'g', 15, std::numeric_limits<double>::infinity(), "inf"},
    };
    for (const Escrita& c : casos) {
        SCOPED_TRACE(c.texto);
        char buf[64];
        EXPECT_EQ(rtl::PrintCNumber(buf, sizeof buf, c.conversao, c.precisao, c.valor),
                  int(std::strlen(c.texto)));
        EXPECT_STREQ(buf, c.texto);
    }
    // Cut to the buffer, the whole length told.
    char curto[4];
    EXPECT_EQ(rtl::PrintCNumber(curto, sizeof curto, 'f', 2, 123.45), 6);
    EXPECT_STREQ(curto, "123");
    char longo[400];
    EXPECT_EQ(rtl::PrintCNumber(longo, sizeof longo, 'f', 2, 1e300), 304);
    EXPECT_EQ(std::string(longo).substr(0, 17), "10000000000000000");
    EXPECT_EQ(std::string(longo).substr(301), ".00");
}

} // namespace
