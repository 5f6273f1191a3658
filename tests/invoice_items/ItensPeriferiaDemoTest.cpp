/*
 * Checks that the filled demo database holds the rows that the item form's pages need to show.
 * Each test creates and fills its own database in memory and queries it through ValorSQL, so no
 * test sees rows left by another. The expected values are literal and must follow a change to the
 * demo rows.
 */
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/invoice_entry/U_Nota_Entrada_SQL.h"
#include "platform/db/Database.h"

#include <gtest/gtest.h>

namespace {

// The demo database holds the rows the item form's retention and CIAP pages show.
TEST(ItensPeriferiaDemo, DemoItemsCarryARetentionAndCiapInstalments)
{
    hostdb::registerDemoData();
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    hostdb::fillDemoData(*banco);
    // Only the difference of the two retentions is fixed at 100, not the amounts themselves.
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral("SELECT PREV_RETENCAO_PRINCIPAL - PREV_RETENCAO_SUBCONTRATADO "
                                        "FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001"))
            .toFloat(),
        100);
    // Count and total are joined into one text, so a single comparison covers both: 48 rows adding
    // up to 1,19, with a decimal comma.
    EXPECT_EQ(ValorSQL(*banco, QStringLiteral(
                                   "SELECT COUNT(*) || '/' || ROUND(SUM(VALOR), 2) FROM "
                                   "KORDA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 800002"))
                  .toString(),
              QStringLiteral("48/1,19"));
}

// The demo's ledger accounts carry their commitments' groups, and the
// retained ICMS-ST formats are there to choose.
TEST(ItensPeriferiaDemo, DemoAccountGroupsAndRetainedStFormats)
{
    hostdb::registerDemoData();
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    hostdb::fillDemoData(*banco);
    // Counts mismatches, so 0 is the good result. NVL makes a missing group -1 on both sides;
    // without it a group present on one side only would compare as null and go uncounted.
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.CONTA_CONTABIL C "
                                        "JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CONTA "
                                        "WHERE NVL(C.ID_GRUPO_EMPENHO, -1) <> NVL(E.ID_GRUPO_EMPENHO, -1)"))
            .toInt(),
        0);
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.VW_FORMATO_ICMS_ST_RETIDO")).toInt(),
        2);
}

// The asset tab's transfer and return-from-repair layouts each have an
// invoice of company 1 with an item to open.
TEST(ItensPeriferiaDemo, DemoInvoicesOfEachAssetOperation)
{
    hostdb::registerDemoData();
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    hostdb::fillDemoData(*banco);
    // Each entry reads invoice : control and operation : item : asset. The first is a return with
    // item 800005 and asset 940001; the 0 that ends the second means its item has no asset. The
    // ordering keeps the text stable.
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral(
                             "SELECT LISTAGG(N.NOTA_ENTRADA || ':' || C.CONTROLE_PATRIMONIAL || "
                             "C.OPERACAO_CONTROLE_PATRIMONIAL || ':' || I.SEQUENCIAL_ITEM_ENTRADA || ':' || "
                             "NVL(I.ID_BEM, 0), ' ') WITHIN GROUP (ORDER BY N.NOTA_ENTRADA) "
                             "FROM KORDA_MAT.NOTA_ENTRADA N "
                             "JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C "
                             "  ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA "
                             "JOIN KORDA_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = "
                             "N.SEQUENCIAL_NOTA_ENTRADA "
                             "WHERE N.CODIGO_EMPRESA = 1 AND C.OPERACAO_CONTROLE_PATRIMONIAL IN ('T', 'R')"))
            .toString(),
        QStringLiteral("380:1R:800005:940001 88300:1T:800004:0"));
}

} // namespace
