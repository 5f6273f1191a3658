/*
 * Runs the Supplier Pay steps for invoices: sending the invoicing, requesting boletos,
 * revalidating pre-authorisations and cancelling. Each test seeds sales through Venda, optionally
 * makes one procedure fail for one id, and calls TSupplierPay. It then compares the procedure
 * calls recorded on the database handle, the lines of the screen log and the stored state of the
 * invoices. The log shows invoice numbers while the recorded calls show ids, so 701 appears as NFE
 * 101.
 */
#include "PosFaturamentoFixture.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_SupplierPay.h"
#include "module/framework/Excecao.h"

#include <stdexcept>

namespace {

// Customer 77 analysed by Supplier Pay; the credit-analysis type's FS-DA switch as given.
class SupplierPayTest : public PosFaturamentoTest {
protected:
    // The base SetUp has to run first, since it inserts customer 77, which the UPDATE then moves
    // to analysis type 2. The FS-DA switch starts at 0 and a test turns it on itself.
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
                            "SUPPLIER_ENVIO_NFE_FSDA) VALUES (2, 'SUPPLIER PAY', 0)"));
        exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 2"));
    }
    QStringList Chamadas() { return hostdb::supplierPayCalls(static_cast<sqlite3*>(banco->Handle())); }
    // The message goes through UTF-8 because it carries accents; the procedure name is plain
    // ASCII, for which Latin-1 is enough.
    void Falha(const char* procedimento, int id, const char* texto)
    {
        hostdb::failSupplierPay(static_cast<sqlite3*>(banco->Handle()), QString::fromLatin1(procedimento), id,
                                QString::fromUtf8(texto));
    }
};

TEST_F(SupplierPayTest, NotaFsdaEmProcessamentoSoComOInterruptor)
{
    Venda(701, QStringLiteral("P"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 701"));
    Venda(702, QStringLiteral("A"));
    TSupplierPay supplier(nucleo());
    supplier.enviarFaturamentoSupplierPay();
    // With the switch off, 701 (in P, emission form 5) is passed over and only the authorised 702
    // is sent.
    EXPECT_EQ(Chamadas(), QStringList{QStringLiteral("ENVIARFATURAMENTO 702")});
    exec(QStringLiteral("UPDATE KORDA_FIN.TIPO_ANALISE_CREDITO SET SUPPLIER_ENVIO_NFE_FSDA = 1"));
    // The recorded calls are cleared so that the next list covers the second run alone. The same
    // supplier object is used again, so the switch must take effect without building a new one.
    hostdb::clearSupplierPay(static_cast<sqlite3*>(banco->Handle()));
    supplier.enviarFaturamentoSupplierPay();
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Chamadas(), (QStringList{QStringLiteral("ENVIARFATURAMENTO 701"),
                                       QStringLiteral("ENVIARFATURAMENTO 702")}));
    EXPECT_EQ(Linhas().last(), u"Supplier Pay - Faturamento OK");
    EXPECT_EQ(Cor(*tela, QStringLiteral("Supplier Pay - Enviando Faturamento ...NFE 101")),
              QColor(Qt::black));
}

TEST_F(SupplierPayTest, ErroDoFaturamentoVoltaAProcessamentoEOLacoContinua)
{
    Venda(701, QStringLiteral("A"));
    Venda(702, QStringLiteral("A"));
    // Only 701 fails: it falls back from A to P, while 702 is still sent and keeps A.
    Falha("ENVIARFATURAMENTO", 701, "Pedido sem transação no Supplier Pay");
    TSupplierPay(nucleo()).enviarFaturamentoSupplierPay();
    EXPECT_EQ(Situacao(701), u"P");
    EXPECT_EQ(Situacao(702), u"A");
    // The error text stands between the two sending lines, and the closing OK line comes even
    // though one invoice failed.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("Supplier Pay - Enviando Faturamento ...NFE 101"),
                                     QStringLiteral("Pedido sem transação no Supplier Pay"),
                                     QStringLiteral("Supplier Pay - Enviando Faturamento ...NFE 102"),
                                     QStringLiteral("Supplier Pay - Faturamento OK")}));
    EXPECT_EQ(Cor(*tela, QStringLiteral("Pedido sem transação no Supplier Pay")), QColor(Qt::red));
    // Boletos: an error is logged, the state is kept.
    Falha("SOLICITARBOLETOS", 702, "Boletos indisponíveis");
    nucleo().limpaLog();
    TSupplierPay(nucleo()).solicitarBoletosSupplierPay();
    EXPECT_EQ(Situacao(702), u"A");
    // 701 now stands in P and gets no line here. Unlike the invoicing run above, this one ends
    // without an OK line after its error.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("Supplier Pay - Solicitando Boletos ...NFE 102"),
                                     QStringLiteral("Boletos indisponíveis")}));
}

TEST_F(SupplierPayTest, PreAutorizacaoComErroLevantaOTextoTraduzido)
{
    Venda(701, QStringLiteral("D"));
    Falha("REVALIDARPREAUTORIZACAO", 701, "Pré-autorização vencida");
    TSupplierPay supplier(nucleo());
    // A try block is used instead of EXPECT_THROW because the message itself is compared;
    // ADD_FAILURE catches the case where nothing is thrown.
    try {
        supplier.validarPreAutorizacoesSupplierPay();
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(MensagemDe(e), u"Pré-autorização vencida");
    }
    // The error leaves as an exception and is not written to the log, which keeps just the opening
    // line.
    EXPECT_EQ(Linhas(), QStringList{QStringLiteral("Supplier Pay - Validando Pré-Autorizações...NFE 101")});
}

TEST_F(SupplierPayTest, SemClientesSupplierPayNadaAcontece)
{
    // Type 1 replaces the type 2 set in SetUp, so the authorised 701 below must cause neither a
    // call nor a log line.
    exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET FORMA_ANALISE_CREDITO = 1"));
    Venda(701, QStringLiteral("A"));
    TSupplierPay supplier(nucleo());
    supplier.validarPreAutorizacoesSupplierPay();
    supplier.enviarFaturamentoSupplierPay();
    supplier.solicitarBoletosSupplierPay();
    EXPECT_TRUE(Chamadas().isEmpty());
    EXPECT_TRUE(Linhas().isEmpty());
}

TEST_F(SupplierPayTest, CanceladaNoSupplierPayNaoSeCancelaDeNovo)
{
    Venda(701, QStringLiteral("C"));
    Venda(702, QStringLiteral("C"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'TX-1'"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_CANCELAMENTO = SYSDATE"));
    // Both invoices are cancelled and have a transaction; only 701 already carries a Supplier Pay
    // cancellation date, which is what keeps it from being sent.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SUPPLIER_PAY_DATA_CANCELADA = SYSDATE - 1 "
                        "WHERE ID_NOTA_FISCAL = 701"));
    TSupplierPay supplier(nucleo());
    supplier.cancelarFaturamentoSupplierPay(701);
    supplier.cancelarFaturamentoSupplierPay(702);
    EXPECT_EQ(Chamadas(), QStringList{QStringLiteral("CANCELARFATURAMENTO 702")});
    // Two dates are expected: the one seeded for 701 and the one written by cancelling 702.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_NFE.NOTA_FISCAL WHERE SUPPLIER_PAY_DATA_CANCELADA "
                             "IS NOT NULL")),
        u"2");
    // Both lines come from 702, so the skipped 701 logs nothing.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral("Supplier Pay - Solicitando Cancelamento ..."),
                                     QStringLiteral("Supplier Pay - Cancelamento Ok")}));
    // A second call finds it cancelled there.
    supplier.cancelarFaturamentoSupplierPay(702);
    EXPECT_EQ(Chamadas().size(), 1);
}

// The NF-e is cancelled already: a refusal of the service leaves it cancelled
// (in processing a resolve would cancel it in the database again).
TEST_F(SupplierPayTest, CancelamentoRecusadoDesfazMantemCanceladaELevanta)
{
    Venda(701, QStringLiteral("C"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'TX-1'"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_CANCELAMENTO = SYSDATE"));
    Falha("CANCELARFATURAMENTO", 701, "Faturamento já liquidado");
    EXPECT_THROW(TSupplierPay(nucleo()).cancelarFaturamentoSupplierPay(701), std::exception);
    EXPECT_EQ(Situacao(701), u"C");
    // NVL turns a missing date into 0, so the value 0 shows that no Supplier Pay cancellation was
    // recorded.
    EXPECT_EQ(Valor(QStringLiteral("SELECT NVL(SUPPLIER_PAY_DATA_CANCELADA, 0) FROM KORDA_NFE.NOTA_FISCAL "
                                   "WHERE ID_NOTA_FISCAL = 701")),
              u"0");
    // The exception must not leave a transaction open on the shared connection.
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace
