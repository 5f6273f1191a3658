#include "tests/invoice_items/AvisoRateio.h"
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItemFormDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Invoice 2's steel sheet (800002, goods 1320) applied at once, with its cost
// rows in the demo adding up to the whole 1320.
class FechaItemRateioTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'DEMO', "
                "'DEMO')");
        hostdb::fillSubRegistrosDemoData(*banco);
        hostdb::fillItemFormDemoData(*banco);
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    double Distribuido()
    {
        return Valor("SELECT SUM(VALOR) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE "
                     "SEQUENCIAL_ITEM_ENTRADA = 800002")
            .toFloat();
    }
};

// Dropping the changes of an item whose rows no longer add up to its value
// warns with both totals and still closes, keeping what was stored.
TEST_F(FechaItemRateioTest, DroppedUnbalancedItemWarnsAndCloses)
{
    Executa("UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 660 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = "
            "940001");
    ui::testing::DialogScript script;
    bool fechou = false;
    AbreItem(2, 800002, script, [&](Item& f) {
        f.MainTable->FieldByName(u"VALOR_FRETE"_s).SetAsFloat(15);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        // The freight typed counts in the item's value.
        script
            .expect(u"O total do rateio custo ( 660,00 ) não confere com o \nvalor da nota ( 1.335,00 ) !"_s)
            .ofType(ui::mtWarning);
        f.B_Sair->click();
        fechou = f.modalEnded();
    });
    EXPECT_TRUE(fechou);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT NVL(VALOR_FRETE, 0) FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
                    "800002")
                  .toFloat(),
              0);
    EXPECT_EQ(Distribuido(), 660);
}

// A balanced item passes silently, but where the invoice asks for the
// maintenance orders their quantity must be the item's: until it is, "No"
// keeps the form open with the item in edit.
TEST_F(FechaItemRateioTest, ServiceOrderQuantityKeepsTheFormOpen)
{
    ui::testing::DialogScript script;
    bool aberto = false;
    bool emEdicao = false;
    bool fechou = false;
    AbreItem(2, 800002, script, [&](Item& f) {
        // What choosing a category that asks for the orders gives the invoice.
        dados->Q_Nota_Entrada.Edit();
        dados->Q_Nota_Entrada.FieldByName(u"EXIGE_OS_MNT_APLICACAO_DIRETA"_s).SetAsInteger(1);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        script
            .expect(
                u"A quantidade ( 0 ) da ordem de serviço na distribuição não confere com a \nquantidade do "
                u"item ( 200 ) ! Por Favor verifique!"_s)
            .ofType(ui::mtError);
        f.B_Sair->click();
        aberto = !f.modalEnded();
        emEdicao = f.MainTable->State() == db::DataSetState::Edit;
        Executa("UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET QUANTIDADE_OS_MANUTENCAO = 200 WHERE "
                "SEQUENCIAL_ITEM_ENTRADA = 800002");
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
        fechou = f.modalEnded();
    });
    EXPECT_TRUE(aberto);
    EXPECT_TRUE(emEdicao);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Distribuido(), 1320);
}

} // namespace
