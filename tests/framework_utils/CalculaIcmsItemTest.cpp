#include "module/framework/U_RotinasGlobais_Fiscal.h"

#include "tests/framework_utils/QtPrint.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

namespace {

// The inputs of one call, named; defaults describe a taxed item of 300 on an
// invoice of 1,000 without discount, expenses or reduction.
struct Item {
    double aliquota = 12, reducao = 0, base = 0;
    double descontosNota = 0, valorMercadoria = 300, totalProdutosNota = 1000, despesasNota = 0;
    double frete = 0, ipi = 0, tipoTributacao = 1, ajustaRateio = 0;
    double descontoNota = -1, despesasAcessorias = -1, valorIcms = -1;
    double atualizaBase = 0, calculaValor = 1, seqNota = 10, seqItem = 20, naoConsideraDesconto = 0;
    double icmsSemTributacao = 0, diferido = 0, descontoItem = 0, modalidade = 0, pauta = 0;
};

struct Contexto {
    int pais = 1058;
    bool moedaNacional = true;
    int perguntasPais = 0;
    std::optional<double> notaPerguntada;
    TContextoIcmsItem build()
    {
        TContextoIcmsItem c;
        c.CodigoPaisEmpresa = [this] {
            ++perguntasPais;
            return pais;
        };
        c.NotaEmMoedaNacional = [this](double seq) {
            notaPerguntada = seq;
            return moedaNacional;
        };
        return c;
    }
};

void calcula(Item& i, const TContextoIcmsItem& ctx)
{
    CalculaIcmsItem(i.aliquota, i.reducao, i.base, i.descontosNota, i.valorMercadoria, i.totalProdutosNota,
                    i.despesasNota, i.frete, i.ipi, i.tipoTributacao, i.ajustaRateio, i.descontoNota,
                    i.despesasAcessorias, i.valorIcms, i.atualizaBase, i.calculaValor, i.seqNota, i.seqItem,
                    i.naoConsideraDesconto, i.icmsSemTributacao, i.diferido, i.descontoItem, i.modalidade,
                    i.pauta, ctx);
}

TEST(CalculaIcmsItem, ApportionsTheHeaderDiscountAndExpenses)
{
    Contexto c;
    Item i;
    i.descontosNota = 10;
    i.despesasNota = 25;
    calcula(i, c.build());
    EXPECT_DOUBLE_EQ(i.descontoNota, 3.00);
    EXPECT_DOUBLE_EQ(i.despesasAcessorias, 7.50);
    // 300 + 7.50 - 3.00 at 12 %.
    EXPECT_DOUBLE_EQ(i.base, 304.50);
    EXPECT_DOUBLE_EQ(i.valorIcms, 36.54);

    Item sem;
    sem.naoConsideraDesconto = 1;
    sem.descontosNota = 10;
    calcula(sem, c.build());
    EXPECT_DOUBLE_EQ(sem.base, 300.00);
}

TEST(CalculaIcmsItem, SharesRoundTiesToEvenOnTheGrossValue)
{
    Contexto c;
    Item i;
    // Gross 100.25 + 0.25 (the item's own discount): 100.5 * 100 / 1000 * 0.5 / 100 = 0.05025 -> 0.05.
    i.valorMercadoria = 100.25;
    i.descontoItem = 0.25;
    i.descontosNota = 0.5;
    calcula(i, c.build());
    EXPECT_DOUBLE_EQ(i.descontoNota, 0.05);
    // The base starts from the gross value.
    EXPECT_DOUBLE_EQ(i.base, 100.45);
    // 0.125 of a cent: 2,5 % of 5 is 0.125 -> 0.12 (ties to even).
    Item t;
    t.valorMercadoria = 5;
    t.totalProdutosNota = 100;
    t.despesasNota = 2.5;
    calcula(t, c.build());
    EXPECT_DOUBLE_EQ(t.despesasAcessorias, 0.12);
}

TEST(CalculaIcmsItem, InvoiceWithoutProductsApportionsNothing)
{
    // Total 0 with a header discount and expenses: no share, no crash.
    Contexto c;
    Item i;
    i.totalProdutosNota = 0;
    i.descontosNota = 10;
    i.despesasNota = 5;
    calcula(i, c.build());
    EXPECT_DOUBLE_EQ(i.descontoNota, 0);
    EXPECT_DOUBLE_EQ(i.despesasAcessorias, 0);
    EXPECT_DOUBLE_EQ(i.base, 300);
    EXPECT_DOUBLE_EQ(i.valorIcms, 36);
}

TEST(CalculaIcmsItem, ReductionPautaFreightAndIpi)
{
    Contexto c;
    Item i;
    i.reducao = 33.33;
    i.frete = 10;
    i.ipi = 15;
    calcula(i, c.build());
    // X = 325, W = R2(108.3225) = 108.32, base 216.68.
    EXPECT_DOUBLE_EQ(i.base, 216.68);
    EXPECT_DOUBLE_EQ(i.valorIcms, 26.00);

    Item p;
    p.modalidade = 1;
    p.pauta = 450;
    calcula(p, c.build());
    EXPECT_DOUBLE_EQ(p.base, 450);
    Item semPauta;
    semPauta.modalidade = 1;
    calcula(semPauta, c.build());
    EXPECT_DOUBLE_EQ(semPauta.base, 300);
}

TEST(CalculaIcmsItem, FilledBaseIsKeptUnlessAsked)
{
    Contexto c;
    Item i;
    i.base = 1000;
    i.diferido = 50;
    calcula(i, c.build());
    EXPECT_DOUBLE_EQ(i.base, 1000);
    EXPECT_DOUBLE_EQ(i.valorIcms, 60);

    Item a;
    a.base = 1000;
    a.atualizaBase = 1;
    calcula(a, c.build());
    EXPECT_DOUBLE_EQ(a.base, 300);

    // No gross value: the base is not computed.
    Item z;
    z.valorMercadoria = 0;
    z.frete = 50;
    calcula(z, c.build());
    EXPECT_DOUBLE_EQ(z.base, 0);
    EXPECT_DOUBLE_EQ(z.valorIcms, 0);
}

TEST(CalculaIcmsItem, WithoutValueTheConfigurationIsNotRead)
{
    Contexto c;
    Item i;
    i.calculaValor = 0;
    calcula(i, c.build());
    EXPECT_DOUBLE_EQ(i.base, 300);
    EXPECT_DOUBLE_EQ(i.valorIcms, -1);
    EXPECT_EQ(c.perguntasPais, 0);
}

TEST(CalculaIcmsItem, TaxIncludedInThePriceForCountry5860)
{
    Contexto c;
    c.pais = CodigoPaisIvaIncluso;
    Item i;
    i.base = 110000;
    i.aliquota = 10;
    calcula(i, c.build());
    EXPECT_DOUBLE_EQ(i.base, 100000);
    EXPECT_DOUBLE_EQ(i.valorIcms, 10000);
    EXPECT_EQ(c.notaPerguntada, 10);

    // Another currency keeps two decimals.
    c.moedaNacional = false;
    Item f;
    f.base = 1000.5;
    f.aliquota = 5;
    calcula(f, c.build());
    // 1000.5 / 21 = 47.642857 -> 47.64
    EXPECT_DOUBLE_EQ(f.valorIcms, 47.64);
    EXPECT_DOUBLE_EQ(f.base, 1000.5 - 47.64);

    c.moedaNacional = true;
    Item n;
    n.base = 1000.5;
    n.aliquota = 5;
    calcula(n, c.build());
    // Base to whole units (ties to even: 1000), value 1000 / 21 = 47.6 -> 48.
    EXPECT_DOUBLE_EQ(n.valorIcms, 48);
    EXPECT_DOUBLE_EQ(n.base, 952);

    Item zero;
    zero.base = 500;
    zero.aliquota = 0;
    calcula(zero, c.build());
    EXPECT_DOUBLE_EQ(zero.valorIcms, 0);
    EXPECT_DOUBLE_EQ(zero.base, 500);
}

TEST(CalculaIcmsItem, UntaxedItems)
{
    Contexto c;
    // Situation 090 on a transfer: the given base carries a value.
    Item s;
    s.tipoTributacao = 2;
    s.icmsSemTributacao = 1;
    s.base = 200;
    s.aliquota = 12;
    s.diferido = 25;
    calcula(s, c.build());
    EXPECT_DOUBLE_EQ(s.base, 200);
    EXPECT_DOUBLE_EQ(s.aliquota, 12);
    EXPECT_DOUBLE_EQ(s.valorIcms, 18);

    // Otherwise rate and reduction go to 0, the base is computed, no value.
    Item o;
    o.tipoTributacao = 3;
    o.reducao = 50;
    o.frete = 20;
    calcula(o, c.build());
    EXPECT_DOUBLE_EQ(o.aliquota, 0);
    EXPECT_DOUBLE_EQ(o.reducao, 0);
    EXPECT_DOUBLE_EQ(o.base, 320);
    EXPECT_DOUBLE_EQ(o.valorIcms, 0);
    EXPECT_EQ(c.perguntasPais, 0);

    Item g;
    g.tipoTributacao = 3;
    g.valorMercadoria = 0;
    g.frete = 20;
    calcula(g, c.build());
    EXPECT_DOUBLE_EQ(g.base, 20);
}

TEST(CalculaIcmsItem, LargestItemAdjustmentGoesThroughTheContext)
{
    Contexto c;
    TContextoIcmsItem ctx = c.build();
    double vistoBruto = -1;
    ctx.AjustaRateioDescontoDespesas = [&](double& desconto, double& despesas, double seqNota, double seqItem,
                                           double despesasNota, double descontosNota, double bruto) {
        EXPECT_EQ(seqNota, 10);
        EXPECT_EQ(seqItem, 20);
        EXPECT_EQ(despesasNota, 0);
        EXPECT_EQ(descontosNota, 10);
        vistoBruto = bruto;
        desconto += 0.01;
        despesas += 0;
    };
    Item i;
    i.descontosNota = 10;
    i.ajustaRateio = 1;
    i.descontoItem = 20;
    i.valorMercadoria = 280;
    calcula(i, ctx);
    EXPECT_DOUBLE_EQ(vistoBruto, 300);
    EXPECT_DOUBLE_EQ(i.descontoNota, 3.01);
    EXPECT_DOUBLE_EQ(i.base, 296.99);

    // Not wired yet: refused loudly rather than silently skipped.
    Item j;
    j.ajustaRateio = 1;
    EXPECT_THROW(calcula(j, c.build()), std::logic_error);
}

} // namespace
