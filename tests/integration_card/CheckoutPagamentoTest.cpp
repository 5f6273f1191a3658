/*
 * Drives TCieloCheckout through capture, cancel and payment queries against a fake HTTP server,
 * then checks what each call returned, sent and stored. A case seeds order 500, registers a reply
 * by HTTP method and path, makes the call and compares the returned text, the requests the fake
 * received, the order's two state letters and its card history. Seeding comes before the call
 * because the outcome depends on the stored links, amounts and states. In the expected texts,
 * situacoes() gives the order state and then the card state, while historico() gives operation,
 * status and amount per row.
 */
#include "CheckoutFixture.h"

#include "module/integration/Cielo_API_Checkout.h"

namespace {

const QByteArray Pedidos = "/api/public/v2/orders";

// Capture and void replies need nothing but the numeric status here, so statusJson(2) yields
// {"status":2} and no other field.
QByteArray statusJson(int status)
{
    return QStringLiteral("{\"status\":%1}").arg(status).toUtf8();
}

} // namespace

// Cases that start from a paid order call pago first. The payment-by-link cases seed the order
// themselves, because they expect a history without a paid row in it.
class CheckoutPagamentoTest : public CheckoutTest {
protected:
    // Order 500 paid by link with order number "ord-9": 100.00 sent to the
    // card, a receivable title of valorNota.
    void pago(const char* valorNota)
    {
        // There is no WHERE clause, so a second order seeded by a test would be changed as well.
        exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', ORDER_NUMBER_LINK = 'ord-9', CARTAO_SITUACAO = "
             "'A'");
        // The ID is set to 0 by hand so that later statements can tell this seeded row from the
        // ones the class writes, using ID <> 0. Its VALOR of 100 is the amount the invoice is
        // measured against.
        exec("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
             "SEQUENCIAL_PEDIDO,"
             " OPERACAO, VALOR, STATUS) VALUES (0, 500, 'F', 100, 2)");
        // The amount is pasted in as text, so "100.01" reaches the database as an exact decimal
        // without passing through a double.
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES (60, %1)")
                 .arg(QString::fromUtf8(valorNota)));
        // The title is tied to the order only by this row; without it title 60 would not count
        // towards order 500.
        exec("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
             "SEQUENCIAL_PEDIDO)"
             " VALUES (60, 500)");
    }
};

TEST_F(CheckoutPagamentoTest, StatusTextsGiveTheirCodes)
{
    // English and Portuguese words share a code and letter case is ignored for the plain ones, as
    // "Pago" and "autorizado" show. Nothing is trimmed, so " PAID" gives 0, the code for a text
    // that is not recognised. The accented text matches in capitals but not in small letters.
    const QList<QPair<const char*, int>> casos = {
        {"Pending", 1},
        {"PENDENTE", 1},
        {"paid", 2},
        {"Pago", 2},
        {"Denied", 3},
        {"NEGADO", 3},
        {"expired", 4},
        {"Expirado", 4},
        {"Canceled", 5},
        {"anulado", 5},
        {"voided", 5},
        {"NÃO FINALIZADO", 6},
        {"Not Finished", 6},
        {"Authorized", 7},
        {"autorizado", 7},
        {"Chargeback", 8},
        {"x", 0},
        {"", 0},
        {" PAID", 0},
        {"não finalizado", 0},
    };
    for (const auto& [texto, codigo] : casos)
        EXPECT_EQ(TCieloCheckout::StatusTransacao(QString::fromUtf8(texto)), codigo) << texto;
}

TEST_F(CheckoutPagamentoTest, APartialCaptureSendsTheInvoiceAmountAndRecordsIt)
{
    pago("95.50");
    // The reply is registered under the bare path and still serves the request, whose target also
    // carries the amount query.
    fake.answer("PUT", Pedidos + "/ord-9/capture", 200, statusJson(2));
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CapturarTransacao(QStringLiteral("500"), retorno), u"OK");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().method, "PUT");
    EXPECT_EQ(fake.requests().first().target, Pedidos + "/ord-9/capture?amount=9550");
    EXPECT_EQ(fake.requests().first().body, "{}");
    // The payment row stays as it was and the capture adds a V row with the status from the reply
    // and the invoice amount, not the 100 first sent.
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("F 2 100"), QStringLiteral("V 2 95.5")}));
    EXPECT_EQ(situacoes(), u"D A");
    EXPECT_EQ(scalar("SELECT IDENTIFICADOR FROM KORDA_MAT.INTEGRACAO_LOG"), u"ALTERAÇÃO");
}

// When invoice and amount sent are equal, 100 and 100, the target carries no amount at all. Status
// 7 counts as a successful capture just like 2, and the V row keeps the 7 it received.
TEST_F(CheckoutPagamentoTest, AFullCaptureGoesWithoutAmount)
{
    pago("100");
    fake.answer("PUT", Pedidos + "/ord-9/capture", 200, statusJson(7));
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CapturarTransacao(QStringLiteral("500"), retorno), u"OK");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests().first().target, Pedidos + "/ord-9/capture");
    EXPECT_EQ(historico().last(), u"V 7 100");
}

TEST_F(CheckoutPagamentoTest, AnInvoiceAboveTheAmountSentIsRefused)
{
    // One cent over the 100 sent is enough. Capture and cancel both make this comparison before
    // any HTTP request, which is why the fake must have received nothing.
    pago("100.01");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.CapturarTransacao(QStringLiteral("500"), retorno),
              u"O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
              u"Verifique.");
    EXPECT_EQ(checkout.CancelarTransacao(QStringLiteral("500"), retorno),
              u"O Valor Total da Nota Fiscal é maior que o Valor enviado para Pagamento Cartão de Crédito, "
              u"Verifique.");
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(CheckoutPagamentoTest, ACaptureNotDoneWritesNothingAndSaysWhy)
{
    // Codes 1 and 6 share one text, and a code without a text, such as 0 or 9, is shown as its
    // number. Codes 2 and 7 are absent because they mean success.
    const QList<QPair<int, QString>> casos = {
        {1, QStringLiteral("Transação em processamento")},
        {3, QStringLiteral("Transação não autorizada")},
        {4, QStringLiteral("Transação expirada")},
        {5, QStringLiteral("Transação cancelada pelo logista")},
        {6, QStringLiteral("Transação em processamento")},
        {8, QStringLiteral("Transação cancelada pelo cliente")},
        {0, QStringLiteral("0")},
        {9, QStringLiteral("9")},
    };
    // Seeded once for all passes: a refused capture writes nothing, so each pass starts from the
    // same rows. The two checks after the loop therefore cover all eight replies together.
    pago("100");
    for (const auto& [status, texto] : casos) {
        fake.answer("PUT", Pedidos + "/ord-9/capture", 200, statusJson(status));
        TCieloCheckout checkout;
        QString retorno;
        EXPECT_EQ(checkout.CapturarTransacao(QStringLiteral("500"), retorno),
                  QStringLiteral("Erro ao capturar a transação: ") + texto)
            << status;
    }
    EXPECT_EQ(historico(), QStringList{QStringLiteral("F 2 100")});
    EXPECT_EQ(situacoes(), u"D A");
}

TEST_F(CheckoutPagamentoTest, ACancelIsRecordedOnlyWhenTheCheckoutCancelled)
{
    pago("100");
    TCieloCheckout checkout;
    QString retorno;
    // None of these three replies may touch the order, so the same checkout object can ask again
    // each time, and the card state is still A when the accepted void follows.
    for (const auto& [status, texto] :
         QList<QPair<int, QString>>{{1, QStringLiteral("Transação em processamento")},
                                    {3, QStringLiteral("Transação não autorizada")},
                                    {6, QStringLiteral("Transação em processamento")}}) {
        fake.answer("PUT", Pedidos + "/ord-9/void", 200, statusJson(status));
        EXPECT_EQ(checkout.CancelarTransacao(QStringLiteral("500"), retorno),
                  QStringLiteral("Erro ao cancelar a transação: ") + texto);
    }
    EXPECT_EQ(situacoes(), u"D A");
    fake.answer("PUT", Pedidos + "/ord-9/void", 200, statusJson(5));
    EXPECT_EQ(checkout.CancelarTransacao(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(fake.requests().last().target, Pedidos + "/ord-9/void");
    // The cancel row carries the whole 100 and status 5. Only the card state moves to C; the order
    // state stays D.
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("F 2 100"), QStringLiteral("C 5 100")}));
    EXPECT_EQ(situacoes(), u"D C");
    // The second cancel is turned down from the stored card state C, without a request. The count
    // of 4 is three refused voids plus the one accepted.
    EXPECT_EQ(checkout.CancelarTransacao(QStringLiteral("500"), retorno),
              u"A Transação já está cancelado no sistema Cielo, Verifique.");
    EXPECT_EQ(fake.requests().size(), 4);
}

TEST_F(CheckoutPagamentoTest, APaymentByOrderNumberIsRecordedOnEveryQuery)
{
    pago("100");
    // Puts the card state back to P, so that the A checked after the query can only come from the
    // query.
    exec("UPDATE KORDA_VEN.PEDIDO SET CARTAO_SITUACAO = 'P'");
    // unitPrice is in cents, so 12345 is stored as 123.45. The two dates use different offsets on
    // purpose: 13:00 at -03:00 must be stored as 16:00, while 16:05Z keeps its hour.
    const QByteArray pagoJson = R"({"cart":{"items":[{"unitPrice":12345}]},"payment":{"createdDate":)"
                                R"("2026-12-10T13:00:00.000-03:00","finishedDate":"2026-12-10T16:05:00Z",)"
                                R"("status":"Paid","authorizationCode":"AUT77","brand":"Visa"}})";
    // A default reply, unlike a single answer, serves both queries of this case.
    fake.setDefault("GET", Pedidos + "/ord-9", 200, pagoJson);
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(fake.requests().first().body, "{}");
    EXPECT_EQ(situacoes(), u"D A");
    // The seeded row is also F with status 2, hence the ID condition. The expected text shows the
    // event at createdDate in UTC and the validity fifteen days after finishedDate: 10/12 16:05
    // becomes 25/12 16:05.
    EXPECT_EQ(scalar("SELECT TO_CHAR(DATA_EVENTO, 'DD/MM HH24:MI') || '|' || TO_CHAR(VIGENCIA_AUTORIZACAO,"
                     " 'DD/MM HH24:MI') || '|' || BANDEIRA || '|' || CODIGO_AUTORIZACAO"
                     " FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE OPERACAO = 'F' AND STATUS = 2"
                     " AND ID_HISTORICO_TRANSACAO_CARTAO <> 0"),
              u"10/12 16:00|25/12 16:05|Visa|AUT77");
    // Asking again about the same payment adds a second identical row; the query does not look for
    // an earlier one.
    EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("F 2 100"), QStringLiteral("F 2 123.45"),
                                        QStringLiteral("F 2 123.45")}));
}

TEST_F(CheckoutPagamentoTest, APaymentByOrderNumberByStatus)
{
    pago("100");
    struct Caso {
        const char* status;
        const char* situacoes;
        const char* historico; // last row, "" when nothing is written
    };
    // Pending, unfinished and unknown texts leave order and history alone. Denied sets the card to
    // R, Expired and Chargeback to C, and Authorized leaves it at A but still adds a row. The
    // amounts are 0 because the reply has an empty item list.
    const QList<Caso> casos = {
        {"Pending", "D A", ""},         {"Not Finished", "D A", ""}, {"x", "D A", ""},
        {"Denied", "D R", "C 3 0"},     {"Expired", "D C", "C 4 0"}, {"Authorized", "D A", "F 7 0"},
        {"Chargeback", "D C", "C 8 0"},
    };
    for (const Caso& caso : casos) {
        exec("UPDATE KORDA_VEN.PEDIDO SET CARTAO_SITUACAO = 'A'");
        // Keeps the seeded row with ID 0, so every pass starts with exactly one row and card state
        // A.
        exec("DELETE FROM KORDA_VEN.HISTORICO_TRANSACAO_CARTAO WHERE ID_HISTORICO_TRANSACAO_CARTAO <> 0");
        fake.answer(
            "GET", Pedidos + "/ord-9", 200,
            QStringLiteral("{\"cart\":{\"items\":[]},\"payment\":{\"createdDate\":\"2026-12-10T13:00:00Z\","
                           "\"finishedDate\":\"2026-12-10T13:00:00Z\",\"status\":\"%1\"}}")
                .arg(QString::fromUtf8(caso.status))
                .toUtf8());
        TCieloCheckout checkout;
        QString retorno;
        EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("500"), retorno), u"OK");
        EXPECT_EQ(situacoes(), QString::fromUtf8(caso.situacoes)) << caso.status;
        const QStringList h = historico();
        // More than one row means the query wrote something; otherwise an empty text stands for
        // "nothing written" and matches the "" in the table.
        EXPECT_EQ(h.size() > 1 ? h.last() : QString(), QString::fromUtf8(caso.historico)) << caso.status;
    }
}

TEST_F(CheckoutPagamentoTest, AReplyWithoutItsPartsWritesNothing)
{
    pago("100");
    // The checks run in this order: an empty body, then the cart object, then the creation date.
    // The last reply passes the cart check with an empty object and reports Paid, yet the missing
    // date, quoted as "", stops it before a row is written.
    const QList<QPair<QByteArray, QString>> casos = {
        {"", QStringLiteral("Retorno da API vazio. Por favor verifique.")},
        {R"({"payment":{}})", QStringLiteral("Retorno da API sem o objeto \"cart\".")},
        {R"({"cart":{},"payment":{"status":"Paid"}})",
         QStringLiteral("Retorno da API com data inválida em createdDate: \"\"")},
    };
    for (const auto& [corpo, mensagem] : casos) {
        fake.answer("GET", Pedidos + "/ord-9", 200, corpo);
        TCieloCheckout checkout;
        QString retorno;
        EXPECT_EQ(checkout.ConsultarPagamentoCheckoutOrderNumber(QStringLiteral("500"), retorno), mensagem)
            << corpo.constData();
    }
    EXPECT_EQ(historico(), QStringList{QStringLiteral("F 2 100")});
}

// The price arrives as text in cents, so "20000" is recorded as 200, under operation P instead of
// the F used by the order number query. The order number in the reply is saved on the order, which
// moves from E to A.
TEST_F(CheckoutPagamentoTest, APaymentByLinkRecordsTheOrderNumber)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', CARTAO_SITUACAO = 'P', SITUACAO = 'E'");
    fake.answer("GET", Produtos + "/lk-1/payments", 200,
                R"({"orders":[{"orderNumber":"ord-10","payment":{"createdDate":"2026-12-10T13:00:00Z",)"
                R"("status":"Paid","price":"20000"}}]})");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoIDLink(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(fake.requests().first().target, Produtos + "/lk-1/payments");
    EXPECT_EQ(situacoes(), u"A A");
    EXPECT_EQ(scalar("SELECT ORDER_NUMBER_LINK FROM KORDA_VEN.PEDIDO"), u"ord-10");
    EXPECT_FALSE(scalar("SELECT DATA_ALTERACAO FROM KORDA_VEN.PEDIDO").isEmpty());
    EXPECT_EQ(historico(), QStringList{QStringLiteral("P 2 200")});
}

// "OK" says that the query ran, not that a payment was found: an empty list returns it too and
// changes nothing.
TEST_F(CheckoutPagamentoTest, AnEmptyPaymentListWritesNothing)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', CARTAO_SITUACAO = 'P', SITUACAO = 'E'");
    fake.answer("GET", Produtos + "/lk-1/payments", 200, R"({"orders":[]})");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoIDLink(QStringLiteral("500"), retorno), u"OK");
    EXPECT_EQ(situacoes(), u"E P");
    EXPECT_TRUE(historico().isEmpty());
}

// With the authorisation a day past, a 404 is taken as an expired link. The caller gets OK,
// retorno gets a reply with status EXPIRED, both states become C and a C row with status 4 and
// amount 0 is added. The stored order number must survive, since this reply brings none.
TEST_F(CheckoutPagamentoTest, ALinkNotFoundAfterItsAuthorisationLapsedIsRecordedAsExpired)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', ORDER_NUMBER_LINK = 'ord-9', CARTAO_SITUACAO = 'P',"
         " SITUACAO = 'E'");
    exec("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
         " OPERACAO, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (0, 500, 'A', SYSDATE - 1, 100, 1)");
    // Confirms that the seeded date really counts as lapsed; otherwise the 404 would take the
    // error path of the next case.
    EXPECT_FALSE(TCieloCheckout::AutorizacaoVigente(500));
    fake.answer("GET", Produtos + "/lk-1/payments", 404, "");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoIDLink(QStringLiteral("500"), retorno), u"OK");
    EXPECT_TRUE(retorno.contains(u"\"status\":\"EXPIRED\""));
    EXPECT_EQ(situacoes(), u"C C");
    EXPECT_EQ(historico(), (QStringList{QStringLiteral("A 1 100"), QStringLiteral("C 4 0")}));
    EXPECT_EQ(scalar("SELECT ORDER_NUMBER_LINK FROM KORDA_VEN.PEDIDO"), u"ord-9");
}

// The same 404 with an authorisation valid until tomorrow is returned as an error text, and
// neither the order nor its history changes.
TEST_F(CheckoutPagamentoTest, ALinkNotFoundWhileAuthorisedIsAnError)
{
    exec("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-1', CARTAO_SITUACAO = 'P', SITUACAO = 'E'");
    exec("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
         " OPERACAO, VIGENCIA_AUTORIZACAO, VALOR, STATUS) VALUES (0, 500, 'A', SYSDATE + 1, 100, 1)");
    EXPECT_TRUE(TCieloCheckout::AutorizacaoVigente(500));
    fake.answer("GET", Produtos + "/lk-1/payments", 404, "");
    TCieloCheckout checkout;
    QString retorno;
    EXPECT_EQ(checkout.ConsultarPagamentoIDLink(QStringLiteral("500"), retorno),
              u"{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"Erro ao executar \"}");
    EXPECT_EQ(situacoes(), u"E P");
    EXPECT_EQ(historico(), QStringList{QStringLiteral("A 1 100")});
}

TEST_F(CheckoutPagamentoTest, TheAuthorisationFallsBackToTheDeliveryDate)
{
    EXPECT_FALSE(TCieloCheckout::AutorizacaoVigente(500)); // no link history
    exec("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
         " OPERACAO, STATUS) VALUES (0, 500, 'A', 1)");
    // A link row without a validity date is not enough by itself; the answer turns true only once
    // the delivery date lies ahead.
    EXPECT_FALSE(TCieloCheckout::AutorizacaoVigente(500));
    exec("UPDATE KORDA_VEN.PEDIDO SET DATA_ENTREGA = SYSDATE + 2");
    EXPECT_TRUE(TCieloCheckout::AutorizacaoVigente(500));
    // A validity date on the history wins over the delivery date: the delivery is still two days
    // ahead, but the validity ended two days ago, so the answer is false. The ID of -1 only avoids
    // the key 0 already used.
    exec("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, SEQUENCIAL_PEDIDO,"
         " OPERACAO, VIGENCIA_AUTORIZACAO, STATUS) VALUES (-1, 500, 'A', SYSDATE - 2, 1)");
    EXPECT_FALSE(TCieloCheckout::AutorizacaoVigente(500));
}
