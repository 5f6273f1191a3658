#include "tests/plsql/Fixture.h"

namespace plsql::testing {

namespace {

TEST_F(PlsqlTest, CommitEndsTheCallersOpenTransaction) {
    db.exec(str("BEGIN"));
    db.execute(str("INSERT INTO dst (id) VALUES (1)"), {});
    runBlock(str("BEGIN INSERT INTO dst (id) VALUES (2); COMMIT; END;"));
    EXPECT_FALSE(db.inTransaction());
    db.rollback(); // nothing left to undo: both rows were committed
    EXPECT_EQ(column(str("SELECT id FROM dst ORDER BY id")), str("1,2"));
}

TEST_F(PlsqlTest, WorkAfterCommitIsUndoneWhenTheBlockFails) {
    failure(str("BEGIN INSERT INTO dst (id) VALUES (1); COMMIT; INSERT INTO dst (id) VALUES (2); "
                "RAISE_APPLICATION_ERROR(-20001, 'x'); END;"));
    EXPECT_EQ(column(str("SELECT id FROM dst")), str("1"));
    EXPECT_FALSE(db.inTransaction());
}

TEST_F(PlsqlTest, ErrorAfterSavepointRollsBackToIt) {
    runBlock(str("BEGIN INSERT INTO dst (id) VALUES (1); SAVEPOINT antes; "
                 "BEGIN INSERT INTO dst (id) VALUES (2); INSERT INTO dst (id) VALUES (2); "
                 "EXCEPTION WHEN DUP_VAL_ON_INDEX THEN ROLLBACK TO SAVEPOINT antes; END; "
                 "INSERT INTO dst (id) VALUES (3); END;"));
    EXPECT_EQ(column(str("SELECT id FROM dst ORDER BY id")), str("1,3"));
}

TEST_F(PlsqlTest, RollbackUndoesTheWholeTransaction) {
    db.exec(str("BEGIN"));
    db.execute(str("INSERT INTO dst (id) VALUES (1)"), {});
    runBlock(str("BEGIN INSERT INTO dst (id) VALUES (2); ROLLBACK; INSERT INTO dst (id) VALUES (3); END;"));
    EXPECT_EQ(column(str("SELECT id FROM dst")), str("3"));
}

TEST_F(PlsqlTest, BlockOutsideATransactionCommitsAtItsEnd) {
    runBlock(str("BEGIN INSERT INTO dst (id) VALUES (1); END;"));
    EXPECT_FALSE(db.inTransaction());
    EXPECT_EQ(column(str("SELECT id FROM dst")), str("1"));
}

TEST_F(PlsqlTest, BlockInsideATransactionLeavesItOpen) {
    db.exec(str("BEGIN"));
    runBlock(str("BEGIN INSERT INTO dst (id) VALUES (1); END;"));
    EXPECT_TRUE(db.inTransaction());
    db.rollback();
    EXPECT_EQ(column(str("SELECT COUNT(*) FROM dst")), str("0"));
}

TEST_F(PlsqlTest, RollbackToUnknownSavepointFails) {
    EXPECT_EQ(failure(str("BEGIN ROLLBACK TO nenhum; END;")).oraCode(), 1086);
}

} // namespace

} // namespace plsql::testing
