/*
 * Drives the invoice item form against a database prepared by the fixture, typing quantities and
 * consignment notes and checking what the form works out and stores. A test opens an item with
 * AbreItem, whose callback runs while the form is open, and the DialogScript holds the expected
 * dialogs with the answers they get. Expectations are queued before the action that brings them
 * up, and pending() must be 0 at the end, so a dialog that never came fails the test. Values are
 * checked in the form's dataset first and, where the item is saved, again in the table through
 * Gravado.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Quantidade.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/PageControl.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QTest>

namespace {

// Demo invoice 2 holds item 800001: 1500 kg of polypropylene at 1,20,
// ICMS situation 020 (a third off the base) at 12 %.
class QuantidadeRemessaTest : public ItemFormTest {
protected:
    // The base SetUp runs first because the statements below change the configuration and the demo
    // item it leaves in the database. INICIO_IMPOSTO_ENTRADA_AUTO is set to NULL so that the tests
    // work without the automatic entry tax rules.
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        // Bought in sacks of 25 kg.
        Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
                "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1004, 'KG', 'SC', 25)");
        // With the purchase unit set to SC, a typed quantity goes through the factor 25 inserted
        // above: 60 sacks become 1500 in QUANTIDADE_UND.
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_UNIDADE_MEDIDA = 'SC' "
                "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    }

    // Gives the field by reference, so a test can both read the form's current value and plant one
    // without typing in a control.
    static db::Field& F(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }

    // Enters the purchase quantity, types it and leaves it.
    static void Quantidade(Item& f, const QString& texto)
    {
        // The control's events are called by hand, in the order a user would cause them: enter,
        // type, commit, exit. The commit comes before OnExit so that the exit handler works with
        // the typed quantity and not the former one.
        ui::ControlEvents& ev = ui::events(f.DBEdit13);
        ev.OnEnter(f.DBEdit13);
        // Selecting the whole text makes the keys replace it; otherwise the typed digits would be
        // added to the old quantity.
        f.DBEdit13->selectAll();
        QTest::keyClicks(f.DBEdit13, texto);
        ev.commitValue();
        ev.OnExit(f.DBEdit13);
    }

    // Reads the table and not the form's dataset, so it shows what was really saved. The column
    // name is put into the SQL text because a name cannot be bound as a parameter. The temporary
    // UTF-8 buffer lives until Valor returns.
    double Gravado(const char* coluna)
    {
        return Valor(QStringLiteral(
                         "SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                         .arg(QString::fromUtf8(coluna))
                         .toUtf8()
                         .constData())
            .toFloat();
    }

    // Storage shipments to the supplier of invoice 2 (as client 5501) and to
    // another entity (client 5502); only shipment 71 is a storage shipment
    // in situation 'I' to the supplier that carried polypropylene.
    void Remessas()
    {
        // The update has no WHERE, so the consignment note is asked for whatever category invoice
        // 2 belongs to.
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = 1");
        const QString entidade =
            Valor("SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F, KORDA_MAT.NOTA_ENTRADA N "
                  "WHERE F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR AND N.SEQUENCIAL_NOTA_ENTRADA = 2")
                .toString();
        // An empty entity would leave a gap in the VALUES list below. ASSERT returns from this
        // helper alone; the calling test goes on after it.
        ASSERT_FALSE(entidade.isEmpty());
        // Supplier and client are tied by the shared ID_ENTIDADE, not by their codes: 5501 gets
        // the supplier's entity, while 5502 gets -1 and so stands for somebody else.
        banco->Execute(
            QStringLiteral("INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, ID_ENTIDADE) VALUES "
                           "(5501, 'O FORNECEDOR', %1), (5502, 'OUTRO', -1)")
                .arg(entidade));
        Executa("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, "
                "REMESSA_ARMAZENAGEM) VALUES (61, 'REMESSA PARA ARMAZENAGEM', 1), (62, 'VENDA', 0)");
        // Product 7104 is of material 1004, the one item 800001 is made of; 7101 is of another
        // material and serves as the mismatch.
        Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL) VALUES (7104, 1004), "
                "(7101, 1001)");
        // Shipments 71 and 76 meet all the conditions. The others miss one apiece: 72 has the
        // other client, 73 is in situation 'C', 74 carries the other material and 75 is of the
        // sale category. The dates put 76 (12 days ago) before 71 (10 days ago), which the lookup
        // test relies on for the order.
        Executa(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA, CODIGO_CLIENTE, "
            "SEQUENCIAL_CATEGORIA_PEDIDO, SITUACAO, DATA_SAIDA) VALUES "
            "(71, 7001, 5501, 61, 'I', TRUNC(SYSDATE) - 10), (72, 7002, 5502, 61, 'I', TRUNC(SYSDATE) - 11), "
            "(73, 7003, 5501, 61, 'C', TRUNC(SYSDATE) - 11), (74, 7004, 5501, 61, 'I', TRUNC(SYSDATE) - 11), "
            "(75, 7005, 5501, 62, 'I', TRUNC(SYSDATE) - 11), (76, 7006, 5501, 61, 'I', TRUNC(SYSDATE) - 12)");
        // Shipment 71 carries the product in two rows, 1 and 7, so a lookup that joined the items
        // without removing duplicates would list note 7001 twice.
        Executa("INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                "SEQUENCIAL_PRODUTO) VALUES (1, 71, 7104), (2, 72, 7104), (3, 73, 7104), (4, 74, 7101), "
                "(5, 75, 7104), (6, 76, 7104), (7, 71, 7104)");
    }
};

// 60 sacks at 1.20 give goods of 72, so the price applies to the typed quantity and not to the
// converted 1500. The ICMS base is 72 × 0.6667 = 48.00 and the tax 12 % of it, 5.76.
TEST_F(QuantidadeRemessaTest, ChangedPurchaseQuantityConvertsUnticksTheReleasesAndRebuildsEveryTax)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // All six boxes are ticked first, since a box that was already clear would prove nothing
        // about the exit handler.
        for (ui::DataCheckBox* b : {f.chkLiberadaBaseICMS, f.chkLiberadoICMS, f.chkLiberadoIPI,
                                    f.chkLiberadoPIS, f.chkLiberadoCOFINS, f.chkLiberadoISS})
            b->setChecked(true);
        Quantidade(f, u"60"_s);
        for (ui::DataCheckBox* b : {f.chkLiberadaBaseICMS, f.chkLiberadoICMS, f.chkLiberadoIPI,
                                    f.chkLiberadoPIS, f.chkLiberadoCOFINS, f.chkLiberadoISS})
            EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
        EXPECT_DOUBLE_EQ(F(f, "QUANTIDADE_UND").AsFloat(), 1500);
        EXPECT_DOUBLE_EQ(F(f, "VALOR_MERCADORIA").AsFloat(), 72);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_ICMS").AsFloat(), 48); // 72 less a third, to the cent
        EXPECT_DOUBLE_EQ(F(f, "VALOR_ICMS_NFE").AsFloat(), 5.76);
        // The answer is queued before the click because the question comes up inside click(),
        // which does not return until it has been answered.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // Read after the form has closed, so these values come from the row that the answer Yes wrote.
    EXPECT_DOUBLE_EQ(Gravado("QUANTIDADE_CONVERSAO"), 60);
    EXPECT_DOUBLE_EQ(Gravado("QUANTIDADE_UND"), 1500);
    EXPECT_DOUBLE_EQ(Gravado("VALOR_MERCADORIA"), 72);
    EXPECT_EQ(Gravado("LIBERADO_VALOR_ICMS_NFE"), 0);
}

// Planting odd values in the bases tells a recalculated one from one left alone. Leaving the field
// with the same quantity rebuilds the ICMS base and its tax, but keeps the other bases and the
// ticked release.
TEST_F(QuantidadeRemessaTest, RetypedQuantityKeepsTheReleasesAndTheBasesOtherThanIcms)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // (The IPI box is closed: the item's IPI situation is not taxed.)
        f.chkLiberadoPIS->setChecked(true);
        // The planted 1 must disappear, while 123, 124 and 125 must survive; all four differ from
        // anything the item's own amounts would give.
        F(f, "BASE_CALCULO_ICMS").SetAsFloat(1);
        F(f, "BASE_CALCULO_IPI").SetAsFloat(123);
        F(f, "BASE_CALCULO_PIS").SetAsFloat(124);
        F(f, "BASE_CALCULO_ISS").SetAsFloat(125);
        // The field's own text is typed back, so the commit brings no change of value.
        Quantidade(f, F(f, "QUANTIDADE_CONVERSAO").AsString());
        EXPECT_TRUE(f.chkLiberadoPIS->isChecked());
        // Goods of 1500 × 1.20 = 1800 times 0.6667 give 1200.06, and 12 % of that is 144.0072,
        // rounded to 144.01.
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_ICMS").AsFloat(), 1200.06);
        EXPECT_DOUBLE_EQ(F(f, "VALOR_ICMS_NFE").AsFloat(), 144.01);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_IPI").AsFloat(), 123);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_PIS").AsFloat(), 124);
        EXPECT_DOUBLE_EQ(F(f, "BASE_CALCULO_ISS").AsFloat(), 125);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(QuantidadeRemessaTest, AttachedAssetsTabOnlyForOneUnitOfAnAcquisition)
{
    // Both conditions must hold: the second case breaks the quantity and the third breaks the
    // operation.
    struct Caso {
        const char* operacao;
        const char* quantidade;
        bool visivel;
    } casos[] = {{"A", "1", true}, {"A", "2", false}, {"T", "1", false}};
    for (const Caso& c : casos) {
        // Set before the item is opened, so that the new form of this pass works with this
        // operation. Answering No at the end leaves the item as it was for the next pass.
        banco->Execute(QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET "
                                      "OPERACAO_CONTROLE_PATRIMONIAL = '%1'")
                           .arg(QString::fromUtf8(c.operacao)));
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            Quantidade(f, QString::fromUtf8(c.quantidade));
            EXPECT_EQ(f.PageControl1->isTabVisible(u"TS_Agregado"_s), c.visivel)
                << c.operacao << c.quantidade;
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(QuantidadeRemessaTest, PurchaseUnitKeyConvertsTheQuantity)
{
    // The unit is inserted only if it is missing, so the test works whether or not the demo data
    // already has an 'SC'.
    Executa("INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) "
            "SELECT 'SC', 'SACO' FROM KORDA.DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.UNIDADE_MEDIDA "
            "WHERE CODIGO_UNIDADE_MEDIDA = 'SC')");
    // This row converts the opposite way with factor 1, as a decoy: 4 sacks must become 100
    // through the fixture's factor 25, whereas this one would give 4.
    Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
            "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1004, 'SC', 'KG', 1)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // Setting the field directly leaves QUANTIDADE_UND alone until the key below reaches the
        // unit's combo box. Shift is used because it sends a key event without choosing another
        // unit.
        F(f, "QUANTIDADE_CONVERSAO").SetAsFloat(4);
        QTest::keyClick(f.Quantidade->DBLookupComboBox1, Qt::Key_Shift);
        EXPECT_DOUBLE_EQ(F(f, "QUANTIDADE_UND").AsFloat(), 100);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(QuantidadeRemessaTest, LeavingWhenSavingIsNotAllowedDropsTheChangesWithoutAQuestion)
{
    // Invoice 7 is closed; its item 800003 cannot be stored.
    const double antes =
        Valor(
            "SELECT QUANTIDADE_CONVERSAO FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800003")
            .toFloat();
    ui::testing::DialogScript script;
    AbreItem(7, 800003, script, [&](Item& f) {
        // Everything below relies on the item being locked for saving; if it is not, the assertion
        // leaves the callback at once.
        ASSERT_FALSE(f.B_Grava->isEnabled());
        // Edit is called only from Browse, since the form may already have put the dataset into an
        // editing state.
        if (f.MainTable->State() == db::DataSetState::Browse)
            f.MainTable->Edit();
        // Adding 7 to the stored quantity makes sure of a real change, whatever the demo data
        // holds.
        F(f, "QUANTIDADE_CONVERSAO").SetAsFloat(antes + 7);
        // No dialog is queued here, as none may appear. The form must close, and its dataset must
        // be back at the old quantity with nothing waiting to be written.
        f.B_Sair->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_FALSE(f.MainTable->UpdatesPending());
        EXPECT_DOUBLE_EQ(F(f, "QUANTIDADE_CONVERSAO").AsFloat(), antes);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(QuantidadeRemessaTest, ConsignmentPanelFollowsTheMaterialWhenTheCategoryAsksForIt)
{
    // Both settings are tried because the panel's place in the grid must hold even while it is
    // hidden.
    for (const int apontamento : {0, 1}) {
        banco->Execute(
            QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET REALIZAR_APONTAMENTO_RET_REM = %1")
                .arg(apontamento));
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(ui::isShown(f.Quantidade->pnlNotaSaida), apontamento == 1);
            // The cast is unchecked, so pnlCodigo must keep a grid layout for this test to be
            // valid.
            auto* grade = static_cast<QGridLayout*>(f.pnlCodigo->layout());
            // Finds the grid row of a widget; the column and the spans are fetched only because
            // getItemPosition returns them together.
            const auto linha = [&](QWidget* w) {
                int l = 0, c = 0, ls = 0, cs = 0;
                grade->getItemPosition(grade->indexOf(w), &l, &c, &ls, &cs);
                return l;
            };
            EXPECT_LT(linha(f.DBEdit1), linha(f.Quantidade->pnlNotaSaida));
            EXPECT_LT(linha(f.Quantidade->pnlNotaSaida), linha(f.Edit1));
            EXPECT_LT(linha(f.Edit1), linha(f.cbTipoAplicacao));
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(QuantidadeRemessaTest, OnlyAStorageShipmentOfTheSupplierWithTheMaterialIsAccepted)
{
    Remessas();
    // Note 7001 is the one match. The next four each break one condition set up in Remessas, and
    // the empty text stands for a user who clears the note.
    struct Caso {
        const char* nota;
        int sequencial; // 0: none
    } casos[] = {{"7001", 71}, {"7002", 0}, {"7003", 0}, {"7004", 0}, {"7005", 0}, {"", 0}};
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        for (const Caso& c : casos) {
            // The planted 99 shows that the handler really writes the key: it must become 71 on a
            // match and NULL otherwise, so an old link never stays beside a new note number.
            F(f, "SEQUENCIAL_NOTA_SAIDA").SetAsInteger(99);
            F(f, "NOTA_REMESSA").SetAsString(QString::fromUtf8(c.nota));
            const bool vazia = QString::fromUtf8(c.nota).isEmpty();
            // An unknown note gives the message and then aborts the exit, while an empty one
            // clears the link quietly.
            if (c.sequencial == 0 && !vazia) {
                script.expect(u"Atenção! Nota Remessa não localizada. Por favor verifique."_s)
                    .ofType(ui::mtInformation);
                EXPECT_THROW(f.Quantidade->edtNotaRemessaExit(), rtl::AbortException) << c.nota;
            } else
                f.Quantidade->edtNotaRemessaExit();
            if (c.sequencial)
                EXPECT_EQ(F(f, "SEQUENCIAL_NOTA_SAIDA").AsInteger(), c.sequencial);
            else
                EXPECT_TRUE(F(f, "SEQUENCIAL_NOTA_SAIDA").IsNull()) << c.nota;
        }
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(QuantidadeRemessaTest, ConsignmentLookupListsTheCandidatesByDateAndStoresTheChosenNote)
{
    Remessas();
    QStringList notas;
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            // The loop leaves the cursor past the last row, so the wanted note has to be located
            // again before OK takes the current row.
            for (l.Query.First(); !l.Query.Eof(); l.Query.Next())
                notas << l.Query.FieldByName(u"Nota Saída"_s).AsString();
            EXPECT_TRUE(l.Query.Locate(u"Nota Saída"_s, {rtl::Variant(7001)}));
            l.B_OK->click();
            return ui::mrNone;
        });
        f.Quantidade->btnNotaRemessa->click();
        EXPECT_EQ(F(f, "SEQUENCIAL_NOTA_SAIDA").AsInteger(), 71);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // The oldest shipment comes first: 7006 left 12 days ago and 7001 10 days ago. Note 7001
    // appears once in spite of its two item rows, and the four mismatches are absent.
    EXPECT_EQ(notas, (QStringList{u"7006"_s, u"7001"_s}));
    EXPECT_EQ(Gravado("SEQUENCIAL_NOTA_SAIDA"), 71);
}

} // namespace
