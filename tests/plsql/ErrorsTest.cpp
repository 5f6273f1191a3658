#include "tests/plsql/Fixture.h"

namespace plsql::testing {

namespace {

TEST_F(PlsqlTest, RaiseApplicationErrorReachesTheCaller) {
    const db::DbError e = failure(str("BEGIN RAISE_APPLICATION_ERROR(-20001, 'x'); END;"));
    EXPECT_EQ(e.oraCode(), 20001);
    EXPECT_EQ(e.text(), str("ORA-20001: x"));
    EXPECT_EQ(e.oraName(), str("ORA-20001"));
}

TEST_F(PlsqlTest, UnhandledExceptionsSurfaceWithOracleCodes) {
    struct {
        const char* block;
        int code;
        const char* text;
    } cases[] = {
        {"DECLARE v NUMBER; BEGIN SELECT id INTO v FROM src WHERE id = 0; END;", 1403,
         "ORA-01403: no data found"},
        {"DECLARE v NUMBER; BEGIN SELECT id INTO v FROM src; END;", 1422,
         "ORA-01422: exact fetch returns more than requested number of rows"},
        {"BEGIN INSERT INTO src (id) VALUES (1); END;", 1, "ORA-00001: unique constraint violated"},
        {"DECLARE v NUMBER; BEGIN v := 1 / 0; END;", 1476, "ORA-01476: divisor is equal to zero"},
        {"DECLARE v VARCHAR2(2); BEGIN v := 'abc'; END;", 6502,
         "ORA-06502: PL/SQL: numeric or value error: character string buffer too small"},
        {"DECLARE e EXCEPTION; BEGIN RAISE e; END;", 6510,
         "ORA-06510: PL/SQL: unhandled user-defined exception"},
        {"BEGIN RAISE_APPLICATION_ERROR(-1, 'y'); END;", 21000,
         "ORA-21000: error number argument to raise_application_error of -1 is out of range"},
        {"BEGIN CASE 1 WHEN 2 THEN NULL; END CASE; END;", 6592,
         "ORA-06592: Case not found while executing CASE statement"},
        {"BEGIN BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN OTHERS THEN RAISE; END; END;", 1403,
         "ORA-01403: no data found"},
    };
    for (const auto& c : cases) {
        const db::DbError e = failure(str(c.block));
        EXPECT_EQ(e.oraCode(), c.code) << c.block;
        EXPECT_EQ(e.text(), str(c.text)) << c.block;
    }
}

TEST_F(PlsqlTest, HandlersSeeSqlcodeAndSqlerrm) {
    const Binds out =
        runBlock(str("DECLARE e EXCEPTION; BEGIN "
                     "BEGIN RAISE_APPLICATION_ERROR(-20123, 'Atenção! ' || 'falhou'); EXCEPTION WHEN OTHERS "
                     "THEN :c1 := SQLCODE; :m1 := SQLERRM; END; "
                     "BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN NO_DATA_FOUND THEN :c2 := SQLCODE; END; "
                     "BEGIN RAISE e; EXCEPTION WHEN e THEN :c3 := SQLCODE; :m3 := SQLERRM; END; "
                     ":c0 := SQLCODE; END;"));
    EXPECT_EQ(value(out, "c1"), rtl::Variant(-20123));
    EXPECT_EQ(value(out, "m1"), rtl::Variant(QStringLiteral("ORA-20123: Atenção! falhou")));
    EXPECT_EQ(value(out, "c2"), rtl::Variant(100));
    EXPECT_EQ(value(out, "c3"), rtl::Variant(1));
    EXPECT_EQ(value(out, "m3"), rtl::Variant(str("User-Defined Exception")));
    EXPECT_EQ(value(out, "c0"), rtl::Variant(0));
}

TEST_F(PlsqlTest, ErrorInHandlerPropagatesAndOthersCatchesDatabaseErrors) {
    const Binds out = runBlock(
        str("BEGIN INSERT INTO nao_existe VALUES (1); EXCEPTION WHEN OTHERS THEN :m := 'caught'; END;"));
    EXPECT_EQ(value(out, "m"), rtl::Variant(str("caught")));
    const db::DbError e = failure(str("BEGIN RAISE NO_DATA_FOUND; EXCEPTION WHEN NO_DATA_FOUND THEN "
                                      "RAISE_APPLICATION_ERROR(-20002, 'no handler'); "
                                      "WHEN OTHERS THEN NULL; END;"));
    EXPECT_EQ(e.text(), str("ORA-20002: no handler"));
}

TEST_F(PlsqlTest, DeclarationErrorsGoToTheEnclosingBlock) {
    const Binds out = runBlock(str(
        "BEGIN DECLARE v VARCHAR2(1) := 'long'; BEGIN NULL; EXCEPTION WHEN OTHERS THEN :m := 'inner'; END; "
        "EXCEPTION WHEN VALUE_ERROR THEN :m := 'outer'; END;"));
    EXPECT_EQ(value(out, "m"), rtl::Variant(str("outer")));
}

TEST_F(PlsqlTest, ParseErrorsPointAtLineAndColumn) {
    struct {
        const char* block;
        const char* text;
    } cases[] = {
        {"BEGIN\n  x := 1;\nEND;", "ORA-06550: line 2, column 3: PLS-00201: identifier 'X' must be declared"},
        {"BEGIN\n  NULL\nEND;",
         "ORA-06550: line 3, column 1: PLS-00103: Encountered the symbol \"END\" when expecting \";\""},
        {"DECLARE\n  v NUMBER;\nBEGIN\n  SELECT 1 FROM dual;\nEND;",
         "ORA-06550: line 4, column 3: PLS-00428: an INTO clause is expected in this SELECT statement"},
        {"BEGIN\n  IF 1 = 1 THEN NULL; END;\nEND;",
         "ORA-06550: line 2, column 26: PLS-00103: Encountered the symbol \";\" when expecting IF"},
        {"BEGIN\n  v := 'open;\nEND;", "ORA-06550: line 2, column 8: PLS-00103: unterminated string literal"},
        {"BEGIN\n  EXIT;\nEND;",
         "ORA-06550: line 2, column 3: PLS-00376: illegal EXIT statement; it must appear inside a loop"},
    };
    for (const auto& c : cases) {
        try {
            Block::parse(str(c.block));
            ADD_FAILURE() << "parsed: " << c.block;
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.oraCode(), 6550);
            EXPECT_EQ(e.text(), str(c.text));
        }
    }
}

TEST_F(PlsqlTest, ParsedBlocksAreCachedByText) {
    const QString text = str("BEGIN NULL; END;");
    EXPECT_EQ(Block::parse(text).get(), Block::parse(text).get());
    EXPECT_NE(Block::parse(text).get(), Block::parse(str("BEGIN  NULL; END;")).get());
}

TEST_F(PlsqlTest, FailedBlockUndoesItsOwnWorkOnly) {
    db.savepoint(str("caller"));
    db.execute(str("INSERT INTO dst (id) VALUES (100)"), {});
    failure(str("BEGIN INSERT INTO dst (id) VALUES (1); UPDATE src SET nome = 'mudou'; "
                "RAISE_APPLICATION_ERROR(-20001, 'x'); END;"));
    EXPECT_TRUE(db.inTransaction());
    EXPECT_EQ(column(str("SELECT id FROM dst")), str("100"));
    EXPECT_EQ(column(str("SELECT nome FROM src WHERE id = 1")), str("um"));
}

} // namespace

} // namespace plsql::testing
