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
    EXPECT_EQ(
        ValorSQL(*banco, QStringLiteral("SELECT PREV_RETENCAO_PRINCIPAL - PREV_RETENCAO_SUBCONTRATADO "
                                        "FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001"))
            .toFloat(),
        100);
    EXPECT_EQ(ValorSQL(*banco, QStringLiteral(
                                   "SELECT COUNT(*) || '/' || ROUND(SUM(VALOR), 2) FROM "
                                   "KORDA_MAT.ITEM_ENTRADA_BEM_CIAP WHERE SEQUENCIAL_ITEM_ENTRADA = 800002"))
                  .toString(),
              QStringLiteral("48/4,8"));
}

// The demo's ledger accounts carry their commitments' groups, and the
// retained ICMS-ST formats are there to choose.
TEST(ItensPeriferiaDemo, DemoAccountGroupsAndRetainedStFormats)
{
    hostdb::registerDemoData();
    auto banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    hostdb::fillDemoData(*banco);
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

} // namespace
