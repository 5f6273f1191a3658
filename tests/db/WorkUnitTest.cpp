#include "DbFixture.h"

#include "platform/db/WorkUnit.h"

namespace {

using WorkUnitTest = DbTest;

TEST_F(WorkUnitTest, WithoutATransactionItIsItsOwnAndCommitsOrRollsBack)
{
    {
        db::WorkUnit unit(db, QStringLiteral("UNIDADE_TESTE"));
        EXPECT_TRUE(unit.ownsTransaction());
        EXPECT_TRUE(db.InTransaction());
        exec("UPDATE KORDA.PRODUTO SET PRECO = 9 WHERE ID = 1");
        unit.commit();
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRECO FROM KORDA.PRODUTO WHERE ID = 1")), QStringLiteral("9"));
    {
        db::WorkUnit unit(db, QStringLiteral("UNIDADE_TESTE"));
        exec("UPDATE KORDA.PRODUTO SET PRECO = 10 WHERE ID = 1");
    }
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRECO FROM KORDA.PRODUTO WHERE ID = 1")), QStringLiteral("9"));
}

// Inside the caller's transaction: a savepoint; undone alone, kept for the
// caller's commit or rollback, never committed by the unit.
TEST_F(WorkUnitTest, InsideACallersTransactionItTakesASavepoint)
{
    db.StartTransaction();
    exec("UPDATE KORDA.PRODUTO SET NOME = 'Prego' WHERE ID = 3");
    {
        db::WorkUnit unit(db, QStringLiteral("UNIDADE_TESTE"));
        EXPECT_FALSE(unit.ownsTransaction());
        exec("UPDATE KORDA.PRODUTO SET PRECO = 7 WHERE ID = 2");
    }
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRECO FROM KORDA.PRODUTO WHERE ID = 2")), QStringLiteral("0,25"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 3")), QStringLiteral("Prego"));
    {
        db::WorkUnit unit(db, QStringLiteral("UNIDADE_TESTE"));
        exec("UPDATE KORDA.PRODUTO SET PRECO = 8 WHERE ID = 2");
        unit.commit();
    }
    EXPECT_TRUE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRECO FROM KORDA.PRODUTO WHERE ID = 2")), QStringLiteral("8"));
    db.Rollback();
    EXPECT_EQ(scalar(QStringLiteral("SELECT PRECO FROM KORDA.PRODUTO WHERE ID = 2")), QStringLiteral("0,25"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 3")),
              QStringLiteral("Arruela"));
}

} // namespace
