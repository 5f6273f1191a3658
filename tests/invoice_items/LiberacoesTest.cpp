/*
 * Drives the release boxes of the item form, which let a user type a tax value in place of the
 * computed one. Each test opens item 800001 through AbreItem, and the callback clicks boxes and
 * changes fields of the form's MainTable, then leaves by B_Sair. The answers to dialogs are queued
 * in a DialogScript beforehand, and a pending count of 0 afterwards proves that each expected
 * dialog came up. Where saving matters, the test answers yes and reads the row back from the
 * database.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

namespace {

// Item 800001 of demo invoice 2: 1500 kg of polypropylene at 1,20, ICMS
// situation 020 at 12 % reduced by a third, PIS and COFINS on the goods.
class LiberacoesTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        // Without a start date the automatic-tax rule does not apply, so the boxes are tested on
        // their own. BoxesCheckSilentlyAndRunTheAutomaticTaxRule sets a date itself to see the
        // rule take hold.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    static db::Field& F(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }

    // The user clicks the box: it has the focus when it changes.
    static void Clica(ui::DataCheckBox* box)
    {
        box->setFocus();
        // A failed ASSERT leaves only this helper, not the calling test: the box is then not
        // clicked and the caller's own checks go on.
        ASSERT_TRUE(box->hasFocus()) << box->objectName().toStdString();
        box->click();
    }

    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        // The answer is queued before the click because the question appears while the click is
        // being handled. The question comes only if the record was changed, so the callers must
        // have edited a field; otherwise the expectation stays pending and the test fails.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }

    double Gravado(const char* coluna)
    {
        // Reads the stored row, not the form's dataset, so the value counts only once the form has
        // saved. The column name goes into the text as it is, and the table's columns lack the
        // final 1 that the form's release fields carry.
        return Valor(QStringLiteral(
                         "SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                         .arg(QString::fromUtf8(coluna)))
            .toFloat();
    }
};

// A value that cannot be released is refused: the box unticks itself and its
// edit keeps showing the computed value.
TEST_F(LiberacoesTest, BoxWithoutWhatItReleasesUnticksAndLocksItsEdit)
{
    // Box and edits are kept as pointers to members because the table is built before a form
    // exists; each case applies them to the form it has just opened.
    struct Caso {
        const char* caso;
        const char* campoVazio; // cleared before the click
        ui::DataCheckBox* Item::*box;
        std::vector<ui::DataEdit * Item::*> travados;
        std::vector<const char*> liberados; // the release fields that stay 0
    };
    const Caso casos[] = {
        {"ISS sem base",
         "BASE_CALCULO_ISS",
         &Item::chkLiberadoISS,
         {&Item::DBEdit60},
         {"LIBERADO_VALOR_ISS1"}},
        {"ISS sem alíquota",
         "ALIQUOTA_ISS",
         &Item::chkLiberadoISS,
         {&Item::DBEdit60},
         {"LIBERADO_VALOR_ISS1"}},
        {"IPI sem situação",
         "SITUACAO_TRIBUTARIA_IPI",
         &Item::chkLiberadoIPI,
         {&Item::DBEdit5},
         {"LIBERADO_VALOR_IPI_NFE1"}},
        {"PIS sem situação",
         "SITUACAO_TRIBUTARIA_PIS",
         &Item::chkLiberadoPIS,
         {&Item::DBEdit56, &Item::DBEdit57},
         {"LIBERADO_VALOR_PIS_NFE1", "LIBERADO_VALOR_COFINS_NFE1"}},
        {"ICMS sem situação",
         "CODIGO_SITUACAO_TRIBUTARIA",
         &Item::chkLiberadoICMS,
         {&Item::DBEdit44},
         {"LIBERADO_VALOR_ICMS_NFE1"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // Each case gets a new form and script, and since its changes are discarded, the next one
        // starts from the same stored row.
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            if (std::string_view(c.campoVazio) == "BASE_CALCULO_ISS" ||
                std::string_view(c.campoVazio) == "ALIQUOTA_ISS") {
                // Both ISS inputs are filled first and then one is set back to 0, so the refusal
                // can only come from the one the case names. For ISS a zero counts as missing; the
                // other cases empty their field to null.
                F(f, "BASE_CALCULO_ISS").SetAsFloat(100);
                F(f, "ALIQUOTA_ISS").SetAsFloat(5);
                F(f, c.campoVazio).SetAsFloat(0);
            } else
                F(f, c.campoVazio).Clear();
            (f.*c.box)->setChecked(true); // the box may be closed to clicks already
            EXPECT_FALSE((f.*c.box)->isChecked());
            // The PIS case lists two edits: a refused PIS box must leave the COFINS value locked
            // as well.
            for (auto edit : c.travados) {
                EXPECT_TRUE(ui::isReadOnly(f.*edit)) << (f.*edit)->objectName().toStdString();
                EXPECT_EQ(ui::controlColor(f.*edit), ui::clBtnFace) << (f.*edit)->objectName().toStdString();
            }
            for (const char* campo : c.liberados)
                EXPECT_EQ(F(f, campo).AsInteger(), 0) << campo;
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// With its base and rate the ISS value is released and typed.
TEST_F(LiberacoesTest, IssWithBaseAndRateIsReleased)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // Base and rate are the two inputs whose absence makes the form refuse this box, so both
        // must be there before the click.
        F(f, "BASE_CALCULO_ISS").SetAsFloat(100);
        F(f, "ALIQUOTA_ISS").SetAsFloat(5);
        Clica(f.chkLiberadoISS);
        EXPECT_TRUE(f.chkLiberadoISS->isChecked());
        EXPECT_EQ(F(f, "LIBERADO_VALOR_ISS1").AsInteger(), 1);
        EXPECT_FALSE(ui::isReadOnly(f.DBEdit60));
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // The form's field LIBERADO_VALOR_ISS1 ends up in the column LIBERADO_VALOR_ISS when the
    // record is saved.
    EXPECT_EQ(Gravado("LIBERADO_VALOR_ISS"), 1);
}

// Either PIS/COFINS box stores the state of both.
TEST_F(LiberacoesTest, PisAndCofinsBoxesStoreBothStates)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        Clica(f.chkLiberadoPIS);
        EXPECT_EQ(F(f, "LIBERADO_VALOR_PIS_NFE1").AsInteger(), 1);
        EXPECT_EQ(F(f, "LIBERADO_VALOR_COFINS_NFE1").AsInteger(), 0);
        // With its signals blocked the COFINS box looks ticked while its field still holds 0. The
        // next click on the PIS box must then read both boxes: it stores 0 for PIS and 1 for
        // COFINS, which a handler that wrote only its own field would miss.
        f.chkLiberadoCOFINS->blockSignals(true);
        f.chkLiberadoCOFINS->setChecked(true); // shown ticked, not yet handled
        f.chkLiberadoCOFINS->blockSignals(false);
        Clica(f.chkLiberadoPIS); // unticks the PIS box
        EXPECT_EQ(F(f, "LIBERADO_VALOR_PIS_NFE1").AsInteger(), 0);
        EXPECT_EQ(F(f, "LIBERADO_VALOR_COFINS_NFE1").AsInteger(), 1);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("LIBERADO_VALOR_PIS_NFE"), 0);
    EXPECT_EQ(Gravado("LIBERADO_VALOR_COFINS_NFE"), 1);
}

// Ticking the base box takes the ICMS value back to the computation;
// unticking it recomputes the base and the PIS/COFINS bases and values.
TEST_F(LiberacoesTest, BaseBoxUnticksTheValueBoxAndRecomputes)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // The computed amounts are remembered so that the last step can prove they come back
        // exactly.
        const double base = F(f, "BASE_CALCULO_ICMS").AsFloat();
        const double basePis = F(f, "BASE_CALCULO_PIS").AsFloat();
        const double valorPis = F(f, "VALOR_PIS_NFE").AsFloat();
        const double valorCofins = F(f, "VALOR_COFINS_NFE").AsFloat();
        // With zero amounts the comparisons at the end could pass without a recomputation.
        ASSERT_GT(base, 0);
        ASSERT_GT(valorPis, 0);
        Clica(f.chkLiberadoICMS);
        ASSERT_TRUE(f.chkLiberadoICMS->isChecked());
        // The 1s are markers no computation would give here: a field that still holds 1 later was
        // left alone, another value means it was recomputed.
        F(f, "VALOR_ICMS_NFE").SetAsFloat(1);
        F(f, "BASE_CALCULO_PIS").SetAsFloat(1);
        F(f, "VALOR_PIS_NFE").SetAsFloat(1);
        F(f, "VALOR_COFINS_NFE").SetAsFloat(1);

        Clica(f.chkLiberadaBaseICMS);
        EXPECT_FALSE(f.chkLiberadoICMS->isChecked());
        EXPECT_EQ(F(f, "LIBERADO_VALOR_ICMS_NFE1").AsInteger(), 0);
        EXPECT_EQ(F(f, "TRIBUTACAO_ALTERADA_MANUAL").AsInteger(), 1);
        // The marker is gone: 1800 of goods less a third leaves about 1200, and 12 % of that is
        // about 144.
        EXPECT_DOUBLE_EQ(F(f, "VALOR_ICMS_NFE").AsFloat(), 144.01);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_PIS").AsFloat(), 1) << "a typed base keeps the PIS base";

        // Stands for a base typed by the user; unticking the box must throw the 500 away and
        // restore the remembered base.
        F(f, "BASE_CALCULO_ICMS").SetAsFloat(500);
        Clica(f.chkLiberadaBaseICMS);
        EXPECT_EQ(F(f, "TRIBUTACAO_ALTERADA_MANUAL").AsInteger(), 0);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_ICMS").AsFloat(), base);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_PIS").AsFloat(), basePis);
        EXPECT_DOUBLE_EQ(F(f, "VALOR_PIS_NFE").AsFloat(), valorPis);
        EXPECT_DOUBLE_EQ(F(f, "VALOR_COFINS_NFE").AsFloat(), valorCofins);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// The box checks the ICMS situation without messages, and every box runs
// the automatic-tax rule again.
TEST_F(LiberacoesTest, BoxesCheckSilentlyAndRunTheAutomaticTaxRule)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        EXPECT_FALSE(BotaoVisivel(f.btnRegrasImposto));
        // A code that is not registered would give the situation check something to complain
        // about, so the empty list of dialog texts below shows that the check stays silent.
        F(f, "CODIGO_SITUACAO_TRIBUTARIA").SetAsString(u"999"_s); // not registered
        // The date is set while the form is already open, so the button can only appear if the
        // click evaluates the rule again.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('01/01/2000', "
                "'DD/MM/YYYY')");
        Clica(f.chkLiberadoICMS);
        EXPECT_TRUE(f.chkLiberadoICMS->isChecked());
        EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" / ").toStdString();
        EXPECT_TRUE(BotaoVisivel(f.btnRegrasImposto)) << "the automatic taxes now apply to the invoice";
        // Cancelling drops the edits, so B_Sair has nothing to ask about; no answer is queued
        // here.
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
