/*
 * Tests the part of the item form reached through ObsIcmsIva: the ICMS observation for the books,
 * the IVA base, value and rubro edits, and the focus when a tax tab is shown. The tests open item
 * 800001, set up fields of MainTable, and fire control events either by real clicks and keys or by
 * calling the handlers directly. They then check fields, boxes and enabled states, and leave the
 * form with a queued answer to the save question.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_ObsIcmsIva.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QTest>

namespace {

// Demo invoice 2 holds item 800001 (ICMS situation 020, taxation type 1, at 12 %).
class ObsIcmsIvaTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        // Keeps the automatic-tax rule out of play, so that field changes come from the handlers
        // under test.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }
    static db::Field& F(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }
    // Fills the observation with values other than 0, so that a later zeroing can be seen. The
    // amounts agree with each other: 18 % of 1000 is 180. Passing 0 for livros gives filled values
    // with the box unticked, which the rubro test needs.
    static void Observacao(Item& f, int livros = 1)
    {
        F(f, "IMPRIME_OBS_LIVROS").SetAsInteger(livros);
        F(f, "IMPRIME_OBS_CST_ICMS_NOTA").SetAsString(u"000"_s);
        F(f, "DESC_CST_OBS_ICMS").SetAsString(u"TRIBUTADA INTEGRALMENTE"_s);
        F(f, "IMPRIME_OBS_ALIQUOTA_ICMS").SetAsFloat(18);
        F(f, "IMPRIME_OBS_ALIQUOTA_REDUCAO").SetAsFloat(10);
        F(f, "IMPRIME_OBS_BASE_CALCULO_ICMS").SetAsFloat(1000);
        F(f, "IMPRIME_OBS_VALOR_ICMS").SetAsFloat(180);
    }
    static bool ObservacaoZerada(Item& f)
    {
        // Zeroed means that the flag and the amounts are 0 and the CST code is null, not just an
        // empty amount or two. The description is not looked at here; the test that needs it
        // checks it separately.
        for (const char* c :
             {"IMPRIME_OBS_LIVROS", "IMPRIME_OBS_ALIQUOTA_ICMS", "IMPRIME_OBS_ALIQUOTA_REDUCAO",
              "IMPRIME_OBS_BASE_CALCULO_ICMS", "IMPRIME_OBS_VALOR_ICMS"})
            if (F(f, c).AsFloat() != 0)
                return false;
        return F(f, "IMPRIME_OBS_CST_ICMS_NOTA").IsNull();
    }
    // Enters the edit, puts the value into its field and leaves it.
    static void Digita(ui::DataEdit* edit, Item& f, const rtl::Variant& valor)
    {
        // Runs the handlers directly, with no real focus change. The order is that of a user:
        // OnEnter runs while the field still has its old value, OnExit once the new one is in
        // place. This lets the tests leave an edit with its value unchanged.
        ui::ControlEvents& ev = ui::events(edit);
        ev.OnEnter(edit);
        F(f, edit->DataField().toUtf8().constData()).SetValue(valor);
        ev.OnExit(edit);
    }
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        // Has to be queued before the click, which brings the question up. The record must have
        // been changed by then, or no question comes and the expectation stays pending.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }
};

TEST_F(ObsIcmsIvaTest, UntickingTheBookObservationZeroesItAndTickingOpensItAgain)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        TItem_ObsIcmsIva& o = *f.ObsIcmsIva;
        Observacao(f);
        // If the box did not follow the field, the click below would tick it instead of unticking
        // it, and the checks would say nothing.
        ASSERT_TRUE(o.dbCheckImprimeObsLivros->isChecked());
        o.dbCheckImprimeObsLivros->click();
        EXPECT_TRUE(ObservacaoZerada(f));
        EXPECT_TRUE(F(f, "DESC_CST_OBS_ICMS").AsString().isEmpty());
        // The CST lookup button closes together with the edits, so a code cannot be put into an
        // observation that is switched off.
        for (QWidget* w : std::initializer_list<QWidget*>{o.DBEditCSTOBS, o.DBEditObsAliq, o.DBEditObsAliqRed,
                                                          o.DBEditObsBase, o.DBEditObsValor, o.b_cst_obsicms})
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
        // Ticking again opens the controls but does not bring the old values back; the test picks
        // a new CST through the lookup.
        o.dbCheckImprimeObsLivros->click();
        EXPECT_TRUE(o.DBEditObsAliq->isEnabled());
        EXPECT_TRUE(o.b_cst_obsicms->isEnabled());
        // The observation's CST comes from the lookup, with its description.
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            // Runs while the lookup form is open. The row is found by the code's column, and B_OK
            // confirms it.
            EXPECT_TRUE(l.Query.Locate(u"Código"_s, {rtl::Variant(u"040"_s)}));
            l.B_OK->click();
            return ui::mrNone;
        });
        o.b_cst_obsicms->click();
        EXPECT_EQ(F(f, "IMPRIME_OBS_CST_ICMS_NOTA").AsString(), u"040"_s);
        EXPECT_EQ(F(f, "DESC_CST_OBS_ICMS").AsString(), u"ISENTA"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // Read from the table after saving: the second tick is stored along with the CST from the
    // lookup.
    EXPECT_EQ(
        Valor("SELECT IMPRIME_OBS_LIVROS FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
            .toInt(),
        1);
    EXPECT_EQ(
        Valor("SELECT IMPRIME_OBS_CST_ICMS_NOTA FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
              "800001")
            .toString(),
        u"040"_s);
}

TEST_F(ObsIcmsIvaTest, HandTypedIvaBaseMarksTheItemAndRecomputesOnlyTheValue)
{
    // A base of -1 is no amount but a sign to put back the base the item already has, the case of
    // an edit left without a change.
    struct Caso {
        double base;
        bool manual;
    } casos[] = {{500, true}, {-1, false}};
    for (const Caso& c : casos) {
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // Mark and value are set to known states first: a 1 that stays in VALOR_ICMS_NFE shows
            // that nothing was recomputed.
            F(f, "TRIBUTACAO_ALTERADA_MANUAL").SetAsInteger(0);
            F(f, "VALOR_ICMS_NFE").SetAsFloat(1);
            const double antes = F(f, "BASE_CALCULO_ICMS").AsFloat();
            const double base = c.base < 0 ? antes : c.base;
            Digita(f.ObsIcmsIva->DBEditBaseIVA, f, rtl::Variant(base));
            EXPECT_EQ(F(f, "TRIBUTACAO_ALTERADA_MANUAL").AsInteger(), c.manual ? 1 : 0);
            // The typed base must survive the exit; only the value that depends on it is worked
            // out again.
            EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_ICMS").AsFloat(), base);
            // 12 % of the typed 500 is 60.
            EXPECT_DOUBLE_EQ(F(f, "VALOR_ICMS_NFE").AsFloat(), c.manual ? 60 : 1);
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(ObsIcmsIvaTest, HandTypedIvaValueMarksTheItem)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        F(f, "TRIBUTACAO_ALTERADA_MANUAL").SetAsInteger(0);
        // Putting in the value the field already has must not count as a manual change.
        Digita(f.ObsIcmsIva->DBEditImpostoIVA, f, F(f, "VALOR_ICMS_NFE").Value());
        EXPECT_EQ(F(f, "TRIBUTACAO_ALTERADA_MANUAL").AsInteger(), 0);
        // 77 differs from the item's value, so this exit sets the mark.
        Digita(f.ObsIcmsIva->DBEditImpostoIVA, f, rtl::Variant(77.0));
        EXPECT_EQ(F(f, "TRIBUTACAO_ALTERADA_MANUAL").AsInteger(), 1);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ObsIcmsIvaTest, RubroBetweenTaxationTypesDrivesTheObservationBox)
{
    // Each case leaves the rubro edit with one ICMS situation replaced by another. What happens to
    // the box depends on the taxation types of the two, on whether the rate edit is open, and on
    // the invoice's situation.
    struct Caso {
        const char* situacaoNota;
        const char* antes;
        const char* depois;
        bool aliquotaAberta;
        bool marcada;         // the box after the exit
        bool zerada;          // the observation values after the exit
        bool caixaHabilitada; // the box's enabled state after the exit
    } casos[] = {
        {"A", "020", "040", true, false, true, false}, // type 1 to 2: the click handler with the box unticked
        {"A", "040", "000", false, true, false, true}, // type 2 to 1, rate closed: ticked
        {"A", "040", "000", true, false, false, false},  // type 2 to 1, rate open: unticked, values kept
        {"A", "020", "000", true, false, false, false},  // both type 1: nothing
        {"F", "020", "040", false, false, false, false}, // a closed invoice: disabled
    };
    for (const Caso& c : casos) {
        banco->Execute(
            QStringLiteral(
                "UPDATE KORDA_MAT.NOTA_ENTRADA SET SITUACAO = '%1' WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
                .arg(QString::fromUtf8(c.situacaoNota)));
        // The form takes the invoice from this shared query, so it is reopened to pick up the new
        // situation before the form opens.
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // The form may open in browse mode, as a closed invoice does not let itself be edited;
            // the test needs edit mode to set its fields.
            if (f.MainTable->State() == db::DataSetState::Browse)
                f.MainTable->Edit();
            TItem_ObsIcmsIva& o = *f.ObsIcmsIva;
            // Values are filled but the box is unticked, so both a ticking and a zeroing by the
            // handler show up.
            Observacao(f, 0);
            F(f, "CODIGO_SITUACAO_TRIBUTARIA").SetAsString(QString::fromUtf8(c.antes));
            // The rate edit's enabled state is an input of the handler, so it is set by hand just
            // before the exit.
            o.DBEditAliquotaIVA->setEnabled(c.aliquotaAberta);
            Digita(o.DBEditRubro, f, rtl::Variant(QString::fromUtf8(c.depois)));
            const std::string nome = std::string(c.antes) + ">" + c.depois + " " + c.situacaoNota;
            EXPECT_EQ(o.dbCheckImprimeObsLivros->isChecked(), c.marcada) << nome;
            EXPECT_EQ(ObservacaoZerada(f), c.zerada) << nome;
            EXPECT_EQ(o.dbCheckImprimeObsLivros->isEnabled(), c.caixaHabilitada) << nome;
            // The description follows the new code in each case, even where the box stays as it
            // was.
            EXPECT_EQ(F(f, "DESCRICAO_SITUACAO_TRIBUTARIA").AsString(),
                      Valor(QStringLiteral("SELECT DESCRICAO FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE "
                                           "CODIGO_SITUACAO_TRIBUTARIA = '%1'")
                                .arg(QString::fromUtf8(c.depois)))
                          .toString())
                << nome;
            // A closed invoice is left without the save question, so an answer queued for it would
            // stay pending.
            if (QString::fromUtf8(c.situacaoNota) == u"F")
                f.B_Sair->click();
            else
                Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(ObsIcmsIvaTest, TaxTabFocusesItsFirstFieldAndTheIcmsSituationTakesDigitsOnly)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // The table sits inside the callback because it points to widgets of the open form.
        struct Caso {
            const char* pagina;
            QWidget* foco;
            bool habilitado;
        } casos[] = {{"TSIPI", f.DBEdit38, true},
                     {"TSPISCOFINS", f.DBEdit51, true},
                     {"TSISS", f.DBEdit58, false}, // a closed edit takes no focus
                     {"TSISS", f.DBEdit58, true},
                     {"TSICMS", f.DBEdit20, true}};
        for (const Caso& c : casos) {
            c.foco->setEnabled(c.habilitado);
            // Focus goes elsewhere first; otherwise an edit still focused from the previous case
            // would pass without the tab change doing anything.
            f.DBEdit1->setFocus();
            f.PageControl2->setActivePage(QString::fromUtf8(c.pagina));
            // Called directly, so the check does not depend on which page control sends the event.
            f.ObsIcmsIva->PageControl4Change();
            // Both directions are tested: an enabled edit must have the focus, a disabled one must
            // not.
            EXPECT_EQ(f.focusWidget() == c.foco, c.habilitado) << c.pagina;
        }
        f.DBEdit20->selectAll();
        // The selected text is replaced, and the letter and the dash are dropped on the way: 0a4-0
        // becomes 040.
        QTest::keyClicks(f.DBEdit20, u"0a4-0"_s);
        EXPECT_EQ(f.DBEdit20->text(), u"040"_s);
        // The digit filter must still let editing keys through.
        QTest::keyClick(f.DBEdit20, Qt::Key_Backspace);
        EXPECT_EQ(f.DBEdit20->text(), u"04"_s);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
