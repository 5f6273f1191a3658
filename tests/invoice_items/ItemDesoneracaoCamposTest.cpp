/*
 * Checks which ICMS relief, invoice ICMS and monophasic fields the item form opens, locks, clears
 * or stores. Helpers put the item row into a given state by SQL before AbreItem loads it, so they
 * must run before the form opens. Inside the callback the tests read controls and MainTable, or
 * call the form's configuring methods directly. Grava and Descarta close the form with a yes or a
 * no to the save question, and what was stored is read back by query afterwards.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QRadioButton>

namespace {

// Demo invoice 2 (open) holds item 800001, polypropylene under ICMS 020;
// invoice 7 is closed.
class ItemDesoneracaoCamposTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    using ItemFormTest::Executa;
    // Takes SQL assembled at run time. Declaring it would hide the inherited Executa overloads,
    // which is why the using line above brings them back.
    void Executa(const QString& sql) { banco->Execute(sql); }

    // Returns the field itself rather than its value, so a test can both read it and set it. Use
    // it only while the form is open.
    static db::Field& Campo(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }

    // Queries the table directly, so it shows only what was saved. The column name is pasted into
    // the SQL, and the item is fixed at 800001.
    rtl::Variant Gravado(const char* coluna)
    {
        return Valor(
            QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                .arg(QString::fromUtf8(coluna)));
    }

    // The answer is queued before the click that raises the question. The question is expected
    // even when the test changed nothing itself, as when an item of an open invoice is merely
    // viewed and closed.
    static void Grava(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    }
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }

    // A relief of 7.00 at 12.5 %, released, on the item.
    void ComDesoneracao(const char* motivo)
    {
        // The reason is pasted in unquoted, so the text NULL becomes an SQL null and 9 becomes a
        // number.
        Executa(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET ALIQUOTA_DESONERACAO = 12.5, "
                               "VALOR_DESONERACAO = 7, LIBERA_VALOR_DESONERACAO = 1, "
                               "MOTIVO_DESONERACAO_ICMS = %1 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                    .arg(QString::fromUtf8(motivo)));
    }

    // Fuel under situation 015 (monophasic with retention).
    void ComMonofasico()
    {
        // Inserts rows under fixed ids, so call it once per test. The rows stay for any item
        // opened later in the same test.
        Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
                "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) "
                "VALUES ('015', 'MONOFÁSICA COM RETENÇÃO', 1, 0, 1, 1)");
        Executa("INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, UNIDADE_TRIBUTAVEL) "
                "VALUES (901, 'KG')");
        Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "CODIGO_PRODUTO_ANP, ID_CLASSIFICACAO_FISCAL) VALUES (71, 1004, 'KG', '820101001', 901)");
        Executa("INSERT INTO KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC (ID_COMBUSTIVEL_TRIB_MONOFASIC, "
                "CODIGO_PRODUTO_ANP, ADREM_ICMS, INDICE_MISTURA) VALUES (1, '820101001', 2, 25)");
        // Item, product and fiscal classification all use KG here, so the 100 units need no
        // conversion between units.
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_SITUACAO_TRIBUTARIA = '015', "
                "CODIGO_UNIDADE_MEDIDA = 'KG', QUANTIDADE_UND = 100, ADREMICMSRETEN = 1.2 "
                "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    }
};

// Opening the item sets the relief fields by the category's special regime
// and the item's reason; without either (and no occurrence report) the
// stored relief is dropped.
TEST_F(ItemDesoneracaoCamposTest, OpeningTheItemSetsTheReliefFieldsAndDropsAReliefNothingAllows)
{
    // The third row is the least obvious: with no special regime, reason 9 keeps the stored 12.5,
    // 7 and release flag, yet the rate field stays locked. Only the first row, with neither, loses
    // the relief.
    const struct {
        int regime;
        const char* motivo;
        bool aliquota;
        double aliquotaGravada, valorGravado;
        int liberadoGravado;
    } casos[] = {
        {0, "NULL", false, 0, 0, 0},
        {1, "NULL", true, 12.5, 7, 1},
        {0, "9", false, 12.5, 7, 1},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.regime << "/" << c.motivo);
        // There is no WHERE, so every category gets the regime and it doesn't matter which one the
        // invoice uses.
        Executa(QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET POSSUI_REGIME_ESPECIAL = %1")
                    .arg(c.regime));
        // The relief is written again on each pass, because the first one saves it as zero and the
        // next would start from nothing.
        ComDesoneracao(c.motivo);
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(f.Edt_AliquotaDesoneracao->isEnabled(), c.aliquota);
            EXPECT_EQ(ui::controlColor(f.Edt_AliquotaDesoneracao), c.aliquota ? ui::clWindow : ui::clMenu);
            EXPECT_EQ(f.chkLiberadaValorDesoneracao->isEnabled(), c.aliquota);
            // The value field follows whether the release box is checked, not whether it is
            // enabled. With reason 9 the box is disabled but checked, so the value can still be
            // typed.
            EXPECT_EQ(f.Edt_ValorDesoneracao->isEnabled(), f.chkLiberadaValorDesoneracao->isChecked());
            EXPECT_EQ(f.chkLiberadaValorDesoneracao->isChecked(), c.liberadoGravado == 1);
            // Saving is what carries the form's clearing into the table; the queries below the
            // callback then see 0, 0 and 0 for the first case.
            Grava(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_DOUBLE_EQ(Gravado("ALIQUOTA_DESONERACAO").toFloat(), c.aliquotaGravada);
        EXPECT_DOUBLE_EQ(Gravado("VALOR_DESONERACAO").toFloat(), c.valorGravado);
        EXPECT_EQ(Gravado("LIBERA_VALOR_DESONERACAO").toInt(), c.liberadoGravado);
    }
}

// Under an occurrence report the rate opens with a reason or when the
// company demands the fiscal benefit; nothing is cleared there.
TEST_F(ItemDesoneracaoCamposTest, UnderAnOccurrenceReportTheRateOpensWithAReasonOrADemandedBenefit)
{
    // The rate opens if either condition holds: reason 9 without the demand, or the demand without
    // a reason. The row with neither keeps it locked.
    const struct {
        const char* motivo;
        int exige;
        bool aliquota;
    } casos[] = {{"NULL", 0, false}, {"9", 0, true}, {"NULL", 1, true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.motivo << "/" << c.exige);
        Executa(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = %1").arg(c.exige));
        ComDesoneracao(c.motivo);
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // Opening ran without an occurrence report and may already have dropped a relief that
            // has no reason. Setting 12.5 again gives the call below a rate it could wrongly
            // clear.
            Campo(f, "ALIQUOTA_DESONERACAO").SetAsFloat(12.5);
            // The flag is on only around the direct call and goes back to 0 before the form
            // closes, so leaving runs as for an ordinary item.
            f.Editor.solicita_boletim_ocorrencia = 1;
            f.ConfiguraDesoneracao(f.Edt_AliquotaDesoneracao, f.Edt_ValorDesoneracao,
                                   f.chkLiberadaValorDesoneracao, 0);
            f.Editor.solicita_boletim_ocorrencia = 0;
            EXPECT_EQ(f.Edt_AliquotaDesoneracao->isEnabled(), c.aliquota);
            EXPECT_EQ(f.chkLiberadaValorDesoneracao->isEnabled(), c.aliquota);
            EXPECT_DOUBLE_EQ(Campo(f, "ALIQUOTA_DESONERACAO").AsFloat(), 12.5);
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(ItemDesoneracaoCamposTest, AMonophasicItemKeepsItsReliefFieldsAsTheMonophasicTableSetThem)
{
    ComMonofasico();
    // With no reason, this is the kind of relief that gets dropped on an ordinary item, so its
    // survival below comes from the monophasic mode.
    ComDesoneracao("NULL");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // The checks below mean nothing unless opening the item really turned the monophasic mode
        // on, so the callback stops here otherwise.
        ASSERT_TRUE(f.V_TributacaoMonofasica);
        EXPECT_FALSE(f.Edt_AliquotaDesoneracao->isEnabled());
        EXPECT_FALSE(f.Edt_ValorDesoneracao->isEnabled());
        // Configures the fields a second time, after opening has done its part. The call must
        // neither reopen the rate nor touch the 7 and 12.5 in the record.
        f.ConfiguraDesoneracao(f.Edt_AliquotaDesoneracao, f.Edt_ValorDesoneracao,
                               f.chkLiberadaValorDesoneracao, 1);
        EXPECT_FALSE(f.Edt_AliquotaDesoneracao->isEnabled());
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_DESONERACAO").AsFloat(), 7);
        EXPECT_DOUBLE_EQ(Campo(f, "ALIQUOTA_DESONERACAO").AsFloat(), 12.5);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// The invoice's ICMS is typed only for a situation that is not plainly
// taxed, on an invoice that can still change.
TEST_F(ItemDesoneracaoCamposTest, InvoiceIcmsIsTypedOnlyForAnUntaxedSituationOfAnOpenInvoice)
{
    // Types 0 and 2 open the field, 1 and -1 lock it. The last row shows that the monophasic mode
    // wins over the type: 1 is locked on its own but open with the mode on.
    const struct {
        int tipo;
        bool monofasico, habilitado;
    } casos[] = {{0, false, true}, {2, false, true}, {1, false, false}, {-1, false, false}, {1, true, true}};
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        for (const auto& c : casos) {
            SCOPED_TRACE(testing::Message() << c.tipo << "/" << c.monofasico);
            // Puts the field back to enabled and writable before each case, so a lock found
            // afterwards comes from this call and not from the previous case.
            f.Edt_ValorIcmsDestacadoNfe->setEnabled(true);
            ui::setReadOnly(f.Edt_ValorIcmsDestacadoNfe, false);
            // The mode is set by hand to pair it with any type, without changing the item's rows.
            // It is put back to false before the form closes.
            f.V_TributacaoMonofasica = c.monofasico;
            f.ConfiguraIcmsDestacado(c.tipo);
            EXPECT_EQ(f.Edt_ValorIcmsDestacadoNfe->isEnabled(), c.habilitado);
            // A locked field is both disabled and read-only. For type 1 that means read-only
            // without the monophasic mode and writable with it.
            EXPECT_EQ(ui::isReadOnly(f.Edt_ValorIcmsDestacadoNfe), !c.habilitado && !c.monofasico);
            EXPECT_EQ(ui::controlColor(f.Edt_ValorIcmsDestacadoNfe),
                      c.habilitado ? ui::clWindow : ui::clMenu);
            EXPECT_EQ(ui::fontColor(f.Edt_ValorIcmsDestacadoNfe),
                      c.habilitado ? ui::clBlack : ui::clWindowText);
        }
        f.V_TributacaoMonofasica = false;
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// A closed invoice shows its item as it was closed: the invoice ICMS
// locked and a relief no longer allowed by the category kept.
TEST_F(ItemDesoneracaoCamposTest, AClosedInvoiceShowsItsInvoiceIcmsLockedAndKeepsItsRelief)
{
    // On an open invoice a relief with no reason and no special regime would be cleared on
    // opening; here both amounts must stay.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET ALIQUOTA_DESONERACAO = 12.5, VALOR_DESONERACAO = 7, "
            "MOTIVO_DESONERACAO_ICMS = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = 800003");
    ui::testing::DialogScript script;
    AbreItem(7, 800003, script, [&](Item& f) {
        EXPECT_FALSE(f.Edt_ValorIcmsDestacadoNfe->isEnabled());
        EXPECT_TRUE(ui::isReadOnly(f.Edt_ValorIcmsDestacadoNfe));
        EXPECT_EQ(ui::controlColor(f.Edt_ValorIcmsDestacadoNfe), ui::clMenu);
        EXPECT_DOUBLE_EQ(Campo(f, "ALIQUOTA_DESONERACAO").AsFloat(), 12.5);
        EXPECT_DOUBLE_EQ(Campo(f, "VALOR_DESONERACAO").AsFloat(), 7);
        f.B_Sair->click(); // nothing can be saved on a closed invoice: no question
    });
    EXPECT_EQ(script.pending(), 0u);
    // Nothing was scripted, so the pending count is zero in any case. The empty list of texts is
    // what shows that no dialog came up, and a failure prints those that did.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    // Queried directly because Gravado reads only item 800001.
    EXPECT_DOUBLE_EQ(ValorSQL(*banco, u"SELECT VALOR_DESONERACAO FROM KORDA_MAT.ITEM_ENTRADA "
                                      u"WHERE SEQUENCIAL_ITEM_ENTRADA = 800003"_s)
                         .toFloat(),
                     7);
}

// ---- The ad-rem reduction reason of the monophasic tab

TEST_F(ItemDesoneracaoCamposTest, AdRemReductionReasonIsChosenStoredAndShownAgain)
{
    ComMonofasico();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ui::DataRadioGroup* motivo = f.RdG_MotivoReducaoAdRem;
        EXPECT_EQ(motivo->title(), u"Motivo Redução ad rem"_s);
        EXPECT_EQ(motivo->Items(), (QStringList{u"Transporte coletivo de passageiros"_s, u"Outros"_s}));
        // The record holds a reason code, not the button's position: index 1 stands for code 9 and
        // index 0 for code 1.
        EXPECT_EQ(motivo->ItemIndex(), 1) << "the default reason is 9, \"Outros\"";
        EXPECT_TRUE(motivo->isEnabled()) << "situation 015 opens it as the destination share";
        EXPECT_EQ(motivo->isEnabled(), f.Edt_PercentualDestino->isEnabled());
        // Clicking the first button must put code 1 in the record at once, before anything is
        // saved.
        motivo->button(0)->click();
        EXPECT_EQ(Campo(f, "MOTREDADREM").AsInteger(), 1);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("MOTREDADREM").toInt(), 1);

    // A second opening loads the saved row, so index 0 here shows that code 1 was turned back into
    // the right button. The script can be used again because its first answer was consumed.
    AbreItem(2, 800001, script, [&](Item& f) {
        EXPECT_EQ(f.RdG_MotivoReducaoAdRem->ItemIndex(), 0);
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemDesoneracaoCamposTest, RatePercentSignAndReasonFollowTheMonophasicMode)
{
    // The ordinary mode has to come first: the rows ComMonofasico adds are not removed, so the
    // item would stay monophasic for a later pass.
    for (const bool monofasico : {false, true}) {
        SCOPED_TRACE(monofasico);
        if (monofasico)
            ComMonofasico();
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            ASSERT_NE(f.Label12, nullptr);
            EXPECT_EQ(f.Label12->text(), u"%"_s);
            // Uses isHidden rather than isVisible, because a label on a page not currently shown
            // is not visible even when nobody hid it. The percent sign goes away since an ad-rem
            // rate is an amount per unit.
            EXPECT_EQ(f.Label12->isHidden(), monofasico);
            EXPECT_EQ(f.findChild<QLabel*>(u"lblDBEdit4"_s)->text(),
                      monofasico ? u"Valor ad rem"_s : u"Alíquota"_s);
            EXPECT_EQ(f.PageControl2->isTabVisible(u"TS_TributacaoMonofasica"_s), monofasico);
            Descarta(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

} // namespace
