/*
 * Checks the tax arithmetic of an invoice item as plain functions, without a form or a database. A
 * test fills an input struct, calls the function and compares the numbers; the table tests name
 * the failing case through SCOPED_TRACE. In the monophasic result an empty optional is a value
 * that the tax situation does not give or that the user has released, which differs from a
 * calculated 0.
 */
#include "module/invoice_items/U_CalculoImpostosItem.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The IPI base is 1000 + 20 + 30 - 50 = 1000; IPI type 2 adds the IPI of 65, and leaving the
// discount out gives 1050. The ISS base takes no freight: 1000 + 20 - 50 = 970, or 1020 without
// the discount.
TEST(CalculoImpostosItem, IpiPisCofinsAndIssBases)
{
    TBaseImpostosItem v;
    v.Mercadoria = 1000;
    v.Despesas = 20;
    v.Desconto = 50;
    v.Frete = 30;
    v.ValorIpi = 65;
    struct Caso {
        const char* nome;
        bool consideraDesconto;
        int tipoIpi;
        double ipi, pisCofins, iss;
    };
    const Caso casos[] = {
        {"taxed IPI", true, 1, 1000, 1000, 970},
        {"IPI of another type carries its value", true, 2, 1065, 1000, 970},
        {"discount left out of the taxes", false, 1, 1050, 1000, 1020},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        v.ConsideraDesconto = c.consideraDesconto;
        EXPECT_DOUBLE_EQ(BaseIpiItem(v, c.tipoIpi), c.ipi);
        // The PIS/COFINS base always takes the discount off.
        EXPECT_DOUBLE_EQ(BasePisCofinsItem(v), c.pisCofins);
        EXPECT_DOUBLE_EQ(BaseIssItem(v), c.iss);
    }
    EXPECT_DOUBLE_EQ(ValorPercentualItem(1.65, 1000), 16.5);
    EXPECT_TRUE(TributaPisCofins(1));
    EXPECT_TRUE(TributaPisCofins(3));
    EXPECT_FALSE(TributaPisCofins(2));
}

// The ICMS is 60 and the fund 10. The first flag takes the ICMS off the PIS base and the second
// off the COFINS base; the last two do the same for the fund. So the second case gives 500 - 10 =
// 490 and 500 - 60 - 10 = 430, and the third stops at 0 instead of 50 - 70 = -20.
TEST(CalculoImpostosItem, InjunctionBasesDeductWhatTheCompanyDeductsNeverBelowZero)
{
    struct Caso {
        const char* nome;
        double base;
        TDeducoesPisCofins deduz;
        double pis, cofins;
    };
    const Caso casos[] = {
        {"ICMS from PIS only", 500, {true, false, false, false}, 440, 500},
        {"fund from both, ICMS from COFINS", 500, {false, true, true, true}, 490, 430},
        {"never below zero", 50, {true, true, true, true}, 0, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        const TBasesPisCofins b = BasesPisCofinsLiminar(c.base, 60, 10, c.deduz);
        EXPECT_DOUBLE_EQ(b.Pis, c.pis);
        EXPECT_DOUBLE_EQ(b.Cofins, c.cofins);
    }
}

TEST(CalculoImpostosItem, MonophasicIcmsBySituation)
{
    TMonofasicoEntrada e;
    e.Quantidade = 100;
    e.AdRem = 1.5;
    e.IndiceMistura = 25;
    e.AdRemReten = 1.2;
    e.AdRemRet = 1.1;
    e.IcmsDiferido = 40;

    // A mixture index of 25 splits the quantity of 100: 75 x 1.5 = 112.5 is the item's own ICMS
    // and 25 x 1.2 = 30 the retained one. The destination share below then works on those 30: 50 %
    // gives 15, a factor of 2 gives 60.
    e.Sufixo = u"15"_s;
    TMonofasicoItem r = CalculaIcmsMonofasicoItem(e);
    EXPECT_DOUBLE_EQ(*r.Base, 75);
    EXPECT_DOUBLE_EQ(*r.ValorIcms, 112.5);
    EXPECT_DOUBLE_EQ(*r.QbcMonoReten, 25);
    EXPECT_DOUBLE_EQ(*r.VicmsMonoReten, 30);
    EXPECT_FALSE(r.QbcMonoRet);
    // A destination share of the listed products: 50 is a percentage, 2 a factor.
    e.ProdutoAnp = u"420102004"_s;
    e.PercentualDestino = 50;
    EXPECT_DOUBLE_EQ(*CalculaIcmsMonofasicoItem(e).VicmsMonoReten, 15);
    e.PercentualDestino = 2;
    EXPECT_DOUBLE_EQ(*CalculaIcmsMonofasicoItem(e).VicmsMonoReten, 60);
    // Released values are the user's: the typed base stands and feeds the rest.
    e.PercentualDestino = 0;
    e.BaseLiberada = true;
    e.Base = 80;
    e.VicmsRetenLiberado = true;
    r = CalculaIcmsMonofasicoItem(e);
    // Empty, so the caller has nothing to write over the typed 80, which still gives 80 x 1.5 =
    // 120.
    EXPECT_FALSE(r.Base);
    EXPECT_DOUBLE_EQ(*r.ValorIcms, 120);
    EXPECT_FALSE(r.VicmsMonoReten);
    // The same input serves the next situations, so both releases must be withdrawn or their
    // results would come back empty.
    e.BaseLiberada = e.VicmsRetenLiberado = false;

    // Here the mixture index plays no part: the whole 100 is the base.
    e.Sufixo = u"02"_s;
    r = CalculaIcmsMonofasicoItem(e);
    EXPECT_DOUBLE_EQ(*r.Base, 100);
    EXPECT_DOUBLE_EQ(*r.ValorIcms, 150);
    EXPECT_FALSE(r.QbcMonoReten);

    // The operation's 100 x 1.5 = 150 is deferred by 40 %, which is 60, and 90 remain due.
    e.Sufixo = u"53"_s;
    r = CalculaIcmsMonofasicoItem(e);
    EXPECT_DOUBLE_EQ(*r.VicmsMonoOp, 150);
    EXPECT_DOUBLE_EQ(*r.VicmsMonoDif, 60);
    EXPECT_DOUBLE_EQ(*r.ValorIcms, 90);

    // The tax was retained earlier: base and ICMS are a real 0, not empty, and 100 x 1.1 = 110
    // goes to the retained fields.
    e.Sufixo = u"61"_s;
    r = CalculaIcmsMonofasicoItem(e);
    EXPECT_DOUBLE_EQ(*r.Base, 0);
    EXPECT_DOUBLE_EQ(*r.ValorIcms, 0);
    EXPECT_DOUBLE_EQ(*r.QbcMonoRet, 100);
    EXPECT_DOUBLE_EQ(*r.VicmsMonoRet, 110);
    EXPECT_FALSE(r.QbcMonoReten);
}

// The base is 500, at 18 % in the destination and 12 % (60) from the origin. In the first case the
// 50 of DIFAL are 10 for the fund and 40 for the destination; in the third a share of 60 % splits
// 30 into 18 and 12. The fourth is handed 30 but gives 450 x 18 % - 60 = 21, because a reduction
// makes the function calculate for itself.
TEST(CalculoImpostosItem, DifalSplitBetweenTheStates)
{
    struct Caso {
        const char* forma;
        double reducao, partilha, pobreza, baseDifal, valorDifal;
        double baseDestino, combatePobreza, destino, inicio;
    };
    const Caso casos[] = {
        // Double base with the fund: w 60, G 440, J 0.20, L 550, D 110 - 60.
        {"D", 0, 100, 2, 0, 0, 550, 10, 40, 0},
        // Double base without reduction or fund: the package's base and value.
        {"D", 0, 100, 0, 548.78, 38.78, 548.78, 0, 38.78, 0},
        // Single base: the package's value split by the share.
        {"U", 0, 60, 0, 500, 30, 500, 0, 18, 12},
        // Single base reduced by 10 %: 450 at 18 % less the origin's 60.
        {"U", 10, 100, 0, 500, 30, 500, 0, 21, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.forma) + " " + std::to_string(c.reducao) + " " +
                     std::to_string(c.pobreza));
        TDifalPartilhaEntrada e;
        e.Forma = QString::fromLatin1(c.forma);
        e.Base = 500;
        e.AliquotaDestino = 18;
        e.AliquotaInterestadual = 12;
        e.ReducaoDestino = c.reducao;
        e.Partilha = c.partilha;
        e.Pobreza = c.pobreza;
        e.BaseDifal = c.baseDifal;
        e.ValorDifal = c.valorDifal;
        const TDifalPartilha p = CalculaDifalPartilhaItem(e);
        EXPECT_DOUBLE_EQ(p.BaseDestino, c.baseDestino);
        EXPECT_DOUBLE_EQ(p.CombatePobreza, c.combatePobreza);
        EXPECT_DOUBLE_EQ(p.Destino, c.destino);
        EXPECT_DOUBLE_EQ(p.Inicio, c.inicio);
    }
}

} // namespace
