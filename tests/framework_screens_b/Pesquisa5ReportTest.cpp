/*
 * Runs the search dialog over a small table of five rows. Each test fills parametrosPesquisa,
 * queues what happens in the form and calls Open, which returns the chosen values as a string
 * list, or null when nothing was chosen. Open clears the statement on its way out, so the
 * parameters have to be set again before each call.
 */
#include "ScreensFixture.h"

#include "module/framework/U_PesquisaGlobal5Report.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

class Pesquisa5ReportTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        exec(QStringLiteral(
            "CREATE TABLE KORDA.TESTE_ENTIDADE (ID NUMBER(10), NOME VARCHAR2(60), ATIVO NUMBER(1))"));
        // The rows are picked for the counts below: Beta is the only inactive one, and row 4 is
        // active but has no name.
        for (const char* linha :
             {"(1, 'Alfa', 1)", "(2, 'Beta', 0)", "(3, 'Gama', 1)", "(4, NULL, 1)", "(5, 'Delta', 1)"})
            exec(QStringLiteral("INSERT INTO KORDA.TESTE_ENTIDADE VALUES ") + QString::fromUtf8(linha));
        dialogo = std::make_unique<TF_PesquisaGlobal5Report>();
    }
    std::unique_ptr<TF_PesquisaGlobal5Report> dialogo;
};

TEST_F(Pesquisa5ReportTest, OneRowClosesAtOnceWithEveryColumn)
{
    dialogo->parametrosPesquisa.Sql =
        QStringLiteral("SELECT ID, NOME FROM KORDA.TESTE_ENTIDADE WHERE ID = 3");
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& f) {
        // The form has already ended when the lambda starts: a single row is accepted without a
        // click. No result field is set, so all of its columns are returned.
        EXPECT_TRUE(f.modalEnded());
        return ui::mrNone;
    });
    const std::unique_ptr<QStringList> linha = dialogo->Open();
    ASSERT_TRUE(linha);
    EXPECT_EQ(*linha, (QStringList{QStringLiteral("3"), QStringLiteral("Gama")}));
    EXPECT_TRUE(dialogo->parametrosPesquisa.Sql.isEmpty());
}

TEST_F(Pesquisa5ReportTest, ActiveFlagRestrictsTheRowsAndNeedsASituation)
{
    dialogo->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME, ATIVO FROM KORDA.TESTE_ENTIDADE");
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& f) {
        // "Contendo" with an empty text on the second column: the null name is left out.
        EXPECT_EQ(f.Query.RecordCount(), 3);
        f.chkInativos->setChecked(true);
        // Alfa, Beta, Gama and Delta: the inactive row joins the three, and the one without a name
        // is still left out.
        EXPECT_EQ(f.Query.RecordCount(), 4);
        f.chkAtivos->setChecked(false);
        EXPECT_TRUE(f.modalEnded()); // only "Beta" is inactive: one row is accepted
        return ui::mrNone;
    });
    const std::unique_ptr<QStringList> linha = dialogo->Open();
    ASSERT_TRUE(linha);
    EXPECT_EQ(linha->value(1), QStringLiteral("Beta"));

    dialogo->parametrosPesquisa.Sql = QStringLiteral("SELECT ID, NOME, ATIVO FROM KORDA.TESTE_ENTIDADE");
    // The second Open starts again with only the active box checked, so unchecking it leaves
    // neither situation chosen. That brings up the message and keeps the three rows.
    script.expectForm<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& f) {
        f.chkAtivos->setChecked(false);
        EXPECT_EQ(f.Query.RecordCount(), 3); // the previous rows stay
        return ui::mrCancel;
    });
    script.expect(QStringLiteral("Informe uma das situações, \"Ativo\" ou \"Inativo\" !"))
        .ofType(ui::mtInformation);
    EXPECT_FALSE(dialogo->Open());
    EXPECT_TRUE(dialogo->parametrosPesquisa.Sql.isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(Pesquisa5ReportTest, MultipleSelectionReturnsTheMarkedRows)
{
    auto& p = dialogo->parametrosPesquisa;
    // SEL holds the mark of each row, '0' for unmarked.
    p.Sql = QStringLiteral("SELECT '0' SEL, ID, NOME FROM KORDA.TESTE_ENTIDADE WHERE NOME IS NOT NULL");
    p.utilizaMultiplasSelecao = true;
    // Field numbers count from 0: SEL is 0, ID is 1 and NOME is 2, so the result lists names.
    p.ResultField = rtl::Variant(std::int64_t(2));
    p.DefaultField = rtl::Variant(std::int64_t(2));
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5Report>([](TF_PesquisaGlobal5Report& f) {
        EXPECT_EQ(f.Query.RecordCount(), 4);
        // All four rows are marked, then the first one, Alfa, is unmarked through the query, which
        // leaves three.
        f.b_SelecionarTodos->click();
        f.Query.First();
        f.Query.Edit();
        f.Query.FieldByName(QStringLiteral("SEL")).SetAsString(QStringLiteral("0"));
        f.Query.Post();
        f.B_OK->click();
        return ui::mrNone;
    });
    const std::unique_ptr<QStringList> marcados = dialogo->Open();
    ASSERT_TRUE(marcados);
    EXPECT_EQ(marcados->size(), 3);
    EXPECT_FALSE(marcados->contains(QStringLiteral("Alfa")));
    EXPECT_TRUE(marcados->contains(QStringLiteral("Delta")));
}

TEST_F(Pesquisa5ReportTest, StatementErrorIsReportedNotTakenForACancel)
{
    dialogo->parametrosPesquisa.Sql = QStringLiteral("SELECT ID FROM KORDA.TABELA_QUE_NAO_EXISTE");
    ui::testing::DialogScript script;
    // Open returns null here just as it does for a cancel. What tells the two apart is the entry
    // in errors, so a caller cannot judge by the result alone.
    EXPECT_FALSE(dialogo->Open());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("TABELA_QUE_NAO_EXISTE"))) << errors[0].toStdString();
    EXPECT_TRUE(dialogo->parametrosPesquisa.Sql.isEmpty());
    // The parameters go back to their defaults even when the statement fails, so the next search
    // does not inherit them.
    EXPECT_EQ(dialogo->parametrosPesquisa.DefaultOperator.toInt(), 3);
}

} // namespace
