#include "PosFaturamentoFixture.h"

#include "CheckoutCielo.h"
#include "fakes/checkout/FakeCheckout.h"
#include "module/edoc_manager/after_invoicing/U_eDoc_Cartao.h"

namespace {

const QByteArray Pedidos = "/api/public/v2/orders";

// The card checkout API 7 against its fake, a card collection kind (3), and
// card sales whose checkout answers their payment as still pending (so the
// card history the test writes decides).
class CartaoTest : public PosFaturamentoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        ASSERT_TRUE(checkout.start());
        cadastraCheckoutCielo(*banco, checkout.baseUrl());
    }
    void TearDown() override
    {
        checkout.stop();
        PosFaturamentoTest::TearDown();
    }
    // A card sale of 1.000,00 whose order `id` is paid by link "ord-<id>",
    // with its newest card history row.
    void VendaCartao(int id, const QString& situacao, const QString& vigencia, int status, double valor)
    {
        Venda(id, situacao, 0, 3);
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET VALOR_TOTAL = 1000 WHERE ID_NOTA_FISCAL = %1")
                 .arg(id));
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET ID_LINK = 'lk-%1', ORDER_NUMBER_LINK = 'ord-%1', "
                            "CARTAO_SITUACAO = 'A' WHERE SEQUENCIAL_PEDIDO = %1")
                 .arg(id));
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.HISTORICO_TRANSACAO_CARTAO (ID_HISTORICO_TRANSACAO_CARTAO, "
                           "SEQUENCIAL_PEDIDO, OPERACAO, DATA, VIGENCIA_AUTORIZACAO, VALOR, STATUS) "
                           "VALUES (%1, %1, 'F', SYSDATE - 1, %2, %3, %4)")
                .arg(id)
                .arg(vigencia)
                .arg(valor, 0, 'f', 2)
                .arg(status));
        checkout.setDefault("GET", Pedidos + "/ord-" + QByteArray::number(id), 200,
                            R"({"cart":{"items":[]},"payment":{"createdDate":"2026-12-10T13:00:00Z",)"
                            R"("finishedDate":"2026-12-10T13:00:00Z","status":"Pending"}})");
    }

    fakes::FakeCheckout checkout;
};

TEST_F(CartaoTest, PreAutorizacaoVencidaStatusEValor)
{
    const QString umMinutoAtras = QStringLiteral("SYSDATE - 1 / 1440");
    const QString amanha = QStringLiteral("SYSDATE + 1");
    VendaCartao(701, QStringLiteral("D"), umMinutoAtras, 7, 1000);
    VendaCartao(702, QStringLiteral("D"), amanha, 7, 1000);
    VendaCartao(703, QStringLiteral("D"), amanha, 7, 999.99);
    VendaCartao(704, QStringLiteral("D"), amanha, 3, 1000);
    VendaCartao(705, QStringLiteral("A"), umMinutoAtras, 7, 1000); // already sent: not checked
    const std::vector<double> recusadas = TVendasCartao(nucleo()).validarPreAutorizacaoCartao();
    EXPECT_EQ(recusadas, (std::vector<double>{701, 703, 704}));
    EXPECT_EQ(
        Linhas(),
        (QStringList{
            QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 101"),
            QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido 701 expirou!"),
            QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 102"),
            QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 103"),
            QStringLiteral("O Valor da Nota Fiscal (1.000,00) ultrapassa o valor Pré Autorizado no Cartão "
                           "de Crédito (999,99)"),
            QStringLiteral("Integração Vendas Cartão - Consultando Pagamento ...NFE 104"),
            QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido 704 está com status (Negado)"),
        }));
    EXPECT_EQ(Cor(*tela, QStringLiteral("A Pré Autorização do Cartão de Crédito do Pedido 701 expirou!")),
              QColor(Qt::red));
    // Not sent, each stays in typing.
    for (int id : {701, 702, 703, 704})
        EXPECT_EQ(Situacao(id), u"D") << id;
}

TEST_F(CartaoTest, UmCentavoAcimaDoPreAutorizado)
{
    VendaCartao(701, QStringLiteral("D"), QStringLiteral("SYSDATE + 1"), 2, 1000);
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET VALOR_TOTAL = 1000.01"));
    EXPECT_EQ(TVendasCartao(nucleo()).validarPreAutorizacaoCartao(), std::vector<double>{701});
    EXPECT_EQ(Linhas().last(),
              u"O Valor da Nota Fiscal (1.000,01) ultrapassa o valor Pré Autorizado no Cartão "
              u"de Crédito (1.000,00)");
}

TEST_F(CartaoTest, SemLinkDoCheckoutOErroDoCheckoutRecusa)
{
    VendaCartao(701, QStringLiteral("D"), QStringLiteral("SYSDATE + 1"), 7, 1000);
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET ORDER_NUMBER_LINK = NULL"));
    EXPECT_EQ(TVendasCartao(nucleo()).validarPreAutorizacaoCartao(), std::vector<double>{701});
    EXPECT_EQ(Linhas().last(), u"Order Number Link não gerado para o pedido, Verifique.");
}

TEST_F(CartaoTest, CapturaRecusadaVoltaAProcessamentoEAProximaECapturada)
{
    VendaCartao(701, QStringLiteral("A"), QStringLiteral("SYSDATE + 1"), 2, 1000);
    VendaCartao(702, QStringLiteral("A"), QStringLiteral("SYSDATE + 1"), 2, 1000);
    VendaCartao(703, QStringLiteral("D"), QStringLiteral("SYSDATE + 1"), 2, 1000); // not authorised: skipped
    for (int pedido : {701, 702}) {
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR) VALUES "
                            "(%1, 1000)")
                 .arg(pedido));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
                            "SEQUENCIAL_PEDIDO) VALUES (%1, %1)")
                 .arg(pedido));
    }
    checkout.answer("PUT", Pedidos + "/ord-701/capture", 200, R"({"status":3})");
    checkout.answer("PUT", Pedidos + "/ord-702/capture", 200, R"({"status":2})");
    TVendasCartao(nucleo()).capturarTransacoesCartao();
    EXPECT_EQ(Situacao(701), u"P");
    EXPECT_EQ(Situacao(702), u"A");
    EXPECT_EQ(
        Linhas(),
        (QStringList{QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NFE 101"),
                     QStringLiteral("Erro ao capturar a transação: Transação não autorizada"),
                     QStringLiteral("Integração Vendas Cartão - Atualizando valor da transação ...NFE 102"),
                     QStringLiteral("Integração Vendas Cartão - Transação OK")}));
    EXPECT_EQ(checkout.requests("PUT", Pedidos + "/ord-703/capture").size(), 0);
}

} // namespace
