#include "CheckoutFixture.h"

#include "module/integration/Cielo_API_Checkout.h"
#include "module/integration/KolvarinCheckout_API_Conn.h"

#include "platform/rtl/Clock.h"
#include "platform/rtl/DateTime.h"

namespace {

const QByteArray LinkCriado = R"({"id":"lk-1","shortUrl":"https://cielo.link/abc","price":123450})";

// 2026-12-17 10:00 local, the tests' clock.
double agoraFixo()
{
    return rtl::EncodeDate(2026, 12, 17) + rtl::EncodeTime(10, 0, 0, 0);
}

} // namespace

using CheckoutLinkTest = CheckoutTest;

TEST_F(CheckoutLinkTest, CreatesTheLinkWithTheStoredTokenAndRecordsIt)
{
    rtl::FixedNow relogio(agoraFixo());
    fake.answer("POST", Produtos, 200, LinkCriado);
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CriarLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(retorno, QString::fromUtf8(LinkCriado));

    ASSERT_EQ(fake.requests().size(), 1); // no token request
    const fakes::HttpRequest& r = fake.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.target, Produtos);
    EXPECT_EQ(r.header("Authorization"), QByteArray("Bearer ") + TokenGuardado);
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(QString::fromUtf8(r.body),
              u"{\"Type\":\"Asset\",\"name\":\"Pedido (77)\",\"description\":\"Picanha Bovina Matur - "
              u"12,500(KG) - R$ 1.234,50|\",\"showDescription\":\"true\",\"price\":\"123450\","
              u"\"weight\":\"12500\",\"shipping\":{\"type\":\"Free\"},\"SoftDescriptor\":\"Pedido77\"}");

    EXPECT_EQ(situacoes(), u"E P");
    EXPECT_EQ(scalar("SELECT ID_LINK || ' ' || URL_LINK FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 500"),
              u"lk-1 https://cielo.link/abc");
    EXPECT_EQ(historico(), QStringList{QStringLiteral("A 1 1234.5")});
    // Without an expiration date the link holds 360 hours.
    EXPECT_NEAR(numero("SELECT VIGENCIA_AUTORIZACAO - DATA FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO"), 15.0,
                1e-9);
    EXPECT_EQ(scalar("SELECT LINK_PREAUTORIZACAO FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO"),
              u"https://cielo.link/abc");
    // The percentage was brought up to date and the link notice queued.
    EXPECT_EQ(scalar("SELECT PERC_PRE_AUTORIZACAO FROM KORDA_VEN.PEDIDO"), u"10");
    EXPECT_EQ(scalar("SELECT TABELA || ' ' || CHAVE FROM KORDA.NOTIFICACAO"), u"KORDA_VEN.PEDIDO 500");

    EXPECT_EQ(scalar("SELECT R.NOME_RECURSO || '|' || L.IDENTIFICADOR || '|' || L.CHAVE || '|' || L.SITUACAO"
                     " FROM KORDA_MAT.INTEGRACAO_LOG L, KORDA_MAT.INTEGRACAO_RECURSO R"
                     " WHERE R.ID_INTEGRACAO_RECURSO = L.ID_INTEGRACAO_RECURSO"),
              u"CriarLinkPagamento|INCLUSÃO|500|Integração Concluida");
    EXPECT_EQ(scalar("SELECT ULTIMA_MENSAGEM FROM KORDA_MAT.INTEGRACAO_RECURSO"
                     " WHERE NOME_RECURSO = 'CriarLinkPagamento'"),
              u"Integração OK");
}

TEST_F(CheckoutLinkTest, AnExpirationDateIsReadAsUtc)
{
    fake.answer("POST", Produtos, 200,
                R"({"id":"lk-1","shortUrl":"u","price":"100","expirationDate":"2027-01-05T15:30:00.000Z"})");
    TCieloCheckout checkout;
    QString retorno;
    ASSERT_EQ(checkout.CriarLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(scalar("SELECT TO_CHAR(VIGENCIA_AUTORIZACAO, 'DD/MM/YYYY HH24:MI') || ' ' || VALOR"
                     " FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO"),
              u"05/01/2027 15:30 1");
}

TEST_F(CheckoutLinkTest, AnExpiredTokenIsRenewedWithBasicAndTheNewOneIsSent)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = SYSDATE - 1");
    fake.setToken(QStringLiteral("tok-novo-9876"), 3600);
    fake.answer("POST", Produtos, 200, LinkCriado);
    TCieloCheckout checkout;
    QString retorno;
    const double antes = rtl::Now();
    ASSERT_EQ(checkout.CriarLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    ASSERT_EQ(fake.requests().size(), 2);
    const fakes::HttpRequest& token = fake.requests().at(0);
    EXPECT_EQ(token.target, fakes::FakeCheckout::tokenPath);
    EXPECT_EQ(token.body, "{}");
    EXPECT_EQ(token.header("Authorization"), "Basic " + QByteArray("cliente-id:segredo-cielo").toBase64());
    EXPECT_EQ(fake.requests().at(1).header("Authorization"), "Bearer tok-novo-9876");
    EXPECT_EQ(scalar("SELECT TOKEN FROM KORDA_MAT.INTEGRACAO_API"), u"tok-novo-9876");
    EXPECT_NEAR(numero("SELECT VALIDADE_TOKEN FROM KORDA_MAT.INTEGRACAO_API") - antes, 1.0 / 24, 1.0 / 86400);
    // The token exchange is not logged; the token never reaches the log.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.INTEGRACAO_LOG"), u"1");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.INTEGRACAO_LOG WHERE JSON_RETORNO LIKE '%tok-novo%'"),
              u"0");
}

TEST_F(CheckoutLinkTest, ARefusedTokenRequestSendsNothingElse)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = NULL");
    fake.refuseToken(401);
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CriarLinkPagamento(QStringLiteral("500"), retorno), u"Falha ao gerar novo token.");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().target, fakes::FakeCheckout::tokenPath);
    EXPECT_EQ(scalar("SELECT TOKEN FROM KORDA_MAT.INTEGRACAO_API"), QString::fromUtf8(TokenGuardado));
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_EQ(situacoes(), u"D -");
}

TEST_F(CheckoutLinkTest, TokenAndRecordsSurviveTheCallersRollbackAndTheNewTokenIsUsedAtOnce)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET VALIDADE_TOKEN = SYSDATE - 1");
    fake.setToken(QStringLiteral("tok-novo-9876"), 3600);
    fake.answer("POST", Produtos, 200, LinkCriado);
    TCieloCheckout checkout;
    QString retorno;
    modulo().StartTransaction();
    modulo().Execute(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET NUMERO_PEDIDO = 78"));
    const QString resultado = checkout.CriarLinkPagamento(QStringLiteral("500"), retorno);
    modulo().Rollback();
    EXPECT_EQ(resultado, u"OK");
    ASSERT_EQ(fake.requests().size(), 2);
    EXPECT_EQ(fake.requests().at(1).header("Authorization"), "Bearer tok-novo-9876");
    EXPECT_EQ(scalar("SELECT TOKEN FROM KORDA_MAT.INTEGRACAO_API"), u"tok-novo-9876");
    EXPECT_EQ(scalar("SELECT NUMERO_PEDIDO FROM KORDA_VEN.PEDIDO"), u"77");
    EXPECT_EQ(situacoes(), u"E P");
    EXPECT_EQ(historico(), QStringList{QStringLiteral("A 1 1234.5")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.INTEGRACAO_LOG"), u"1");
}

TEST_F(CheckoutLinkTest, UpdateQueryAndDeleteGoToTheLinkWithTheirVerbs)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', URL_LINK = 'u0'");
    fake.answer("PUT", Produtos + "/lk-1", 200, LinkCriado);
    fake.answer("GET", Produtos + "/lk-1", 200, LinkCriado);
    fake.answer("DELETE", Produtos + "/lk-1", 204, "");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.AtualizarLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(checkout.ConsultarLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    retorno.clear();
    EXPECT_EQ(checkout.ExcluirLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    ASSERT_EQ(fake.requests().size(), 3);
    EXPECT_EQ(fake.requests().at(0).method, "PUT");
    EXPECT_FALSE(json(fake.requests().at(0).body).contains(u"showDescription"));
    EXPECT_EQ(json(fake.requests().at(0).body).value(u"price").toString(), u"123450");
    EXPECT_EQ(fake.requests().at(1).method, "GET");
    EXPECT_EQ(fake.requests().at(1).body, "{}");
    EXPECT_EQ(fake.requests().at(2).method, "DELETE");
    EXPECT_EQ(fake.requests().at(2).body, "{}");
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("A 1 1234.5"), QStringLiteral("A 1 1234.5"),
                                        QStringLiteral("C 5 NULL")}));
    EXPECT_EQ(situacoes(), u"E C");
    EXPECT_EQ(scalar("SELECT NVL(ID_LINK, '-') || NVL(URL_LINK, '-') FROM KORDA_VEN.PEDIDO"), u"--");
    EXPECT_EQ(scalar("SELECT NVL(TO_CHAR(VIGENCIA_AUTORIZACAO, 'YYYY'), '-') FROM "
                     "KORDA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'C'"),
              u"-");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.NOTIFICACAO"), u"2"); // update and query only
}

TEST_F(CheckoutLinkTest, DeletingWithTheResourceDisabledChangesNothing)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', URL_LINK = 'u0', CARTAO_SITUACAO = 'P'");
    desabilita("ExcluirLinkPagamento");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.ExcluirLinkPagamento(QStringLiteral("500"), retorno), u"OK");
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(situacoes(), u"D P");
    EXPECT_EQ(scalar("SELECT ID_LINK FROM KORDA_VEN.PEDIDO"), u"lk-1");
    EXPECT_TRUE(historico().isEmpty());
}

TEST_F(CheckoutLinkTest, CreatingWithTheResourceDisabledRecordsTheCallersReply)
{
    desabilita("CriarLinkPagamento");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CriarLinkPagamento(QStringLiteral("500"), retorno),
              u"Retorno da API vazio. Por favor verifique.");
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(historico().isEmpty());
}

TEST_F(CheckoutLinkTest, OrderChecksRefuseBeforeAnyRequest)
{
    exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (501, "
         "78, 4)");
    TCieloCheckout c;
    using Op = QString (TCieloCheckout::*)(const QString&, QString&);
    struct Caso {
        Op op;
        const char* pedido;
        QString esperado;
    };
    const QString semLink = QStringLiteral("ID Link Checkout Cielo não localizado, Verifique.");
    const QList<Caso> casos = {
        {&TCieloCheckout::ConsultarLinkPagamento, "999",
         QStringLiteral("Pedido não foi encontrado, Verifique.")},
        {&TCieloCheckout::ConsultarLinkPagamento, "abc",
         QStringLiteral("Pedido não foi encontrado, Verifique.")},
        {&TCieloCheckout::CriarLinkPagamento, "501",
         QStringLiteral("Espécie de Cobrança não configurada para Checkout Cielo, Verifique.")},
        {&TCieloCheckout::AtualizarLinkPagamento, "500", semLink},
        {&TCieloCheckout::ConsultarLinkPagamento, "500", semLink},
        {&TCieloCheckout::ExcluirLinkPagamento, "500", semLink},
        {&TCieloCheckout::ConsultarPagamentoIDLink, "500", semLink},
        {&TCieloCheckout::ConsultarPagamentoCheckoutOrderNumber, "500",
         QStringLiteral("Order Number Link não gerado para o pedido, Verifique.")},
    };
    for (const Caso& caso : casos) {
        QString retorno;
        EXPECT_EQ((c.*caso.op)(QString::fromUtf8(caso.pedido), retorno), caso.esperado) << caso.pedido;
    }
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(historico().isEmpty());
}

TEST_F(CheckoutLinkTest, AServiceErrorComesBackAsTheErrorObjectAndIsLogged)
{
    fake.answer("POST", Produtos, 500, R"({"message":"indisponivel"})");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CriarLinkPagamento(QStringLiteral("500"), retorno),
              u"{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"Erro ao executar "
              u"{\\\"message\\\":\\\"indisponivel\\\"}\"}");
    EXPECT_TRUE(historico().isEmpty());
    EXPECT_EQ(scalar("SELECT SITUACAO || '|' || RESOLVE_INTEGRACAO FROM KORDA_MAT.INTEGRACAO_LOG"),
              u"Integração Pendente (Servidor)|1");
    EXPECT_TRUE(scalar("SELECT JSON_RETORNO FROM KORDA_MAT.INTEGRACAO_LOG").startsWith(u"{\"errorCode\""));
}

TEST_F(CheckoutLinkTest, AnApiWithoutUrlAnswersTheErrorObjectWithStatus500)
{
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET URL = NULL");
    TKolvarinCheckoutConn conexao;
    int status = 0;
    QString retorno;
    const QString resultado = conexao.RequestJson(
        QStringLiteral("7"), QStringLiteral("G"), QStringLiteral("api/x"),
        QStringLiteral("ConsultarLinkPagamento"), QStringLiteral("500"), TJsonOrdenado(), QString(), status,
        retorno, QStringLiteral("G"), TKolvarinCheckoutConn::TAutenticacao::OAUTH2, false, false);
    EXPECT_EQ(resultado,
              u"{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}");
    EXPECT_EQ(status, 500);
    EXPECT_EQ(retorno, resultado);
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(CheckoutLinkTest, TheExpiredLinkReplyHasTheCheckoutsShape)
{
    rtl::FixedNow relogio(agoraFixo());
    EXPECT_EQ(TKolvarinCheckoutConn::RetornoLinkExpirado(),
              u"{\"$id\":\"1\",\"productId\":\"\",\"createdDate\":\"2026-12-17T10:00:00.000Z\",\"orders\":[{"
              u"\"$id\":\"2\",\"orderNumber\":\"\",\"createdDate\":\"2026-12-17T10:00:00.000Z\",\"payment\":{"
              u"\"$id\":\"3\",\"price\":\"0\",\"numberOfPayments\":\"1\",\"createdDate\":"
              u"\"2026-12-17T10:00:00.000Z\",\"status\":\"EXPIRED\"}}]}");
}
