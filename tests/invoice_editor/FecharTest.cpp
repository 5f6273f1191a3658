/*
 * Leaves the editor through B_Sair and checks which questions come first and what each answer
 * does: open divergences, an invoice sum that differs from the total, and unsaved changes. A No
 * keeps the form and its edit state, so the same callback can click again and answer Yes. Scripted
 * dialogs are answered in the order they were queued, and the tests then check that none is left
 * or that no text was shown at all.
 */
#include "EditorFixture.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

TEST_F(EditorTest, FecharComDivergenciasPerguntaENaoMantemOEditor)
{
    ui::testing::DialogScript script;
    Altera(
        3, script,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            f.B_Sair->click();
            EXPECT_FALSE(f.modalEnded()) << "No keeps the editor";
            EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
            f.B_Sair->click();
            EXPECT_TRUE(f.modalEnded());
        },
        [&] {
            script.expect(u"Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"_s)
                .ofType(ui::mtConfirmation)
                .withButtons(ui::mbYesNo)
                .answer(ui::mrNo);
            script.expect(u"Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"_s)
                .answer(ui::mrYes);
        });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(dados->Q_Nota_Entrada.Active()) << "the list is read again";
    EXPECT_FALSE(editor->Q_Item_Entrada.Active());
}

TEST_F(EditorTest, AprovacaoDeTitulosNaoPerguntaPelasDivergencias)
{
    // Invoice 3 asks in the test above, so silence here comes from this flag alone.
    editor->v_AprovacaoTituloPagar = true;
    ui::testing::DialogScript script;
    Altera(3, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) { f.B_Sair->click(); });
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(EditorTest, InvoicesDiferentesDoTotalPerguntamAntesDeFechar)
{
    // The invoices tab is shown only for a category that uses invoices.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_INVOICE = 1\n"
            " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = (SELECT SEQUENCIAL_CATEGORIA_ENTRADA\n"
            "   FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2)");
    ui::testing::DialogScript script;
    const QString pergunta =
        u"A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! Deseja continuar?"_s;
    Altera(
        2, script,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            // 100 against the invoice's total of 3120 raises the question on each click; the
            // second opening sets 3120 and leaves without one.
            f.valor_total_invoice = rtl::Variant(100.0);
            f.B_Sair->click();
            EXPECT_FALSE(f.modalEnded());
            f.B_Sair->click();
            EXPECT_TRUE(f.modalEnded());
        },
        [&] {
            script.expect(pergunta).answer(ui::mrNo);
            script.expect(pergunta).answer(ui::mrYes);
        });
    EXPECT_EQ(script.pending(), 0u);

    // Equal sums close without asking.
    ui::testing::DialogScript igual;
    Altera(2, igual, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.valor_total_invoice = rtl::Variant(3120.0);
        f.B_Sair->click();
    });
    EXPECT_TRUE(igual.texts().isEmpty());
}

TEST_F(EditorTest, DadosAlteradosAoFecharGravamComSim)
{
    ui::testing::DialogScript script;
    Altera(
        2, script,
        [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            // The change exists only in the dataset until the Yes stores it, which is why the
            // result is read from the table.
            F("DOCUMENTO").SetAsString(u"AO SAIR"_s);
            f.B_Sair->click();
        },
        [&] { script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes); });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Valor("SELECT DOCUMENTO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toString(),
        u"AO SAIR"_s);
}
