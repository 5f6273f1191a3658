/*
 * Opens the item form on invoice 2 and checks how its tax fields react to the discount switch and
 * to a fuel taxed per unit. Database rows are prepared in SetUp, the derived fixture adding its
 * own on top of the discount setup. Each test then hands AbreItem a callback that works the
 * controls and reads results from the form's MainTable. Edits are discarded on the way out, and
 * the dialog script must end with no answer left over.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QLabel>

namespace {

// Demo invoice 2 carries a header discount of 90 over 1800 of goods, all of
// them item 800001 (1500 kg of polypropylene at 1,20).
class ItemDescontoTest : public ItemFormTest {
protected:
    // The base SetUp goes first because Executa and dados are used right after it. Expenses and
    // freight are set to zero, so the discount is the one header amount left to move the item's
    // bases.
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1800, DESCONTOS = 90, "
                "DESPESAS_ACESSORIAS = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_FRETE = 0, NAO_CONSIDERA_DESCONTO = 0 "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        // The invoice query is closed and opened again after the updates, so that it reads the new
        // totals rather than rows fetched earlier.
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
    }

    // Reads the form's current record, not the database, so unsaved edits and recalculations are
    // visible. Flags come back as 0 or 1 in a double.
    static double Campo(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome)).AsFloat();
    }
};

TEST_F(ItemDescontoTest, IgnoringTheDiscountCancelsTheReleasesAndRebuildsTheBases)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.chkLiberadoPIS->click();
        // An assertion, because the later check that the box is cleared would prove nothing if it
        // had never been checked. It leaves only the callback, not the whole test.
        ASSERT_TRUE(f.chkLiberadoPIS->isChecked());
        // A released PIS value of 1 stands in for a typed amount; the recalculation has to replace
        // it with base times rate over 100.
        f.MainTable->FieldByName(u"VALOR_PIS_NFE"_s).SetAsFloat(1);
        f.cbNaoConsideraDesconto->click();
        EXPECT_EQ(Campo(f, "NAO_CONSIDERA_DESCONTO"), 1);
        EXPECT_FALSE(f.chkLiberadoPIS->isChecked());
        EXPECT_FALSE(f.chkLiberadoICMS->isChecked());
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_PIS_NFE"),
                         Campo(f, "BASE_CALCULO_PIS") * Campo(f, "ALIQUOTA_PERCENTUAL_PIS") / 100);
        // Base with the discount ignored, kept to compare with the base after the second click. A
        // DESCONTO_NOTA of 90, for instance, must lower it by exactly 90.
        const double semDesconto = Campo(f, "BASE_CALCULO_IPI");
        f.cbNaoConsideraDesconto->click();
        EXPECT_EQ(Campo(f, "NAO_CONSIDERA_DESCONTO"), 0);
        // Without this check the next comparison would also pass if the discount were zero and the
        // base had not moved.
        EXPECT_GT(Campo(f, "DESCONTO_NOTA"), 0);
        EXPECT_DOUBLE_EQ(semDesconto - Campo(f, "BASE_CALCULO_IPI"), Campo(f, "DESCONTO_NOTA"));
        // The answer has to be scripted before the click, since the question comes up while the
        // click is being handled.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace

namespace {

// The polypropylene of item 800001 made a monophasic fuel (product 71 with
// an ad-rem rate) under ICMS situation 015.
class ItemMonofasicoTest : public ItemDescontoTest {
protected:
    void SetUp() override
    {
        ItemDescontoTest::SetUp();
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) "
                "VALUES ('015', 'MONOFÁSICA COM RETENÇÃO', 1, 0, 1, 1)");
        // The ANP code links the rows: material 1004 leads to product 71, whose code finds the
        // ad-rem rate of 2 inserted next. Both inserts must carry the same code.
        Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "CODIGO_PRODUTO_ANP) VALUES (71, 1004, 'KG', '820101001')");
        Executa("INSERT INTO KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEL_TRIB_MONOFASIC, "
                "CODIGO_PRODUTO_ANP, ADREM_ICMS, INDICE_MISTURA) VALUES (1, '820101001', 2, 0)");
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '015', REDUCAO_ICMS = 0, "
                "LIBERA_QBCMONORETEN = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    }

    // Finds a label by its object name anywhere under the form. A missing label gives an empty
    // string, so the comparison fails instead of dereferencing null.
    static QString Rotulo(Item& f, const char* nome)
    {
        auto* l = f.findChild<QLabel*>(QString::fromUtf8(nome));
        return l ? l->text() : QString();
    }
};

TEST_F(ItemMonofasicoTest, Situation15OpensTheRetentionFieldsAndItsReleaseBoxes)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        EXPECT_TRUE(f.PageControl2->isTabVisible(u"TS_TributacaoMonofasica"_s));
        EXPECT_EQ(Rotulo(f, "lblDBEdit4"), u"Valor ad rem"_s);
        EXPECT_EQ(Rotulo(f, "lblDBEdit43"), u"Base ICMS Monofásico"_s);
        EXPECT_TRUE(f.BEdt_adRemICMSReten->isEnabled());
        EXPECT_TRUE(f.Edt_PercentualDestino->isEnabled());
        // Reten and Ret fields differ by two letters but behave as opposites here: situation 015
        // opens the first and keeps the second locked.
        EXPECT_FALSE(f.Edt_adRemICMSRet->isEnabled());
        EXPECT_FALSE(f.Edt_AliquotaDesoneracao->isEnabled());
        EXPECT_TRUE(f.CkB_Libera_qBCMonoReten->isEnabled());
        EXPECT_FALSE(f.CkB_LiberaqBCMonoRet->isEnabled());
        // The release box is enabled but its flag starts at 0, so the quantity it guards is still
        // locked.
        EXPECT_FALSE(f.BEdt_qBCMonoReten->isEnabled());

        f.CkB_Libera_qBCMonoReten->click();
        EXPECT_EQ(Campo(f, "LIBERA_QBCMONORETEN"), 1);
        EXPECT_TRUE(f.BEdt_qBCMonoReten->isEnabled());
        // While the release flag is 1, a typed 77 must survive a recalculation. Clearing the box
        // locks the field and recalculates at once, so 77 has to be gone.
        f.MainTable->FieldByName(u"QBCMONORETEN"_s).SetAsFloat(77);
        f.CalculaICMSMonofasico();
        EXPECT_DOUBLE_EQ(Campo(f, "QBCMONORETEN"), 77);
        f.CkB_Libera_qBCMonoReten->click();
        EXPECT_EQ(Campo(f, "LIBERA_QBCMONORETEN"), 0);
        EXPECT_FALSE(f.BEdt_qBCMonoReten->isEnabled());
        EXPECT_NE(Campo(f, "QBCMONORETEN"), 77);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemMonofasicoTest, AnItemOfAnotherMaterialHidesTheTabWithTheUsualCaptions)
{
    ui::testing::DialogScript script;
    // Item 800002 is of another material, so the product and rate rows added in SetUp don't reach
    // it.
    AbreItem(2, 800002, script, [&](Item& f) {
        EXPECT_FALSE(f.PageControl2->isTabVisible(u"TS_TributacaoMonofasica"_s));
        EXPECT_EQ(Rotulo(f, "lblDBEdit4"), u"Alíquota"_s);
        EXPECT_EQ(Rotulo(f, "lblDBEdit44"), u"Valor Imposto"_s);
        // Cancel drops the pending edit, so leaving needs no scripted answer.
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
