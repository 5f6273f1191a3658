/*
 * Checks how the tax rule for an incoming item is chosen from the ICMS, IPI and PIS/COFINS
 * parameter tables. A test inserts rules that differ in the columns under test, calls the lookup
 * and recognises the winner by its id in element 0 of the result. A rule found gives a row of
 * fixed width (32, 14 or 19 values), while no match gives the single value 0. More specific rules
 * win by level, level 1 being the strongest, so what matters is which columns are filled and not
 * the order of insertion.
 */
#include "BancoItens.h"

#include "module/invoice_items/U_RegraImpostoEntrada.h"
#include "platform/db/DbError.h"

namespace {

// The helpers fix the category, the states and the rates, so a test passes just the columns that
// decide the level or the validity.
class RegraTest : public BancoItensTest {
protected:
    // An ICMS rule of category 1 from RS to SP.
    void InsereIcms(int id, const rtl::Variant& natureza, const rtl::Variant& enquadramento,
                    const rtl::Variant& classificacao, const rtl::Variant& inicio = rtl::Null,
                    const rtl::Variant& fim = rtl::Null, const char* cst = "000")
    {
        // The values are bound in the order of the list, so it must follow the placeholders. The
        // constants come back in the result test: 2101 at index 8, 12 at 10, 9 at 28, 0.5 at 30
        // and 7 at 31.
        Executa(
            "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO, "
            "ENQUADRAMENTO_ESTABELECIMENTO, ID_CLASSIFICACAO_FISCAL, DATA_INICIAL, DATA_FINAL, "
            "CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, ALIQUOTA_AD_REM_ICMS_RET_ANT, "
            "ALIQUOTA_DESTINO, MOTIVO_REDUCAO_AD_REM) "
            "VALUES (:id, 1, 'RS', 'SP', :n, :e, :c, :i, :f, 2101, :cst, 12, 0.5, 7, 9)",
            {id, natureza, enquadramento, classificacao, inicio, fim, QString::fromUtf8(cst)});
    }
    // Looks up with an item of nature 1, kind 2 and classification 77 unless told otherwise, and
    // returns element 0: the id of the winning rule, or 0 when there is none.
    rtl::Variant Icms(int natureza = 1, int enquadramento = 2, int classificacao = 77,
                      double entrada = kEntrada)
    {
        const TRetornaRegra r = BuscaRegraImpostoICMS(1, QStringLiteral("RS"), QStringLiteral("SP"), natureza,
                                                      enquadramento, classificacao, entrada);
        return r.at(0);
    }
    // Situation '00' and rate 5 are the same for every rule, so rules inserted here are told apart
    // by id alone.
    void Ipi(int id, const rtl::Variant& classificacao, const rtl::Variant& entidade)
    {
        Executa(
            "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ID_ENTIDADE, CODIGO_SITUACAO_TRIBUTARIA, "
            "ALIQUOTA) VALUES (:id, 1, :c, :e, '00', 5)",
            {id, classificacao, entidade});
    }
    // The kind of establishment and the entity are separate arguments because each decides a level
    // of its own.
    void PisCofins(int id, const rtl::Variant& classificacao, const rtl::Variant& enquadramento,
                   const rtl::Variant& entidade)
    {
        Executa("INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, "
                "SEQUENCIAL_CATEGORIA_ENTRADA, ID_CLASSIFICACAO_FISCAL, ENQUADRAMENTO_ESTABELECIMENTO, "
                "ID_ENTIDADE, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, ALIQUOTA_COFINS) "
                "VALUES (:id, 1, :c, :e, :ent, '50', 1.65, 7.6)",
                {id, classificacao, enquadramento, entidade});
    }
};

// The level pairs that differ only in the fiscal classification: the rule
// naming the item's classification wins over the one leaving it empty.
struct ParNiveis {
    // Shown in the trace, so that a failure names the pair of levels it happened in.
    const char* nome;
    rtl::Variant natureza, enquadramento;
};

TEST_F(RegraTest, IcmsRuleNamingTheClassificationBeatsTheEmptyOneAtEachLevelPair)
{
    // Both 0 and NULL stand for an empty column here: the third pair leaves the nature empty with
    // 0, the fourth with NULL.
    const ParNiveis pares[] = {
        {"1 before 2", 1, 2},
        {"3 before 5", 1, rtl::Null},
        {"4 before 7", 0, 2},
        {"6 before 8", rtl::Null, 0},
    };
    int id = 10;
    for (const ParNiveis& p : pares) {
        SCOPED_TRACE(p.nome);
        // The table is emptied for each pair, as a stronger rule left from an earlier pair would
        // win over both new ones.
        Executa("DELETE FROM KORDA_FIS.PARAMETRO_IMP_ENT_ICMS");
        // The general rule goes in first and with the lower id, so a lookup that simply took the
        // first row would return 11 where 12 is expected.
        InsereIcms(id + 1, p.natureza, p.enquadramento, rtl::Null);
        InsereIcms(id + 2, p.natureza, p.enquadramento, 77);
        EXPECT_EQ(Icms().toInt(), id + 2);
        id += 10;
    }
}

TEST_F(RegraTest, IcmsLevelOrderFollowsTheTable)
{
    // One rule per level 8..1, added from the least specific: each new one wins.
    const struct {
        // The item is (1, 2, 77). A matching nature alone, level 5, beats a matching
        // classification alone, level 6, but loses to kind and classification together at level 4.
        rtl::Variant n, e, c;
    } niveis[] = {{0, 0, 0}, {0, 2, 0}, {0, 0, 77}, {1, 0, 0}, {0, 2, 77}, {1, 0, 77}, {1, 2, 0}, {1, 2, 77}};
    int id = 1;
    for (const auto& n : niveis) {
        // Earlier rules stay in the table, so the new one has to win against all the weaker ones.
        // Id 1 is level 8 and id 8 is level 1, hence 9 - id in the message.
        InsereIcms(id, n.n, n.e, n.c);
        EXPECT_EQ(Icms().toInt(), id) << "level " << 9 - id;
        ++id;
    }
}

TEST_F(RegraTest, IcmsResultHasThe32ColumnsInOrder)
{
    // Situation '015' is passed because the ad-rem rate at index 29 is filled for it; the default
    // '000' would leave 0 there.
    InsereIcms(5, rtl::Null, rtl::Null, rtl::Null, rtl::Null, rtl::Null, "015");
    const TRetornaRegra r =
        BuscaRegraImpostoICMS(1, QStringLiteral("RS"), QStringLiteral("SP"), 1, 2, 77, kEntrada);
    // An assertion and not an expectation, because the lines below index the result up to 31.
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(r[0].toInt(), 5);
    EXPECT_EQ(r[2].toString(), u"RS");
    EXPECT_EQ(r[8].toInt(), 2101);
    EXPECT_EQ(r[9].toString(), u"015");
    EXPECT_EQ(r[10].toFloat(), 12);
    EXPECT_EQ(r[28].toInt(), 9);
    EXPECT_EQ(r[29].toFloat(), 12); // ad-rem rate: the rate of a '015' rule
    EXPECT_EQ(r[30].toFloat(), 0.5);
    EXPECT_EQ(r[31].toFloat(), 7);
    // A column the insert leaves out must come back as null, not as 0.
    EXPECT_TRUE(r[20].isNull());
    EXPECT_TRUE(RegraEncontrada(r));
}

TEST_F(RegraTest, AdRemRateIsZeroForOtherSituations)
{
    // The rule has a rate of 12 like the others, but its situation is '000', so the ad-rem column
    // must not take it over.
    InsereIcms(5, rtl::Null, rtl::Null, rtl::Null);
    const TRetornaRegra r =
        BuscaRegraImpostoICMS(1, QStringLiteral("RS"), QStringLiteral("SP"), 1, 2, 77, kEntrada);
    ASSERT_EQ(r.size(), 32u);
    EXPECT_EQ(r[29].toFloat(), 0);
}

// For an input nature of 0, rule 2 counts as naming that nature and wins at level 2, although it
// leaves the classification empty. A NULL nature is no equal of 0, so rule 3 stays at level 7 and
// rule 1, at level 4, wins.
TEST_F(RegraTest, InputNatureZeroMatchesOnlyRulesOfNatureZeroAtInputLevels)
{
    InsereIcms(1, rtl::Null, 2, 77); // level 4 for nature 0 (empty nature)
    InsereIcms(2, 0, 2, 0);          // level 2 for input nature 0, level 7 too
    EXPECT_EQ(Icms(0, 2, 77).toInt(), 2);
    Executa("DELETE FROM KORDA_FIS.PARAMETRO_IMP_ENT_ICMS WHERE ID_PARAMETRO_IMP_ENT_ICMS = 2");
    InsereIcms(3, rtl::Null, 2, 0); // a null nature never equals the input 0: level 7 only
    EXPECT_EQ(Icms(0, 2, 77).toInt(), 1);
}

TEST_F(RegraTest, ValidityIsComparedOnTruncatedDays)
{
    // Midnight of the entry day; the fractions added below are hours of that day, 0.25 being 06:00
    // and 0.9 being 21:36.
    const double dia = std::floor(kEntrada);
    InsereIcms(1, rtl::Null, rtl::Null, rtl::Null, rtl::Variant::fromDateTime(dia - 10),
               rtl::Variant::fromDateTime(dia + 0.25));
    EXPECT_EQ(Icms().toInt(), 1) << "a rule ending on the entry day applies, at any hour";
    Executa("UPDATE KORDA_FIS.PARAMETRO_IMP_ENT_ICMS SET DATA_FINAL = :f",
            {rtl::Variant::fromDateTime(dia - 1)});
    EXPECT_EQ(Icms().toInt(), 0) << "one that ended the day before does not";
    // The end is cleared together with the new start, otherwise the rule would still have ended
    // the day before. A NULL end leaves the validity open.
    Executa("UPDATE KORDA_FIS.PARAMETRO_IMP_ENT_ICMS SET DATA_FINAL = NULL, DATA_INICIAL = :i",
            {rtl::Variant::fromDateTime(dia + 0.9)});
    EXPECT_EQ(Icms().toInt(), 1) << "one starting on the entry day applies";
}

TEST_F(RegraTest, NoRuleGivesTheSingleZero)
{
    InsereIcms(1, rtl::Null, rtl::Null, rtl::Null);
    // The one rule belongs to category 1 and the lookup asks for category 2, so nothing can match.
    const TRetornaRegra r =
        BuscaRegraImpostoICMS(2, QStringLiteral("RS"), QStringLiteral("SP"), 1, 2, 77, kEntrada);
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].toInt(), 0);
    EXPECT_FALSE(RegraEncontrada(r));
    EXPECT_EQ(BuscaRegraImpostoIPI(1, 77, 5, kEntrada).size(), 1u);
    EXPECT_EQ(BuscaRegraImpostoPISCOFINS(1, 77, 1, 5, kEntrada).size(), 1u);
}

TEST_F(RegraTest, AFailedLookupRaisesInsteadOfReportingNoRule)
{
    // With the tables gone the queries fail. The error has to reach the caller, because a 0 in its
    // place would read as "no rule" and the item would be taxed as if none had been set up.
    Executa("DROP TABLE KORDA_FIS.PARAMETRO_IMP_ENT_ICMS");
    Executa("DROP TABLE KORDA_FIS.PARAMETRO_IMP_ENT_IPI");
    Executa("DROP TABLE KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS");
    EXPECT_THROW(Icms(), db::DbError);
    EXPECT_THROW(BuscaRegraImpostoIPI(1, 77, 5, kEntrada), db::DbError);
    EXPECT_THROW(BuscaRegraImpostoPISCOFINS(1, 77, 1, 5, kEntrada), db::DbError);
}

TEST_F(RegraTest, IpiRuleOfAnotherSupplierAppliesAtLevelTwo)
{
    Ipi(1, rtl::Null, rtl::Null); // level 3
    Ipi(2, 77, 500);              // supplier A's
    // The rule names classification 77 and entity 500, but the supplier is 600. The classification
    // alone is enough for level 2, which beats the fully empty rule 1.
    TRetornaRegra r = BuscaRegraImpostoIPI(1, 77, 600, kEntrada);
    ASSERT_EQ(r.size(), 14u);
    EXPECT_EQ(r[0].toInt(), 2);
    EXPECT_EQ(r[5].toString(), u"00");
    EXPECT_EQ(r[6].toFloat(), 5);
    Ipi(3, 77, 600); // supplier B's own: level 1
    EXPECT_EQ(BuscaRegraImpostoIPI(1, 77, 600, kEntrada)[0].toInt(), 3);
    // Classification 88 fits neither rule for 77, so the search falls through to the empty rule of
    // level 3.
    EXPECT_EQ(BuscaRegraImpostoIPI(1, 88, 600, kEntrada)[0].toInt(), 1);
}

TEST_F(RegraTest, PisCofinsLevels)
{
    // The lookups ask for classification 77, kind 1 and entity 600. This rule has another kind and
    // another entity and still applies, as the last level looks at neither.
    PisCofins(1, rtl::Null, 3, 500); // level 5: any classification
    EXPECT_EQ(BuscaRegraImpostoPISCOFINS(1, 77, 1, 600, kEntrada)[0].toInt(), 1);
    PisCofins(2, 77, 3, 500); // level 4: classification only
    EXPECT_EQ(BuscaRegraImpostoPISCOFINS(1, 77, 1, 600, kEntrada)[0].toInt(), 2);
    PisCofins(3, 77, rtl::Null, 600); // level 3: empty classification kind, the entity
    EXPECT_EQ(BuscaRegraImpostoPISCOFINS(1, 77, 1, 600, kEntrada)[0].toInt(), 3);
    // A matching kind with no entity beats a matching entity with no kind, so rule 4 takes over
    // from rule 3.
    PisCofins(4, 77, 1, rtl::Null); // level 2
    EXPECT_EQ(BuscaRegraImpostoPISCOFINS(1, 77, 1, 600, kEntrada)[0].toInt(), 4);
    PisCofins(5, 77, 1, 600); // level 1
    const TRetornaRegra r = BuscaRegraImpostoPISCOFINS(1, 77, 1, 600, kEntrada);
    ASSERT_EQ(r.size(), 19u);
    EXPECT_EQ(r[0].toInt(), 5);
    EXPECT_EQ(r[8].toString(), u"50");
    EXPECT_EQ(r[9].toFloat(), 1.65);
    EXPECT_EQ(r[10].toFloat(), 7.6);
}

TEST_F(RegraTest, SwitchFollowsTheConfiguration)
{
    // Three states are told apart: without a configuration row the start is null, with a row but
    // no date it reads as 0, and with a date the switch is on.
    EXPECT_FALSE(ImpostoEntradaAutoAtivo());
    EXPECT_TRUE(InicioImpostoEntradaAuto().isNull());
    Executa("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_NOTA_ENTRADA_UNIFICADA) VALUES (1)");
    EXPECT_FALSE(ImpostoEntradaAutoAtivo());
    EXPECT_EQ(InicioImpostoEntradaAuto().toDateTime(), 0);
    Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = :d",
            {rtl::Variant::fromDateTime(45000)});
    EXPECT_TRUE(ImpostoEntradaAutoAtivo());
    EXPECT_EQ(InicioImpostoEntradaAuto().toDateTime(), 45000);
}

} // namespace
