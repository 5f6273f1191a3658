// The stand-in database keeps any value in any column; an Oracle database
// refuses what does not fit the declared type. The demo rows must fit.
#include "hostdb/TypeCheck.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<db::Database> typeCheckEmptyDatabase()
{
    return hostdb::createDatabase(QStringLiteral(":memory:"));
}

} // namespace

TEST(TypeCheck, FindsWhatOracleWouldRefuse)
{
    auto database = typeCheckEmptyDatabase();
    database->Execute(QStringLiteral("CREATE TABLE KORDA.TIPOS_TESTE (T VARCHAR2(3), C CHAR(1), "
                                     "N NUMBER(3), D NUMBER(5,2), I INTEGER, DT DATE, L CLOB)"));
    struct Caso {
        const char* valores;
        const char* problema; // empty: accepted
    };
    const Caso casos[] = {
        {"'OUT', 'S', 999, 999.99, 7, 45000.5, 'x'", ""},
        {"'', NULL, '12', '1.5', '3', NULL, NULL", ""},
        {"12, 1, -999, -999.994, NULL, 45000, NULL", ""},
        {"'DUPL', NULL, NULL, NULL, NULL, NULL, NULL",
         "KORDA.TIPOS_TESTE.T VARCHAR2(3): 'DUPL' longer than 3"},
        {"NULL, 'SN', NULL, NULL, NULL, NULL, NULL", "KORDA.TIPOS_TESTE.C CHAR(1): 'SN' longer than 1"},
        {"NULL, NULL, 'S', NULL, NULL, NULL, NULL", "KORDA.TIPOS_TESTE.N NUMBER(3): 'S' not a number"},
        {"NULL, NULL, 1000, NULL, NULL, NULL, NULL",
         "KORDA.TIPOS_TESTE.N NUMBER(3): '1000' more than 3 integer digits"},
        {"NULL, NULL, NULL, 999.996, NULL, NULL, NULL",
         "KORDA.TIPOS_TESTE.D NUMBER(5,2): '999.996' more than 3 integer digits"},
        {"NULL, NULL, NULL, NULL, 'METODO_C', NULL, NULL",
         "KORDA.TIPOS_TESTE.I INTEGER: 'METODO_C' not a number"},
        {"NULL, NULL, NULL, NULL, NULL, '2024-05-31', NULL",
         "KORDA.TIPOS_TESTE.DT DATE: '2024-05-31' not a date"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valores);
        database->Execute(QStringLiteral("DELETE FROM KORDA.TIPOS_TESTE"));
        database->Execute(
            QStringLiteral("INSERT INTO KORDA.TIPOS_TESTE VALUES (%1)").arg(QString::fromUtf8(c.valores)));
        const QString esperado = QString::fromUtf8(c.problema);
        EXPECT_EQ(hostdb::valuesOutsideDeclaredTypes(*database),
                  esperado.isEmpty() ? QStringList() : QStringList{esperado});
    }
}

TEST(TypeCheck, EveryDemoRowFitsItsDeclaredType)
{
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    std::unique_ptr<db::Database> database;
    try {
        database = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
    const QStringList problemas = hostdb::valuesOutsideDeclaredTypes(*database);
    EXPECT_TRUE(problemas.isEmpty()) << problemas.join(u'\n').toStdString();
}
