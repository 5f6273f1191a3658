#include "BancoCategoria.h"

#include "module/invoice_editor/U_Nota_Entrada_Totais_Calculo.h"
#include "platform/db/MemDataset.h"
#include "platform/rtl/Abort.h"

using namespace Qt::StringLiterals;

namespace {

const char* const partes[] = {"FRETE",          "TOTAL_PRODUTOS",    "DESPESAS_ACESSORIAS", "VALOR_IPI",
                              "VICMSMONORETEN", "SUBSTITUICAO_ICMS", "VALOR_SERVICO",       "DESCONTOS"};

// A header row with the value fields, all null, VALOR_TOTAL 999.
class NotaMemoria {
public:
    NotaMemoria()
    {
        for (const char* p : partes)
            d.AddField(QString::fromUtf8(p), db::FieldType::Float);
        d.AddField(u"VALOR_TOTAL"_s, db::FieldType::Float);
        d.CreateDataSet();
        d.Append();
        f("VALOR_TOTAL").SetAsFloat(999);
        d.Post();
    }
    db::Field& f(const char* nome) { return d.FieldByName(QString::fromUtf8(nome)); }
    db::MemDataset d;
};

} // namespace

TEST(ValorTotal, SomaDasPartesMenosDescontos)
{
    struct Caso {
        const char* nome;
        double valores[8]; // in the order of `partes`
        double total;
    };
    const Caso casos[] = {
        {"tudo zero", {0, 0, 0, 0, 0, 0, 0, 0}, 0},
        {"produtos e frete", {10.5, 100, 0, 0, 0, 0, 0, 0}, 110.5},
        {"todas as partes", {1, 2, 3, 4, 5, 6, 7, 8}, 20},
        {"desconto maior", {0, 10, 0, 0, 0, 0, 0, 25}, -15},
        {"centavos sem arredondar",
         {0.1, 0.2, 0, 0, 0, 0, 0, 0},
         double(static_cast<long double>(0.1) + static_cast<long double>(0.2))},
    };
    for (const Caso& c : casos) {
        NotaMemoria n;
        n.d.Edit();
        for (int i = 0; i < 8; ++i)
            n.f(partes[i]).SetAsFloat(c.valores[i]);
        CalculaValorTotal(n.d);
        EXPECT_EQ(n.f("VALOR_TOTAL").AsFloat(), c.total) << c.nome;
    }
}

TEST(ValorTotal, PartesNulasContamZeroEPoeEmEdicao)
{
    NotaMemoria n;
    ASSERT_EQ(n.d.State(), db::DataSetState::Browse);
    CalculaValorTotal(n.d);
    EXPECT_EQ(n.d.State(), db::DataSetState::Edit);
    EXPECT_FALSE(n.f("VALOR_TOTAL").IsNull());
    EXPECT_EQ(n.f("VALOR_TOTAL").AsFloat(), 0);
}

// A failure while computing the total used to leave VALOR_TOTAL at 0 without
// a word; it now reaches the caller and the stored total stays.
TEST(ValorTotal, FalhaNaoZeraOTotal)
{
    NotaMemoria n;
    n.d.Edit();
    n.f("TOTAL_PRODUTOS").SetAsFloat(50);
    n.d.Post();
    n.d.BeforeEdit = [](db::Dataset&) { throw db::DbError(54, u"ORA-00054: recurso ocupado"_s); };
    EXPECT_THROW(CalculaValorTotal(n.d), db::DbError);
    EXPECT_EQ(n.f("VALOR_TOTAL").AsFloat(), 999);
    EXPECT_EQ(n.d.State(), db::DataSetState::Browse);

    db::MemDataset semCampo; // a row without one of the parts
    semCampo.AddField(u"VALOR_TOTAL"_s, db::FieldType::Float);
    semCampo.CreateDataSet();
    semCampo.Append();
    semCampo.FieldByName(u"VALOR_TOTAL"_s).SetAsFloat(10);
    semCampo.Post();
    EXPECT_ANY_THROW(CalculaValorTotal(semCampo));
    EXPECT_EQ(semCampo.FieldByName(u"VALOR_TOTAL"_s).AsFloat(), 10);
}

TEST(PesoItem, QuiloCaixaOuQuantidade)
{
    const rtl::Variant nulo;
    // Kilograms: the quantity, whatever the product says.
    EXPECT_EQ(PesoLiquidoItem(u"KG"_s, rtl::Variant(0), rtl::Variant(3), rtl::Variant(120), rtl::Variant(9)),
              120);
    // Boxed product counted by boxes: boxes x net weight; no box count: quantity x net weight.
    EXPECT_EQ(PesoLiquidoItem(u"CX"_s, rtl::Variant(0), rtl::Variant(4), rtl::Variant(48), rtl::Variant(2.5)),
              10);
    EXPECT_EQ(PesoLiquidoItem(u"CX"_s, rtl::Variant(0), nulo, rtl::Variant(48), rtl::Variant(2.5)), 120);
    // Any other way of counting (null included): the quantity.
    EXPECT_EQ(PesoLiquidoItem(u"UN"_s, rtl::Variant(1), rtl::Variant(4), rtl::Variant(48), rtl::Variant(2.5)),
              48);
    EXPECT_EQ(PesoLiquidoItem(u"UN"_s, nulo, rtl::Variant(4), rtl::Variant(48), rtl::Variant(2.5)), 48);
    EXPECT_EQ(PesoLiquidoItem(u"UN"_s, rtl::Variant(0), nulo, nulo, rtl::Variant(2.5)), 0);

    EXPECT_EQ(TaraItem(nulo, nulo, nulo, nulo), 0);
    EXPECT_EQ(TaraItem(nulo, rtl::Variant(0.5), nulo, nulo), 0.5);
    EXPECT_EQ(TaraItem(rtl::Variant(10), rtl::Variant(0.5), rtl::Variant(25), rtl::Variant(1.5)), 31.5);
}

using TotaisBancoTest = BancoCategoriaTest;

TEST_F(TotaisBancoTest, PesoDaNotaPelosItens)
{
    // Demo invoice 1: 1200 kg (+ pallet 25) and 40 boxes of 12.5 kg (+ 10 x 0.2 + 1.5).
    const TPesoNota p = CalculaPesoNota(*banco, 1);
    EXPECT_DOUBLE_EQ(p.PESO_LIQUIDO, 1200 + 40 * 12.5);
    EXPECT_DOUBLE_EQ(p.PESO_BRUTO, 1200 + 25 + 40 * 12.5 + 10 * 0.2 + 1.5);
    // An item whose material has no product is left out; an invoice without items weighs 0.
    exec("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
         "CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, QUANTIDADE) VALUES (900003, 1, 12345, 'KG', 99)");
    EXPECT_DOUBLE_EQ(CalculaPesoNota(*banco, 1).PESO_LIQUIDO, 1700);
    const TPesoNota vazio = CalculaPesoNota(*banco, 2);
    EXPECT_EQ(vazio.PESO_LIQUIDO, 0);
    EXPECT_EQ(vazio.PESO_BRUTO, 0);
}

TEST_F(TotaisBancoTest, SomasDosItens)
{
    exec("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_IMPOSTO_IMPORTACAO = 12, QBCMONORETEN = 1.5, "
         "VICMSMONORETEN = 3 WHERE SEQUENCIAL_ITEM_ENTRADA = 900002");
    const TSomaItensNota s = SomaItensNota(*banco, 1);
    EXPECT_DOUBLE_EQ(s.valor_frete, 230);
    EXPECT_DOUBLE_EQ(s.valor_icms_st, 35.2);
    EXPECT_DOUBLE_EQ(s.valor_imposto_importacao, 12);
    EXPECT_DOUBLE_EQ(s.QBCMONORETEN, 1.5);
    EXPECT_DOUBLE_EQ(s.VICMSMONORETEN, 3);
    const TSomaItensNota nada = SomaItensNota(*banco, 2);
    EXPECT_EQ(nada.valor_frete, 0);
    EXPECT_EQ(nada.VICMSMONORETEN, 0);

    // ST the supplier withheld counts for an item without ST of its own (as
    // an import under automatic entry taxes stores it), not beside an item's
    // own ST.
    exec("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_ICMS_ST_RETIDO = 75.6 WHERE SEQUENCIAL_ITEM_ENTRADA = "
         "900001");
    exec("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_ICMS_ST_RETIDO = 4 WHERE SEQUENCIAL_ITEM_ENTRADA = 900002");
    EXPECT_DOUBLE_EQ(SomaItensNota(*banco, 1).valor_icms_st, 35.2 + 75.6);
}
