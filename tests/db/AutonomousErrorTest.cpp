// A failed autonomous write (audit entry, integration log) is told to the
// administrator's log and to the database's handler, never to the caller.
#include "tests/db/DbFixture.h"

#include "platform/db/Params.h"

#include <QStringList>

#include <stdexcept>

namespace {

// The list is a static inside a function because the message handler is a plain function pointer
// that captures nothing, so it needs a place it can reach by name.
QStringList& logged()
{
    static QStringList lines;
    return lines;
}

// While this handler is installed, messages below or above critical are dropped and not passed on
// to the previous handler.
void keepCritical(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg)
        logged().append(text);
}

// Holds the message handler for one scope. The destructor puts the former one back even when an
// ASSERT leaves the test early, and the clear keeps lines of an earlier test out of the counts.
struct LogCapture {
    LogCapture()
        : previous(qInstallMessageHandler(keepCritical))
    {
        logged().clear();
    }
    ~LogCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

TEST_F(DbTest, AFailedAutonomousWriteIsLoggedAndHandedToTheHandlerNamingItsTable)
{
    LogCapture log;
    QStringList reported;
    db.OnAutonomousError = [&](const db::DbError& e) { reported.append(e.text()); };
    db::Params params;
    // LOG_KORDA is not created in this test, so the insert fails both at once and from the queue.
    const QString insert = QStringLiteral("INSERT INTO KORDA.LOG_KORDA (USUARIO) VALUES ('DEMO')");

    EXPECT_NO_THROW(db.ExecAutonomous(insert, params)); // written at once, outside a transaction
    db.StartTransaction();
    exec("UPDATE KORDA.PRODUTO SET PRECO = 2 WHERE ID = 1");
    EXPECT_NO_THROW(db.ExecAutonomous(insert, params));
    EXPECT_NO_THROW(db.Commit()); // the queued write fails after the commit
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRECO FROM KORDA.PRODUTO WHERE ID = 1")), u"2");

    // An ASSERT, since the at(0) reads below need an entry. Two are due: one from the immediate
    // write, one from the write queued until the commit.
    ASSERT_EQ(reported.size(), 2);
    for (const QString& text : reported)
        EXPECT_TRUE(text.startsWith(u"A gravação automática em KORDA.LOG_KORDA falhou: "))
            << text.toStdString();
    ASSERT_EQ(logged().size(), 2);
    EXPECT_TRUE(logged().at(0).startsWith(reported.at(0))) << logged().at(0).toStdString();
}

TEST_F(DbTest, AFailingAutonomousErrorHandlerNeitherFailsTheCallerNorStopsTheQueue)
{
    LogCapture log;
    exec("CREATE TABLE KORDA.LOG_KORDA (USUARIO VARCHAR2(30))");
    // The handler throws something other than a DbError, so catching DbError alone around it would
    // not be enough.
    db.OnAutonomousError = [](const db::DbError&) { throw std::runtime_error("o aviso falhou"); };
    db::Params params;
    db.StartTransaction();
    db.ExecAutonomous(QStringLiteral("INSERT INTO KORDA.NADA VALUES (1)"), params);
    // This second write is valid. Its row can exist only if the queue went on after the first
    // write failed and the handler threw.
    db.ExecAutonomous(QStringLiteral("INSERT INTO KORDA.LOG_KORDA (USUARIO) VALUES ('DEMO')"), params);
    EXPECT_NO_THROW(db.Rollback());
    EXPECT_EQ(db.AutonomousPending(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.LOG_KORDA")), u"1");
    // The handler's own failure is not lost either: its message ends up in the critical log.
    EXPECT_TRUE(logged().contains(QStringLiteral("o aviso falhou"))) << logged().join(u'|').toStdString();
}

} // namespace
