#include "PosFaturamentoNativoFixture.h"

#include "hostdb/standins/ExpedicaoStandIns.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/Excecao.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

// NF-e 700 (number 4321) authorised with its protocol, sold by order 700
// with a Supplier Pay transaction; the state's time-zone offset.
TEST_F(PosFaturamentoNativoTest, CancelamentoPeloComponenteCancelaOFaturamentoNoSupplierPay)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('PR', 'PARANA', '-03:00')"));
    Venda(700, 4321, QStringLiteral("A"));
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '141260000000001'"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'TX-700'"));
    // The one reply queued is for the status query: 101 reports the cancellation as registered,
    // and the invoice is expected to end in situation C.
    sefaz.answer(fakes::FakeSefaz::NfeQuery,
                 fakes::FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e homologado")));
    QStringList linhas, verdes;
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        // Both dialogs are queued before the click, since the click is what raises them: first the
        // confirmation, then the form asking for the justification.
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?")).answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(QStringLiteral("NOTA EMITIDA COM VALOR ERRADO"));
            d.B_Sair->click();
            return ui::mrOk;
        });
        t.btnCancela->click();
        // The log is copied out while the form's handler still has it at hand. Green lines go to
        // their own list, so the Supplier Pay message is checked for its colour as well as its
        // text; the others serve as failure detail.
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            (l.cor == QColor(Qt::green) ? verdes : linhas) << l.texto;
        return ui::mrOk;
    });
    tela->gerenciarNFe(700);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(Situacao(700), u"C") << linhas.join(u'\n').toStdString();
    EXPECT_EQ(Supplier(), QStringList{QStringLiteral("CANCELARFATURAMENTO 700")});
    EXPECT_TRUE(verdes.contains(QStringLiteral("Supplier Pay - Cancelamento Ok")));
    EXPECT_FALSE(Campo(QStringLiteral("SUPPLIER_PAY_DATA_CANCELADA"), 700).isEmpty());
}

// Load list 77 with orders 700 and 701 in typing, ticked on the load-list
// tab; order 700 shipped a product of a material with an EFD item type
// taken from a stock-entry batch.
class DesfazerNativoTest : public PosFaturamentoNativoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoNativoTest::SetUp();
        hostdb::clearExpedicao(handle());
        Venda(700, 4321);
        Venda(701, 4322);
        // No WHERE clause: both orders just created join load list 77.
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SEQUENCIAL_ROMANEIO = 77"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD) VALUES (1)"));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES "
                            "(100, 'FRANGO', 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (1, "
                            "100)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, "
                            "SEQUENCIAL_PRODUTO) VALUES (1, 1)"));
        // Closes the chain the rows above prepare: item 1 of order 700 points to product 1, whose
        // material 100 has item type 1, and to stock entry 1 of that product. Order 701 gets no
        // item.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                            "SEQUENCIAL_PRODUTO, SEQ_CONTA_CORRENTE_ENTRADA) VALUES (1, 700, 1, 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, "
                            "SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, PESO) VALUES (1, 1, 1, 10)"));
        // Selections under key 1 are removed, and the load list number goes in under key 14 before
        // abreRomaneio is called.
        exec(QStringLiteral("DELETE FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1"));
        InsereClausulaIn(14, rtl::Variant(77));
        tela->nucleo().mostraSomente(TAbaEdoc::Romaneio);
        // A fatal failure here keeps the test body from running against a load list that did not
        // open.
        ASSERT_TRUE(tela->nucleo().abreRomaneio());
    }
    void TearDown() override
    {
        // Cleared before the base class is torn down, because handle() goes through banco.
        hostdb::clearExpedicao(handle());
        PosFaturamentoNativoTest::TearDown();
    }
    sqlite3* handle() { return static_cast<sqlite3*>(banco->Handle()); }
    // Joins the remaining ids into one string, such as 700,701; an empty string means that no row
    // is left.
    QString Saidas()
    {
        return Valor(QStringLiteral("SELECT LISTAGG(SEQUENCIAL_NOTA_SAIDA, ',') WITHIN GROUP (ORDER BY 1) "
                                    "FROM KORDA_MAT.NOTA_SAIDA"));
    }
};

// Without the webhook's integration the load list's invoicing is taken back
// order by order.
TEST_F(DesfazerNativoTest, SemIntegracaoDoWebhookDesfazCadaPedido)
{
    Script script;
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .answer(ui::mrYes);
    script.expect(QStringLiteral("Processamento Concluído!"));
    EXPECT_TRUE(tela->btnDesfazer->isEnabled());
    tela->btnDesfazer->click();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // One call per order, each carrying the load list and then the order.
    EXPECT_EQ(hostdb::expedicaoCalls(handle()), (QStringList{QStringLiteral("DESFAZER_FATURAMENTO 77 700"),
                                                             QStringLiteral("DESFAZER_FATURAMENTO 77 701")}));
    EXPECT_EQ(Saidas(), QString());
}

// With the webhook configured, a post that fails ends the undo at the first
// order, whose invoicing stays as it was.
TEST_F(DesfazerNativoTest, WebhookQueFalhaDesfazOPedidoEEncerra)
{
    // The address is a loopback port on which this test starts no server, so the post is expected
    // to fail. Resource 91 refers back to API 9, so both rows are needed.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL) VALUES (9, "
                        "'KolvarinWebhooks', 'http://127.0.0.1:9/')"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, "
                        "NOME_RECURSO, URL, METODO) VALUES (91, 9, 'Reclassificacao', 'api/reclassificacao', "
                        "'POST')"));
    Script script;
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .answer(ui::mrYes);
    QString erro;
    try {
        // The handler is called directly so that its exception reaches this catch; Qt does not
        // support exceptions thrown through a signal's delivery, as a click would do.
        tela->btnDesfazerClick(nullptr);
    } catch (const std::exception& e) {
        erro = MensagemDe(e);
    }
    // Only the fixed start is compared, leaving out the detail that follows it.
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro ao comunicar com o WebHooks \r"))) << erro.toStdString();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // Order 701 is still there too, which shows that the loop did not go on past the failure.
    EXPECT_EQ(Saidas(), u"700,701");
    EXPECT_TRUE(tela->btnEnvia->isEnabled());
}

// "Exportar para Excel" writes the load-list grid as shown.
TEST_F(DesfazerNativoTest, ExportarParaExcelGravaAGradeDoRomaneio)
{
    const QString arquivo = pasta.filePath(QStringLiteral("romaneio.xlsx"));
    Script script;
    script.next()
        .ofKind(ui::DialogKind::SaveFile)
        .withTitle(QStringLiteral("Exportar dados do grid"))
        .answerText(arquivo);
    // The message shows the path with the platform's separators, so the expected text is converted
    // the same way.
    script.expect(QStringLiteral("Exportação do grid concluída.\nArquivo: ") +
                  QDir::toNativeSeparators(arquivo));
    tela->btnExportaRomaneioExcel->click();
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // QFileInfo gives size 0 for a file that does not exist, so this catches a missing file as
    // well as an empty one.
    EXPECT_GT(QFileInfo(arquivo).size(), 0);
}

} // namespace
