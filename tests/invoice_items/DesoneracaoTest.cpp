/*
 * Checks the relief of ICMS on an invoice item, and the lookups of benefit and adjustment code
 * behind it. CalculaDesoneracao changes the item it is given, so the tests fill value, motive and
 * code beforehand where they must tell a field left alone from one that was written. A common
 * input is varied by a few fields per test and needs no database. The lookups take no connection,
 * so their fixture gives the module a new schema as its shared database and the test inserts the
 * rows they read.
 */
#include "BancoItens.h"

#include "module/invoice_items/U_DesoneracaoItem.h"

namespace {

// These amounts give the three formulas different results (80, 100 and 20), so a wrong branch
// shows in the value. Changing one of them means working out the expected values again.
TDesoneracaoEntrada Entrada(const char* metodo)
{
    TDesoneracaoEntrada e;
    e.Metodo = QString::fromUtf8(metodo);
    e.Aliquota = 10;
    e.Base = 800;
    e.Mercadoria = 900;
    e.Reducao = 20;
    e.TipoTributacao = 1;
    e.Beneficio = true;
    e.CodigoAjuste = QStringLiteral("SP10090718");
    return e;
}

// All three fields start filled, so that a write to one of them would be seen.
TEST(Desoneracao, UnknownMethodChangesNothing)
{
    TDesoneracaoItem item{12.5, rtl::Variant(9), rtl::Variant(QStringLiteral("X"))};
    CalculaDesoneracao(Entrada("METODO_A"), item);
    EXPECT_EQ(item.Valor, 12.5);
    EXPECT_EQ(item.Motivo.toInt(), 9);
    EXPECT_EQ(item.CodigoAjuste.toString(), u"X");
}

// The code "ANTES" survives, as this path sets value and motive but not the adjustment code. The
// second call works on the same item, whose motive goes from 8 to 7 once the registration is
// filled and valid.
TEST(Desoneracao, PublicBodyWithoutFreeZoneRegistrationTakesTheBaseFormulaAndMotive8)
{
    TDesoneracaoEntrada e = Entrada("METODO_M");
    e.OrgaoPublico = true;
    TDesoneracaoItem item{0, rtl::Null, rtl::Variant(QStringLiteral("ANTES"))};
    CalculaDesoneracao(e, item);
    EXPECT_DOUBLE_EQ(item.Valor, 80); // 10 / 100 x 800
    EXPECT_EQ(item.Motivo.toInt(), 8);
    EXPECT_EQ(item.CodigoAjuste.toString(), u"ANTES");
    e.SuframaVazio = false;
    e.Suframa = true;
    CalculaDesoneracao(e, item);
    EXPECT_EQ(item.Motivo.toInt(), 7) << "with a registration the motive is the free trade zone";
}

// A registration that is filled but not valid counts as none: the motive is 9 from the table, not
// the free zone's 7. Exempt goods with resolution 1 take the value formula: 900 / 0.9 = 1000, of
// which 10 % are 100.
TEST(Desoneracao, ExpiredRegistrationRunsTheDecisionTable)
{
    TDesoneracaoEntrada e = Entrada("METODO_H");
    e.SuframaVazio = false;
    e.Suframa = false; // filled but expired
    e.Resolucao = 1;
    e.TipoTributacao = 2;
    TDesoneracaoItem item;
    CalculaDesoneracao(e, item);
    EXPECT_DOUBLE_EQ(item.Valor, 100); // 900 / 0.9 x 0.1
    EXPECT_EQ(item.Motivo.toInt(), 9);
    EXPECT_EQ(item.CodigoAjuste.toString(), u"SP10090718");
}

// With resolution 1 a relief also brings the adjustment code; with resolution 0 it brings value
// and motive alone.
TEST(Desoneracao, DecisionTable)
{
    const struct Caso {
        const char* nome;
        const char* metodo;
        int tipo, resolucao, diferimento, tipoReducao;
        bool beneficio, suframaVazio;
        double valor;
        int motivo; // 0: left as it was (null here)
        bool codigo;
    } casos[] = {
        {"M taxed S=0: base", "METODO_M", 1, 0, 0, 0, true, true, 80, 9, false},
        {"M taxed S=1 deferred: value", "METODO_M", 1, 1, 1, 0, true, true, 100, 9, true},
        {"M taxed S=1 reduction: reduced", "METODO_M", 1, 1, 0, 1, true, true, 20, 9, true},
        {"M exempt S=1: value", "METODO_M", 2, 1, 0, 0, true, true, 100, 9, true},
        {"M exempt S=0: base", "METODO_M", 2, 0, 0, 0, true, true, 80, 9, false},
        {"E taxed deferred S=1: value", "METODO_E", 1, 1, 1, 0, true, true, 100, 9, true},
        {"E taxed S=0: keep", "METODO_E", 1, 0, 1, 0, true, true, 0, 0, false},
        {"E no deferral, reduction type 0: clear", "METODO_E", 1, 1, 0, 0, true, true, 0, 0, false},
        {"O with registration: keep", "METODO_O", 2, 1, 0, 0, true, false, 0, 0, false},
        {"P without registration: as E", "METODO_P", 2, 1, 0, 0, true, true, 100, 9, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        TDesoneracaoEntrada e = Entrada(c.metodo);
        e.TipoTributacao = c.tipo;
        e.Resolucao = c.resolucao;
        e.Diferimento = c.diferimento;
        e.TipoReducao = c.tipoReducao;
        e.Beneficio = c.beneficio;
        e.SuframaVazio = c.suframaVazio;
        // A new item is 0 and null, so rows that keep and rows that clear look the same here.
        // Clearing is seen on a filled item in the next test.
        TDesoneracaoItem item;
        CalculaDesoneracao(e, item);
        // Base 0.1 x 800 = 80, value 900 / 0.9 x 0.1 = 100, reduced (1 - 0.1 x 0.8) x 900 / 0.9 - 900 = 20.
        EXPECT_NEAR(item.Valor, c.valor, 1e-9);
        EXPECT_EQ(item.Motivo.toInt(), c.motivo);
        EXPECT_EQ(item.CodigoAjuste.isNull(), !c.codigo);
    }
}

// Without the benefit, 50 is cleared together with its motive and code. An item already at 0 is
// not touched, so its motive 9 and its code stay.
TEST(Desoneracao, WithoutTheBenefitAPositiveValueIsCleared)
{
    TDesoneracaoEntrada e = Entrada("METODO_E");
    e.Beneficio = false;
    TDesoneracaoItem item{50, rtl::Variant(9), rtl::Variant(QStringLiteral("K"))};
    CalculaDesoneracao(e, item);
    EXPECT_EQ(item.Valor, 0);
    EXPECT_TRUE(item.Motivo.isNull());
    EXPECT_TRUE(item.CodigoAjuste.isNull());
    TDesoneracaoItem zero{0, rtl::Variant(9), rtl::Variant(QStringLiteral("K"))};
    CalculaDesoneracao(e, zero);
    EXPECT_EQ(zero.Motivo.toInt(), 9) << "a value already 0 writes nothing";
}

// The base formula gives 10 % of 0. A result of 0 brings no motive, and the item keeps the one it
// had.
TEST(Desoneracao, ZeroResultKeepsMotiveAndCode)
{
    TDesoneracaoEntrada e = Entrada("METODO_M");
    e.TipoTributacao = 2;
    e.Resolucao = 0;
    e.Base = 0;
    TDesoneracaoItem item{0, rtl::Variant(7), rtl::Variant(QStringLiteral("K"))};
    CalculaDesoneracao(e, item);
    EXPECT_EQ(item.Valor, 0);
    EXPECT_EQ(item.Motivo.toInt(), 7);
    EXPECT_EQ(item.CodigoAjuste.toString(), u"K");
}

// At 100 % the value formula would divide by 1 - 1 = 0. The result is 0 and the motive stays null.
TEST(Desoneracao, FullReliefRateGivesNoValueInsteadOfDividingByZero)
{
    TDesoneracaoEntrada e = Entrada("METODO_E");
    e.Aliquota = 100;
    e.Resolucao = 1;
    e.TipoTributacao = 2;
    TDesoneracaoItem item{0, rtl::Null, rtl::Null};
    CalculaDesoneracao(e, item);
    EXPECT_EQ(item.Valor, 0);
    EXPECT_TRUE(item.Motivo.isNull());
}

class DesoneracaoBancoTest : public BancoItensTest {};

// A NULL flag (company 2) and a company without a row (3) both count as not requiring the benefit.
// Two adjustment codes exist for the same category and state, and the one with purpose 'ID' must
// be chosen.
TEST_F(DesoneracaoBancoTest, BenefitAndAdjustmentLookups)
{
    Executa(
        "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, EXIGE_BENEFICIO_FISCAL_ICMS) VALUES "
        "(1, 'A', 1), (2, 'B', NULL)");
    Executa(
        "INSERT INTO KORDA_FIS.EMPRESA_BENEFICIO_ICMS (CODIGO_EMPRESA, CODIGO_SITUACAO_TRIBUTARIA) VALUES "
        "(1, '040')");
    Executa("INSERT INTO KORDA_MAT.CATEGORIA_AJUSTES_EFD (SEQUENCIAL_CATEGORIA_ENTRADA, UF, FINALIDADE, "
            "CODIGO_AJUSTE) VALUES (1, 'SP', 'ID', 'SP10090718'), (1, 'SP', 'OU', 'SP99999999')");
    EXPECT_EQ(ExigeBeneficioFiscalIcms(1), 1);
    EXPECT_EQ(ExigeBeneficioFiscalIcms(2), 0);
    EXPECT_EQ(ExigeBeneficioFiscalIcms(3), 0);
    EXPECT_EQ(PossuiBeneficioIcms(QStringLiteral("040"), 1), 1);
    EXPECT_EQ(PossuiBeneficioIcms(QStringLiteral("000"), 1), 0);
    EXPECT_EQ(BuscaCodigoAjusteDesonerado(QStringLiteral("SP"), 1), u"SP10090718");
    EXPECT_EQ(BuscaCodigoAjusteDesonerado(QStringLiteral("RJ"), 1), u"");
}

} // namespace
