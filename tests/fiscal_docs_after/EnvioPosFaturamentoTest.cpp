#include "tests/fiscal_docs_mgr/EnvioNFeFixture.h"

#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/framework/U_Preview.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include <QPushButton>

namespace {

// The complete NF-e 700 (number 123) sold by order 700 to customer 77,
// analysed by Supplier Pay, on load list 77, charged by bill (no boleto
// form); the user's buttons of the manager around it.
class EnvioPosFaturamentoTest : public ResolveNFeTest {
protected:
    // The rows depend on shared keys: customer 77 uses credit analysis form 2, which is the
    // Supplier Pay row, and the outgoing note 700 joins the NF-e, the order, the customer and the
    // load list. Breaking one of these links would take the invoice out of the Supplier Pay path
    // that the tests follow.
    void SetUp() override
    {
        ResolveNFeTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
                            "SUPPLIER_ENVIO_NFE_FSDA) VALUES (2, 'SUPPLIER PAY', 0)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE, "
            "FORMA_ANALISE_CREDITO) VALUES (77, 'CLIENTE DESTINO', '98.765.432/0001-10', 50, 2)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                            "VALUES (1, 'CARTEIRA', 'CA')"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                            "CODIGO_CLIENTE, SUPPLIER_CODIGO_TRANSACAO, ID_ESPECIE_COBRANCA) "
                            "VALUES (700, 700, 1, 77, 'TX-700', 1)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
            "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, SITUACAO) "
            "VALUES (700, 1, 123, 700, 77, 700, 77, 'I')"));
    }
    void TearDown() override
    {
        // Needs the database handle, so it runs before the base class tears its own state down.
        hostdb::clearSupplierPay(static_cast<sqlite3*>(banco->Handle()));
        ResolveNFeTest::TearDown();
    }
    // Each entry is the procedure name followed by the id it was called with, such as
    // "ENVIARFATURAMENTO 700", in the order of the calls.
    QStringList Supplier() { return hostdb::supplierPayCalls(static_cast<sqlite3*>(banco->Handle())); }
    // The NF-e back in typing, and the manager opened on load list 77 with
    // `acao` run on the shown window.
    void NoRomaneio(const std::function<void(TF_eDoc&)>& acao)
    {
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 700"));
        // Key list 14 selects the load list, so it must hold 77 before the manager opens.
        InsereClausulaIn(14, rtl::Variant(77));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            // The service status is queried before the action, so that the click finds the window
            // with a known status.
            t.consultarStatusFacade();
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarRomaneio();
    }
};

TEST_F(EnvioPosFaturamentoTest, EnvioDoRomaneioRevalidaAntesEFaturaESolicitaBoletosDepois)
{
    NoRomaneio([&](TF_eDoc& t) {
        // Clears the requests made while the window was opening, so that those found below come
        // from the click.
        store.clearLog();
        t.btnEnvia->click();
        EXPECT_TRUE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/nfe/envia")));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("Supplier Pay - Faturamento OK")));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    // The order is the point of the test: the pre-authorisation is checked again before the NF-e
    // goes out, and invoicing and boletos follow once it is authorised.
    EXPECT_EQ(Supplier(),
              (QStringList{QStringLiteral("REVALIDARPREAUTORIZACAO 700"),
                           QStringLiteral("ENVIARFATURAMENTO 700"), QStringLiteral("SOLICITARBOLETOS 700")}));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(EnvioPosFaturamentoTest, PreAutorizacaoRecusadaNoRomaneioNaoEnvia)
{
    hostdb::failSupplierPay(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("REVALIDARPREAUTORIZACAO"),
                            700, QStringLiteral("Pré-autorização vencida"));
    NoRomaneio([&](TF_eDoc& t) {
        store.clearLog();
        t.btnEnvia->click();
        EXPECT_FALSE(Pedidos().contains(QStringLiteral("POST /ManagerAPIWeb/nfe/envia")));
        EXPECT_EQ(Cor(t, QStringLiteral("Pré-autorização vencida")), QColor(Qt::red));
    });
    // The NF-e stays in typing, which leaves it ready for another send.
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"D");
    EXPECT_EQ(Supplier(), QStringList{QStringLiteral("REVALIDARPREAUTORIZACAO 700")});
    EXPECT_EQ(script.pending(), 0u);
}

// An invoice shipped on pallets: its voucher is shown after the send.
TEST_F(EnvioPosFaturamentoTest, EnvioMostraOValePalletDaPrimeiraNota)
{
    exec(QStringLiteral(
        "UPDATE KORDA_MAT.NOTA_SAIDA SET QUANTIDADE_PALLET = 6 WHERE SEQUENCIAL_NOTA_SAIDA = 700"));
    int vias = 0;
    NoRomaneio([&](TF_eDoc& t) {
        // Queued inside the manager's own handler, because the preview opens on top of the manager
        // during the click. The row count is read there too, while the voucher's query is open.
        script.expectForm<TF_Preview>([&](TF_Preview&) {
            vias = t.relatoriosDocumentos().Q_ValePallet.RecordCount();
            return ui::mrOk;
        });
        t.btnEnvia->click();
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    // Four copies come from one invoice, whatever its number of pallets.
    EXPECT_EQ(vias, 4);
    EXPECT_EQ(script.pending(), 0u);
}

// Off the load-list tab the send leaves Supplier Pay alone.
TEST_F(EnvioPosFaturamentoTest, EnvioNaAbaNFeNaoPassaPeloSupplierPay)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 700"));
    // Customer, order and load list are the same as in the tests above; what differs is the tab,
    // so the tab alone decides that no call is made.
    NaTela(700, [&](TF_eDoc& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    EXPECT_TRUE(Supplier().isEmpty());
}

// The resolve that authorises invoices it there and asks for its boletos,
// on any tab.
TEST_F(EnvioPosFaturamentoTest, ResolveAutorizadoFaturaESolicitaBoletos)
{
    Pendente(Roteiro(fakes::DocumentOutcome::Authorise));
    NaTela(700, [&](TF_eDoc& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    // There is no revalidation here, since the NF-e was sent earlier and the resolve only fetches
    // its outcome.
    EXPECT_EQ(Supplier(),
              (QStringList{QStringLiteral("ENVIARFATURAMENTO 700"), QStringLiteral("SOLICITARBOLETOS 700")}));
}

// The re-send: with the company's boleto e-mail on, the boletos' question
// follows the NF-e's, even after no; yes re-sends them through the boleto
// form (here a charge kind of boletos without titles, which it refuses).
TEST_F(EnvioPosFaturamentoTest, ReenvioPerguntaPelosBoletosSoComOEmailDeBoletos)
{
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 700"));
    exec(QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
                        "VALUES (2, 'COBRANÇA BANCÁRIA', 'CO')"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET ID_ESPECIE_COBRANCA = 2"));
    // No parameter row for the company exists yet, so the NF-e question is the only one scripted.
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?")).answer(ui::mrNo);
        t.btnReenvia->click();
        EXPECT_EQ(script.pending(), 0u);
    });
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ENVIAR_EMAIL_BOLETO) VALUES (1, 1)"));
    // The window is opened anew after the parameter is stored. Two clicks follow: the first
    // declines both questions, the second declines the NF-e's and accepts the boletos'.
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?")).answer(ui::mrNo);
        script.expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"))
            .answer(ui::mrNo);
        t.btnReenvia->click();
        EXPECT_EQ(script.pending(), 0u);
        script.expect(QStringLiteral("Deseja reenviar o email da nota Fiscal eletrônica?")).answer(ui::mrNo);
        script.expect(QStringLiteral("Deseja reenviar o email dos boletos das nota Fiscal eletrônica?"))
            .answer(ui::mrYes);
        script.expect(QStringLiteral("Não há boletos a serem impressos!"));
        t.btnReenvia->click();
        EXPECT_EQ(script.pending(), 0u);
    });
    // The refused re-send must not leave its selection in the key lists, where a later run could
    // pick it up.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN WHERE CHAVE IN (7, 9)")), u"0");
}

} // namespace
