#include "MonitoramentoFixture.h"

#include "tests/integration/LogIntegracao.h"

#include "platform/ui/testing/DialogScript.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// PathFind with a token still valid, so that only the trip calls reach the fake.
class PathFindTest : public MonitoramentoTest {
protected:
    using F = fakes::FakeMonitoring;
    void SetUp() override
    {
        MonitoramentoTest::SetUp();
        exec("UPDATE KORDA_MAT.INTEGRACAO_API SET TOKEN = 'tok-pf-0001' WHERE ID_INTEGRACAO_API = 8601");
        ponteiro(86001, 10);
    }
    QString liberacao() const { return QString::fromLatin1(F::PathFindLiberacao); }
};

TEST_F(PathFindTest, EnviaConfirmsTheLoadingAndRequestsTheRelease)
{
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 200, R"({"ok":true})");
    fake.answer("POST", liberacao(), 202, R"({"status":"PENDING"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    ASSERT_EQ(fake.calls().size(), 2);
    const F::Call& carga = fake.calls()[0];
    EXPECT_EQ(carga.path, u"/pathfind/carregamento");
    EXPECT_EQ(carga.body, R"([{"idRoute":"55","pois":["P1","P2"]}])");
    EXPECT_EQ(carga.header("Authorization"), "Bearer tok-pf-0001");
    EXPECT_EQ(fake.calls()[1].path, u"/pathfind/rotas/55/liberacao");
    EXPECT_EQ(fake.calls()[1].body, "{}");
    EXPECT_EQ(statusAtual(), u"2");
    EXPECT_EQ(f.vStatusCode, 202);
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("Executando Autenticação"),
                           QStringLiteral("Integração Monitoramento de Viagens.."),
                           QStringLiteral("Enviando Carregamento dos Pedidos"),
                           QStringLiteral("Carregamento de Pedidos confirmado"),
                           QStringLiteral("Enviando Liberação de Viagem"),
                           QStringLiteral("Liberação de Viagem enviada, utilize o botão Resolve para "
                                          "verificar se a Viagem foi Liberada pelo sistema de "
                                          "monitoramento")}));
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].recurso, 86002);
    EXPECT_EQ(log[0].identificador, u"Confirmação de Careregamento Concluído INCLUSÃO");
    EXPECT_EQ(log[0].envio, u"[{\"idRoute\":\"55\",\"pois\":[\"P1\",\"P2\"]}]");
    EXPECT_EQ(log[1].recurso, 86003);
    EXPECT_EQ(log[1].identificador, u"Liberação de Viagem Concluído INCLUSÃO");
    EXPECT_EQ(log[1].envio, fake.baseUrl() + u"/pathfind/rotas/55/liberacao");
}

// The token reused from INTEGRACAO_API is a secret as much as one just
// received: a reply echoing it reaches neither the log rows nor the form.
TEST_F(PathFindTest, ATokenReadBackIsMaskedWhereverItsEchoGoes)
{
    const QByteArray eco = R"({"eco":"Authorization: Bearer tok-pf-0001"})";
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 200, eco);
    fake.answer("POST", liberacao(), 202, eco);
    abre().btn_EnviaClick(nullptr);
    status("0");
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 201, eco);
    abre().btn_EnviaClick(nullptr);
    EXPECT_EQ(linhas().at(3),
              u"Atenção! Falha na Confirmação do Carregamento de Pedidos - "
              u"{\"eco\":\"Authorization: Bearer ******\"}, verique no console de integração");
    EXPECT_EQ(fake.calls().last().header("Authorization"), "Bearer tok-pf-0001") << "the token still goes";
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 3);
    EXPECT_EQ(log[0].retorno, u"{\"eco\":\"Authorization: Bearer ******\"}");
    for (const LinhaLog& l : log)
        for (const QString& texto : {l.identificador, l.envio, l.retorno, l.mensagem})
            EXPECT_FALSE(texto.contains(u"tok-pf-0001")) << texto.toStdString();
}

// A reply past the client's size cap is refused, and the form says why.
TEST_F(PathFindTest, AnOversizedReplyIsRefusedWithItsReason)
{
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 200,
                "{\"lixo\":\"" + QByteArray(4096, 'x') + "\"}");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.ClienteRest().maxResponseBytes = 1024;
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(statusAtual(), u"0");
    EXPECT_EQ(linhas().at(3),
              u"Atenção! Falha na Confirmação do Carregamento de Pedidos - A resposta do serviço " +
                  fake.baseUrl() +
                  u"/pathfind/carregamento excede o limite de 1024 bytes., "
                  u"verique no console de integração");
    EXPECT_EQ(f.vStatusCode, 0);
}

TEST_F(PathFindTest, EachRouteIsConfirmedWithItsOwnPoints)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = '66', ROTA_MONITORAMENTO_POI = 'Q9' "
         "WHERE SEQUENCIAL_PEDIDO = 86012");
    exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
         "SEQUENCIAL_ROMANEIO, "
         "ORDEM_CARREGAMENTO, ROTA_MONITORAMENTO_ID, ROTA_MONITORAMENTO_POI) VALUES "
         "(86013, 1, 8601, 8601, 3, '55', 'P3'), (86014, 1, 8601, 8601, 4, '55', 'P1')");
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 200, "{}");
    fake.answer("POST", liberacao(), 202, "{}");
    abre().btn_EnviaClick(nullptr);
    ASSERT_FALSE(fake.calls().isEmpty());
    EXPECT_EQ(fake.calls()[0].body,
              R"([{"idRoute":"55","pois":["P1","P3"]},{"idRoute":"66","pois":["Q9"]}])");
}

TEST_F(PathFindTest, AConfirmationAnsweredOtherThan200IsAFailure)
{
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 201, R"({"erro":"rota"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(statusAtual(), u"0");
    const QStringList l = linhas();
    ASSERT_GE(l.size(), 2);
    EXPECT_EQ(l[l.size() - 2],
              u"Atenção! Falha na Confirmação do Carregamento de Pedidos - {\"erro\":\"rota\"}, "
              u"verique no console de integração");
    EXPECT_EQ(l.last(), QString());
    EXPECT_EQ(f.vIdentificador, u"Confirmação de Careregamento Pendente");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].recurso, 86002);
    EXPECT_EQ(log[0].identificador, u"Confirmação de Careregamento Pendente INCLUSÃO");
    EXPECT_EQ(log[0].situacao, u"Integração Concluida");
    EXPECT_EQ(log[0].envio, u"[{\"idRoute\":\"55\",\"pois\":[\"P1\",\"P2\"]}]");
}

TEST_F(PathFindTest, AReleaseAnsweredOtherThan202LeavesTheLoadingConfirmed)
{
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 200, "{}");
    fake.answer("POST", liberacao(), 200, R"({"status":"x"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(statusAtual(), u"1");
    EXPECT_EQ(f.vJsonEnvio, u"Apenas url: " + fake.baseUrl() + u"/pathfind/rotas/55/liberacao");
    EXPECT_EQ(f.vIdentificador, u"Liberação de Viagem Pendente");
}

TEST_F(PathFindTest, ANotFoundReplyEndsEnviaWithTheUrlMessage)
{
    fake.answer("POST", QString::fromLatin1(F::PathFindCarregamento), 404, R"({"error":"nao ha"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(linhas().last(), u"Falha de Comunicação, verifique a URL no Cadastro de API");
    EXPECT_EQ(f.vJsonRetorno, u"Falha de Comunicação, verifique a URL no Cadastro de API");
    EXPECT_EQ(f.vStatusCode, 404);
}

TEST_F(PathFindTest, ResolveInStateOneRequestsTheRelease)
{
    status("1");
    fake.answer("POST", liberacao(), 202, "{}");
    abre().btnCorrigeClick(nullptr);
    ASSERT_EQ(fake.calls().size(), 1);
    EXPECT_EQ(statusAtual(), u"2");
    EXPECT_EQ(linhasLog(*banco).first().recurso, 86004);
}

// Only "Envia" and "Envia Carga" blank the silent abort: the other buttons
// log its text in black and keep it in their row.
TEST_F(PathFindTest, ResolveLogsTheSilentAbortAsItsText)
{
    status("1");
    fake.answer("POST", liberacao(), 200, R"({"status":"x"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btnCorrigeClick(nullptr);
    EXPECT_EQ(statusAtual(), u"1");
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral("Executando Autenticação"),
                           QStringLiteral("Enviando Liberação de Viagem"),
                           QStringLiteral("Atenção! Falha na Liberação da Viagem - {\"status\":\"x\"}"),
                           QStringLiteral("Operação cancelada")}));
    EXPECT_EQ(cor(3), ui::toQColor(ui::clBlack));
    EXPECT_EQ(f.vJsonRetorno, u"Operação cancelada");
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].recurso, 86004);
    EXPECT_EQ(log[0].identificador, u"Liberação de Viagem Pendente INCLUSÃO");
    EXPECT_EQ(log[0].retorno, u"Operação cancelada");
    EXPECT_EQ(log[0].mensagem, u"Operação cancelada");
}

TEST_F(PathFindTest, ResolveInStateTwoQueriesTheRelease)
{
    struct Caso {
        int status;
        const char* resposta;
        const char* estado;
        const char* ultima;
    };
    const Caso casos[] = {
        {200, R"({"status":"DONE"})", "3", "Processo de Liberação de Viagem Concluído"},
        {404, R"({"status":"DONE"})", "3", "Processo de Liberação de Viagem Concluído"},
        {200, R"({"status":"WAITING"})", "2", "Processo de Liberação Viagem pendente no Pathfind"},
    };
    for (const Caso& c : casos) {
        status("2");
        fake.clearCalls();
        fake.answer("GET", liberacao(), c.status, c.resposta);
        TF_IntegracaoMonitoramentoViagens& f = abre();
        f.btnCorrigeClick(nullptr);
        ASSERT_EQ(fake.calls().size(), 1);
        EXPECT_EQ(fake.calls()[0].method, "GET");
        EXPECT_EQ(statusAtual(), QString::fromLatin1(c.estado)) << c.resposta << c.status;
        EXPECT_EQ(linhas().last(), QString::fromUtf8(c.ultima));
    }
}

TEST_F(PathFindTest, AQueryReplyWithoutStatusIsAFailure)
{
    status("2");
    fake.answer("GET", liberacao(), 200, R"({"estado":"DONE"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btnCorrigeClick(nullptr);
    EXPECT_EQ(statusAtual(), u"2");
    EXPECT_EQ(f.vIdentificador, u"Processo de Liberação de Viagem Pendente");
    EXPECT_TRUE(linhas().contains(u"Atenção! Falha na Liberação da Viagem - {\"estado\":\"DONE\"}"));
}

TEST_F(PathFindTest, CancelaRevertsAReleasedTrip)
{
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    status("3");
    fake.answer("POST", QString::fromLatin1(F::PathFindReversao), 500, R"({"status":"REVERTED"})");
    fake.answer("POST", QString::fromLatin1(F::PathFindReversao), 200, R"({"status":"REVERTED"})");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btnCancelaClick(nullptr);
    EXPECT_EQ(statusAtual(), u"3");
    EXPECT_EQ(linhas().last(),
              u"Atenção! Falha no Cancelamento da Liberação da Viagem - {\"status\":\"REVERTED\"}");
    f.btnCancelaClick(nullptr);
    EXPECT_EQ(statusAtual(), u"0");
    EXPECT_EQ(linhas().last(), u"Liberação de Viagem Cancelada");
    EXPECT_EQ(fake.calls()[1].path, u"/pathfind/rotas/55/reverter");
}

TEST_F(PathFindTest, CancelaRefusesATripNotReleased)
{
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!")).answer(ui::mrYes);
    status("2");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btnCancelaClick(nullptr);
    EXPECT_EQ(linhas(), QStringList{QStringLiteral("Atenção viagem não liberada!")});
    EXPECT_TRUE(fake.calls().isEmpty());
}
