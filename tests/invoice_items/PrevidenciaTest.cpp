/*
 * Tests the social security contribution tab of the item form: its base, rates, retentions and
 * totals, and the lookups of tax and service type. SetUp registers two tax types and a service,
 * and the tests tick chkPossuiContribuicao to open the tab. Values are then typed edit by edit,
 * since leaving an edit is what triggers the checks and the recomputation, so the order of typing
 * matters. The results are read from MainTable, and in the first test also from the saved row.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Previdencia.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QTest>

namespace {

// Tax type 971 retains the contribution: principal 11 %, 3.5 % on gross
// revenue, 4, 3 and 2 % after 15, 20 and 25 years. Service 100000001.
class PrevidenciaTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        // Without a start date the automatic taxes stay away from the item, so the amounts come
        // from the tab alone.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        // The two types have the same rates and differ in PERMITIR_TODAS_CATEGORIAS: 971 is open
        // to all categories, 972 is not, which is why 972 is refused for the demo invoice. Neither
        // permits other rates, so the rate edit stays read-only.
        Executa(
            "INSERT INTO KORDA_FIS.TIPO_IMPOSTO (CODIGO_TIPO_IMPOSTO, DESCRICAO, ENTRADA, "
            "REINF_RETENCAO_PREVIDENCIARIA, PERMITIR_TODAS_CATEGORIAS, REINF_ALIQUOTA_PRINCIPAL, "
            "REINF_ALIQUOTA_CPRB, REINF_ALIQUOTA_15_ANOS, REINF_ALIQUOTA_20_ANOS, REINF_ALIQUOTA_25_ANOS, "
            "PERMITIR_ALIQUOTAS_DIVERSAS) VALUES (971, 'INSS RETIDO', 1, 1, 1, 11, 3.5, 4, 3, 2, 0), "
            "(972, 'INSS DE OUTRA CATEGORIA', 1, 1, 0, 11, 3.5, 4, 3, 2, 0)");
        Executa("INSERT INTO KORDA_FIS.V_REINF_CLASSIFICACAO_SERVICOS (CODIGO, DESCRICAO) "
                "VALUES (100000001, 'Limpeza, conservação ou zeladoria')");
    }

    // Goods 1000, the item's share of the invoice's expenses 50 and of its discount 30.
    static void Valores(Item& f)
    {
        // Has to run before the contribution box is ticked, because that click works out the base
        // from these fields.
        f.MainTable->FieldByName(u"VALOR_MERCADORIA"_s).SetAsFloat(1000);
        f.MainTable->FieldByName(u"DESPESAS_ACESSORIAS"_s).SetAsFloat(50);
        f.MainTable->FieldByName(u"DESCONTO_NOTA"_s).SetAsFloat(30);
    }

    static bool Digita(ui::DataEdit* edit, const QString& texto)
    {
        // Plays a user's visit to the edit by calling its handlers around real key presses. It
        // returns false when the exit handler aborts, which is how the form refuses a value and
        // holds the focus.
        ui::ControlEvents& ev = ui::events(edit);
        if (ev.OnEnter)
            ev.OnEnter(edit);
        // Selecting the old text first makes the keys replace it rather than add to it.
        edit->selectAll();
        QTest::keyClicks(edit, texto);
        // The typed text must reach the field before OnExit runs, because the handler works with
        // the field's value.
        ev.commitValue();
        try {
            ev.OnExit(edit);
        } catch (const rtl::AbortException&) {
            // The abort is an expected outcome here, so it is turned into a result the tests can
            // assert in either direction.
            return false;
        }
        return true;
    }
    static double Campo(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome)).AsFloat();
    }
    double Gravado(const char* coluna)
    {
        // Goes to the table and not to the open form, so it shows what was really saved.
        return Valor(QStringLiteral(
                         "SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                         .arg(QString::fromUtf8(coluna)))
            .toFloat();
    }
    static void Grava(Item& f, ui::testing::DialogScript& script)
    {
        // The answer must be waiting before B_Sair is clicked, as the question comes up during the
        // click.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    }
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }
};

TEST_F(PrevidenciaTest, RetentionIsTheComputedPrincipalLessSubcontractedAndProcesses)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        TItem_Previdencia& p = *f.Previdencia;
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"tbPrevidencia"_s));
        EXPECT_FALSE(p.edtTipoImposto->isEnabled()) << "closed until the item has the contribution";
        Valores(f);
        f.chkPossuiContribuicao->click();
        EXPECT_TRUE(p.edtTipoImposto->isEnabled());
        EXPECT_TRUE(p.chkLiberaRetencaoPrincipal->isEnabled());
        // Goods 1000 plus expenses 50 less the invoice discount share 30.
        EXPECT_EQ(Campo(f, "PREV_BASE_CALCULO"), 1020);
        // A typed base replaces the computed 1020 and makes the following amounts easy to follow.
        ASSERT_TRUE(Digita(p.edtPrevBaseCalculo, u"1000"_s));
        ASSERT_TRUE(Digita(p.edtTipoImposto, u"971"_s));
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_TIPO_IMPOSTO"_s).AsString(), u"INSS RETIDO"_s);
        // The supplier is not marked for gross revenue, so the type's principal rate of 11 %
        // applies: 11 % of 1000 is 110.
        EXPECT_EQ(Campo(f, "PREV_ALIQUOTA"), 11);
        EXPECT_EQ(Campo(f, "PREV_RETENCAO_PRINCIPAL"), 110);
        EXPECT_TRUE(ui::isReadOnly(p.edtPrincipalAliq)) << "the type allows no other rates";
        ASSERT_TRUE(Digita(p.edtTipoServico, u"100000001"_s));
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_TIPO_SERVICO"_s).AsString(),
                  u"Limpeza, conservação ou zeladoria"_s);
        // Setting the field directly runs no edit handler; the 20 enters the total when
        // edtPrincipalSub is left on the next line.
        f.MainTable->FieldByName(u"PREV_VALOR_PROCESSO_PRINCIPAL"_s).SetAsFloat(20);
        ASSERT_TRUE(Digita(p.edtPrincipalSub, u"10"_s));
        // 110 retained less 10 subcontracted less 20 from processes is 80.
        EXPECT_EQ(Campo(f, "PREV_TOTAL_PRINCIPAL"), 80);
        ASSERT_TRUE(Digita(p.edt15Anos, u"500"_s));
        // The 500 falls under the 15-year rate of 4 %, which gives 20.
        EXPECT_EQ(Campo(f, "PREV_RETENCAO_ADICIONAL"), 20);
        EXPECT_EQ(Campo(f, "PREV_TOTAL_ADICIONAL"), 20);
        // The overall total adds both parts: 80 + 20 = 100.
        EXPECT_EQ(Campo(f, "PREV_TOTAL_GERAL"), 100);
        Grava(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("PREV_RETENCAO_PRINCIPAL"), 110);
    EXPECT_EQ(Gravado("PREV_RETENCAO_SUBCONTRATADO"), 10);
    EXPECT_EQ(Gravado("PREV_RETENCAO_ADICIONAL"), 20);
    EXPECT_EQ(Gravado("CODIGO_TIPO_IMPOSTO"), 971);
    EXPECT_EQ(Gravado("CODIGO_TIPO_SERVICO"), 100000001);
}

TEST_F(PrevidenciaTest, UnknownTypesWarnAndClearTheirDescription)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        TItem_Previdencia& p = *f.Previdencia;
        f.chkPossuiContribuicao->click();
        // Each refused code needs its own queued warning, placed before the typing that causes it.
        script
            .expect(
                u"Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!"_s)
            .ofType(ui::mtWarning);
        EXPECT_FALSE(Digita(p.edtTipoImposto, u"99"_s)) << "the focus stays on the edit";
        EXPECT_TRUE(f.MainTable->FieldByName(u"DESCRICAO_TIPO_IMPOSTO"_s).IsNull());
        EXPECT_EQ(Campo(f, "PREV_ALIQUOTA"), 0) << "nothing else changes";
        // A type kept to other categories is not found for this invoice.
        script
            .expect(
                u"Código tipo imposto informado não foi encontrado.\r Verifique o cadastro de Tipo Imposto!"_s)
            .ofType(ui::mtWarning);
        EXPECT_FALSE(Digita(p.edtTipoImposto, u"972"_s));
        // Service 5 is not registered; only 100000001 was added by SetUp.
        script.expect(u"Código tipo serviço informado não foi encontrado."_s).ofType(ui::mtWarning);
        EXPECT_FALSE(Digita(p.edtTipoServico, u"5"_s));
        EXPECT_TRUE(f.MainTable->FieldByName(u"DESCRICAO_TIPO_SERVICO"_s).IsNull());
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(PrevidenciaTest, GrossRevenueSupplierTakesTheCprbRateAndAReleasedRetentionStays)
{
    // The flag belongs to the supplier of invoice 2 and is set before the form opens, so that the
    // form finds it when it picks the rate.
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET PREVIDENCIA_SOBRE_RECEITA_BRU = 1 WHERE CODIGO_FORNECEDOR = "
            "(SELECT CODIGO_FORNECEDOR FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        TItem_Previdencia& p = *f.Previdencia;
        Valores(f);
        // Ticked before the contribution box, so that the first computation of the base already
        // leaves out the discount: 1000 + 50 = 1050.
        f.cbNaoConsideraDesconto->setChecked(true);
        f.chkPossuiContribuicao->click();
        EXPECT_EQ(Campo(f, "PREV_BASE_CALCULO"), 1050) << "the discount is not considered";
        ASSERT_TRUE(Digita(p.edtTipoImposto, u"971"_s));
        // The gross-revenue rate of 3.5 % replaces the 11 %, and 3.5 % of 1050 is 36.75.
        EXPECT_EQ(Campo(f, "PREV_ALIQUOTA"), 3.5);
        EXPECT_EQ(Campo(f, "PREV_RETENCAO_PRINCIPAL"), 36.75);
        // Releases the retention: its edit opens, and what is typed there takes the place of the
        // computed amount.
        p.chkLiberaRetencaoPrincipal->click();
        EXPECT_FALSE(ui::isReadOnly(p.edtPrincipalRetApurada));
        ASSERT_TRUE(Digita(p.edtPrincipalRetApurada, u"40"_s));
        // A base of 2000 would give a retention of 70; the typed 40 must stay all the same, and
        // the total follows it: 40 - 5 = 35.
        ASSERT_TRUE(Digita(p.edtPrevBaseCalculo, u"2000"_s));
        ASSERT_TRUE(Digita(p.edtPrincipalSub, u"5"_s));
        EXPECT_EQ(Campo(f, "PREV_RETENCAO_PRINCIPAL"), 40) << "the typed retention is kept";
        EXPECT_EQ(Campo(f, "PREV_TOTAL_PRINCIPAL"), 35);
        // Unticked, the computed retention comes back.
        p.chkLiberaRetencaoPrincipal->click();
        // Computed again from the current base: 3.5 % of 2000 is 70.
        EXPECT_TRUE(ui::isReadOnly(p.edtPrincipalRetApurada));
        EXPECT_EQ(Campo(f, "PREV_RETENCAO_PRINCIPAL"), 70);
        // Without the contribution the tab closes and its lookups do nothing.
        f.chkPossuiContribuicao->click();
        EXPECT_FALSE(p.edtTipoImposto->isEnabled());
        EXPECT_FALSE(p.btnTipoImposto->isEnabled());
        // The handlers themselves are taken away, not just the controls disabled. A clickable
        // label such as lblPrevProcessoPrincipal is therefore closed in the same way as the
        // button.
        EXPECT_FALSE(ui::events(p.btnTipoImposto).OnClick);
        EXPECT_FALSE(ui::events(p.lblPrevProcessoPrincipal).OnClick);
        EXPECT_FALSE(p.chkLiberaRetencaoPrincipal->isEnabled());
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
