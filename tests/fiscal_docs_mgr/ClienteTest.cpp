#include "GerenciadorFixture.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/framework/Excecao.h"

#include <QTextEdit>

namespace {

TLoginEdoc loginCliente(const fakes::FakeDocManager& servico)
{
    return {servico.host(),      servico.portText(),  QStringLiteral("G"),
            QStringLiteral("u"), QStringLiteral("p"), QStringLiteral("12345678000199"),
            QStringLiteral("|")};
}

TEST(ClienteEdoc, CadaRequisicaoLevaOCookieDeLogin)
{
    fakes::FakeDocManager servico;
    servico.route("GET", "/ManagerAPIWeb/nfe/status", fakes::HttpAnswer::text(QStringLiteral("ok")));
    TEdocClienteWeb cliente;
    cliente.configure(loginCliente(servico));
    EXPECT_EQ(cliente.servidor(), servico.baseUrl());
    EXPECT_EQ(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/status")), u"ok");
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].header("Cookie"),
              "ManagerAPIWeb=cnpj=12345678000199&grupo=G&usuario=u&senha=p;");
    EXPECT_EQ(cliente.http().headers.size(), 1);
}

TEST(ClienteEdoc, BaseMontadaDoHostEDaPorta)
{
    TEdocClienteWeb cliente;
    cliente.configure({QStringLiteral("h"), QStringLiteral("8080"), QStringLiteral("G"), QStringLiteral("u"),
                       QStringLiteral("p"), QStringLiteral("12345678000199"), QStringLiteral("|")});
    EXPECT_EQ(cliente.servidor(), u"http://h:8080");
    EXPECT_EQ(cliente.delimitador(), u"|");
}

TEST(ClienteEdoc, FormularioCodificadoSemCamposVazios)
{
    fakes::FakeDocManager servico;
    servico.route("POST", "/ManagerAPIWeb/nfe/cancela", fakes::HttpAnswer::text(QStringLiteral("1|135|ok")));
    TEdocClienteWeb cliente;
    cliente.configure(loginCliente(servico));
    cliente.postForm(QStringLiteral("/ManagerAPIWeb/nfe/cancela"),
                     {{QStringLiteral("ChaveNota"), QStringLiteral("123")},
                      {QStringLiteral("Justificativa"), QStringLiteral("erro de digitação & outro")},
                      {QStringLiteral("CNPJ"), QString()},
                      {QStringLiteral("Grupo"), QStringLiteral("G")}});
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].body,
              "ChaveNota=123&Justificativa=erro+de+digita%C3%A7%C3%A3o+%26+outro&Grupo=G");
    EXPECT_EQ(servico.requests()[0].header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST(ClienteEdoc, Tx2NoCampoArquivoETextoCodificadoNumaCorrida)
{
    fakes::FakeDocManager servico;
    servico.route("POST", "/ManagerAPIWeb/nfe/envia", fakes::HttpAnswer::text(QStringLiteral("ok")));
    servico.route("POST", "/ManagerAPIWeb/nfe/email", fakes::HttpAnswer::text(QStringLiteral("ok")));
    TEdocClienteWeb cliente;
    cliente.configure(loginCliente(servico));
    cliente.postTx2(QStringLiteral("/ManagerAPIWeb/nfe/envia"),
                    {QStringLiteral("NumLote=1"), QStringLiteral("A=b c")},
                    {{QStringLiteral("ignorarmodo"), QStringLiteral("true")}});
    cliente.postTextoCodificado(QStringLiteral("/ManagerAPIWeb/nfe/email"),
                                {{QStringLiteral("ChaveNota"), QStringLiteral("1")},
                                 {QStringLiteral("Assunto"), QStringLiteral("NF-e")}});
    ASSERT_EQ(servico.requests().size(), 2);
    EXPECT_EQ(servico.requests()[0].body, "arquivo=NumLote%3D1%0D%0AA%3Db+c&ignorarmodo=true");
    EXPECT_EQ(servico.requests()[1].body, "ChaveNota%3D1%0D%0AAssunto%3DNF-e%0D%0A");
}

TEST(ClienteEdoc, ConsultaComValoresQueOEnderecoNaoLevaCru)
{
    fakes::FakeDocManager servico;
    servico.route("GET", "/ManagerAPIWeb/nfse/imprime", fakes::HttpAnswer::text(QStringLiteral("ok")));
    TEdocClienteWeb cliente;
    cliente.configure(loginCliente(servico));
    cliente.get(QStringLiteral("/ManagerAPIWeb/nfse/imprime?NomeCidade=") +
                QString::fromLatin1(net::managerQueryValue(QStringLiteral("São Paulo"))) +
                QStringLiteral("&Impressora=") +
                QString::fromLatin1(net::managerQueryValue(QStringLiteral("HP & Cia"))) +
                QStringLiteral("&Ordem=handle desc&Filtro=a=1+and+b=2"));
    ASSERT_EQ(servico.requests().size(), 1);
    EXPECT_EQ(servico.requests()[0].target,
              "/ManagerAPIWeb/nfse/imprime?NomeCidade=S%C3%A3o%20Paulo&Impressora=HP%20%26%20Cia"
              "&Ordem=handle%20desc&Filtro=a=1+and+b=2");
}

struct CasoLoginRecusado {
    const char* nome;
    TLoginEdoc login;
};

class LoginRecusado : public ::testing::TestWithParam<CasoLoginRecusado> {};

TEST_P(LoginRecusado, NadaSaiComOutroValor)
{
    TEdocClienteWeb cliente;
    cliente.configure({QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("G"), QStringLiteral("u"),
                       QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("|")});
    try {
        cliente.configure(GetParam().login);
        FAIL() << "accepted";
    } catch (const Excecao& e) {
        EXPECT_FALSE(e.mensagem().contains(GetParam().login.senha)) << "the password is never shown";
        EXPECT_TRUE(e.mensagem().startsWith(u"Atenção! ")) << e.mensagem().toStdString();
    }
    EXPECT_FALSE(cliente.configurado());
    EXPECT_TRUE(cliente.http().headers.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LoginRecusado,
    ::testing::Values(CasoLoginRecusado{"senha_com_e",
                                        {QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("G"),
                                         QStringLiteral("u"), QStringLiteral("p&grupo=X"),
                                         QStringLiteral("1"), QStringLiteral("|")}},
                      CasoLoginRecusado{"grupo_com_ponto_virgula",
                                        {QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("G;x"),
                                         QStringLiteral("u"), QStringLiteral("segredo"), QStringLiteral("1"),
                                         QStringLiteral("|")}},
                      CasoLoginRecusado{"usuario_com_quebra",
                                        {QStringLiteral("h"), QStringLiteral("1"), QStringLiteral("G"),
                                         QStringLiteral("u\r\nX: y"), QStringLiteral("segredo"),
                                         QStringLiteral("1"), QStringLiteral("|")}}),
    [](const auto& info) { return std::string(info.param.nome); });

TEST(ClienteEdoc, SemConfiguracaoNadaSai)
{
    TEdocClienteWeb cliente;
    EXPECT_THROW(cliente.get(QStringLiteral("/ManagerAPIWeb/nfe/status")), Excecao);
}

} // namespace
