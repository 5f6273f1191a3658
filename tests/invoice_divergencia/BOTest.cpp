// Return occurrence reports (B.O.) on a return invoice.
#include "DivergenciaFixture.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/Dialogs.h"

#include <QToolButton>

namespace {

// Prepares a return invoice and drives the occurrence-report section on it as a user would.
// AbreDevolucao comes first; Escolhe then queues the answer to the lookup before the click that
// opens it; Link reads from the database what the section wrote.
class BOTest : public DivergenciaTest {
protected:
    // The return invoice 5012 of client 201, its demo report 7701 unlinked first.
    void AbreDevolucao()
    {
        // Runs before Abre, so the editor opens the invoice without this report and 7701 is free
        // to be offered.
        banco->Execute(
            QStringLiteral("UPDATE KORDA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = NULL, "
                           "NOTA_ENTRADA = 0 WHERE ID_BOLETIM_OCORRENCIA_DEV = 7701"));
        Abre(1, 5012);
        editor->v_atualiza_boletim = true;
        editor->HabilitaFornecedorOuCliente(1); // a return: the partner is the client
        // A null date and zero totals let the tests see what linking a report fills in.
        F("DATA_EMISSAO").Clear();
        F("TOTAL_PRODUTOS").SetAsFloat(0);
        F("VALOR_TOTAL").SetAsFloat(0);
        ui::setShown(BO().GRB_RegraFinanceira, true);
        BO().SpeedButton9->setEnabled(true);
    }
    // Chooses a report in the lookup.
    void Escolhe(ui::testing::DialogScript& script, int bo, std::vector<int>* oferecidos = nullptr)
    {
        script.expectForm<TF_PesquisaGlobal5>([bo, oferecidos](TF_PesquisaGlobal5& f) {
            // The walk leaves the query at its end; Locate below then moves it to the wanted
            // report.
            if (oferecidos)
                for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
                    oferecidos->push_back(int(f.Query.Fields(0).AsInteger()));
            EXPECT_TRUE(f.Query.Locate(f.Query.Fields(0).FieldName(), {rtl::Variant(bo)}));
            // Confirming through the form's own button runs its handler as in real use.
            f.B_OK->click();
            return ui::mrNone;
        });
    }
    QString Link(int bo)
    {
        // A free report reads "-/0". A linked one reads the invoice's sequence number and 1:
        // NOTA_ENTRADA in this table is a 0 or 1 mark here, not the invoice number 5012.
        return ValorSQL(*banco,
                        QStringLiteral(
                            "SELECT NVL(TO_CHAR(SEQUENCIAL_NOTA_ENTRADA), '-') || '/' || NOTA_ENTRADA FROM "
                            "KORDA_VEN.BOLETIM_OCORRENCIA_DEV WHERE ID_BOLETIM_OCORRENCIA_DEV = :B"),
                        {{QStringLiteral("B"), bo}})
            .toString();
    }
};

TEST_F(BOTest, FirstReportFillsClientIssueDateAndTotalsFurtherOnesAdd)
{
    AbreDevolucao();
    // The issue date is expected to be the server's date without its time, so the comparison takes
    // the same source.
    const double hoje = std::floor(DataHoraServidor());
    std::vector<int> oferecidos;
    {
        ui::testing::DialogScript script;
        Escolhe(script, 7703, &oferecidos);
        BO().SpeedButton8Click();
        EXPECT_EQ(script.pending(), 0u);
    }
    // Free reports of the company and client only (7701 is free again; 7702 too).
    EXPECT_EQ(oferecidos, (std::vector<int>{7701, 7702, 7703}));
    // 120.5 kg x 21.50 + 10 un x 4.90
    EXPECT_DOUBLE_EQ(F("TOTAL_PRODUTOS").AsFloat(), 2639.75);
    EXPECT_DOUBLE_EQ(F("VALOR_TOTAL").AsFloat(), 2639.75);
    EXPECT_EQ(F("CODIGO_CLIENTE").AsInteger(), 201);
    EXPECT_DOUBLE_EQ(F("DATA_EMISSAO").AsFloat(), hoje);
    EXPECT_EQ(Link(7703), QStringLiteral("%1/1").arg(sequencial));
    // Reads the table, since the field checks above see the editor's row and would pass on an
    // unsaved total.
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral(
                  "SELECT TOTAL_PRODUTOS FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"))
            .toFloat(),
        2639.75); // stored with the link
    EXPECT_EQ(BO().Q_BO.RecordCount(), 1);

    // A second report adds its total; an issue date already set stays.
    F("DATA_EMISSAO").SetAsDateTime(hoje - 3);
    {
        ui::testing::DialogScript script;
        Escolhe(script, 7702);
        BO().SpeedButton8Click();
    }
    // Report 7702 brings 196.00: 2639.75 + 196.00 = 2835.75.
    EXPECT_DOUBLE_EQ(F("TOTAL_PRODUTOS").AsFloat(), 2835.75);
    EXPECT_DOUBLE_EQ(F("DATA_EMISSAO").AsFloat(), hoje - 3);
    EXPECT_EQ(BO().Q_BO.RecordCount(), 2);
    // 7702's order is paid by card: "Reembolso" and the choice locked.
    EXPECT_EQ(F("REGRA_FINANCEIRA_DEVOLUCAO").AsString(), QStringLiteral("R"));
    EXPECT_FALSE(BO().GRB_RegraFinanceira->isEnabled());
    // Exceptions that reach the application's hook don't stop the test; the fixture collects them
    // in errors.
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(BOTest, RemovingAReportUnlinksItAndStoresTheTotalsWithIt)
{
    AbreDevolucao();
    for (int bo : {7703, 7702}) {
        ui::testing::DialogScript script;
        Escolhe(script, bo);
        BO().SpeedButton8Click();
    }
    // The delete button works on the current row of Q_BO, so the cursor has to stand on 7702.
    ASSERT_TRUE(BO().Q_BO.Locate(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV"), {rtl::Variant(7702)}));
    {
        ui::testing::DialogScript script;
        script.expect(QStringLiteral("Deseja excluir o registro selecionado?")).answer(ui::mrNo);
        BO().SpeedButton9Click();
        EXPECT_EQ(Link(7702), QStringLiteral("%1/1").arg(sequencial));
    }
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Deseja excluir o registro selecionado?"))
        .ofType(ui::mtConfirmation)
        .answer(ui::mrYes);
    BO().SpeedButton9Click();
    EXPECT_EQ(Link(7702), QStringLiteral("-/0"));
    // The 196.00 of 7702 comes off again: 2835.75 - 196.00 = 2639.75.
    EXPECT_DOUBLE_EQ(F("TOTAL_PRODUTOS").AsFloat(), 2639.75);
    // The totals follow the unlink in the database, not only in the editor's cache.
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral(
                  "SELECT TOTAL_PRODUTOS FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"))
            .toFloat(),
        2639.75);
    EXPECT_DOUBLE_EQ(
        Valor(QStringLiteral(
                  "SELECT VALOR_TOTAL FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :S"))
            .toFloat(),
        2639.75);
    EXPECT_EQ(BO().Q_BO.RecordCount(), 1);
    // No card-paid report left: the rule is editable again.
    EXPECT_TRUE(BO().GRB_RegraFinanceira->isEnabled());
}

TEST_F(BOTest, AFailedLinkLeavesNeitherTheLinkNorTheTotals)
{
    AbreDevolucao();
    // 10 is neither an empty total nor the report's 2639.75, so finding it again afterwards proves
    // that the old value was kept or put back.
    F("TOTAL_PRODUTOS").SetAsFloat(10);
    F("VALOR_TOTAL").SetAsFloat(10);
    // The save fails inside its transaction (after the link was written).
    editor->OnCommit = [](bool) { throw std::runtime_error("falha simulada"); };
    ui::testing::DialogScript script;
    Escolhe(script, 7703);
    // The section catches the exception and puts its text after its own message, so nothing is
    // thrown to the caller here.
    script.expect(QStringLiteral("Problemas ao adicionar o B.O.! falha simulada")).ofType(ui::mtError);
    BO().SpeedButton8Click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Link(7703), QStringLiteral("-/0"));
    EXPECT_DOUBLE_EQ(F("TOTAL_PRODUTOS").AsFloat(), 10);
    EXPECT_DOUBLE_EQ(F("VALOR_TOTAL").AsFloat(), 10);
}

TEST_F(BOTest, ReportWithoutItemsIsRefused)
{
    AbreDevolucao();
    // Only the items go; the report's own row stays, so the lookup still offers it and the refusal
    // comes after the choice.
    banco->Execute(QStringLiteral(
        "DELETE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM WHERE ID_BOLETIM_OCORRENCIA_DEV = 7703"));
    ui::testing::DialogScript script;
    Escolhe(script, 7703);
    script
        .expect(QStringLiteral(
            "Não foram encontrados itens para este B.O. selecionado ! Favor verificar este B.O. "))
        .ofType(ui::mtWarning);
    EXPECT_THROW(BO().SpeedButton8Click(), rtl::AbortException);
    EXPECT_EQ(Link(7703), QStringLiteral("-/0"));
}

TEST_F(BOTest, ClosingNeedsAFinancialRuleWhenReportsAreLinked)
{
    AbreDevolucao();
    {
        ui::testing::DialogScript script;
        Escolhe(script, 7703);
        BO().SpeedButton8Click();
    }
    // Cleared after linking, so the check meets a linked report without a rule.
    F("REGRA_FINANCEIRA_DEVOLUCAO").Clear();
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("Atenção! Para continuar escolha a Regra Financeira na aba Dados!"))
        .ofType(ui::mtWarning);
    EXPECT_THROW(BO().VerificaRegraFinanceiraBO(), rtl::AbortException);
    F("REGRA_FINANCEIRA_DEVOLUCAO").SetAsString(QStringLiteral("C"));
    // With a rule set the same check returns; an exception here would fail the test.
    BO().VerificaRegraFinanceiraBO();
}

} // namespace
