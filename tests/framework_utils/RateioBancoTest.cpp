#include "module/framework/U_RotinasGlobais_FiscalBanco.h"

#include "tests/framework_utils/BancoFixture.h"

namespace {

class Rateio : public BancoTest {
protected:
    void SetUp() override
    {
        BancoTest::SetUp();
        exec({"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (1)",
              "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (2)",
              "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (3)",
              "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (5)",
              "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (6)",
              // Invoice 1: discount 0.10 over three thirds, shares of 0.03.
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (11, 1, 333.33, 0.03, NULL)",
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (12, 1, 333.33, 0.03, NULL)",
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (13, 1, 333.34, 0.03, NULL)",
              // Invoice 2: expenses 1.00 over three thirds, shares of 0.33.
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (21, 2, 333.34, NULL, 0.33)",
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (22, 2, 333.33, NULL, 0.33)",
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (23, 2, 333.33, NULL, 0.33)",
              // Invoice 3: a single item.
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (31, 3, 100, 0.5, 0.5)",
              // Invoice 5: two items of the same total.
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (51, 5, 500, 0, 0)",
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (52, 5, 500, 0, 0)",
              // Invoice 6: an item without a total.
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (61, 6, NULL, 0, 0)",
              "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
              "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (62, 6, 100, 0, 0)"});
    }
};

TEST_F(Rateio, TheLargestItemTakesTheApportioningDifference)
{
    const struct {
        const char* caso;
        double nota, item, desconto, despesas, despesasNota, descontosNota;
        double descontoEsperado, despesasEsperadas;
    } cases[] = {
        {"largest item takes the discount difference", 1, 13, 0.03, 0, 0, 0.10, 0.04, 0},
        {"other items keep their share", 1, 12, 0.03, 0, 0, 0.10, 0.03, 0},
        {"no header value: nothing", 1, 13, 0.03, 0, 0, 0, 0.03, 0},
        {"shares already add up", 1, 13, 0.04, 0, 0, 0.10, 0.04, 0},
        {"an item not stored yet is not the largest", 1, 49, 0.03, 0, 0, 0.10, 0.03, 0},
        {"largest item takes the expenses difference", 2, 21, 0, 0.33, 1.00, 0, 0, 0.34},
        {"no other item: nothing", 3, 31, 0.5, 0.5, 1, 1, 0.5, 0.5},
        {"equal totals: the first item entered", 5, 51, 0, 0, 0, 0.01, 0.01, 0},
        {"equal totals: the second keeps its share", 5, 52, 0, 0, 0, 0.01, 0, 0},
        {"an item without total counts as 0", 6, 62, 0, 0, 0, 0.01, 0.01, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caso);
        double desconto = c.desconto;
        double despesas = c.despesas;
        AjustaRateioDescontoDespesas(desconto, despesas, c.nota, c.item, c.despesasNota, c.descontosNota, 0);
        EXPECT_NEAR(desconto, c.descontoEsperado, 1e-9);
        EXPECT_NEAR(despesas, c.despesasEsperadas, 1e-9);
    }
}

// The item form's call, on the database: the share, the apportioning and
// the configuration of the country.
TEST_F(Rateio, CalculaIcmsItemOnTheDatabase)
{
    exec({"INSERT INTO KORDA.CONFIG_KORDA (CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL) VALUES (1058, 'R$')",
          "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA) VALUES (7)",
          "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (71, 7, 333.33, 3.33, 0)",
          "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (72, 7, 333.33, 3.33, 0)",
          "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
          "VALOR_TOTAL, DESCONTO_NOTA, DESPESAS_ACESSORIAS) VALUES (73, 7, 333.34, 3.33, 0)"});
    const struct {
        double item, valor, desconto, base, icms;
    } cases[] = {{71, 333.33, 3.33, 330.00, 39.60}, {73, 333.34, 3.34, 330.00, 39.60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        double aliquota = 12, reducao = 0, base = 0, desconto = -1, despesas = -1, icms = -1;
        CalculaIcmsItem(aliquota, reducao, base, 10, c.valor, 1000, 0, 0, 0, 1, 1, desconto, despesas, icms,
                        0, 1, 7, c.item, 0, 0, 0, 0, 0, 0);
        EXPECT_NEAR(desconto, c.desconto, 1e-9);
        EXPECT_DOUBLE_EQ(despesas, 0);
        EXPECT_NEAR(base, c.base, 1e-9);
        EXPECT_NEAR(icms, c.icms, 1e-9);
    }
}

TEST_F(Rateio, CalculaIcmsItemTaxIncludedInThePriceByCurrency)
{
    exec({"INSERT INTO KORDA.CONFIG_KORDA (CODIGO_PAIS_EMPRESA, MOEDA_NACIONAL) VALUES (5860, 'GS')",
          "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (8, 'GS')",
          "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (9, 'USD')",
          "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_INDICE) VALUES (10, NULL)"});
    const struct {
        double nota, baseDada, base, icms;
    } cases[] = {
        {8, 110000, 100000, 10000},    // national currency: whole units
        {9, 1100.55, 1000.50, 100.05}, // another currency: cents
        {10, 1100.55, 1000.50, 100.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nota);
        double aliquota = 10, reducao = 0, base = c.baseDada, desconto = 0, despesas = 0, icms = -1;
        CalculaIcmsItem(aliquota, reducao, base, 0, 500, 1000, 0, 0, 0, 1, 0, desconto, despesas, icms, 0, 1,
                        c.nota, 1, 0, 0, 0, 0, 0, 0);
        EXPECT_NEAR(base, c.base, 1e-9);
        EXPECT_NEAR(icms, c.icms, 1e-9);
    }
}

TEST_F(Rateio, CalculaIcmsItemWithoutConfigurationRowTaxesOutsideThePrice)
{
    double aliquota = 12, reducao = 0, base = 1000, desconto = 0, despesas = 0, icms = -1;
    CalculaIcmsItem(aliquota, reducao, base, 0, 1000, 1000, 0, 0, 0, 1, 0, desconto, despesas, icms, 0, 1, 1,
                    11, 0, 0, 50, 0, 0, 0);
    EXPECT_DOUBLE_EQ(base, 1000);
    EXPECT_DOUBLE_EQ(icms, 60);
}

} // namespace
