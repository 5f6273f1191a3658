/*
 * Checks temporary tables whose definition is shared by connections while their rows are not. Each
 * connection is a separate Database over the same file, so what one sees of another's work comes
 * through that file. The tests cover inserts, deletes, commits, a connection opened later, and the
 * forms of the statement that are refused.
 */
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

// A global temporary table: one definition in the database file, rows
// private to each connection, as Oracle keeps them per session.
namespace {

class GlobalTemporaryTableTest : public ::testing::Test {
protected:
    // A file is needed here, since each connection to :memory: would get a database of its own.
    std::unique_ptr<db::Database> open()
    {
        auto d = std::make_unique<db::Database>();
        d->Params.Add(QStringLiteral("PATH=") + dir.filePath(QStringLiteral("gtt.db")));
        d->Open();
        return d;
    }

    static QString scalar(db::Database& d, const QString& sql)
    {
        db::Query q(&d);
        q.SQL.Add(sql);
        q.Open();
        return q.Fields(0).AsString();
    }

    // New for each test and removed with the fixture, after the connections, which are locals of
    // the test body, have closed.
    QTemporaryDir dir;
};

TEST_F(GlobalTemporaryTableTest, EachConnectionSeesOnlyItsOwnRows)
{
    auto first = open();
    first->Execute(
        QStringLiteral("CREATE GLOBAL TEMPORARY TABLE KORDA.CLAUSULA_IN (CHAVE NUMBER(10) NOT NULL, "
                       "NUMERO NUMBER) ON COMMIT PRESERVE ROWS"));
    first->Execute(QStringLiteral("CREATE INDEX KORDA.IX_CLAUSULA_IN_CHAVE ON KORDA.CLAUSULA_IN (CHAVE)"));
    // Opened after the table was created, so it has to learn the definition from the file.
    auto second = open();
    first->Execute(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 1)"));
    second->Execute(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 2)"));
    second->Execute(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 3)"));
    // The values tell the sessions apart: the first must sum to 1 and the second to 2 + 3 = 5,
    // while shared rows would give 6 in both.
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT SUM(NUMERO) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14")),
              u"1");
    EXPECT_EQ(scalar(*second, QStringLiteral("SELECT SUM(NUMERO) FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14")),
              u"5");
    // A delete of one session's key leaves the other's list alone.
    second->Execute(QStringLiteral("DELETE KORDA.CLAUSULA_IN WHERE CHAVE = 14"));
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN")), u"1");
    // The rows outlive a commit; a new connection starts empty, with the index.
    first->StartTransaction();
    first->Execute(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (15, 4)"));
    first->Commit();
    EXPECT_EQ(scalar(*first, QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN")), u"2");
    auto third = open();
    EXPECT_EQ(scalar(*third, QStringLiteral("SELECT COUNT(*) FROM KORDA.CLAUSULA_IN")), u"0");
    // The index is looked up in SQLite's temp schema, which belongs to the connection. Owner and
    // name are joined there by two underscores.
    EXPECT_EQ(scalar(*third, QStringLiteral("SELECT COUNT(*) FROM temp.sqlite_master "
                                            "WHERE name = 'KORDA__IX_CLAUSULA_IN_CHAVE'")),
              u"1");
}

TEST_F(GlobalTemporaryTableTest, RowsKeptOnlyToTheCommitAreRefused)
{
    auto d = open();
    // Without an ON COMMIT clause Oracle deletes the rows at commit, so the first form must be
    // refused like the second. Both can use one table name because neither gets created.
    for (const char* ddl : {"CREATE GLOBAL TEMPORARY TABLE KORDA.T (A NUMBER)",
                            "CREATE GLOBAL TEMPORARY TABLE KORDA.T (A NUMBER) ON COMMIT DELETE ROWS"}) {
        try {
            d->Execute(QString::fromUtf8(ddl));
            ADD_FAILURE() << ddl << " ran";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().startsWith(u"ORA-14451: unsupported feature with temporary table"))
                << e.text().toStdString();
        }
    }
}

} // namespace
