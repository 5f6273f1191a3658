#include "MonitoramentoFixture.h"

#include "tests/integration/LogIntegracao.h"

#include <QJsonArray>
#include <QJsonObject>

class AutenticacaoTest : public MonitoramentoTest {
protected:
    using F = fakes::FakeMonitoring;

    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        exec("UPDATE KORDA_MAT.INTEGRACAO_API SET TOKEN = ' tok-antigo-123 ' WHERE ID_INTEGRACAO_API = 8601");
    }
    QString tokenGuardado()
    {
        return scalar("SELECT TOKEN FROM KORDA_MAT.INTEGRACAO_API WHERE ID_INTEGRACAO_API = 8601").trimmed();
    }
    // Authenticates the PathFind manifest directly.
    bool autentica(TF_IntegracaoMonitoramentoViagens& f)
    {
        bool ok = false;
        MonitoramentoTest::run([&] { ok = f.Autenticacao(8601, QStringLiteral("Authenticate")); });
        return ok;
    }
};

TEST_F(AutenticacaoTest, ATokenWithinItsTwoHoursIsUsedAgain)
{
    ponteiro(86001, 119);
    TF_IntegracaoMonitoramentoViagens& f = abre();
    EXPECT_TRUE(autentica(f));
    EXPECT_EQ(f.accessToken, u"tok-antigo-123");
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(AutenticacaoTest, AnOlderTokenIsRenewedWithTheOperatorUserAndUuid)
{
    ponteiro(86001, 121);
    fake.answer("POST", QString::fromLatin1(F::PathFindToken), 200, R"({"token":"tok-novo-456"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    EXPECT_TRUE(autentica(f));
    ASSERT_EQ(fake.calls().size(), 1);
    const F::Call& c = fake.calls().first();
    EXPECT_EQ(c.body, R"({"operationCode":"OP-7","userCode":"pf-user","uuid":"pf-uuid-secreto"})");
    EXPECT_EQ(c.header("Content-Type"), "application/json");
    EXPECT_EQ(f.accessToken, u"tok-novo-456");
    EXPECT_EQ(tokenGuardado(), u"tok-novo-456");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"Atualização Token INCLUSÃO");
    EXPECT_EQ(log[0].situacao, u"Integração Concluida");
    EXPECT_EQ(log[0].chave, u"8601");
    // Neither the uuid nor the token stays in the log.
    EXPECT_EQ(log[0].envio, u"{\"operationCode\":\"OP-7\",\"userCode\":\"pf-user\",\"uuid\":\"******\"}");
    EXPECT_EQ(log[0].retorno, u"{\"token\":\"******\"}");
    EXPECT_EQ(scalar("SELECT TO_CHAR(PONTEIRO_INTEGRACAO, 'DD/MM/YYYY HH24:MI:SS') FROM "
                     "KORDA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 86001"),
              u"02/05/2026 14:40:00");

    // The next resource call carries the new token.
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 200, "{}");
    fake.answer("POST", QStringLiteral("/pathfind/rotas/*/liberacao"), 202, "{}");
    TF_IntegracaoMonitoramentoViagens& g = abre();
    g.btn_EnviaClick(nullptr);
    ASSERT_EQ(fake.calls().size(), 3);
    EXPECT_EQ(fake.calls()[1].header("Authorization"), "Bearer tok-novo-456");
}

TEST_F(AutenticacaoTest, AnEmptyPointerMeansNoValidToken)
{
    fake.answer("POST", QString::fromLatin1(F::PathFindToken), 200, R"({"token":"tok-novo-456"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    EXPECT_TRUE(autentica(f));
    EXPECT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(f.accessToken, u"tok-novo-456");
}

TEST_F(AutenticacaoTest, ARefusedTokenRequestKeepsTheOldTokenAndItsPointer)
{
    ponteiro(86001, 121);
    const QString antes = scalar("SELECT PONTEIRO_INTEGRACAO FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE "
                                 "ID_INTEGRACAO_RECURSO = 86001");
    fake.answer("POST", QString::fromLatin1(F::PathFindToken), 200, R"({"error":"x"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("Executando Autenticação"),
                                     QStringLiteral("Erro ao executar {\"error\":\"x\"}")}));
    EXPECT_TRUE(f.vErro);
    EXPECT_EQ(f.vIdentificador, u"Validação Token Pendente");
    EXPECT_EQ(f.vStatusCode, 200);
    EXPECT_EQ(tokenGuardado(), u"tok-antigo-123");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"Atualização Token Falha INCLUSÃO");
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Falha)");
    EXPECT_EQ(log[0].retorno, u"{\"error\":\"x\"}");
    EXPECT_EQ(scalar("SELECT PONTEIRO_INTEGRACAO FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE "
                     "ID_INTEGRACAO_RECURSO = 86001"),
              antes);
    // Only one request: the operation ended there.
    EXPECT_EQ(fake.calls().size(), 1);
}

TEST_F(AutenticacaoTest, AServerErrorOnTheTokenRequestIsAFailureWithItsStatus)
{
    ponteiro(86001, 121);
    fake.answer("POST", QString::fromLatin1(F::PathFindToken), 503, R"({"token":"nao-vale"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    EXPECT_FALSE(autentica(f));
    EXPECT_EQ(f.vStatusCode, 503);
    EXPECT_EQ(f.accessToken, QString());
}

TEST_F(AutenticacaoTest, RavexAsksWithFormFields)
{
    exec("UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'X', ID_API_RAVEX = 8603 WHERE CODIGO_EMPRESA "
         "= 1");
    exec(QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA) "
                        "VALUES (8603, 'Ravex', '%1', 'rx-user', 'rx senha&1')")
             .arg(fake.baseUrl()));
    exec("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
         "STORED_PROCEDURE) VALUES (86040, 8603, 'Authenticate', '/ravex/token')");
    fake.answer("POST", QString::fromLatin1(F::RavexToken), 200, R"({"access_token":"rx-tok-789"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    bool ok = false;
    MonitoramentoTest::run([&] { ok = f.Autenticacao(8603, QStringLiteral("Authenticate")); });
    EXPECT_TRUE(ok);
    ASSERT_EQ(fake.calls().size(), 1);
    const F::Call& c = fake.calls().first();
    EXPECT_EQ(c.form,
              (QList<QPair<QString, QString>>{{QStringLiteral("password"), QStringLiteral("rx senha&1")},
                                              {QStringLiteral("username"), QStringLiteral("rx-user")},
                                              {QStringLiteral("grant_type"), QStringLiteral("password")}}));
    EXPECT_EQ(f.accessToken, u"rx-tok-789");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].envio, u"{}");
}

TEST_F(AutenticacaoTest, TrafegusSendsBasicCredentialsAndNoTokenRequest)
{
    provedor("T");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    bool ok = false;
    MonitoramentoTest::run([&] { ok = f.Autenticacao(8602, QStringLiteral("Authenticate")); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(fake.calls().isEmpty());
    fake.answer("GET", QStringLiteral("/trafegus/veiculo/*"), 200, R"({"codigo":"31"})");
    MonitoramentoTest::run([&] { ok = f.BuscarVeiculoTrafegus(8602, QStringLiteral("BuscarVeiculo")); });
    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(fake.calls()[0].header("Authorization"),
              "Basic " + QByteArray("tf-user:tf-senha-123").toBase64());
}

TEST_F(AutenticacaoTest, AMissingUserOrResourceAbortsWithItsMessages)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET USUARIO = NULL WHERE ID_INTEGRACAO_API = 8601");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    EXPECT_THROW(f.Autenticacao(8601, QStringLiteral("Authenticate")), rtl::AbortException);
    EXPECT_EQ(linhas(), (QStringList{QStringLiteral("Executando Autenticação"),
                                     QStringLiteral("Atenção, recurso login não parametrizado no Console de "
                                                    "Integração")}));
    EXPECT_EQ(f.vIdentificador, u"Autenticação Pendente");
    EXPECT_TRUE(f.vErro);
}
