/*
 * Saves invoices with B_Grava or B_Novo and checks what reaches the tables, what is refused and
 * what goes to the audit log. A save that succeeds ends the showing by itself; a refused one
 * leaves the form open and the row in edit, so those tests cancel the row before B_Sair to avoid
 * the question about changed data. Several tests first call SemVerificacaoDivergencia, so that the
 * save gets past the divergence check to the step under test. Results are read back with SQL,
 * since the dataset would also show values that were never stored.
 */
#include "EditorFixture.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

// Closed, cancelled and denied invoices are stored without the requester
// check, the closing and the number audit, and keep their state.
TEST_F(EditorTest, GravaNotaFechadaCanceladaOuNegadaSoArmazena)
{
    // Makes the requester mandatory, so the empty list of texts below shows that the check was
    // skipped and not merely satisfied.
    ComSolicitante();
    const struct {
        int sequencial;
        const char16_t* situacao;
    } casos[] = {{7, u"F"}, {11, u"C"}, {12, u"R"}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.sequencial);
        ui::testing::DialogScript script;
        Altera(caso.sequencial, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            F("DOCUMENTO").SetAsString(u"DOC-"_s + QString::number(caso.sequencial));
            // Moves the number by one so that a number audit would have something to write;
            // without it the zero log count at the end would prove nothing.
            F("NOTA_ENTRADA").SetAsFloat(F("NOTA_ENTRADA").AsFloat() + 1);
            f.B_Grava->click();
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
        const QString onde = u" FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "_s +
                             QString::number(caso.sequencial);
        EXPECT_EQ(Valor(u"SELECT DOCUMENTO"_s + onde).toString(),
                  u"DOC-"_s + QString::number(caso.sequencial));
        EXPECT_EQ(Valor(u"SELECT SITUACAO"_s + onde).toString(), QString::fromUtf16(caso.situacao));
    }
    EXPECT_EQ(Logs(), 0) << "no number audit for F, C or R";
}

TEST_F(EditorTest, SolicitanteAusenteRecusaAGravacaoEMantemOEditorAberto)
{
    SemVerificacaoDivergencia();
    ComSolicitante();
    ui::testing::DialogScript script;
    bool aberto = false;
    Altera(
        2, script,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            // Starts away from the first tab, otherwise the return to index 0 after the refusal
            // could not be seen.
            f.PageControl1->setActivePage(f.TabSheetConferencia);
            F("DOCUMENTO").SetAsString(u"SEM SOLICITANTE"_s);
            f.B_Grava->click();
            aberto = !f.modalEnded();
            EXPECT_EQ(f.PageControl1->currentIndex(), 0) << "back on the first tab";
            EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
            // Drops the typed document. Leaving with it would bring up the question about changed
            // data, which this script does not expect.
            dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        },
        [&] {
            script.expect(u"Informe o solicitante da ordem de compra!"_s)
                .ofType(ui::mtError)
                .withButtons(ui::mbOK);
        });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(
        Valor("SELECT DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").isNull());

    // With a delivered purchase order (invoice 1) the requester is not asked.
    ui::testing::DialogScript outro;
    // The divergence check is still removed and the requester still mandatory, so the delivered
    // purchase order is what makes the difference to invoice 2.
    Altera(1, outro, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        F("DOCUMENTO").SetAsString(u"COM ORDEM"_s);
        f.B_Grava->click();
    });
    EXPECT_TRUE(outro.texts().isEmpty()) << outro.texts().join(u" | ").toStdString();
    EXPECT_EQ(
        Valor("SELECT DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1").toString(),
        u"COM ORDEM"_s);
}

TEST_F(EditorTest, TrocaDoNumeroRegistraUmaAuditoriaPorGravacao)
{
    SemVerificacaoDivergencia();
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET NOTA_ENTRADA = 10 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // The editor works on the list's row, which was read before the update. Without the new read
    // numero_antigo would not be the 10 that the log text must name.
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_EQ(f.numero_antigo, 10);
        F("NOTA_ENTRADA").SetAsInteger(11);
        f.B_Grava->click();
    });
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    ASSERT_EQ(Logs(), 1);
    // The day comes from the database's own SYSDATE and format, like the date expected at the end
    // of the log text.
    const QString data = Valor("SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL").toString();
    EXPECT_EQ(Valor("SELECT OBSERVACAO FROM KORDA.LOG_KORDA").toString(),
              u"(Alteração) Numero Antigo da Nota: 10 - Numero Novo da Nota: 11 - Usuário: DEMO - Data: "_s +
                  data);
    EXPECT_EQ(Valor("SELECT ACTION FROM KORDA.LOG_KORDA").toString(), u"update"_s);
    EXPECT_EQ(Valor("SELECT FORM FROM KORDA.LOG_KORDA").toString(), u"F_Nota_Entrada_Detalhe"_s);
    EXPECT_EQ(
        Valor("SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt(),
        11);

    // Shown again with 11: a save that keeps the number writes nothing.
    ui::testing::DialogScript denovo;
    // The old number has to be taken again at this show. If 10 were kept from the first one,
    // saving 11 unchanged would log the same change twice.
    Altera(2, denovo, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        F("DOCUMENTO").SetAsString(u"X"_s);
        f.B_Grava->click();
    });
    EXPECT_EQ(Logs(), 1);
}

TEST_F(EditorTest, NovoSobreNotaComDivergenciasNaoGravaNemIniciaOutra)
{
    // Invoice 10 keeps open divergences whose write-off skips the closing (which
    // would store the invoice itself): "new" neither stores it nor starts another.
    const int antes = Valor("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA").toInt();
    ui::testing::DialogScript script;
    Altera(
        10, script,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            F("DOCUMENTO").SetAsString(u"NAO GRAVA"_s);
            f.B_Novo->click();
            // The count, the state and the key together show that "new" did nothing: the form is
            // open, invoice 10 is still in edit and no row was added.
            EXPECT_FALSE(f.modalEnded());
            EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
            EXPECT_EQ(F("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 10);
            f.B_Sair->click();
        },
        [&] {
            // Leaving asks about the divergences first and about the unsaved document second; the
            // No to the second one keeps DOCUMENTO null.
            script.expect(u"Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"_s)
                .answer(ui::mrYes);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA").toInt(), antes);
    EXPECT_TRUE(
        Valor("SELECT DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 10").isNull());
}

// Under the unified chart the header's commitment is checked against its
// ledger account at every save: an account with a single cost object fills
// it in, another object of an account with several refuses the save.
TEST_F(EditorTest, PlanoUnificadoConfereAContaDoEmpenhoAoGravar)
{
    // Commitment 9101 belongs to account 901, which allows only cost object 91. Commitment 9102
    // belongs to account 902, which allows 91 and 92. Object 93 exists but is allowed by neither,
    // so typing it separates the two outcomes.
    Executa("UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = 1");
    for (const char* sql :
         {"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES "
          "(9101, 'FRETES', 1, 1), (9102, 'MANUTENCAO', 1, 1)",
          "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
          "(91, 'FROTA', 1), (92, 'FABRICA', 1), (93, 'ESCRITORIO', 1)",
          "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO, "
          "POSSUI_CENTRO_CUSTO) VALUES (901, 1, 9101, 'FRETES', 1), (902, 1, 9102, 'MANUTENCAO', 1)",
          "INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
          "VALUES (901, 91), (902, 91), (902, 92)"})
        Executa(sql);
    SemVerificacaoDivergencia();
    const char* objeto =
        "SELECT CODIGO_OBJETO_CUSTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2";
    // Taken before any save, so that the refusal can be shown to leave the stored cost object as
    // it was.
    const rtl::Variant antes = Valor(objeto);

    ui::testing::DialogScript recusa;
    Altera(
        2, recusa,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            ASSERT_EQ(f.PlanoContasUnificado(), 1);
            F("CODIGO_EMPENHO").SetAsInteger(9102);
            // 93 is not among 91 and 92, and with two candidates there is nothing to fill in, so
            // the save stops with the error and the row stays in edit.
            F("CODIGO_OBJETO_CUSTO").SetAsInteger(93);
            f.B_Grava->click();
            EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
            dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        },
        [&] {
            recusa
                .expect(
                    u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s)
                .ofType(ui::mtError);
        });
    EXPECT_EQ(recusa.pending(), 0u);
    EXPECT_EQ(Valor(objeto), antes);

    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        F("CODIGO_EMPENHO").SetAsInteger(9101);
        // The same wrong object as before, but account 901 has a single one: 93 is replaced by 91
        // and the save goes through without a message.
        F("CODIGO_OBJETO_CUSTO").SetAsInteger(93);
        f.B_Grava->click();
        f.B_Sair->click();
    });
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(Valor(objeto).toInt(), 91) << "the account's only cost object";
    EXPECT_EQ(
        Valor("SELECT CODIGO_EMPENHO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt(),
        9101);
}
