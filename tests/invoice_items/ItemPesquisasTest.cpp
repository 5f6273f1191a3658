#include "tests/invoice_items/ItemFormFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/GridColumn.h"

#include <QLineEdit>
#include <QToolButton>

namespace {

// Demo invoice 2 (open, its supplier knows polypropylene 1004 as "F-1004")
// holds item 800001 of material 1004 in stock room 20.
class ItemPesquisasTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa(
            "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (930900, 'OBRA', 1)");
        // The entry-tax rules are not what these lookups are about.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    static rtl::Variant Campo(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome)).Value();
    }

    // A stored item's stock room is locked; a new item's is typed.
    static void Editavel(ui::DataEdit* edit)
    {
        edit->setEnabled(true);
        ui::setReadOnly(edit, false);
    }

    // The row of the lookup whose column `coluna` holds `valor` is chosen.
    template <class T> static void Escolhe(T& l, const QString& coluna, const rtl::Variant& valor)
    {
        ASSERT_TRUE(l.Query.Locate(coluna, {valor}));
        l.B_OK->click();
    }
};

TEST_F(ItemPesquisasTest, MaterialLookupSetsTheMaterialAndRunsItsExit)
{
    Executa("UPDATE KORDA_MAT.MATERIAL SET SITUACAO = 'B' WHERE CODIGO_MATERIAL = 1003");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        QStringList colunas;
        bool bloqueadoVermelho = false, livrePadrao = false;
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            colunas = l.Query.FieldNames();
            ui::DatasetModel* m = l.DBGrid1->model();
            for (int linha = 0; linha < m->rowCount(); ++linha) {
                ui::CellStyle estilo;
                m->OnCellStyle(linha, 0, estilo);
                const QString codigo = m->valueAt(linha, u"Código"_s).toString();
                if (codigo == u"1003")
                    bloqueadoVermelho = estilo.FontColor == ui::clRed;
                if (codigo == u"1001")
                    livrePadrao = estilo.FontColor == ui::clDefault;
            }
            Escolhe(l, u"Código"_s, rtl::Variant(1001));
            return ui::mrNone;
        });
        f.b_fornecedor->click();
        EXPECT_EQ(colunas, (QStringList{u"NOME"_s, u"CÓDIGO"_s, u"CÓDIGO PRODUTO"_s, u"SITUAÇÃO"_s}));
        EXPECT_TRUE(bloqueadoVermelho);
        EXPECT_TRUE(livrePadrao);
        EXPECT_EQ(Campo(f, "CODIGO_MATERIAL").toInt(), 1001);
        EXPECT_EQ(Campo(f, "NOME_MATERIAL").toString(), u"CHAPA DE AÇO"_s);
        EXPECT_EQ(Campo(f, "UNIDADE_ENTRADA").toString(), u"KG"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, MaterialLookupBySupplierOffersItsCodesWithTheSupplierBound)
{
    Executa("UPDATE KORDA.CONFIG_KORDA SET UTILIZA_MATERIAL_FORNECEDOR = 1");
    // Only another supplier's code for the box keeps it out of this supplier's list.
    Executa("DELETE FROM KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 1005");
    Executa("INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
            "CODIGO_MATERIAL_FORNECEDOR) VALUES (1005, 999999, 'OUTRO-1005')");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        QStringList colunas;
        bool temAco = true;
        QString codigoFornecedor;
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            colunas = l.Query.FieldNames();
            temAco = l.Query.Locate(u"Código"_s, {rtl::Variant(1005)});
            EXPECT_TRUE(l.Query.Locate(u"Código"_s, {rtl::Variant(1004)}));
            codigoFornecedor = l.Query.FieldByName(u"Código Fornecedor"_s).AsString();
            l.B_Cancela->click();
            return ui::mrNone;
        });
        f.b_fornecedor->click();
        EXPECT_EQ(colunas.last(), u"CÓDIGO FORNECEDOR"_s);
        EXPECT_FALSE(temAco);
        EXPECT_EQ(codigoFornecedor, u"F-1004"_s);
        EXPECT_EQ(Campo(f, "CODIGO_MATERIAL").toInt(), 1004);
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, SupplierCodeFindsTheMaterialOrSaysItIsUnknown)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.Edit1->setText(u"NAO-EXISTE"_s);
        script.expect(u"Código Material Fornecedor não Cadastrado !"_s).ofType(ui::mtError);
        f.Edit1Exit(f.Edit1);
        EXPECT_EQ(Campo(f, "CODIGO_MATERIAL").toInt(), 1004);

        Executa("INSERT INTO KORDA_MAT.MATERIAL_FORNECEDOR (CODIGO_MATERIAL, CODIGO_FORNECEDOR, "
                "CODIGO_MATERIAL_FORNECEDOR) SELECT 1003, CODIGO_FORNECEDOR, 'PAR-7' FROM "
                "KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        f.Edit1->setText(u"PAR-7"_s);
        f.Edit1Exit(f.Edit1);
        EXPECT_EQ(Campo(f, "CODIGO_MATERIAL").toInt(), 1003);
        EXPECT_EQ(Campo(f, "NOME_MATERIAL").toString(), u"PARAFUSO"_s);
        EXPECT_EQ(Campo(f, "CODIGO_MATERIAL_FORNECEDOR").toString(), u"PAR-7"_s);
        EXPECT_EQ(Campo(f, "UNIDADE_ENTRADA").toString(), u"UN"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, ScrollShowsTheRowsSupplierCode)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        QLineEdit* codigo = Itens(f).ItemForm()->Edit1;
        ASSERT_TRUE(f.Q_Item_Entrada.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(800001)}));
        EXPECT_EQ(codigo->text(), u"F-1004"_s);
        ASSERT_TRUE(f.Q_Item_Entrada.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(800002)}));
        EXPECT_EQ(codigo->text(), u"F-1001"_s);
        f.B_Sair->click();
    });
}

TEST_F(ItemPesquisasTest, StockRoomLookupOffersTheCompanysActiveRoomsOfTheMaterial)
{
    Executa(
        "UPDATE KORDA_MAT.ESTOQUE SET ATIVO = '0' WHERE CODIGO_MATERIAL = 1004 AND CODIGO_ALMOXARIFADO = 20");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        Editavel(f.DBEdit11);
        QStringList codigos;
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& l) {
            for (l.Query.First(); !l.Query.Eof(); l.Query.Next())
                codigos << l.Query.FieldByName(u"Código"_s).AsString();
            Escolhe(l, u"Código"_s, rtl::Variant(10));
            return ui::mrNone;
        });
        f.b_almoxarifado->click();
        EXPECT_EQ(codigos, QStringList{u"10"_s});
        EXPECT_EQ(Campo(f, "CODIGO_ALMOXARIFADO").toInt(), 10);
        EXPECT_EQ(Campo(f, "NOME_ALMOXARIFADO").toString(), u"ALMOXARIFADO CENTRAL"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, StockRoomExitRefusesARoomWithoutTheMaterial)
{
    Executa("DELETE FROM KORDA_MAT.ESTOQUE WHERE CODIGO_MATERIAL = 1004 AND CODIGO_ALMOXARIFADO = 10");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        Editavel(f.DBEdit11);
        f.MainTable->FieldByName(u"CODIGO_ALMOXARIFADO"_s).SetAsInteger(10);
        script.expect(
            u"ATENÇÃO: O almoxarifado 10 não pertence a empresa 1, ou não pertence ao material 1004! "
            u"Por favor, verifique! "_s);
        EXPECT_THROW(f.DBEdit11Exit(f.DBEdit11), rtl::AbortException);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, CreditBaseAndTypeLookupsOfferOnlyTheItemsCfop)
{
    Executa("INSERT INTO KORDA_FIS.BASE_CREDITO_CFOP (CODIGO_BASE_CREDITO, CODIGO_NATUREZA_OPERACAO) "
            "VALUES (1, 1556)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.MainTable->FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).SetAsInteger(2101);
        f.MainTable->FieldByName(u"CODIGO_BASE_CREDITO"_s).Clear();
        QStringList bases, tipos;
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            for (l.Query.First(); !l.Query.Eof(); l.Query.Next())
                bases << l.Query.FieldByName(u"Código"_s).AsString();
            Escolhe(l, u"Código"_s, rtl::Variant(2));
            return ui::mrNone;
        });
        f.b_base_credito->click();
        script.expectForm<TF_PesquisaGlobal2>([&](TF_PesquisaGlobal2& l) {
            for (l.Query.First(); !l.Query.Eof(); l.Query.Next())
                tipos << l.Query.FieldByName(u"Código"_s).AsString();
            Escolhe(l, u"Código"_s, rtl::Variant(101));
            return ui::mrNone;
        });
        f.b_tipo_credito->click();
        EXPECT_EQ(bases, QStringList{u"2"_s});
        EXPECT_EQ(tipos, QStringList{u"101"_s});
        EXPECT_EQ(Campo(f, "CODIGO_BASE_CREDITO").toInt(), 2);
        EXPECT_EQ(Campo(f, "DESCRICAO_BASE_CREDITO").toString(),
                  u"AQUISIÇÃO DE BENS UTILIZADOS COMO INSUMO"_s);
        EXPECT_EQ(Campo(f, "CODIGO_TIPO_CREDITO").toInt(), 101);
        EXPECT_EQ(Campo(f, "DESCRICAO_TIPO_CREDITO").toString(), u"ALÍQUOTA BÁSICA - MERCADO INTERNO"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, PurchaseUnitComesFromTheDeliveredOrderElseTheMaterial)
{
    const auto unidade = [this](int material) {
        return Valor(QStringLiteral("SELECT KORDA_MAT.F_UNIDADE_COMPRA(2, %1) FROM DUAL").arg(material))
            .toString();
    };
    EXPECT_EQ(unidade(1003), u"UN"_s);
    EXPECT_TRUE(Valor("SELECT KORDA_MAT.F_UNIDADE_COMPRA(2, 424242) FROM DUAL").isNull());
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA) VALUES (777001, 1)");
    Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, "
            "CODIGO_UNIDADE_MEDIDA) VALUES (777001, 1003, 5, 'CX')");
    EXPECT_EQ(unidade(1003), u"UN"_s);
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (NUMERO_ORDEM_COMPRA, SEQUENCIAL_NOTA_ENTRADA, "
            "QUANTIDADE) VALUES (777001, 2, 5)");
    EXPECT_EQ(unidade(1003), u"CX"_s);

    // The material exit gives an item without a unit the purchase unit.
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.MainTable->FieldByName(u"CODIGO_UNIDADE_MEDIDA"_s).Clear();
        f.MainTable->FieldByName(u"CODIGO_MATERIAL"_s).SetAsInteger(1003);
        f.UnidadeCompra();
        EXPECT_EQ(Campo(f, "CODIGO_UNIDADE_MEDIDA").toString(), u"CX"_s);
        f.MainTable->FieldByName(u"CODIGO_MATERIAL"_s).SetAsInteger(1001);
        f.UnidadeCompra();
        EXPECT_EQ(Campo(f, "CODIGO_UNIDADE_MEDIDA").toString(), u"CX"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ItemPesquisasTest, DirectApplicationCannotBeDroppedWhileTheItemHasDistributionRows)
{
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = 1 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, "
            "CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_EMPENHO, VALOR) "
            "VALUES (930001, 1004, 20, 2, 800001, 930900, 100)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.ReabreDistribuicao();
        ASSERT_FALSE(f.Q_Objeto_Custo_Empenho.IsEmpty());
        ASSERT_FALSE(f.Novo);
        ASSERT_TRUE(f.isVisible());
        script
            .expect(u"Não é possível desabilitar esta opção, pois existe uma ou mais distribuições "
                    u"financeiras relacionadas !"_s)
            .ofType(ui::mtError);
        f.cbTipoAplicacao->click();
        EXPECT_TRUE(f.cbTipoAplicacao->isChecked());
        EXPECT_EQ(Campo(f, "APLICACAO_DIRETA").toInt(), 1);
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE "
                    "ID_OBJETO_CUSTO_ITEM_ENTRADA = 930001")
                  .toInt(),
              1);
}

TEST_F(ItemPesquisasTest, DroppingDirectApplicationOfANewItemDeletesItsDistribution)
{
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = 1 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OBJETO_CUSTO_ITEM_NOTA_ENTRADA = 0");
    Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, "
            "CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, VALOR) "
            "VALUES (930001, 1004, 20, 2, 800001, 100), (930002, 1001, 20, 2, 800002, 50)");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.Novo = true;
        f.cbTipoAplicacao->click();
        EXPECT_FALSE(f.cbTipoAplicacao->isChecked());
        EXPECT_EQ(Campo(f, "APLICACAO_DIRETA").toInt(), 0);
        EXPECT_FALSE(f.PageControl1->isTabVisible(u"TS_DistribuicaoFinanceira"_s));
        EXPECT_FALSE(f.DBMemo1->isEnabled());
        EXPECT_TRUE(f.Q_Objeto_Custo_Empenho.IsEmpty());
        f.Novo = false;
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    // Only this item's rows go.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA").toInt(), 1);
}

// A purchase order is the same order only with its number and its year:
// an approved item of the order number of another year does not count.
TEST_F(ItemPesquisasTest, DeliveredOrderMaterialMatchesNumberAndYear)
{
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, CODIGO_EMPRESA) "
            "VALUES (777002, 2025, 1)");
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, "
            "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE) VALUES (777002, 2025, 2, 5)");
    Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, CODIGO_MATERIAL, "
            "QUANTIDADE, APROVADO) VALUES (777002, 2024, 1003, 5, 1)");
    Item f(*editor);
    EXPECT_FALSE(f.ExisteOrdemCompraMaterial(1003, 2));
    Executa("UPDATE KORDA_MAT.ITEM_COMPRA SET ANO_ORDEM_COMPRA = 2025 WHERE NUMERO_ORDEM_COMPRA = 777002");
    EXPECT_TRUE(f.ExisteOrdemCompraMaterial(1003, 2));
    EXPECT_FALSE(f.ExisteOrdemCompraMaterial(1003, 3)) << "another invoice";
    Executa("UPDATE KORDA_MAT.ITEM_COMPRA SET APROVADO = 0 WHERE NUMERO_ORDEM_COMPRA = 777002");
    EXPECT_FALSE(f.ExisteOrdemCompraMaterial(1003, 2)) << "not approved";
}

} // namespace
