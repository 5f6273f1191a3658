#include "MonitoramentoFixture.h"

#include "tests/integration/LogIntegracao.h"

#include "module/framework/Excecao.h"
#include "platform/ui/testing/DialogScript.h"

class FormMonitoramentoTest : public MonitoramentoTest {};

TEST_F(FormMonitoramentoTest, FormShowPicksTheProviderByLetter)
{
    struct Caso {
        const char* letra;
        int api;
        const char* titulo;
    };
    for (const Caso c : {Caso{"P", 8601, "Integração Monioramento de Viagem - PathFind"},
                         Caso{"T", 8602, "Integração Monioramento de Viagem - Trafegus"},
                         Caso{"Z", 0, "Integração Monioramento de Viagem"}}) {
        provedor(c.letra);
        TF_IntegracaoMonitoramentoViagens& f = abre();
        EXPECT_EQ(f.vIdApi, c.api) << c.letra;
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(c.titulo)) << c.letra;
        EXPECT_EQ(f.lblPlaca->text(), u"ABC1D23");
    }
}

TEST_F(FormMonitoramentoTest, GetCamposJsonStringReadsTheFirstValueUnderAKey)
{
    using F = TF_IntegracaoMonitoramentoViagens;
    EXPECT_EQ(
        F::getCamposJsonString(QStringLiteral(R"({"data":[{"Codigo":" 12 "}]})"), QStringLiteral("codigo")),
        u" 12 ");
    for (const char* vazio : {R"({"data":[]})", R"({"data":["x"]})", "[1]", "nope"})
        EXPECT_EQ(F::getCamposJsonString(QString::fromLatin1(vazio), QStringLiteral("codigo")), QString())
            << vazio;
}

TEST_F(FormMonitoramentoTest, LogRowsTakeTheirSituationFromTheStatus)
{
    TF_IntegracaoMonitoramentoViagens& f = abre();
    struct Caso {
        int status;
        const char* situacao;
        int resolve;
    };
    const Caso casos[] = {{299, "Integração Concluida", 0},
                          {300, "Integração Pendente (Cliente)", 1},
                          {414, "Integração Pendente (Cliente)", 1},
                          {415, "ERRO DESCONHECIDO", 1},
                          {0, "ERRO DESCONHECIDO", 1},
                          {511, "Integração Pendente (Servidor)", 1},
                          {512, "ERRO DESCONHECIDO", 1},
                          {999, "Integração Pendente (Falha)", 1}};
    for (const Caso& c : casos)
        MonitoramentoTest::run([&] {
            f.RegistraLogIntegracao(QStringLiteral("confirmarCarregamento"), 0, QStringLiteral("Teste"),
                                    QStringLiteral("{}"), QStringLiteral("{\"a\":1}"), QStringLiteral("8601"),
                                    c.status, 8601);
        });
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), qsizetype(std::size(casos)));
    for (qsizetype i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].situacao, QString::fromUtf8(casos[i].situacao)) << casos[i].status;
        EXPECT_EQ(log[i].resolve, casos[i].resolve) << casos[i].status;
        EXPECT_EQ(log[i].recurso, 86002);
        EXPECT_EQ(log[i].identificador, u"Teste INCLUSÃO");
        EXPECT_EQ(log[i].chave, u"8601");
        EXPECT_TRUE(log[i].comData);
    }
}

TEST_F(FormMonitoramentoTest, LongRepliesAreCutAndTrafegusKeepsItsOwnMessage)
{
    const QString longa = QString(2500, u'r');
    const QString envio = QString(2600, u'e');
    TF_IntegracaoMonitoramentoViagens& f = abre();
    MonitoramentoTest::run([&] {
        f.RegistraLogIntegracao(QStringLiteral("confirmarCarregamento"), 2, QString(), longa, envio,
                                QStringLiteral("8601"), 200, 8601);
    });
    provedor("T");
    TF_IntegracaoMonitoramentoViagens& t = abre();
    t.vMsgRetorno = QStringLiteral("Sucesso");
    MonitoramentoTest::run([&] {
        t.RegistraLogIntegracao(QStringLiteral("InserirViagem"), 0,
                                QStringLiteral("InserirViagem Romaneio: 8601"), longa, envio,
                                QStringLiteral("8601"), 200, 8602);
    });
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].identificador, u"CONSULTA");
    EXPECT_EQ(log[0].retorno, longa.left(2000));
    EXPECT_EQ(log[0].mensagem, longa.left(2000));
    EXPECT_EQ(log[0].envio, envio);
    EXPECT_EQ(log[1].identificador, u"InserirViagem Romaneio: 8601 INCLUSÃO");
    EXPECT_EQ(log[1].retorno, longa.left(2000));
    EXPECT_EQ(log[1].mensagem, u"Sucesso");
    EXPECT_EQ(log[1].envio, envio);
}

TEST_F(FormMonitoramentoTest, TheRoutePlannersRowsKeepItsPointerAndOthersMoveTheirs)
{
    TF_IntegracaoMonitoramentoViagens& f = abre();
    MonitoramentoTest::run([&] {
        f.RegistraLogIntegracao(QStringLiteral("obterRotas"), 2, QString(), QStringLiteral("{}"), QString(),
                                QStringLiteral("8601"), 200, 8601);
        f.RegistraLogIntegracao(QStringLiteral("confirmarCarregamento"), 0, QString(), QStringLiteral("{}"),
                                QString(), QStringLiteral("8601"), 200, 8601);
    });
    EXPECT_EQ(linhasLog(*banco).size(), 2);
    EXPECT_EQ(
        scalar("SELECT PONTEIRO_INTEGRACAO FROM KORDA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = "
               "86007"),
        QString());
    EXPECT_EQ(scalar("SELECT TO_CHAR(PONTEIRO_INTEGRACAO, 'DD/MM/YYYY HH24:MI:SS') FROM "
                     "KORDA_MAT.INTEGRACAO_RECURSO WHERE ID_INTEGRACAO_RECURSO = 86002"),
              u"02/05/2026 14:40:00");
}

TEST_F(FormMonitoramentoTest, AResourceUnknownToTheApiGetsNoRow)
{
    TF_IntegracaoMonitoramentoViagens& f = abre();
    MonitoramentoTest::run([&] {
        f.RegistraLogIntegracao(QStringLiteral("BuscarVeiculo"), 0, QString(), QStringLiteral("{}"),
                                QString(), QStringLiteral("8601"), 200, 8601);
    });
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(FormMonitoramentoTest, EnviaRefusesTheStatesItCannotMoveFromAndSendsNothing)
{
    struct Caso {
        const char* letra;
        const char* status;
        const char* mensagem;
    };
    for (const Caso c :
         {Caso{"P", "3", "Viagem Liberada"}, Caso{"P", "2", "Viagem em Liberação, utilize a opção Resolve"},
          Caso{"T", "1", "Atenção Viagem Agendada, utilize a opção resolve!"},
          Caso{"T", "2", "Atenção Viagem Enviada!"}, Caso{"T", "3", "Atenção Viagem Cancelada"}}) {
        provedor(c.letra);
        status(c.status);
        TF_IntegracaoMonitoramentoViagens& f = abre();
        f.btn_EnviaClick(nullptr);
        EXPECT_EQ(linhas(), QStringList{QString::fromUtf8(c.mensagem)}) << c.letra << c.status;
        EXPECT_TRUE(f.vErro);
        EXPECT_FALSE(f.vViagemFaturada);
        EXPECT_EQ(f.vStatusCode, 999);
        EXPECT_EQ(f.vIdentificador, u"8601");
    }
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

TEST_F(FormMonitoramentoTest, AnUnknownLetterFailsAuthenticationWithBothMessagesAndNoRow)
{
    provedor("Z");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(
        linhas(),
        (QStringList{QStringLiteral("Executando Autenticação"),
                     QStringLiteral("Atenção, recurso login não parametrizado no Console de Integração"),
                     QStringLiteral("Atenção, recurso Authenticate não parametrizado na API 0, verifique no "
                                    "console de Integração."),
                     QString()}));
    EXPECT_EQ(f.vIdentificador, u"Recurso Pendente");
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST_F(FormMonitoramentoTest, PathFindChecksNameTheFirstOrderWithoutRouteAndSkipThePointCheck)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = NULL, ROTA_MONITORAMENTO_POI = NULL "
         "WHERE SEQUENCIAL_ROMANEIO = 8601");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btn_EnviaClick(nullptr);
    EXPECT_EQ(linhas(),
              QStringList{QStringLiteral("Atenção, pedido 86011 não possui id de monitoramento informado ")});
    EXPECT_EQ(f.vRecurso, u"Validação Romaneio");

    exec("UPDATE KORDA_VEN.PEDIDO SET ROTA_MONITORAMENTO_ID = '55' WHERE SEQUENCIAL_ROMANEIO = 8601");
    TF_IntegracaoMonitoramentoViagens& g = abre();
    g.btn_EnviaClick(nullptr);
    EXPECT_EQ(linhas(),
              QStringList{QStringLiteral("Atenção, pedido  não possui poi de monitoramento informado ")});
    EXPECT_EQ(g.vIdentificador, u"Pedido sem poi de monitoramento");
    EXPECT_TRUE(fake.calls().isEmpty());
}

TEST_F(FormMonitoramentoTest, ProviderChecksReportEveryMissingParameter)
{
    provedor("T");
    exec("UPDATE KORDA_VEN.PARAMETROS SET CODIGO_PGR_PADRAO = NULL WHERE CODIGO_EMPRESA = 1");
    status("0");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    f.btnCorrigeClick(nullptr);
    EXPECT_EQ(linhas(),
              (QStringList{QStringLiteral(
                               "Atenção, Código PGR Padrão para comunicação com sistema de monitoramento não "
                               "parametrizada. Verifique nos Parâmetros Comerciais, aba Sistema "
                               "Monitoramento"),
                           QStringLiteral("Atenção, viagem não enviada, utilize o botão Envia")}));
    EXPECT_EQ(f.vRecurso, u"Validação Romaneio Trafegus");
}

TEST_F(FormMonitoramentoTest, CancelaAnsweredNoDoesNothing)
{
    status("3");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Confirma o cancelamento?!"))
        .ofType(ui::mtConfirmation)
        .answer(ui::mrNo);
    f.btnCancelaClick(nullptr);
    EXPECT_TRUE(f.memoRetorno->toPlainText().isEmpty());
    EXPECT_TRUE(f.actionButton.isEmpty());
    EXPECT_TRUE(fake.calls().isEmpty());
    EXPECT_EQ(statusAtual(), u"3");
}

TEST_F(FormMonitoramentoTest, SequenceNamesTheSequenceItCannotRead)
{
    TF_IntegracaoMonitoramentoViagens& f = abre();
    double primeiro = 0;
    MonitoramentoTest::run([&] { primeiro = f.Sequence(QStringLiteral(" KORDA_MAT.SQ_INTEGRACAO_LOG ")); });
    EXPECT_EQ(f.Sequence(QStringLiteral("KORDA_MAT.SQ_INTEGRACAO_LOG")), primeiro + 1);
    try {
        f.Sequence(QStringLiteral(" KORDA_MAT.SQ_NAO_HA "));
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Sequence KORDA_MAT.SQ_NAO_HA não existe!");
    }
}

TEST_F(FormMonitoramentoTest, OrderChecksOfTheRoutePlanner)
{
    exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, SITUACAO) VALUES "
         "(86090, 1, 8601, 'C'), (86091, 1, 8601, 'A'), (86092, 2, 8601, 'A')");
    TF_IntegracaoMonitoramentoViagens& f = abre();
    EXPECT_TRUE(f.PedidoForaDaEmpresa(86092, 1, 8601));
    EXPECT_FALSE(f.PedidoForaDaEmpresa(86091, 1, 8601));
    EXPECT_TRUE(f.PedidoVinculadoRomaneio(86011, 1, 8601));
    EXPECT_FALSE(f.PedidoVinculadoRomaneio(86091, 1, 8601));
    EXPECT_TRUE(f.PedidoCancelado(86090, 1, 8601));
    EXPECT_FALSE(f.PedidoCancelado(86091, 1, 8601));
    EXPECT_EQ(
        linhas(),
        (QStringList{QStringLiteral("Pedido não é da empresa corrente"),
                     QStringLiteral("Pedido já está vinculado a um romaneio"),
                     QStringLiteral("O Pedido 86090 está cancelado e não será vinculado ao Romaneio 8601")}));
}
