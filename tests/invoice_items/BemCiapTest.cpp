/*
 * Opens the item form on the demo's steel sheet and works its asset and CIAP panel as a user
 * would: values are set on the record or typed into an edit, buttons and exit handlers run, and
 * the resulting fields are compared. Rows a test needs go into the database before AbreItem opens
 * the form. A dialog is queued in the script ahead of the action that raises it, since the action
 * waits for the answer. The callback closes the form itself; afterwards nothing may be pending in
 * the script, and queries on the tables show what was really stored.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItemFormDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// The steel sheet (800002) of invoice 2 is the asset 5001 of company 1, in a
// category that acquires assets ('A').
class BemCiapTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'DEMO', "
                "'DEMO')");
        hostdb::fillSubRegistrosDemoData(*banco);
        hostdb::fillItemFormDemoData(*banco);
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        // Emptied after the demo fills, so the 0 and 12 instalments counted later come from the
        // button alone.
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP");
    }
    // Plays one visit to an edit by hand: enter, replace the whole text, commit, exit. The commit
    // comes before OnExit so that the handler finds the typed value in the field. Empty text needs
    // the Delete key, because keyClicks with an empty string would send nothing and the old value
    // would stay. Returns false when the exit handler aborts; the edit must have such a handler.
    static bool Digita(ui::DataEdit* edit, const QString& texto)
    {
        ui::ControlEvents& ev = ui::events(edit);
        if (ev.OnEnter)
            ev.OnEnter(edit);
        edit->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        else
            QTest::keyClicks(edit, texto);
        ev.commitValue();
        try {
            ev.OnExit(edit);
        } catch (const rtl::AbortException&) {
            return false;
        }
        return true;
    }
    static db::Field& F(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }
    // The question appears only for a changed record, so a test that altered nothing would leave
    // it pending in the script.
    static void Descarta(Item& f, ui::testing::DialogScript& script)
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    }
};

// Two clicks are refused, first without a number of instalments, then with a credit of 0, and no
// row may exist after them. With 12 and 100 each instalment is 100 / 12. The stored sum is rounded
// to 4 places and must be 100; twelve instalments cut to 8,3333 would give 99,9996 and fail.
TEST_F(BemCiapTest, GerarParcelasNeedsTheirNumberAndACreditThenWritesThem)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        TItem_BemCiap& b = *f.BemCiap;
        EXPECT_EQ(b.bGerarParcelas->text(), u"Gerar Parcelas"_s);
        F(f, "GERAR_CIAP_BEM").SetAsInteger(1);
        F(f, "NUMERO_PARCELA_CIAP_BEM").Clear();
        F(f, "VALOR_UNITARIO_ITEM").SetAsFloat(1320);
        script.expect(u"O número de parcelas do CIAP deve ser informado. Por favor verifique!"_s)
            .ofType(ui::mtError);
        b.bGerarParcelas->click();
        F(f, "NUMERO_PARCELA_CIAP_BEM").SetAsInteger(12); // the list's choice
        EXPECT_EQ(F(f, "NUMERO_PARCELA_CIAP_BEM").AsInteger(), 12);
        F(f, "VALOR_BASE_CIAP_BEM").SetAsFloat(0);
        script.expect(u"O Valor Crédito do CIAP deve ser maior que zero. Por favor verifique!"_s)
            .ofType(ui::mtError);
        b.bGerarParcelas->click();
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP").toInt(), 0);

        F(f, "VALOR_BASE_CIAP_BEM").SetAsFloat(100);
        b.bGerarParcelas->click();
        EXPECT_DOUBLE_EQ(b.ValorParcela(), 100.0 / 12);
        EXPECT_EQ(f.Q_CiapBem.RecordCount(), 12);
        EXPECT_TRUE(f.validaSomaParcelaCIAPBem()) << "they add up to the credit";
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || ROUND(SUM(VALOR), 4) FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP "
                    "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002")
                  .toString(),
              u"12/100"_s);
    EXPECT_EQ(
        Valor("SELECT NUMERO_PARCELA_CIAP_BEM FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
              "800002")
            .toInt(),
        12);
}

// A credit of 4,80 sets 48 instalments of 0,10 and copies itself to the original value. Choosing
// 12 gives 4,80 / 12 = 0,40, and the original value goes back to 0 and can be typed.
TEST_F(BemCiapTest, CreditValueSetsTheInstalmentNumberAndTheOriginalValue)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OPERACAO_CONTROLE_PATRIMONIAL = 'T' "
            "WHERE CONTROLE_PATRIMONIAL = 1");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        TItem_BemCiap& b = *f.BemCiap;
        F(f, "NUMERO_PARCELA_CIAP_BEM").Clear();
        ASSERT_TRUE(Digita(f.edtValorBaseCiap, u"4,8"_s));
        EXPECT_EQ(F(f, "NUMERO_PARCELA_CIAP_BEM").AsInteger(), 48);
        EXPECT_DOUBLE_EQ(F(f, "VALOR_ORIGINAL_CIAP_BEM").AsFloat(), 4.80);
        EXPECT_DOUBLE_EQ(b.ValorParcela(), 0.10) << "a transfer divides the credit at once";
        // Twelve instalments: the original value is to be typed.
        F(f, "NUMERO_PARCELA_CIAP_BEM").SetAsInteger(12); // the list's choice
        // Setting the field does not leave the combo, so its exit handler is called here.
        b.cbNumeroParcelaExit();
        EXPECT_TRUE(f.edtValorOriginalCiap->isEnabled());
        EXPECT_EQ(F(f, "VALOR_ORIGINAL_CIAP_BEM").AsFloat(), 0);
        EXPECT_DOUBLE_EQ(b.ValorParcela(), 0.40);
        ASSERT_TRUE(Digita(f.edtValorBaseCiap, QString()));
        EXPECT_TRUE(F(f, "NUMERO_PARCELA_CIAP_BEM").IsNull()) << "no credit, no instalments";
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Company 2 holds the highest code, 6000, so 6001 is proposed although company 1 stops at 5005.
// Code 5005 is refused because another item of company 1 has it, while 5001 passes as the asset of
// this very item.
TEST_F(BemCiapTest, InitialCodeIsTheNextOfAllCompaniesAndMayNotBeTakenInItsOwn)
{
    Executa(
        "INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA) "
        "VALUES (950001, '6000', 'OUTRA EMPRESA', 2, NULL), (950002, '5005', 'OUTRO ITEM', 1, 999)");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        F(f, "CODIGO_BEM_INICIAL").Clear();
        f.BemCiap->DBEdit34Enter();
        EXPECT_EQ(F(f, "CODIGO_BEM_INICIAL").AsString(), u"6001"_s);
        script.expect(u"O Código do Bem informado já existe! Por favor verifique"_s)
            .ofType(ui::mtInformation);
        F(f, "CODIGO_BEM_INICIAL").SetAsString(u"5005"_s);
        EXPECT_FALSE(f.BemCiap->DBEdit34Exit());
        // Another company's code is free here.
        F(f, "CODIGO_BEM_INICIAL").SetAsString(u"6000"_s);
        F(f, "CODIGO_BEM_INICIAL").SetAsString(u"5001"_s);
        EXPECT_TRUE(f.BemCiap->DBEdit34Exit());
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Row 77 ties the item to asset 940001, whose code is 5001. The item itself is dropped with "no"
// at the end, yet the serial and the plate are in the table: posting the grid row stores it at
// once, apart from the item's own record.
TEST_F(BemCiapTest, SerialsAndPlatesOfTheGeneratedAssetsAreStoredAtOnce)
{
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA, ID_BEM) "
            "VALUES (77, 800002, 940001)");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        TItem_BemCiap& b = *f.BemCiap;
        b.pcPatrimonio->setCurrentWidget(b.tsSeriePlaca);
        b.pcPatrimonioChange();
        ASSERT_EQ(b.Q_SeriePlaca.RecordCount(), 1);
        EXPECT_EQ(b.Q_SeriePlaca.FieldByName(u"CODIGO_BEM"_s).AsString(), u"5001"_s);
        EXPECT_EQ(b.Q_SeriePlaca.FieldByName(u"SEQ"_s).AsInteger(), 1);
        EXPECT_THROW(b.Q_SeriePlaca.Append(), rtl::AbortException) << "assets come from the quantity";
        b.Q_SeriePlaca.Edit();
        b.Q_SeriePlaca.FieldByName(u"NUMERO_SERIE"_s).SetAsString(u"SN-123"_s);
        b.Q_SeriePlaca.FieldByName(u"NUMERO_PLACA_REGISTRO"_s).SetAsString(u"PL-9"_s);
        b.Q_SeriePlaca.Post();
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT NUMERO_SERIE || '/' || NUMERO_PLACA_REGISTRO FROM KORDA_MAT.ITEM_ENTRADA_BEM "
                    "WHERE ID_ITEM_ENTRADA_BEM = 77")
                  .toString(),
              u"SN-123/PL-9"_s);
}

} // namespace
