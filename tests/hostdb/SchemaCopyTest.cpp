// A new database is a copy of the schema built once per process: the same
// tables, indexes, views and sequences the statements make, and a database
// of its own.
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList column(db::Database& database, const QString& sql)
{
    db::Query q(&database);
    q.SQL.Add(sql);
    q.Open();
    QStringList out;
    for (q.First(); !q.Eof(); q.Next())
        out.append(q.Fields(0).AsString());
    return out;
}

const QString kSchema =
    QStringLiteral("SELECT type || ' ' || name || ' ' || tbl_name || ' ' || NVL(sql, '-') FROM sqlite_schema "
                   "WHERE name <> 'KORDA__PREVIA' ORDER BY type, name");

TEST(SchemaCopy, ANewDatabaseHoldsWhatTheStatementsMake)
{
    // A database that already holds a table gets the statements run on it.
    db::Database built;
    built.Params.SetValue(QStringLiteral("PATH"), QStringLiteral(":memory:"));
    built.Open();
    built.Execute(QStringLiteral("CREATE TABLE KORDA.PREVIA (ID NUMBER(1))"));
    hostdb::applySchema(built);

    auto copied = hostdb::createDatabase(QStringLiteral(":memory:"));
    const QStringList expected = column(built, kSchema);
    EXPECT_GT(expected.size(), 150);
    EXPECT_EQ(column(*copied, kSchema).join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    const QString sequences =
        QStringLiteral("SELECT NAME || '=' || LAST_NUMBER FROM KORDA_SEQUENCES ORDER BY 1");
    EXPECT_GT(column(built, sequences).size(), 5);
    EXPECT_EQ(column(*copied, sequences).join(u',').toStdString(),
              column(built, sequences).join(u',').toStdString());
}

TEST(SchemaCopy, EachCopyIsADatabaseOfItsOwn)
{
    auto first = hostdb::createDatabase(QStringLiteral(":memory:"));
    auto second = hostdb::createDatabase(QStringLiteral(":memory:"));
    first->Execute(
        QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (1, 'ANA')"));
    EXPECT_EQ(column(*first, QStringLiteral("SELECT COUNT(*) FROM KORDA_RH.FUNCIONARIO")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(column(*second, QStringLiteral("SELECT COUNT(*) FROM KORDA_RH.FUNCIONARIO")),
              QStringList{QStringLiteral("0")});
    auto third = hostdb::createDatabase(QStringLiteral(":memory:"));
    EXPECT_EQ(column(*third, QStringLiteral("SELECT COUNT(*) FROM KORDA_RH.FUNCIONARIO")),
              QStringList{QStringLiteral("0")});
}

TEST(SchemaCopy, AFileDatabaseKeepsItsJournalAndOpensAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("copia.db"));
    {
        auto database = hostdb::createDatabase(path);
        EXPECT_EQ(column(*database, QStringLiteral("PRAGMA journal_mode")),
                  QStringList{QStringLiteral("wal")});
        database->Execute(
            QStringLiteral("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME) VALUES (7, 'RUI')"));
    }
    db::Database reopened;
    reopened.Params.SetValue(QStringLiteral("PATH"), path);
    reopened.Open();
    EXPECT_EQ(column(reopened, QStringLiteral("SELECT NOME FROM KORDA_RH.FUNCIONARIO")),
              QStringList{QStringLiteral("RUI")});
    EXPECT_EQ(column(reopened, QStringLiteral("PRAGMA journal_mode")), QStringList{QStringLiteral("wal")});
}

} // namespace
