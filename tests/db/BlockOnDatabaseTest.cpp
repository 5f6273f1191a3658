/*
 * Runs PL/SQL blocks against the fixture's database and checks what they leave behind: rows,
 * output parameters, transaction state and errors. A block reaches the database either through a
 * Query, whose named parameters carry values in and out, or directly through Execute. The
 * transaction tests depend on order: a transaction is opened and a row written first, so that the
 * block's commit or failure can be told apart from the work around it. The last case lets a block
 * call a C++ function registered under a routine name.
 */
#include "DbFixture.h"

#include "platform/db/Routines.h"

using db::DbError;
using db::Query;

namespace {

TEST_F(DbTest, BlockRunsItsStatementsOnTheDatabaseAndWritesOutputsBack)
{
    Query q(&db);
    q.SQL.Add(QStringLiteral("DECLARE v NUMBER; BEGIN"));
    q.SQL.Add(QStringLiteral("  INSERT INTO KORDA.PRODUTO (ID, NOME) VALUES (:id, 'Bucha');"));
    q.SQL.Add(QStringLiteral("  SELECT COUNT(*) INTO v FROM KORDA.PRODUTO;"));
    q.SQL.Add(QStringLiteral("  :total := v;"));
    q.SQL.Add(QStringLiteral("END;"));
    q.ParamByName(QStringLiteral("id")).SetAsInteger(10);
    // The starting 0 is replaced when the block assigns :total.
    q.ParamByName(QStringLiteral("total")).SetAsInteger(0);
    run([&] { q.ExecSQL(); });
    // Three products of the fixture plus the one inserted by the block give 4. The parameter is
    // also found under a name in another case than the block's.
    EXPECT_EQ(q.ParamByName(QStringLiteral("TOTAL")).AsInteger(), 4);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO WHERE ID = 10")), u"Bucha");
}

TEST_F(DbTest, CommitInABlockEndsTheOpenTransaction)
{
    db.StartTransaction();
    exec("INSERT INTO KORDA.PRODUTO (ID, NOME) VALUES (20, 'Pino')");
    // The block's COMMIT has to reach the Database object too, otherwise InTransaction would go on
    // reporting a transaction that has ended.
    run([&] { db.Execute(QStringLiteral("BEGIN COMMIT; END;")); });
    EXPECT_FALSE(db.InTransaction());
    db.Rollback(); // nothing left to undo
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO WHERE ID = 20")), u"1");
}

TEST_F(DbTest, FailedBlockUndoesOnlyItsOwnWorkAndRaisesTheOracleError)
{
    db.StartTransaction();
    exec("INSERT INTO KORDA.PRODUTO (ID, NOME) VALUES (30, 'Mola')");
    try {
        // The insert of 31 succeeds before the error is raised, so there is work inside the block
        // to undo.
        db.Execute(QStringLiteral("BEGIN INSERT INTO KORDA.PRODUTO (ID, NOME) VALUES (31, 'Trava'); "
                                  "RAISE_APPLICATION_ERROR(-20001, 'Produto bloqueado'); END;"));
        ADD_FAILURE() << "the block did not fail";
    } catch (const DbError& e) {
        // The code is reported without its sign: -20001 raised becomes 20001 here.
        EXPECT_EQ(e.oraCode(), 20001);
        EXPECT_EQ(e.text(), u"ORA-20001: Produto bloqueado");
    }
    EXPECT_TRUE(db.InTransaction());
    db.Commit();
    // One of the two rows is left: 30, written before the block, is committed, while 31 went with
    // the failed block.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO WHERE ID IN (30, 31)")), u"1");
}

TEST_F(DbTest, BlockCallsStoredRoutineStandInsWithOutParameters)
{
    // Registration is by name and takes no database, so the entry is removed by the same name at
    // the end of the test.
    db::routines::registerRoutine({QStringLiteral("KORDA.PKG_TESTE.DOBRA"),
                                   {db::routines::Mode::In, db::routines::Mode::Out},
                                   false,
                                   [](sqlite3*, std::vector<rtl::Variant>& args) {
                                       // Arguments come by position in the order of the modes:
                                       // args[0] is the input, args[1] the output. The result
                                       // leaves through args[1], 21 * 2 = 42, so the function
                                       // itself returns Null.
                                       args[1] = rtl::Variant(args[0].toFloat() * 2);
                                       return rtl::Null;
                                   }});
    Query q(&db);
    q.SQL.Add(QStringLiteral("BEGIN KORDA.PKG_TESTE.DOBRA(:valor, :dobro); END;"));
    q.ParamByName(QStringLiteral("valor")).SetAsFloat(21);
    q.ParamByName(QStringLiteral("dobro")).Clear();
    run([&] { q.ExecSQL(); });
    EXPECT_DOUBLE_EQ(q.ParamByName(QStringLiteral("dobro")).AsFloat(), 42);
    db::routines::unregisterRoutine(QStringLiteral("KORDA.PKG_TESTE.DOBRA"));
}

} // namespace
