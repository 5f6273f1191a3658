// Two workstations saving on one database file: each save numbers its
// record from the highest number stored, inside its own transaction, as the
// invoice's own numbering does.
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/db/SqliteDriver.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QTemporaryDir>

#include <sys/wait.h>
#include <unistd.h>

#include <memory>

namespace {

std::unique_ptr<db::Database> openFile(const QString& path)
{
    auto database = std::make_unique<db::Database>();
    database->DatabaseName = QStringLiteral("Data_Base");
    database->Params.SetValue(QStringLiteral("PATH"), path);
    database->Open();
    // The workstations' own wait: on a loaded machine one of them can find the
    // other's lock taken for longer than the product's time-out, which is what
    // the time-out test below is for; here only the numbering is in question.
    sqlite3_busy_timeout(static_cast<sqlite3*>(database->Handle()), 60000);
    return database;
}

// One save: the transaction, the next number read, the record written.
void saveOne(db::Database& database, int workstation)
{
    database.StartTransaction();
    try {
        db::Query next(&database);
        next.SQL.Add(QStringLiteral("SELECT NVL(MAX(NUMERO), 0) + 1 FROM KORDA.DOCUMENTO"));
        next.Open();
        const qint64 numero = next.Fields(0).AsInteger();
        next.Close();
        db::Params params;
        params.CreateParam(QStringLiteral("NUMERO")).SetAsInteger(numero);
        params.CreateParam(QStringLiteral("ESTACAO")).SetAsInteger(workstation);
        database.Execute(
            QStringLiteral("INSERT INTO KORDA.DOCUMENTO (NUMERO, ESTACAO) VALUES (:NUMERO, :ESTACAO)"),
            params);
        database.Commit();
    } catch (...) {
        database.Rollback();
        throw;
    }
}

// The child's whole life: 200 saves, the count of failures as exit code.
[[noreturn]] void workstation(const QString& path, int id)
{
    int failures = 0;
    try {
        auto database = openFile(path);
        for (int i = 0; i < 200; ++i) {
            try {
                saveOne(*database, id);
            } catch (const db::DbError&) {
                ++failures;
            }
        }
    } catch (...) {
        _exit(255);
    }
    _exit(failures > 254 ? 254 : failures);
}

TEST(TwoWorkstations, EverySaveIsStoredWithItsOwnNumber)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("base.db"));
    {
        auto database = openFile(path);
        database->Execute(
            QStringLiteral("CREATE TABLE KORDA.DOCUMENTO (NUMERO NUMBER(10), ESTACAO NUMBER(2))"));
    }
    pid_t children[2];
    for (int id = 0; id < 2; ++id) {
        children[id] = fork();
        ASSERT_GE(children[id], 0);
        if (children[id] == 0)
            workstation(path, id + 1);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "saves refused";
    }
    auto database = openFile(path);
    db::Query count(database.get());
    count.SQL.Add(QStringLiteral("SELECT COUNT(*), COUNT(DISTINCT NUMERO), MAX(NUMERO), "
                                 "SUM(DECODE(ESTACAO, 1, 1, 0)) FROM KORDA.DOCUMENTO"));
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 400);
    EXPECT_EQ(count.Fields(1).AsInteger(), 400);
    EXPECT_EQ(count.Fields(2).AsInteger(), 400);
    EXPECT_EQ(count.Fields(3).AsInteger(), 200);
}

// A write lock held past the time-out: the save is refused with a message
// that tells the user to try again, nothing is left open, and once the other
// workstation is done the same save goes through.
TEST(TwoWorkstations, LockPastTheTimeOutAsksToTryAgain)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("base.db"));
    auto first = openFile(path);
    first->Execute(QStringLiteral("CREATE TABLE KORDA.DOCUMENTO (NUMERO NUMBER(10), ESTACAO NUMBER(2))"));
    auto second = openFile(path);
    sqlite3_busy_timeout(static_cast<sqlite3*>(second->Handle()), 20);

    first->StartTransaction();
    try {
        saveOne(*second, 2);
        FAIL() << "the save went through a held lock";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.oraCode(), db::kBusyCode);
        EXPECT_EQ(e.text(), QStringLiteral("O banco de dados está em uso por outra estação de trabalho e a "
                                           "operação não foi realizada. Aguarde alguns instantes e tente "
                                           "novamente."));
    }
    EXPECT_FALSE(second->InTransaction());
    first->Commit();

    saveOne(*second, 2);
    db::Query count(first.get());
    count.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KORDA.DOCUMENTO"));
    count.Open();
    EXPECT_EQ(count.Fields(0).AsInteger(), 1);
}

} // namespace
