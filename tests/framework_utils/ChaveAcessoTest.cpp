#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "platform/rtl/ConvertError.h"

#include <QDate>

#include "tests/framework_utils/QtPrint.h"
#include "tests/framework_utils/Utf8.h"

#include <gtest/gtest.h>

namespace {

double diaDelphi(int ano, int mes, int dia)
{
    return double(QDate(1899, 12, 30).daysTo(QDate(ano, mes, dia)));
}

// UF 35, March 2024, CNPJ 12345678000195, model 55, series 1, number 12345.
const QString chave = u8("35240312345678000195550010000123451234567890");
const QString cnpj = u8("12345678000195");
const double emissao = diaDelphi(2024, 3, 10) + 0.75;

QString valida(const QString& key, int uf, const QString& c, double data, int modelo, int serie, int numero,
               const QString& c2)
{
    return ValidaChaveAcesso(key, uf, c, data, modelo, serie, numero, c2);
}

const QString cabecalho = u8("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n");
const QString fecho = u8("Por Favor Corrija a Informação e Tente Novamente!");

TEST(ValidaChaveAcesso, MatchingKeyIsValid)
{
    EXPECT_EQ(valida(chave, 35, cnpj, emissao, 55, 1, 12345, cnpj), QString());
    // The issuer may be the second number given.
    EXPECT_EQ(valida(chave, 35, u8("11111111000111"), emissao, 55, 1, 12345, cnpj), QString());
    // A shorter CNPJ is compared zero-padded.
    EXPECT_EQ(valida(u8("35240301234567000195550010000123451234567890"), 35, u8("1234567000195"), emissao, 55,
                     1, 12345, u8("77777777000177")),
              QString());
}

TEST(ValidaChaveAcesso, LengthAndCheckDigitStopEarly)
{
    EXPECT_EQ(valida(chave.left(43), 99, cnpj, 0, 0, 0, 0, cnpj),
              u8("Chave de Acesso deve possuir 44 dígitos\r\n"));
    EXPECT_EQ(valida(chave + u8("1"), 35, cnpj, emissao, 55, 1, 12345, cnpj),
              u8("Chave de Acesso deve possuir 44 dígitos\r\n"));
    EXPECT_EQ(valida(QString(), 35, cnpj, emissao, 55, 1, 12345, cnpj),
              u8("Chave de Acesso deve possuir 44 dígitos\r\n"));
    QString errada = chave;
    errada[43] = u'1';
    EXPECT_EQ(valida(errada, 99, cnpj, 0, 0, 0, 0, cnpj), u8("Chave de Acesso Inválida!\r\n"));
    errada[43] = u'X';
    EXPECT_EQ(valida(errada, 35, cnpj, emissao, 55, 1, 12345, cnpj), u8("Chave de Acesso Inválida!\r\n"));
}

TEST(ValidaChaveAcesso, EmptyCnpjChecksOnlyTheKey)
{
    EXPECT_EQ(valida(chave, 99, QString(), 0, 0, 0, 0, QString()), QString());
}

TEST(ValidaChaveAcesso, EachFieldHasItsLine)
{
    struct Case {
        const char* name;
        int uf;
        double data;
        int modelo, serie, numero;
        QString cnpj2;
        const char* line;
    };
    const Case cases[] = {
        {"state", 41, emissao, 55, 1, 12345, cnpj, "   Estado inválido\r\n"},
        {"month", 35, diaDelphi(2024, 4, 1), 55, 1, 12345, cnpj, "   Mês Inválido\r\n"},
        {"year", 35, diaDelphi(2023, 3, 1), 55, 1, 12345, cnpj, "   Ano Inválido\r\n"},
        {"issuer", 35, emissao, 55, 1, 12345, u8("99999999000191"), "   CNPJ/CPF inválido\r\n"},
        {"model", 35, emissao, 57, 1, 12345, cnpj, "   Modelo inválido\r\n"},
        {"series", 35, emissao, 55, 2, 12345, cnpj, "   Série inválida\r\n"},
        {"number", 35, emissao, 55, 1, 12346, cnpj, "   Número inválido\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString typedCnpj = QString::fromUtf8(c.name) == u"issuer" ? u8("88888888000188") : cnpj;
        EXPECT_EQ(valida(chave, c.uf, typedCnpj, c.data, c.modelo, c.serie, c.numero, c.cnpj2),
                  cabecalho + u8(c.line) + fecho);
    }
}

TEST(ValidaChaveAcesso, TwoWrongFieldsInOrder)
{
    EXPECT_EQ(valida(chave, 35, cnpj, emissao, 65, 1, 999, cnpj),
              u8("Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n"
                 "   Modelo inválido\r\n"
                 "   Número inválido\r\n"
                 "Por Favor Corrija a Informação e Tente Novamente!"));
    // Month before year, whatever the order of the key's positions.
    EXPECT_EQ(valida(chave, 35, cnpj, diaDelphi(2025, 12, 31), 55, 1, 12345, cnpj),
              cabecalho + u8("   Mês Inválido\r\n   Ano Inválido\r\n") + fecho);
}

TEST(ValidaChaveAcesso, IssuerIsNotCheckedWithoutSecondNumberOrForSeries890)
{
    const QString outro = u8("88888888000188");
    EXPECT_EQ(valida(chave, 35, outro, emissao, 55, 1, 12345, QString()), QString());
    // Series 890-899 with an issuer that matches neither number.
    const QString chave890 = u8("35240399999999000191558900000123451234567898");
    EXPECT_EQ(valida(chave890, 35, outro, emissao, 55, 890, 12345, cnpj), QString());
}

TEST(ValidaChaveAcesso, NonDigitsRaise)
{
    QString ruim = chave;
    ruim[10] = u'A';
    EXPECT_THROW(valida(ruim, 35, cnpj, emissao, 55, 1, 12345, cnpj), rtl::EConvertError);
}

} // namespace
