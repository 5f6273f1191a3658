/*
 * Builds reclassification documents from database rows through Post_Reclassificacao and checks the
 * JSON the fake receives, the text handed back and the log. ReclassificacaoTest sets up an invoice
 * with its reception; ReclassificacaoRomaneioTest adds a load list that uses the same products.
 * Each SetUp calls its parent's first, since the later inserts need the database and build on the
 * earlier rows. Post_Reclassificacao gives failures back as text, whereas
 * enviarReclassificacaoWebhook, used in the last test, raises them.
 */
#include "IntegracaoFixture.h"
#include "LogIntegracao.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_GanchosFaturamento.h"
#include "module/integration/Webhooks_API_Reclassificacao.h"

// Invoice 7 (company 1, entered 2026-03-05 14:30:15, number 10 series 1 of
// supplier 5, entity 50) has the composite material 100 (product 1) as its
// item. Its reception received parts 2 (material 200) and 3 (material 300)
// of product 1, and product 1 itself, into warehouse 4.
class ReclassificacaoTest : public IntegracaoTest {
protected:
    void SetUp() override
    {
        // Creates the database and starts the fake; exec has nothing to run on before this.
        IntegracaoTest::SetUp();
        exec("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, ID_ENTIDADE) VALUES (5, "
             "'Frigo', 50)");
        // The time of day matters: the document carries the date down to the second.
        exec(
            "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
            "NOTA_ENTRADA, SERIE, DATA_ENTRADA) VALUES (7, 1, 5, 10, '1', "
            "TO_DATE('2026-03-05 14:30:15', 'YYYY-MM-DD HH24:MI:SS'))");
        // The item names material 100, which is product 1. The compositions inserted below are
        // what make it a composite.
        exec("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             "CODIGO_MATERIAL) "
             "VALUES (70, 7, 100)");
        // Product 3 ships as its own composition (3 -> 2, quantity 4).
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO, "
             "APURACAO_QUANTIDADE_EXPEDIDA) VALUES (1, 100, 0, 1)");
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO, "
             "APURACAO_QUANTIDADE_EXPEDIDA) VALUES (2, 200, 0, 1)");
        // With ROMANEIO_COMPOSICAO at 1 this part's quantity comes from its own composition, not
        // from the quantity received.
        exec("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO, "
             "APURACAO_QUANTIDADE_EXPEDIDA) VALUES (3, 300, 1, NULL)");
        exec("INSERT INTO KORDA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, "
             "SEQUENCIAL_PRODUTO_COMPOSICAO, "
             "QUANTIDADE) VALUES (1, 1, 2, 2)");
        exec("INSERT INTO KORDA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, "
             "SEQUENCIAL_PRODUTO_COMPOSICAO, "
             "QUANTIDADE) VALUES (2, 1, 3, 3)");
        exec("INSERT INTO KORDA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, "
             "SEQUENCIAL_PRODUTO_COMPOSICAO, "
             "QUANTIDADE) VALUES (3, 3, 2, 4)");
        // The reception has no invoice id: it is tied to invoice 7 by company, number, series and
        // the supplier's entity 50, so changing one of these detaches it.
        exec("INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
             "NUMERO_NOTA_ENTRADA, "
             "SERIE, ID_ENTIDADE, TIPO_DOCUMENTO) VALUES (1, 1, 10, '1', 50, 'N')");
        // Part 2 counts its quantity (5, and 1 when NULL); part 3 its composition (4).
        item(1, 2, 5, 10.5);
        // The quantity is written as NULL, so the 0 is not used. Together with the row before it,
        // part 2 gives quantity 5 + 1 = 6 and weight 10.5 + 4.5 = 15.
        item(2, 2, 0, 4.5, true);
        // The 9 must not show up in the document: the expected quantity is 4, from composition 3.
        item(3, 3, 9, 7);
        item(4, 1, 1, 20); // the composite itself maps to itself: dropped
    }

    // Adds a row to reception 1 in warehouse 4. semQuantidade writes NULL in place of quantidade,
    // which is counted differently from a stored number.
    void item(int id, int produto, double quantidade, double peso, bool semQuantidade = false)
    {
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, "
                            "ID_RECEPCAO_PRODUTO, SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO) "
                            "VALUES (%1, 1, %2, 4, %3, %4)")
                 .arg(id)
                 .arg(produto)
                 .arg(semQuantidade ? QStringLiteral("NULL") : QString::number(quantidade))
                 .arg(peso));
    }

    // The defaults send the insert of invoice 7. Failures come back as the returned text, so the
    // tests compare strings and need no catch.
    QString post(const char* operacao = "I", const char* id = "7", const char* tipo = "NF")
    {
        TReclassificacao reclassificacao;
        return reclassificacao.Post_Reclassificacao(QString::fromUtf8(id), QString::fromUtf8(operacao),
                                                    QString::fromUtf8(tipo), QStringLiteral("N"));
    }
};

namespace {

// Only the operation varies; the rest is compared byte by byte, so member order and number format
// count too. The four received rows become two items: rows 1 and 2 merge into material 200
// (quantity 6, weight 15, written without decimals), row 3 gives material 300, and row 4 is
// dropped. The goods go from the composite to its parts, and an address that is not known is sent
// as one blank.
QByteArray documentoEsperado(const char* operacao)
{
    return QByteArray(R"({"documento":"Reclassificacao","operacao":")") + operacao +
           R"(","id_integracao":7,"dados":{"codigo_empresa":1,"data":"2026-03-05 14:30:15","documento":"NE7",)"
           R"("itens":[{"codigo_produto_origem":100,"codigo_almoxarifado_origem":4,"id_endereco_origem":" ",)"
           R"("codigo_produto_destino":200,"codigo_almoxarifado_destino":4,"id_endereco_destino":" ",)"
           R"("quantidade":6,"peso":15},)"
           R"({"codigo_produto_origem":100,"codigo_almoxarifado_origem":4,"id_endereco_origem":" ",)"
           R"("codigo_produto_destino":300,"codigo_almoxarifado_destino":4,"id_endereco_destino":" ",)"
           R"("quantidade":4,"peso":7}]}})";
}

} // namespace

TEST_F(ReclassificacaoTest, OneRequestCarriesTheInvoicesReclassification)
{
    EXPECT_EQ(post(), u"OK");
    ASSERT_EQ(fake.requests().size(), 1);
    const fakes::WebhookRequest& r = fake.requests().first();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/reclassificacao");
    EXPECT_EQ(r.body, documentoEsperado("insert"));

    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].identificador, u"INCLUSÃO");
    EXPECT_EQ(log[0].chave, u"7");
    EXPECT_EQ(log[0].situacao, u"Integração Concluida");
    EXPECT_EQ(log[0].envio.toUtf8(), documentoEsperado("insert"));
}

// id_integracao is the caller's text as a JSON number; a text JSON cannot
// carry as one goes as the number it reads.
TEST_F(ReclassificacaoTest, TheIdGoesAsTheCallersText)
{
    struct Caso {
        const char* id;
        const char* enviado;
    };
    // 7.0 is already a valid JSON number and keeps its decimals, the blanks around 7 are cut, and
    // 007 is sent as 7 because JSON allows no leading zeros.
    for (const Caso& c : {Caso{"7.0", "7.0"}, Caso{" 7 ", "7"}, Caso{"007", "7"}}) {
        SCOPED_TRACE(c.id);
        fake.clearRequests();
        exec("DELETE FROM KORDA_MAT.INTEGRACAO_LOG");
        EXPECT_EQ(post("I", c.id), u"OK");
        ASSERT_EQ(fake.requests().size(), 1);
        QByteArray esperado = documentoEsperado("insert");
        // The comma is part of the pattern, so the whole member is replaced and the rest of the
        // document stays as expected.
        esperado.replace(QByteArray("\"id_integracao\":7,"),
                         QByteArray("\"id_integracao\":").append(c.enviado).append(','));
        EXPECT_EQ(fake.requests()[0].body, esperado);
        const QList<LinhaLog> log = linhasLog(*banco);
        ASSERT_EQ(log.size(), 1);
        // The log key keeps the caller's text untouched, blanks and leading zeros included, even
        // where the number sent differs.
        EXPECT_EQ(log[0].chave, QString::fromUtf8(c.id));
    }
}

TEST_F(ReclassificacaoTest, TheLetterNamesTheOperationButTheRequestIsAlwaysAPost)
{
    struct Caso {
        const char* letra;
        const char* operacao;
        const char* rotulo;
    };
    // RequestJson by itself would send DELETE for D and PUT for U. Here the letter reaches only
    // the operacao member and the label in the log.
    for (const Caso& c : {Caso{"D", "delete", "EXCLUSÃO"}, Caso{"U", "update", "ALTERAÇÃO"}}) {
        SCOPED_TRACE(c.letra);
        fake.clearRequests();
        exec("DELETE FROM KORDA_MAT.INTEGRACAO_LOG");
        EXPECT_EQ(post(c.letra), u"OK");
        ASSERT_EQ(fake.requests().size(), 1);
        EXPECT_EQ(fake.requests()[0].method, "POST");
        EXPECT_EQ(fake.requests()[0].body, documentoEsperado(c.operacao));
        const QList<LinhaLog> log = linhasLog(*banco);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].identificador, QString::fromUtf8(c.rotulo));
    }
}

TEST_F(ReclassificacaoTest, FailuresComeBackAsText)
{
    fake.answerError(500, QStringLiteral("Estoque indisponível"));
    // For an HTTP error the result is the text of the reply; for a 200 reply that says Erro, as
    // below, it is the text of its message member.
    EXPECT_EQ(post(), u"Estoque indisponível");
    fake.answer(200, R"({"status":"Erro","mensagem":"Produto 200 sem endereço"})");
    EXPECT_EQ(post(), u"Produto 200 sem endereço");
    // Both failures came from the server's answer, so both documents were sent.
    EXPECT_EQ(fake.requests().size(), 2);
}

TEST_F(ReclassificacaoTest, ASilentWebhookEndsInATimeOutText)
{
    defineTempoLimite("250");
    fake.answerSilence();
    // Only the beginning is compared because the address that follows depends on where the fake
    // listens.
    EXPECT_TRUE(post().startsWith(u"Tempo limite de 250 ms esgotado sem resposta de "));
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Cliente)");
}

// One case of having nothing to send: nome becomes part of the test's name, preparo is the SQL run
// after SetUp, and id is the document asked for.
struct NadaAEnviar {
    const char* nome;
    const char* preparo;
    const char* id;
};

// Joins the invoice fixture with the parameter, so preparo changes data that would otherwise
// produce a request.
class NadaAEnviarTest : public ReclassificacaoTest, public ::testing::WithParamInterface<NadaAEnviar> {};

TEST_P(NadaAEnviarTest, IsOkAndSendsNothing)
{
    exec(GetParam().preparo);
    // The result is the same OK as after a real post; only the fake and the log show that nothing
    // was sent.
    EXPECT_EQ(post("I", GetParam().id), u"OK");
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_TRUE(linhasLog(*banco).isEmpty());
}

// The last two cases vary the id and leave the data alone, so their SQL is a SELECT without
// effect. A missing URL gives OK here, while RequestJson called directly returns an error object
// for it. GoogleTest needs each name to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Reclassificacao, NadaAEnviarTest,
    ::testing::Values(NadaAEnviar{"ResourceMissing", "DELETE FROM KORDA_MAT.INTEGRACAO_RECURSO", "7"},
                      NadaAEnviar{"ApiWithoutUrl", "UPDATE KORDA_MAT.INTEGRACAO_API SET URL = NULL", "7"},
                      NadaAEnviar{"AnotherApisResource",
                                  "UPDATE KORDA_MAT.INTEGRACAO_API SET NOME = 'OutraApi'", "7"},
                      NadaAEnviar{"ReceptionOfAnotherSupplier",
                                  "UPDATE KORDA_VEN.RECEPCAO_PRODUTO SET ID_ENTIDADE = 51", "7"},
                      NadaAEnviar{"NoCompositeItemOnTheInvoice",
                                  "UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_MATERIAL = 999", "7"},
                      NadaAEnviar{"UnknownInvoice", "SELECT 1 FROM DUAL", "8"},
                      NadaAEnviar{"IdThatIsNotANumber", "SELECT 1 FROM DUAL", "sete"}),
    [](const ::testing::TestParamInfo<NadaAEnviar>& info) { return std::string(info.param.nome); });

TEST_F(ReclassificacaoTest, ItemsThatAllMapToThemselvesAreAnError)
{
    // Leaves just the row of product 1, which maps to itself. Items were found but none remains to
    // be sent, and that is reported as an error, unlike an invoice without composite items.
    exec("DELETE FROM KORDA_VEN.ITEM_RECEPCAO_PRODUTO WHERE SEQUENCIAL_PRODUTO <> 1");
    EXPECT_EQ(post(), u"Não foi encontrado o item para a Reclassificacao informada: 7");
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(ReclassificacaoTest, AnApiWhoseNameOnlyContainsTheWebhooksNameHasNoUrl)
{
    // An unrelated API name ends in OK without a request. This one contains the expected name,
    // which is enough to get past that check, but the URL is looked up by the exact name and not
    // found.
    exec("UPDATE KORDA_MAT.INTEGRACAO_API SET NOME = 'KolvarinWebhooks Produção'");
    EXPECT_EQ(post(), u"{\"errorCode\":\"404\",\"status\":\"Erro\",\"message\":\"URL API não informado.\"}");
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(ReclassificacaoTest, KindsThisModuleCannotReadYetAreRefusedVisibly)
{
    // The answer must differ from OK: a caller that read OK would take the document as handled.
    for (const char* tipo : {"OP", "EP"}) {
        EXPECT_EQ(post("D", "7", tipo),
                  QStringLiteral("Reclassificação do tipo %1 não disponível neste módulo.")
                      .arg(QString::fromUtf8(tipo)));
    }
    EXPECT_TRUE(fake.requests().isEmpty());
}

TEST_F(ReclassificacaoTest, TheDocumentIsPostedInsideTheCallersTransactionAndItsLogOutlivesARollback)
{
    fake.answerError(503, QStringLiteral("Em manutenção"));
    // The save transaction runs on the module's database object.
    db::Database& modulo = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
    modulo.StartTransaction();
    modulo.Execute(
        QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (555, 'Desfeito')"));
    // The document is read and posted while the transaction is open, and the 503 comes back as
    // text, so the caller still decides between commit and rollback.
    const QString resultado = post();
    modulo.Rollback();
    EXPECT_EQ(resultado, u"Em manutenção");
    // Shows that the rollback did undo the caller's work, so the log row checked below was kept
    // apart from it.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = 555"), u"0");
    EXPECT_EQ(fake.requests().size(), 1);
    const QList<LinhaLog> log = linhasLog(*banco);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].situacao, u"Integração Pendente (Servidor)");
}

// Load list 9000: order 30 of company 1 shipped two boxes of product 2 and
// one of product 3 (warehouse 6) for an item taken from the stock entry of
// product 1, whose material has an EFD item type.
class ReclassificacaoRomaneioTest : public ReclassificacaoTest {
protected:
    void SetUp() override
    {
        // Products 1 to 3 come from here; the order, the stock entry and the boxes below refer to
        // them.
        ReclassificacaoTest::SetUp();
        exec("INSERT INTO KORDA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD) VALUES (4)");
        exec("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (100, "
             "'FRANGO', 4)");
        exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, SEQUENCIAL_ROMANEIO, "
             "DATA_EMISSAO) "
             "VALUES (30, 1, 9000, TO_DATE('2026-12-10 08:00:00', 'YYYY-MM-DD HH24:MI:SS'))");
        // Entry 40 belongs to product 1. The order item below points to it, and that link makes
        // material 100 the destination of the boxes.
        exec("INSERT INTO KORDA_VEN.CONTA_CORRENTE_PRODUTO (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_PRODUTO) "
             "VALUES (40, 1)");
        exec("INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
             "SEQUENCIAL_PRODUTO, "
             "SEQ_CONTA_CORRENTE_ENTRADA) VALUES (31, 30, 2, 40)");
        // The two boxes of product 2 add up to 10.5 + 4.5 = 15, and the box of product 3 weighs 7.
        // The order item itself names product 2, so the box of product 3 shows that the origin is
        // taken from the box.
        caixa(1, 2, 10.5);
        caixa(2, 2, 4.5);
        caixa(3, 3, 7);
    }
    // Adds one box to order item 31 in warehouse 6. The row has no quantity: each box counts as
    // one.
    void caixa(int id, int produto, double peso)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, "
                 "SEQUENCIAL_PRODUTO, PESO, CODIGO_ALMOXARIFADO) VALUES (%1, 31, %2, %3, 6)")
                 .arg(id)
                 .arg(produto)
                 .arg(peso));
    }
};

TEST_F(ReclassificacaoRomaneioTest, TheLoadListsBoxesGoFromTheirProductToTheStockEntrys)
{
    // The direction is the reverse of the invoice's: from the shipped materials 200 and 300 back
    // to 100. The quantities are numbers of boxes, 2 and 1, so product 3 does not take the 4 of
    // its composition as it does for an invoice.
    EXPECT_EQ(post("D", "9000", "FAT"), u"OK");
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(
        fake.requests()[0].body,
        QByteArray(R"({"documento":"Reclassificacao","operacao":"delete","id_integracao":9000,)"
                   R"("dados":{"codigo_empresa":1,"data":"2026-12-10 08:00:00","documento":"ROM9000",)"
                   R"("itens":[{"codigo_produto_origem":200,"codigo_almoxarifado_origem":6,)"
                   R"("id_endereco_origem":" ","codigo_produto_destino":100,"codigo_almoxarifado_destino":6,)"
                   R"("id_endereco_destino":" ","quantidade":2,"peso":15},)"
                   R"({"codigo_produto_origem":300,"codigo_almoxarifado_origem":6,)"
                   R"("id_endereco_origem":" ","codigo_produto_destino":100,"codigo_almoxarifado_destino":6,)"
                   R"("id_endereco_destino":" ","quantidade":1,"peso":7}]}})"));
}

TEST_F(ReclassificacaoRomaneioTest, TheUndoOfInvoicingRaisesTheWebhooksRefusal)
{
    // The manager asks first whether the resource is configured.
    exec("UPDATE KORDA_MAT.INTEGRACAO_RECURSO SET URL = 'api/reclassificacao'");
    // The answer is true only while the load list has boxes; it turns false below once they are
    // deleted.
    EXPECT_TRUE(romaneioComItensReclassificados(banco.get(), 9000));
    fake.answerError(500, QStringLiteral("Estoque indisponível"));
    try {
        enviarReclassificacaoWebhook(banco.get(), QStringLiteral("9000"), QStringLiteral("D"));
        // Without this line the test would pass when nothing is raised, because the check of the
        // text sits in the catch.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        // The server's text follows a fixed introduction, separated by a carriage return alone, so
        // the comparison must keep the \r.
        EXPECT_EQ(QString::fromUtf8(e.what()), u"Erro ao comunicar com o WebHooks \rEstoque indisponível");
    }
    // Without batches nothing is posted.
    fake.clearRequests();
    exec("DELETE FROM KORDA_VEN.ITEM_PEDIDO_LOTE");
    EXPECT_FALSE(romaneioComItensReclassificados(banco.get(), 9000));
    // The sender may be called even after a negative answer above: with no boxes it returns
    // without raising.
    EXPECT_NO_THROW(enviarReclassificacaoWebhook(banco.get(), QStringLiteral("9000"), QStringLiteral("D")));
    EXPECT_TRUE(fake.requests().isEmpty());
}
