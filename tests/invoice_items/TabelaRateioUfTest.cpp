#include "tests/invoice_items/AvisoRateio.h"
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItemFormDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_TabelaRateio.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Invoice 2's steel sheet (800002, total 1320) holds a cost row of 660 of
// commitment 4101; table 501 shares what is left 60/40 between the
// commitments 4101 and 4102.
class TabelaRateioUfTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'DEMO', "
                "'DEMO')");
        hostdb::fillSubRegistrosDemoData(*banco);
        hostdb::fillItemFormDemoData(*banco);
        Executa(
            "UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 660 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = "
            "940001");
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        Executa("INSERT INTO KORDA_GER.TABELA_RATEIO (ID_TABELA_RATEIO, DESCRICAO) VALUES (501, 'OBRAS'), "
                "(502, 'ADMINISTRAÇÃO')");
        Executa("INSERT INTO KORDA_GER.TABELA_RATEIO_ITEM (ID_TABELA_RATEIO_ITEM, ID_TABELA_RATEIO, "
                "CODIGO_EMPENHO, PERCENTUAL) VALUES (1, 501, 4101, 60), (2, 501, 4102, 40)");
    }

    double Distribuido(int empenho)
    {
        return Valor(
                   QStringLiteral("SELECT NVL(SUM(VALOR), 0) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE "
                                  "SEQUENCIAL_ITEM_ENTRADA = 800002 AND CODIGO_EMPENHO = %1")
                       .arg(empenho)
                       .toUtf8()
                       .constData())
            .toFloat();
    }
    // `aviso`: the cost-distribution warning the dropped item gives, if any.
    static void Descarta(Item& f, ui::testing::DialogScript& script, const QString& aviso = {})
    {
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        if (!aviso.isEmpty())
            script.expect(aviso).ofType(ui::mtWarning);
        f.B_Sair->click();
    }
};

TEST_F(TabelaRateioUfTest, ChosenTableDistributesWhatIsLeftOnlyWhenConfirmed)
{
    for (const ui::TModalResult resposta : {ui::mrNo, ui::mrYes}) {
        ui::testing::DialogScript script;
        AbreItem(2, 800002, script, [&](Item& f) {
            TItem_TabelaRateio& t = *f.TabelaRateio;
            script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
                EXPECT_EQ(l.Query.RecordCount(), 2);
                EXPECT_TRUE(l.Query.Locate(u"Tabela"_s, {rtl::Variant(501)}));
                l.B_OK->click();
                return ui::mrNone;
            });
            t.SpeedButton1->click();
            EXPECT_EQ(t.Edit2->text(), u"501"_s);
            EXPECT_EQ(t.Label29->text(), u"OBRAS"_s);
            script.expect(u"Deseja incluir a Distribuição Financeira com base na Tabela OBRAS?"_s)
                .ofType(ui::mtConfirmation)
                .answer(resposta);
            t.SpeedButton2->click();
            EXPECT_EQ(f.Q_Objeto_Custo_Empenho.RecordCount(), resposta == ui::mrYes ? 3 : 1);
            Descarta(f, script, resposta == ui::mrNo ? kRateio660 : QString());
        });
        EXPECT_EQ(script.pending(), 0u);
        if (resposta == ui::mrNo) {
            EXPECT_DOUBLE_EQ(Distribuido(4102), 0);
            EXPECT_DOUBLE_EQ(Distribuido(4101), 660);
        }
    }
    EXPECT_DOUBLE_EQ(Distribuido(4101), 660 + 396);
    EXPECT_DOUBLE_EQ(Distribuido(4102), 264);
}

TEST_F(TabelaRateioUfTest, TypedTableShowsItsDescriptionAndAnEmptyOneAsksNothing)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        TItem_TabelaRateio& t = *f.TabelaRateio;
        t.Edit2->setText(u"502"_s);
        ui::events(t.Edit2).OnExit(t.Edit2);
        EXPECT_EQ(t.Label29->text(), u"ADMINISTRAÇÃO"_s);
        t.Edit2->clear();
        t.SpeedButton2->click(); // stores the item, asks nothing
        EXPECT_EQ(f.Q_Objeto_Custo_Empenho.RecordCount(), 1);
        Descarta(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(TabelaRateioUfTest, ClearanceStateLookupLeavesTheExteriorOutAndFillsTheState)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 1");
    Executa("INSERT INTO KORDA_MAT.ESTADO (UF, NOME) SELECT 'EX', 'EXTERIOR' FROM KORDA.DUAL "
            "WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.ESTADO WHERE UF = 'EX')");
    bool exterior = true;
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ASSERT_NE(f.B_UF_Desembaracao, nullptr);
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            exterior = l.Query.Locate(u"UF"_s, {rtl::Variant(u"EX"_s)});
            EXPECT_TRUE(l.Query.Locate(u"UF"_s, {rtl::Variant(u"SP"_s)}));
            l.B_OK->click();
            return ui::mrNone;
        });
        f.B_UF_Desembaracao->click();
        EXPECT_EQ(f.MainTable->FieldByName(u"UF_DESEMBARACO"_s).AsString(), u"SP"_s);
        EXPECT_EQ(f.MainTable->FieldByName(u"NOME_UF_DESEMBARACO"_s).AsString(),
                  Valor("SELECT NOME FROM KORDA_MAT.ESTADO WHERE UF = 'SP'").toString());
        Descarta(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_FALSE(exterior);
}

} // namespace
