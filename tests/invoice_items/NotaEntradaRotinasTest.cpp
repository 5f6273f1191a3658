/*
 * Tests the routines that work out the net and unit value of an invoice item, without opening the
 * form. The plain tests use a row built in memory by LinhaItem; the fixture adds the header and
 * the chain queries of demo invoice 2 and ties them together in a TContextoItemEntrada. The
 * routines read their input from that context and write their results back to the row and the
 * context. The header is changed in the database first and opened afterwards, because an open
 * query keeps the rows it has read.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/invoice_items/U_NotaEntradaRotinas.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"

namespace {

TEST(TruncaDuasCasas, CutsAfterTheCentsAndAbsorbsTheBinaryFraction)
{
    // 0.29 is the telling case: in binary, 0.29 * 100 comes out just below 29, so plain truncation
    // would give 0.28. 99.999 must become 99.99, which rules out rounding.
    const std::pair<double, double> casos[] = {
        {12.349, 12.34}, {0.1, 0.10}, {7.0, 7.0}, {99.999, 99.99}, {0.29, 0.29}};
    for (const auto& [x, esperado] : casos)
        EXPECT_DOUBLE_EQ(TruncaDuasCasas(x), esperado) << x;
}

// The numeric fields of the row. Codes and flags are floats too, so one loop can create them and
// another can set them to 0.
const char* const kCampos[] = {"QUANTIDADE_UND",
                               "VALOR_MERCADORIA",
                               "VALOR_DESCONTO_ITEM",
                               "TOTAL_PRODUTOS_NOTA",
                               "DESCONTOS_NOTA",
                               "DESPESAS_ACESSORIAS_NOTA",
                               "FRETE_NOTA",
                               "VALOR_FRETE",
                               "CREDITA_IPI",
                               "IPI",
                               "VALOR_IPI",
                               "CREDITA_ICMS",
                               "ICMS",
                               "REDUCAO_ICMS",
                               "CREDITA_PIS",
                               "VALOR_PIS_NFE",
                               "CREDITA_COFINS",
                               "VALOR_COFINS_NFE",
                               "CREDITA_ICMS_ST",
                               "VALOR_ICMS_ST",
                               "VALOR_ICMS_ST_RETIDO",
                               "CREDITA_DIFERENCIAL_ALIQUOTA",
                               "VALOR_DIFERENCIAL_ALIQUOTA",
                               "VALOR_UNITARIO",
                               "CODIGO_EMPRESA",
                               "CODIGO_MATERIAL",
                               "VALOR_BASE_CIAP_BEM",
                               "VALOR_BASE_DEPRECIACAO_BEM",
                               "BASE_CALCULO_ICMS",
                               "DIFERENCIAL_ALIQUOTA",
                               "ALIQUOTA_ESTADO_ORIGEM",
                               "ALIQUOTA_ICMS_INTERNO",
                               "BASE_DIFERENCIAL_ALIQUOTA",
                               "ID_CLASSIFICACAO_FISCAL",
                               "CODIGO_NATUREZA_OPERACAO"};

// One item row in memory: goods 1000 of an invoice of products 1000 with a
// discount of 100, expenses 50 and the item's freight 20; ICMS 12 % credited.
struct LinhaItem {
    LinhaItem()
    {
        // Fields have to be defined before CreateDataSet, and a row appended before values can be
        // set.
        for (const char* c : kCampos)
            d.AddField(QString::fromUtf8(c), db::FieldType::Float);
        d.AddField(u"FORMA_CALCULO_DIFAL"_s, db::FieldType::String);
        d.AddField(u"CODIGO_SITUACAO_TRIBUTARIA"_s, db::FieldType::String);
        d.CreateDataSet();
        d.Append();
        // Starting from 0 instead of null leaves each case to set only the fields it is about.
        for (const char* c : kCampos)
            f(c).SetAsFloat(0);
        // These amounts give the 862 that the tests build on: 1000 + 50 + 20 - 100 = 970, less the
        // credited ICMS of 12 % on 1000 - 100, which is 108. The item is the whole of the
        // invoice's products, so it bears the full discount and expenses.
        f("QUANTIDADE_UND").SetAsFloat(10);
        f("VALOR_MERCADORIA").SetAsFloat(1000);
        f("TOTAL_PRODUTOS_NOTA").SetAsFloat(1000);
        f("DESCONTOS_NOTA").SetAsFloat(100);
        f("DESPESAS_ACESSORIAS_NOTA").SetAsFloat(50);
        f("VALOR_FRETE").SetAsFloat(20);
        f("CREDITA_ICMS").SetAsFloat(1);
        f("ICMS").SetAsFloat(12);
        // The row is left posted, so whoever changes it afterwards calls Edit first.
        d.Post();
    }
    db::Field& f(const char* nome) { return d.FieldByName(QString::fromUtf8(nome)); }
    db::MemDataset d;
};

TEST(ValorLiquidoItem, DeductsTheCreditedIcmsAndTakesItsShareOfTheInvoice)
{
    LinhaItem linha;
    TContextoItemEntrada c;
    EXPECT_DOUBLE_EQ(ValorLiquidoItem(c, linha.d), 862.00);
    EXPECT_EQ(c.Quantidade, 10) << "the row's stock quantity is counted";

    // Each case changes the base row in one respect and names the net value that results. Halving
    // the ICMS base, for example, halves the credit from 108 to 54, and 970 - 54 = 916.
    struct Caso {
        const char* nome;
        std::function<void(LinhaItem&)> muda;
        double liquido;
    };
    const Caso casos[] = {
        // A 100 % reduction leaves no base: the ICMS falls back to the unreduced one.
        {"reducao total", [](LinhaItem& l) { l.f("REDUCAO_ICMS").SetAsFloat(100); }, 862.00},
        {"reducao de metade", [](LinhaItem& l) { l.f("REDUCAO_ICMS").SetAsFloat(50); }, 916.00},
        {"IPI creditado",
         [](LinhaItem& l) {
             // The credited IPI leaves the net value at 862: the 50 does not stay in the item's
             // cost.
             l.f("CREDITA_IPI").SetAsFloat(1);
             l.f("IPI").SetAsFloat(5);
             l.f("VALOR_IPI").SetAsFloat(50);
         },
         862.00},
        {"ST retido sem ST",
         [](LinhaItem& l) {
             // VALOR_ICMS_ST is 0 here, so the 7.50 on top of 862 can only come from the retained
             // amount.
             l.f("CREDITA_ICMS_ST").SetAsFloat(1);
             l.f("VALOR_ICMS_ST_RETIDO").SetAsFloat(7.5);
         },
         869.50},
        {"DIFAL sem DIF (+)", [](LinhaItem& l) { l.f("VALOR_DIFERENCIAL_ALIQUOTA").SetAsFloat(40); }, 862.00},
        {"DIFAL com DIF (+)",
         [](LinhaItem& l) {
             // The flag makes the difference: the same 40 is ignored in the case before and added
             // here, 862 + 40 = 902.
             l.f("VALOR_DIFERENCIAL_ALIQUOTA").SetAsFloat(40);
             l.f("CREDITA_DIFERENCIAL_ALIQUOTA").SetAsFloat(1);
         },
         902.00},
        {"nota sem produtos", [](LinhaItem& l) { l.f("TOTAL_PRODUTOS_NOTA").SetAsFloat(0); }, 900.00},
    };
    for (const Caso& caso : casos) {
        // Row and context are new for each case, because ValorLiquidoItem also writes to the
        // context, as the check of Quantidade above shows.
        LinhaItem l;
        l.d.Edit();
        caso.muda(l);
        l.d.Post();
        TContextoItemEntrada contexto;
        EXPECT_DOUBLE_EQ(ValorLiquidoItem(contexto, l.d), caso.liquido) << caso.nome;
    }
}

// The header of demo invoice 2 and an item row of it in memory.
class NotaEntradaRotinasTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        // The header query is only prepared here. Cabecalho opens it, once the test's totals are
        // in the table.
        nota.SetDatabase(banco.get());
        nota.SQL.SetText(u"SELECT * FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
        CriaConsultasCadeia(*banco, origem, complementar, itemNota);
        // The context holds pointers to the fixture's members, so these must outlive it; they are
        // declared before it and therefore destroyed after it.
        contexto.Item = &linha.d;
        contexto.Nota = &nota;
        contexto.Origem = &origem;
        contexto.Complementar = &complementar;
        contexto.ItemNota = &itemNota;
        contexto.CodigoMaterial = 1004;
        // LinhaItem posted its row; it must be in edit mode again because the routines store their
        // results in it.
        linha.d.Edit();
        linha.f("CODIGO_MATERIAL").SetAsFloat(1004);
    }
    void Cabecalho()
    {
        // The same totals as in LinhaItem, so the net value of 862 holds for the fixture's tests
        // as well.
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TOTAL_PRODUTOS = 1000, DESCONTOS = 100, "
                "DESPESAS_ACESSORIAS = 50 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        nota.Open();
    }
    // Invoice 9002 complements invoice 2: 150 of polypropylene, no quantity.
    void Complemento()
    {
        // Copying the whole header keeps the columns this test does not care about valid; only the
        // key, the number, the link and the totals are then changed in the copy.
        Executa("CREATE TABLE KORDA_MAT.COPIA_NOTA AS SELECT * FROM KORDA_MAT.NOTA_ENTRADA "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        // The link to the complemented invoice is its number and series, not its key, so both are
        // taken from invoice 2.
        Executa("UPDATE KORDA_MAT.COPIA_NOTA SET SEQUENCIAL_NOTA_ENTRADA = 9002, NOTA_ENTRADA = 99002, "
                "NOTA_COMPLEMENTO = (SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                "SEQUENCIAL_NOTA_ENTRADA = 2), SERIE_COMPLEMENTO = SERIE, TOTAL_PRODUTOS = 150, "
                "DESCONTOS = 0, DESPESAS_ACESSORIAS = 0");
        Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA SELECT * FROM KORDA_MAT.COPIA_NOTA");
        // With no quantity the item raises the value but not the divisor, and with no credits its
        // 150 count in full.
        Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                "CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, "
                "VALOR_MERCADORIA, VALOR_IPI, VALOR_FRETE, CREDITA_ICMS, CREDITA_IPI, CREDITA_PIS, "
                "CREDITA_COFINS, CREDITA_ICMS_ST, VALOR_DIFERENCIAL_ALIQUOTA) "
                "VALUES (900001, 9002, 1004, 20, 0, 0, 150, 0, 0, 0, 0, 0, 0, 0, 0)");
    }

    LinhaItem linha;
    db::Query nota, origem, complementar, itemNota;
    TContextoItemEntrada contexto;
};

TEST_F(NotaEntradaRotinasTest, UnitValueOfAnInvoiceWithoutChainIsItsNetValuePerStockUnit)
{
    Cabecalho();
    // 862 spread over the 10 stock units gives 86.20, stored both in the row and as the context's
    // new average cost.
    CalculaValorUnitarioItem(contexto);
    EXPECT_DOUBLE_EQ(linha.f("VALOR_UNITARIO").AsFloat(), 86.20);
    EXPECT_DOUBLE_EQ(contexto.CustoMedioNew, 86.20);
    EXPECT_EQ(linha.f("TOTAL_PRODUTOS_NOTA").AsFloat(), 1000) << "the header's totals are copied";
    linha.f("QUANTIDADE_UND").SetAsFloat(0);
    CalculaValorUnitarioItem(contexto);
    EXPECT_DOUBLE_EQ(linha.f("VALOR_UNITARIO").AsFloat(), 862.00) << "no quantity counts as one";
}

TEST_F(NotaEntradaRotinasTest, ComplementAddsItsRowsOfTheMaterialAndALoopEndsTheWalk)
{
    Cabecalho();
    Complemento();
    // The value of both invoices is divided by the quantity of the first alone: 1012 / 10 =
    // 101.20.
    CalculaValorUnitarioItem(contexto);
    EXPECT_DOUBLE_EQ(linha.f("VALOR_UNITARIO").AsFloat(), (862.00 + 150) / 10);
    // Invoice 2 also names its complement as its own: the walk stops where it began.
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 99002, SERIE_COMPLEMENTO = SERIE "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // Reopening makes the header query read the link just written. The two invoices now point at
    // each other, and the unchanged result shows that neither is counted twice.
    nota.Close();
    nota.Open();
    CalculaValorUnitarioItem(contexto);
    EXPECT_DOUBLE_EQ(linha.f("VALOR_UNITARIO").AsFloat(), (862.00 + 150) / 10);
}

TEST_F(NotaEntradaRotinasTest, AssetItemTakesItsDepreciationBaseFromTheUnitValue)
{
    Cabecalho();
    // Marks the item as an asset, so that the unit value also leads to a depreciation base.
    contexto.ControlePatrimonial = 1;
    linha.f("VALOR_BASE_CIAP_BEM").SetAsFloat(6.20);
    // The base is the unit value less the CIAP base: 86.20 - 6.20 = 80.00.
    CalculaValorUnitarioItem(contexto);
    EXPECT_DOUBLE_EQ(linha.f("VALOR_BASE_DEPRECIACAO_BEM").AsFloat(), 80.00);
    // A base already set stays while nothing it depends on changed.
    linha.f("VALOR_BASE_DEPRECIACAO_BEM").SetAsFloat(70);
    // Making the old and new cost equal takes away the reason to recompute, so the 70 must survive
    // the call.
    contexto.CustoMedioOld = contexto.CustoMedioNew;
    BaseDepreciacaoItem(contexto);
    EXPECT_EQ(linha.f("VALOR_BASE_DEPRECIACAO_BEM").AsFloat(), 70);
    // A new quantity alone brings the computation back. The result is 80.00 again because the base
    // is per unit and the unit value in the row is still 86.20.
    contexto.QuantidadeNew = 11;
    BaseDepreciacaoItem(contexto);
    EXPECT_DOUBLE_EQ(linha.f("VALOR_BASE_DEPRECIACAO_BEM").AsFloat(), 80.00);
}

} // namespace
