#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

std::int64_t proximo(db::Database& banco, const QString& sequencia)
{
    db::Query q(&banco);
    q.SQL.Add(QStringLiteral("SELECT ") + sequencia + QStringLiteral(".NEXTVAL N FROM DUAL"));
    q.Open();
    return q.Fields(0).AsInteger();
}

} // namespace

// A sequence's update is kept between numbers while a Database holds the
// connection; the host's own handle must still close cleanly once every
// Database has let go of it, and numbers keep following the rollbacks.
TEST(SequenceStatement, KeptWhileHeldAndHandedBackBeforeTheHostCloses)
{
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &handle), SQLITE_OK);
    db::dialect::install(handle);
    {
        db::Database host;
        host.SetHandle(handle);
        db::Database module;
        module.SetHandle(handle);
        host.Execute(QStringLiteral("CREATE SEQUENCE KORDA_MAT.SQ_TESTE START WITH 10 INCREMENT BY 5"));
        EXPECT_EQ(proximo(module, QStringLiteral("KORDA_MAT.SQ_TESTE")), 10);
        EXPECT_EQ(proximo(host, QStringLiteral("KORDA_MAT.SQ_TESTE")), 15);
        module.StartTransaction();
        EXPECT_EQ(proximo(module, QStringLiteral("KORDA_MAT.SQ_TESTE")), 20);
        module.Rollback();
        // The module lets go first; the host's numbers go on.
        module.SetHandle(nullptr);
        EXPECT_EQ(proximo(host, QStringLiteral("KORDA_MAT.SQ_TESTE")), 20);
        EXPECT_THROW(proximo(host, QStringLiteral("KORDA_MAT.SQ_NAO_EXISTE")), std::exception);
        EXPECT_EQ(proximo(host, QStringLiteral("KORDA_MAT.SQ_TESTE")), 25);
        host.SetHandle(nullptr);
    }
    // No statement of ours is left on the handle.
    EXPECT_EQ(sqlite3_next_stmt(handle, nullptr), nullptr);
    EXPECT_EQ(sqlite3_close(handle), SQLITE_OK);
}
