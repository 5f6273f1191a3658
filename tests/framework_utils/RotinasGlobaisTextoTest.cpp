#include "module/framework/U_RotinasGlobais_Texto.h"

#include <QSysInfo>

#include "tests/framework_utils/QtPrint.h"
#include "tests/framework_utils/Utf8.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

TEST(RotinasGlobaisTexto, NomeMes)
{
    const char* const nomes[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                                 "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};
    for (int m = 1; m <= 12; ++m)
        EXPECT_EQ(NomeMes(m), u8(nomes[m - 1])) << m;
    EXPECT_EQ(NomeMes(0), QString());
    EXPECT_EQ(NomeMes(13), QString());
}

TEST(RotinasGlobaisTexto, NomeArquivoValido)
{
    EXPECT_EQ(NomeArquivoValido(u8("a\"b*c/d:e<f>g?h\\i|j")), u8("a-b-c-d-e-f-g-h-i-j"));
    EXPECT_EQ(NomeArquivoValido(u8("NF 123 - São Paulo.pdf")), u8("NF 123 - São Paulo.pdf"));
    EXPECT_EQ(NomeArquivoValido(QString()), QString());
}

TEST(RotinasGlobaisTexto, QuebraTexto)
{
    struct Case {
        const char* name;
        const char* text;
        const char* delimiters;
        QStringList expected;
    };
    const Case cases[] = {
        {"one delimiter", "a;b;c", ";", {u8("a"), u8("b"), u8("c")}},
        {"several delimiters", "a;b,c", ";,", {u8("a"), u8("b"), u8("c")}},
        {"adjacent give empty", "a;;b", ";", {u8("a"), QString(), u8("b")}},
        {"line breaks removed", "ab\r\ncd;e\rf\ng", ";", {u8("abcd"), u8("efg")}},
        {"trailing delimiter", "a;", ";", {u8("a"), QString()}},
        {"no delimiter found", "abc", ";", {u8("abc")}},
        {"empty text", "", ";", {}},
        {"only line breaks", "\r\n", ";", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QuebraTexto(u8(c.text), u8(c.delimiters)), c.expected);
    }
}

class NomeEstacaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsSet("ClientName"))
            m_saved = qEnvironmentVariable("ClientName");
    }
    void TearDown() override
    {
        if (m_saved)
            qputenv("ClientName", m_saved->toUtf8());
        else
            qunsetenv("ClientName");
    }

private:
    std::optional<QString> m_saved;
};

TEST_F(NomeEstacaoTest, UsesTheClientNameWhenUsable)
{
    qputenv("ClientName", QByteArrayLiteral("caixa-07"));
    EXPECT_EQ(NomeEstacao(), u8("CAIXA-07"));
    // Used as read: blanks around it stay.
    qputenv("ClientName", QByteArrayLiteral(" caixa-07 "));
    EXPECT_EQ(NomeEstacao(), u8(" CAIXA-07 "));
}

TEST_F(NomeEstacaoTest, FallsBackToTheComputerName)
{
    const QString computador = QSysInfo::machineHostName().toUpper();
    const char* const unusable[] = {"", "   ", "Console", "MS Sans Serif", "abc", " ab ", "pc?01", "pcÿ01"};
    for (const char* value : unusable) {
        SCOPED_TRACE(value);
        qputenv("ClientName", QByteArray(value));
        EXPECT_EQ(NomeEstacao(), computador);
    }
    qunsetenv("ClientName");
    EXPECT_EQ(NomeEstacao(), computador);
}

} // namespace
