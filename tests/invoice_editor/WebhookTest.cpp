/*
 * Saves invoice 2 through the editor form and checks what reaches a loopback webhook. The fixture
 * starts the fake server, stores its address in the integration tables and closes the invoice;
 * ComItemComposto adds the rows that make a post due. Grava then drives the form: it marks the
 * post as pending, changes the document, clicks save and reports whether the form stayed open. The
 * tests compare three results: the requests the fake received, the document stored in the table,
 * and the editor's EnviaWebHooks flag, which holds "S" while a post is pending and "N" once it was
 * made.
 */
#include "EditorFixture.h"

#include "fakes/webhook/FakeWebhook.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

// The reclassification resource of "KolvarinWebhooks" points at the loopback fake.
class WebhookTest : public EditorTest {
protected:
    // The order matters: the base set-up comes first because the body works on the inherited banco
    // and dados, and the fake must be running before the inserts because they store its base URL.
    void SetUp() override
    {
        EditorTest::SetUp();
        ASSERT_TRUE(fake.start());
        // The API row has id 1 and the resource row below refers to it by that id; both addresses
        // are built from the fake's base URL, so a post stays on this machine.
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, "
                           "USUARIO, SENHA, TOKEN) VALUES (1, 'KolvarinWebhooks', '%1/', 'integrador', "
                           "'senha', 'token')")
                .arg(fake.baseUrl()));
        banco->Execute(QStringLiteral("INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, "
                                      "ID_INTEGRACAO_API, NOME_RECURSO, URL, STORED_PROCEDURE) VALUES (1, 1, "
                                      "'Reclassificacao', '%1/api/reclassificacao', 'api/reclassificacao')")
                           .arg(fake.baseUrl()));
        // Invoice 2 is closed: its close armed the post, and a save of a
        // closed invoice stores it without running the closing again.
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = 'F' "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        // The UPDATE above goes past the dataset, so the list is closed and opened again to read
        // SITUACAO 'F' for invoice 2.
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
    }

    // Undoes SetUp in reverse: the server stops before the base fixture is torn down.
    void TearDown() override
    {
        fake.stop();
        EditorTest::TearDown();
    }

    // Invoice 2 gets an item split into a composite entry with every row the
    // composite-item check joins, and a reception (number 88231, series 2,
    // the supplier's entity) of the part 901 of product 900.
    void ComItemComposto()
    {
        // The rows build on one another: an item type, the materials 900 and 901 that use it, a
        // product with the same code for each, and a stock record 77 for the part 901.
        Executa("INSERT INTO KORDA_FIS.TIPO_ITEM_EFD (ID_TIPO_ITEM_EFD, CODIGO, DESCRICAO) VALUES (1, '01', "
                "'MP')");
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (900, "
                "'BOI', 1)");
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, ID_TIPO_ITEM_EFD) VALUES (901, "
                "'CARNE', 1)");
        Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, "
                "APURACAO_QUANTIDADE_EXPEDIDA) "
                "VALUES (900, 900, 1)");
        Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, "
                "APURACAO_QUANTIDADE_EXPEDIDA) "
                "VALUES (901, 901, 1)");
        Executa("INSERT INTO KORDA_MAT.CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_ESTOQUE, CODIGO_EMPRESA, "
                "CODIGO_MATERIAL) "
                "VALUES (77, 1, 901)");
        Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                "VALOR_TOTAL, "
                "CODIGO_MATERIAL) VALUES (50, 2, 3120, 900)");
        // Ties item 50 of invoice 2 to the part: material 901, drawn from stock record 77,
        // quantity 10.
        Executa(
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA_COMPOSTO (ID_ITEM_ENTRADA_COMPOSTO, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, SEQUENCIAL_ESTOQUE, QUANTIDADE) "
            "VALUES (1, 2, 50, 901, 77, 10)");
        // The recipe behind the split: product 900 is composed of product 901, quantity 2.
        Executa("INSERT INTO KORDA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, "
                "SEQUENCIAL_PRODUTO_COMPOSICAO, "
                "QUANTIDADE) VALUES (1, 900, 901, 2)");
        // ID_ENTIDADE is selected from supplier 102 instead of being written out. If that supplier
        // had no row, the SELECT would yield nothing and no reception would be inserted.
        Executa("INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
                "NUMERO_NOTA_ENTRADA, "
                "SERIE, ID_ENTIDADE, TIPO_DOCUMENTO) SELECT 1, 1, 88231, '2', ID_ENTIDADE, 'N' "
                "FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 102");
        Executa("INSERT INTO KORDA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, ID_RECEPCAO_PRODUTO, "
                "SEQUENCIAL_PRODUTO, CODIGO_ALMOXARIFADO, QUANTIDADE, PESO) VALUES (1, 1, 901, 4, 5, 10)");
    }

    // Saves invoice 2 with a new document after its close ("I" pending).
    void Grava(ui::testing::DialogScript& script, const QString& documento, bool& abertoAposGravar,
               const std::function<void()>& dialogos = {})
    {
        // The callback reports through abertoAposGravar, a reference to the caller's variable, and
        // the caller's dialogos is handed on so that a test can script the dialogs of a failing
        // save.
        Altera(
            2, script,
            [&](TF_Nota_Entrada_Detalhe_Novo& f) {
                // Both values are set before the click, because the save reads them to decide
                // whether a post is due.
                f.Tipo_Operacao = u"I"_s;
                f.EnviaWebHooks = u"S"_s;
                F("DOCUMENTO").SetAsString(documento);
                f.B_Grava->click();
                // Must be read before the clean-up below, which closes the form itself and would
                // hide the difference between a save that ended the form and one that failed.
                abertoAposGravar = !f.modalEnded();
                if (abertoAposGravar) {
                    // A form that is still open has to be left by hand: the record's edit is
                    // cancelled first, then the exit button is clicked. Any question this raises
                    // must be answered by the caller's script.
                    dados->Q_Nota_Entrada.Cancel();
                    f.B_Sair->click();
                }
            },
            dialogos);
    }

    // Reads the table and not the dataset, so a change that was rolled back but is still in the
    // editor does not show here.
    QString Documento()
    {
        return Valor("SELECT DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toString();
    }

    // GoogleTest builds a new fixture object for each test, so the list of requests starts empty
    // every time.
    fakes::FakeWebhook fake;
};

TEST_F(WebhookTest, SemItemCompostoNaoPosta)
{
    EXPECT_FALSE(editor->PossuiItemEntradaComposto(2));
    ui::testing::DialogScript script;
    // Starts as true, so the EXPECT_FALSE below also proves that the callback ran and set it.
    bool aberto = true;
    Grava(script, u"SEM COMPOSTO"_s, aberto);
    EXPECT_FALSE(aberto);
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(Documento(), u"SEM COMPOSTO"_s);
    EXPECT_EQ(editor->EnviaWebHooks, u"S"_s) << "nothing was posted";
}

TEST_F(WebhookTest, PostaUmaVezComItemCompostoEOperacaoPendente)
{
    ComItemComposto();
    EXPECT_TRUE(editor->PossuiItemEntradaComposto(2));
    // The check is made per invoice: the rows added for invoice 2 must not make invoice 1 count as
    // composite.
    EXPECT_FALSE(editor->PossuiItemEntradaComposto(1));
    ui::testing::DialogScript script;
    bool aberto = true;
    Grava(script, u"POSTADA"_s, aberto);
    EXPECT_FALSE(aberto);
    // An ASSERT, because the lines below index the first request.
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests()[0].path, QByteArray("/api/reclassificacao"));
    const QString corpo = QString::fromUtf8(fake.requests()[0].body);
    // The 2 is the invoice's number; the API row and the resource row both have id 1, so neither
    // could be taken for it.
    EXPECT_TRUE(corpo.contains(u"\"id_integracao\":2"_s)) << corpo.toStdString();
    EXPECT_TRUE(corpo.contains(u"\"documento\":\"Reclassificacao\""_s)) << corpo.toStdString();
    EXPECT_EQ(editor->EnviaWebHooks, u"N"_s);
    EXPECT_EQ(Documento(), u"POSTADA"_s);

    // Nothing pending (no close or reopen since): the next save posts nothing.
    ui::testing::DialogScript outra;
    Altera(2, outra, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.Tipo_Operacao = u"N"_s;
        F("DOCUMENTO").SetAsString(u"SEM OPERACAO"_s);
        f.B_Grava->click();
    });
    // The fake keeps its earlier requests, so a count that is still 1 means this save added none.
    EXPECT_EQ(fake.requests().size(), 1);
}

TEST_F(WebhookTest, RecursoNaoConfiguradoNaoPosta)
{
    ComItemComposto();
    // The composite item is in place, so the empty address is what sets this case apart from the
    // one that posts. The save itself must still succeed.
    Executa("UPDATE KORDA_MAT.INTEGRACAO_RECURSO SET URL = NULL");
    ui::testing::DialogScript script;
    bool aberto = true;
    Grava(script, u"SEM RECURSO"_s, aberto);
    EXPECT_FALSE(aberto);
    EXPECT_TRUE(fake.requests().isEmpty());
    EXPECT_EQ(Documento(), u"SEM RECURSO"_s);
}

TEST_F(WebhookTest, FalhaDoPostDesfazAGravacaoEMantemOEnvioPendente)
{
    ComItemComposto();
    fake.answerError(500, u"Servidor indisponível"_s);
    ui::testing::DialogScript script;
    // Starts as false here, the reverse of the other tests, so that only a run of the callback can
    // make it true.
    bool aberto = false;
    // Two dialogs are expected, in this order: the error form of the failed post, whose technical
    // message carries the server's own text, then the question asked on leaving.
    Grava(script, u"NAO FICA"_s, aberto, [&] {
        script.expectForm<TF_Erro>([](TF_Erro& f) {
            EXPECT_TRUE(f.sMensagemTecnica.startsWith(u"Erro ao comunicar com o WebHooks "_s))
                << f.sMensagemTecnica.toStdString();
            EXPECT_TRUE(f.sMensagemTecnica.contains(u"Servidor indisponível"_s))
                << f.sMensagemTecnica.toStdString();
            return ui::mrOk;
        });
        // The rolled-back change is still pending in the editor; leaving drops it.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
    });
    EXPECT_TRUE(aberto) << "the editor stays open after the rollback";
    EXPECT_EQ(fake.requests().size(), 1);
    // DOCUMENTO holds nothing before the save, so an empty value shows that the rollback also took
    // back the update made ahead of the post.
    EXPECT_TRUE(Documento().isEmpty()) << "the stored row is unchanged";
    EXPECT_EQ(editor->EnviaWebHooks, u"S"_s) << "the next save posts again";
    // The failed save must end its transaction and not leave it open behind the editor.
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}
