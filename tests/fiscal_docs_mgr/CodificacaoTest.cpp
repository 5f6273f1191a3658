#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

namespace {

struct CasoCodificacao {
    const char* nome;
    QString texto;
    QByteArray esperado;
};

class CodificacaoFormulario : public ::testing::TestWithParam<CasoCodificacao> {};

TEST_P(CodificacaoFormulario, EscreveComoOServico)
{
    EXPECT_EQ(net::managerEncode(GetParam().texto), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(Casos, CodificacaoFormulario,
                         ::testing::Values(CasoCodificacao{"branco", QStringLiteral("a b"), "a+b"},
                                           CasoCodificacao{"acento", QStringLiteral("ç"), "%C3%A7"},
                                           CasoCodificacao{"mantidos", QStringLiteral("!$'()*-.@_"),
                                                           "!$'()*-.@_"},
                                           CasoCodificacao{"separadores", QStringLiteral("&="), "%26%3D"},
                                           CasoCodificacao{"quebra", QStringLiteral("A\r\nB"), "A%0D%0AB"},
                                           CasoCodificacao{"til_e_mais", QStringLiteral("~+"), "%7E%2B"},
                                           CasoCodificacao{"vazio", QString(), ""}),
                         [](const auto& info) { return std::string(info.param.nome); });

class CodificacaoConsulta : public ::testing::TestWithParam<CasoCodificacao> {};

TEST_P(CodificacaoConsulta, SoOQueUmEnderecoNaoLevaCru)
{
    EXPECT_EQ(net::managerQueryValue(GetParam().texto), GetParam().esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, CodificacaoConsulta,
    ::testing::Values(CasoCodificacao{"ordem", QStringLiteral("handle desc"), "handle%20desc"},
                      CasoCodificacao{"cidade", QStringLiteral("São Paulo"), "S%C3%A3o%20Paulo"},
                      CasoCodificacao{"e_comercial", QStringLiteral("A&B#1"), "A%26B%231"},
                      CasoCodificacao{"mantidos", QStringLiteral("chave=1,2"), "chave=1,2"},
                      CasoCodificacao{"mais", QStringLiteral("a+b"), "a%2Bb"}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(CodificacaoEndereco, FiltroComAndEOrdemComBranco)
{
    EXPECT_EQ(
        net::managerTarget(QStringLiteral("/x?Filtro=chave=1+and+situacao=AUTORIZADA&Ordem=handle desc")),
        "/x?Filtro=chave=1+and+situacao=AUTORIZADA&Ordem=handle%20desc");
    // A value already encoded keeps its escapes.
    EXPECT_EQ(net::managerTarget(QStringLiteral("/x?Impressora=A%26B")), "/x?Impressora=A%26B");
}

} // namespace
