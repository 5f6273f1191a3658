/*
 * Checks the item form from opening to storing: which controls and tax tabs an item gets, what
 * leaving it asks, what its batches have to add up to, and which values reach the database. A test
 * changes the demo rows by SQL, opens an item through AbreItem or the add button, acts on the form
 * in a lambda, and reads the result from the form or the table. Dialogs are queued in the
 * DialogScript before the click that raises them.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItensDemoData.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

TEST_F(ItemFormTest, ItemOfAClosedInvoiceOpensLocked)
{
    ui::testing::DialogScript script;
    AbreItem(7, 800003, script, [&](Item& f) {
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_FALSE(f.B_Novo->isEnabled());
        EXPECT_FALSE(f.Grava1->isEnabled());
        EXPECT_TRUE(ui::isReadOnly(f.DBEdit13));
        EXPECT_TRUE(ui::isReadOnly(f.DBEdit4));
        EXPECT_FALSE(f.cbIcms->isEnabled());
        // Nothing can be stored: leaving asks nothing.
        f.B_Sair->click();
        EXPECT_FALSE(f.isVisible());
    });
    // AbreItem queues the item form in the script, so 0 pending also shows that the form opened
    // and the checks in the lambda ran.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemFormTest, ItemOfAnOpenInvoiceOpensEditableWithTheBrazilianTaxTabs)
{
    // Automatic entry taxes would lock the rule-fed edits.
    Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    ui::testing::DialogScript script;
    // The question is queued through the last argument, after the form and before it opens. B_Sair
    // asks it although the test types nothing, and No leaves without storing.
    AbreItem(
        2, 800001, script,
        [&](Item& f) {
            EXPECT_TRUE(f.B_Grava->isEnabled());
            EXPECT_TRUE(f.DBEdit4->isEnabled());
            EXPECT_EQ(f.DBEdit4->Field()->AsFloat(), 12);
            EXPECT_TRUE(f.PageControl2->isTabVisible(u"TSICMS"_s));
            EXPECT_FALSE(f.PageControl2->isTabVisible(u"TSIVA"_s));
            EXPECT_EQ(f.V_CodigoTipoTributacao, 1);
            f.B_Sair->click();
        },
        [&] { script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo); });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemFormTest, Country5860ShowsOnlyTheIvaTab)
{
    // The country comes from the company's configuration and not from the invoice, so the same
    // item that shows the Brazilian tabs elsewhere shows TSIVA here.
    Executa("UPDATE KORDA.CONFIG_KORDA SET CODIGO_PAIS_EMPRESA = 5860");
    ui::testing::DialogScript script;
    AbreItem(
        2, 800001, script,
        [&](Item& f) {
            for (const char16_t* aba : {u"TSICMS", u"TSICMSST", u"TSIPI", u"TSPISCOFINS", u"TSISS"})
                EXPECT_FALSE(f.PageControl2->isTabVisible(QString::fromUtf16(aba)));
            EXPECT_TRUE(f.PageControl2->isTabVisible(u"TSIVA"_s));
            EXPECT_EQ(f.PageControl2->activePageName(), u"TSIVA"_s);
            EXPECT_FALSE(ui::isShown(f.cbIcms));
            EXPECT_FALSE(ui::isShown(f.cbxDifAliquota));
            f.B_Sair->click();
        },
        [&] { script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo); });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemFormTest, BatchMismatchKeepsTheFormOpenInEdit)
{
    ComLotes();
    ui::testing::DialogScript script;
    bool aberto = false;
    AbreItem(2, 800001, script, [&](Item& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TS_LoteValidade"_s));
        // 1000 + 0 in the batches against 1500 on the item: the first click raises only this
        // error, and the question about storing is not reached.
        script.expect(u"Quantidade da Nota divergente da Quantidade do Lote!"_s).ofType(ui::mtError);
        f.B_Sair->click();
        // aberto starts false and is set inside the form, so the check at the end fails both when
        // the form closed and when the lambda never ran.
        aberto = !f.modalEnded();
        EXPECT_EQ(f.MainTable->State(), db::DataSetState::Edit);
        // With row 1 at 1500 the sums agree, and the second click gets past the batch check to the
        // question.
        Executa("UPDATE KORDA_MAT.LOTE_VALIDADE SET QUANTIDADE = 1500 WHERE ID_LOTE_VALIDADE = 1");
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_TRUE(aberto);
    EXPECT_EQ(script.pending(), 0u);
}

// Batches moved in from another item count towards the item's quantity: 1000
// of its own and 500 moved in close without a word.
TEST_F(ItemFormTest, BatchesMovedInCountTowardsTheQuantity)
{
    ComLotes();
    // Batch 3 belongs to another item and holds 900, of which the transfer brings 500 here. The
    // total is 1000 + 0 + 500 = 1500; counting the whole batch would give 1900.
    Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) "
            "VALUES (3, 800099, 900)");
    Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE_TRANSFERENCIA (ID_LOTE_VALIDADE_TRANSFERENCIA, "
            "ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) VALUES (1, 3, 800001, 500)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        EXPECT_DOUBLE_EQ(f.Q_TotalLote.FieldByName(u"QUANTIDADE"_s).AsFloat(), 1500);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// The emptied batch rows go only with a stored item: No and Cancel keep them.
TEST_F(ItemFormTest, CloseWorkDoesNotSurviveNoOrCancel)
{
    ComLotes();
    // 1500 + 0 matches the item's quantity, so leaving reaches the question instead of the batch
    // error.
    Executa("UPDATE KORDA_MAT.LOTE_VALIDADE SET QUANTIDADE = 1500 WHERE ID_LOTE_VALIDADE = 1");
    {
        ui::testing::DialogScript script;
        bool aberto = false;
        AbreItem(2, 800001, script, [&](Item& f) {
            // Cancel keeps the form open and No closes it. The emptied row is counted after both,
            // once inside the form and once after it has closed.
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrCancel);
            f.B_Sair->click();
            aberto = !f.modalEnded();
            EXPECT_EQ(LotesZerados(), 1);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            f.B_Sair->click();
        });
        EXPECT_TRUE(aberto);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(LotesZerados(), 1);
    }
    // The same item is opened again and left with Yes: the store removes row 2, so the count falls
    // from 1 to 0.
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(LotesZerados(), 0);
}

TEST_F(ItemFormTest, NewItemIsStoredWithItsCopiesAndDefaults)
{
    SemVerificacaoDivergencia();
    // A category that moves no stock takes an item without a stock quantity.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 0, OBRIGATORIO_ORDEM_COMPRA = 0, "
            "CONTRATO_DESPESA = 0 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // The rates typed here, not the entry-tax rules'.
    Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    // A foreign supplier: the item's situations go unchecked, so rates without values pass.
    Executa(
        "UPDATE KORDA_VEN.ENTIDADE SET ID_PAIS = 2 WHERE ID_ENTIDADE IN (SELECT F.ID_ENTIDADE FROM "
        "KORDA_MAT.FORNECEDOR F JOIN KORDA_MAT.NOTA_ENTRADA N ON N.CODIGO_FORNECEDOR = F.CODIGO_FORNECEDOR "
        "WHERE N.SEQUENCIAL_NOTA_ENTRADA = 2)");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        // The form is queued before b_add_item is clicked, because the click opens it and the
        // lambda runs within that click.
        script.expectForm<Item>([&](Item& item) {
            db::Query& q = *item.MainTable;
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            q.FieldByName(u"CODIGO_MATERIAL"_s).SetAsInteger(1005);
            q.FieldByName(u"CODIGO_ALMOXARIFADO"_s).SetAsInteger(20);
            // A Brazilian invoice of a Brazilian company: no IPI situation is proposed,
            // and the item's situations are checked: the copied nature's credit base
            // and kind, and taxed values beside the rates.
            EXPECT_EQ(q.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s).AsString(), QString());
            q.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s).SetAsString(u"00"_s);
            q.FieldByName(u"CODIGO_BASE_CREDITO"_s).SetAsInteger(2);
            q.FieldByName(u"CODIGO_TIPO_CREDITO"_s).SetAsInteger(101);
            q.FieldByName(u"VALOR_ICMS_NFE"_s).SetAsFloat(1);
            q.FieldByName(u"VALOR_IPI_NFE"_s).SetAsFloat(1);
            q.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).SetAsString(u"000"_s);
            q.FieldByName(u"ICMS"_s).SetAsFloat(18);
            q.FieldByName(u"IPI"_s).SetAsFloat(5);
            // Both are emptied on purpose: the store has to turn null into 0, which the fourth and
            // fifth parts of the string below show.
            q.FieldByName(u"QUANTIDADE_UND"_s).Clear();
            q.FieldByName(u"VALOR_MERCADORIA"_s).Clear();
            item.B_Grava->click();
            return ui::mrNone;
        });
        Itens(f).b_add_item->click();
        // The invoice's two demo items and the new one.
        EXPECT_EQ(f.Q_Item_Entrada.RecordCount(), 3);
        if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
            dados->Q_Nota_Entrada.Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // One string holds seven columns. 18, 5 and 000 were typed into ICMS, IPI and
    // CODIGO_SITUACAO_TRIBUTARIA and are copied to the columns read here; the two zeros come from
    // the cleared quantity and value; 9 and C were not typed at all, so they are defaults.
    EXPECT_EQ(
        Valor("SELECT ALIQUOTA_ICMS_NFE || '/' || ALIQUOTA_IPI_NFE || '/' || SITUACAO_TRIBUTARIA_ICMS || "
              "'/' || QUANTIDADE_UND || '/' || VALOR_MERCADORIA || '/' || MOTREDADREM || '/' || UTILIZACAO "
              "FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND CODIGO_MATERIAL = 1005")
            .toString(),
        u"18/5/000/0/0/9/C"_s);
}

TEST_F(ItemFormTest, RuleViewerShowsTheRulesTheItemWasEnteredWith)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // This test leaves INICIO_IMPOSTO_ENTRADA_AUTO as the demo has it. With NULL there, the
        // automatic taxes are off and the button is hidden.
        EXPECT_TRUE(BotaoVisivel(f.btnRegrasImposto)) << "automatic entry taxes are on for the invoice";
        // The viewer opens inside the click below, so its checks are queued first. mrCancel closes
        // it and returns to the item form.
        script.expectForm<TF_Nota_Entrada_Detalhe_Item_RegrasImposto>(
            [](TF_Nota_Entrada_Detalhe_Item_RegrasImposto& v) {
                EXPECT_EQ(v.windowTitle(), u"Regras de Impostos de Entrada"_s);
                EXPECT_EQ(v.Q_ICMS.FieldByName(u"ID_PARAMETRO_IMP_ENT_ICMS"_s).AsInteger(), 7);
                EXPECT_EQ(v.Q_ICMS.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).AsString(), u"020"_s);
                EXPECT_EQ(v.Q_ICMS.FieldByName(u"TRIBUTACAO_MONOFASICA"_s).AsString(), u"Não"_s);
                EXPECT_EQ(v.Q_IPI.FieldByName(u"ID_PARAMETRO_IMP_ENT_IPI"_s).AsInteger(), 2);
                EXPECT_EQ(v.Q_PISCOFINS.FieldByName(u"ALIQUOTA_COFINS"_s).AsFloat(), 7.6);
                return ui::mrCancel;
            });
        f.btnRegrasImposto->click();
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// A company that requires a fiscal benefit for the relief, without one for
// the item's code: the relieved value goes back to 0 with its motive and code.
TEST_F(ItemFormTest, ReliefWithoutTheRequiredBenefitIsCleared)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET CALCULO_FATURAMENTO = 'METODO_M'");
    Executa("UPDATE KORDA_FIS.EMPRESA SET EXIGE_BENEFICIO_FISCAL_ICMS = 1");
    // The relief starts at 50 with motive and code filled, so the 0 and the two nulls below must
    // come from the calculation.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET ALIQUOTA_DESONERACAO = 10, VALOR_DESONERACAO = 50, "
            "MOTIVO_DESONERACAO_ICMS = 9, COD_AJUSTE_ICMS_DESONERADO = 'SP10090718' "
            "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // Called directly, so the result does not depend on leaving an edit. Yes then stores it,
        // and the table is checked for the 0 as well.
        f.CalculaValorDesoneracao();
        EXPECT_EQ(f.MainTable->FieldByName(u"VALOR_DESONERACAO"_s).AsFloat(), 0);
        EXPECT_TRUE(f.MainTable->FieldByName(u"MOTIVO_DESONERACAO_ICMS"_s).IsNull());
        EXPECT_TRUE(f.MainTable->FieldByName(u"COD_AJUSTE_ICMS_DESONERADO"_s).IsNull());
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Valor("SELECT VALOR_DESONERACAO FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
            .toFloat(),
        0);
}

TEST_F(ItemFormTest, OriginRateIsReadFromTheInternalRateAndTheDifferential)
{
    // No origin rate is stored for this item, so the list's query works it out: 18 - 4 = 14.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET DIFERENCIAL_ALIQUOTA = 4, ALIQUOTA_ICMS_INTERNO = 18, "
            "ALIQUOTA_ESTADO_ORIGEM = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    // Here a rate of 12 is stored, so the computed column stays null, though 18 - 4 would give 14
    // again.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET DIFERENCIAL_ALIQUOTA = 4, ALIQUOTA_ICMS_INTERNO = 18, "
            "ALIQUOTA_ESTADO_ORIGEM = 12 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    // The statement the editor's item list runs.
    db::Query q(banco.get());
    q.SQL.SetText(editor->Q_Item_Entrada.SQL.Text());
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsInteger(2);
    q.Open();
    ASSERT_TRUE(q.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(800001)}));
    // ALIQUOTAESTADOORIGEM, without underscores, is the column the query computes;
    // ALIQUOTA_ESTADO_ORIGEM is the stored one.
    EXPECT_EQ(q.FieldByName(u"ALIQUOTAESTADOORIGEM"_s).AsFloat(), 14);
    ASSERT_TRUE(q.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(800002)}));
    EXPECT_TRUE(q.FieldByName(u"ALIQUOTAESTADOORIGEM"_s).IsNull());
}

TEST_F(ItemFormTest, Roundings)
{
    // 0.125 and 0.375 are exact in binary, so these are true ties and go to the even digit: 0.12
    // and 0.38. 2.5 without decimals gives 2 the same way, while 1.23456 is no tie and simply
    // rounds up.
    EXPECT_DOUBLE_EQ(Item::RedondaValores(2, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(Item::RedondaValores(2, 0.375), 0.38);
    EXPECT_DOUBLE_EQ(Item::RedondaValores(3, 2.5), 2.5) << "three decimals keep the value's scale";
    EXPECT_DOUBLE_EQ(Item::RedondaValores(0, 2.5), 2);
    EXPECT_DOUBLE_EQ(Item::RedondaValores(4, 1.23456), 1.2346);
    // Redonda is called on a form, unlike the static RedondaValores. The same 0.125 gives 0.13
    // here, so the two can't replace each other where a tie is possible.
    Item f(*editor);
    EXPECT_DOUBLE_EQ(f.Redonda(2, 0.125), 0.13) << "the database rounds halves away from zero";
}

// The save adds up the item's total from its parts as they are, also when
// a part was written without leaving its edit.
TEST_F(ItemFormTest, SaveTotalsTheItemFromItsParts)
{
    ui::testing::DialogScript script;
    double esperado = 0;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.MainTable->FieldByName(u"VALOR_IPI"_s).SetAsFloat(7);
        esperado = f.MainTable->FieldByName(u"VALOR_MERCADORIA"_s).AsFloat() + 7 +
                   f.MainTable->FieldByName(u"VALOR_ICMS_ST"_s).AsFloat();
        // B_Grava stores without asking, so no question is queued, unlike in the tests that leave
        // through B_Sair.
        f.B_Grava->click();
    });
    // Fails when the lambda never ran (0) and when merchandise and ST are both 0 (7), where the
    // total would prove little.
    EXPECT_GT(esperado, 7);
    EXPECT_DOUBLE_EQ(
        Valor("SELECT VALOR_TOTAL FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
            .toFloat(),
        esperado);
}

} // namespace
