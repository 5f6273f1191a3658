#include "tests/plsql/Fixture.h"

namespace plsql::testing {

namespace {

struct StatementCase {
    const char* name;
    const char* block;
    const char* query; // what the block leaves, one column joined by ','
    const char* expected;
};

class BlockEffects : public PlsqlTest, public ::testing::WithParamInterface<StatementCase> {};

TEST_P(BlockEffects, LeavesRows) {
    const StatementCase& c = GetParam();
    runBlock(str(c.block), {{str("p"), rtl::Variant(7)}});
    EXPECT_EQ(column(str(c.query)), str(c.expected));
}

const StatementCase kStatementCases[] = {
    {"ForQueryInsertsOneRowPerSourceRow",
     "BEGIN FOR r IN (SELECT id, nome FROM src ORDER BY id) LOOP INSERT INTO dst (id, nome) VALUES (r.id * "
     "10, UPPER(r.nome)); END LOOP; END;",
     "SELECT id || ':' || nome FROM dst ORDER BY id", "10:UM,20:DOIS,30:TRES"},
    {"NoDataFoundCaught",
     "DECLARE v VARCHAR2(10); BEGIN SELECT nome INTO v FROM src WHERE id = 99; EXCEPTION WHEN NO_DATA_FOUND "
     "THEN INSERT INTO dst (id, nome) VALUES (1, 'none'); END;",
     "SELECT nome FROM dst", "none"},
    {"TooManyRowsCaught",
     "DECLARE v VARCHAR2(100); BEGIN SELECT nome INTO v FROM src; EXCEPTION WHEN TOO_MANY_ROWS THEN v := "
     "SQLERRM; INSERT INTO dst (id, nome) VALUES (1, v); END;",
     "SELECT nome FROM dst", "ORA-01422: exact fetch returns more than requested number of rows"},
    {"WhileLoopWithLocalCounter",
     "DECLARE i NUMBER := 1; BEGIN WHILE i <= 3 LOOP INSERT INTO dst (id) VALUES (i); i := i + 1; END LOOP; "
     "END;",
     "SELECT id FROM dst ORDER BY id", "1,2,3"},
    {"ForRangeReverseWithExitWhen",
     "BEGIN FOR i IN REVERSE 1..10 LOOP EXIT WHEN i < 8; INSERT INTO dst (id) VALUES (i); END LOOP; END;",
     "SELECT id FROM dst ORDER BY id", "8,9,10"},
    {"ExplicitCursorFetchUntilNotFound",
     "DECLARE CURSOR c (p_min NUMBER) IS SELECT id, nome FROM src WHERE id >= p_min ORDER BY id; r "
     "c%ROWTYPE; n NUMBER := 0; "
     "BEGIN OPEN c(2); LOOP FETCH c INTO r; EXIT WHEN c%NOTFOUND; n := c%ROWCOUNT; INSERT INTO dst (id, "
     "nome) VALUES (r.id, r.nome || n); END LOOP; CLOSE c; END;",
     "SELECT nome FROM dst ORDER BY id", "dois1,tres2"},
    {"SqlRowCountAfterUpdate",
     "DECLARE n NUMBER; BEGIN UPDATE src SET valor = 0 WHERE id < 3; n := SQL%ROWCOUNT; INSERT INTO dst (id, "
     "valor) VALUES (1, n); END;",
     "SELECT valor FROM dst", "2"},
    {"LocalVariableShadowsNoColumnInSetOrInsertList",
     "DECLARE nome VARCHAR2(20) := 'novo'; BEGIN UPDATE src SET nome = nome WHERE id = 1; INSERT INTO dst "
     "(id, nome) VALUES (5, nome); END;",
     "SELECT nome FROM src WHERE id = 1 UNION ALL SELECT nome FROM dst", "novo,novo"},
    {"HostBindReadInStatement", "BEGIN INSERT INTO dst (id, nome) VALUES (:p, 'x'); END;",
     "SELECT id FROM dst", "7"},
    {"IfElsifElseAndCase",
     "BEGIN FOR r IN (SELECT id, valor FROM src ORDER BY id) LOOP "
     "IF r.valor IS NULL THEN INSERT INTO dst (id, nome) VALUES (r.id, 'nulo'); ELSIF r.valor > 15 THEN "
     "INSERT INTO dst (id, nome) VALUES (r.id, 'alto'); "
     "ELSE INSERT INTO dst (id, nome) VALUES (r.id, CASE WHEN r.valor > 10 THEN 'medio' ELSE 'baixo' END); "
     "END IF; END LOOP; END;",
     "SELECT nome FROM dst ORDER BY id", "medio,alto,nulo"},
    {"NestedBlockHandlesItsOwnError",
     "BEGIN BEGIN INSERT INTO dst (id) VALUES (1); INSERT INTO dst (id) VALUES (1); EXCEPTION WHEN "
     "DUP_VAL_ON_INDEX THEN NULL; END; INSERT INTO dst (id) VALUES (2); END;",
     "SELECT id FROM dst ORDER BY id", "1,2"},
    {"LocalProcedureWithOutParameter",
     "DECLARE v NUMBER; PROCEDURE dobra(a IN NUMBER, b OUT NUMBER) IS BEGIN b := a * 2; END; "
     "FUNCTION soma(a NUMBER, b NUMBER DEFAULT 1) RETURN NUMBER IS BEGIN RETURN a + b; END; "
     "BEGIN dobra(21, v); INSERT INTO dst (id) VALUES (v); v := soma(b => 5, a => 1); INSERT INTO dst (id) "
     "VALUES (v); v := soma(100); INSERT INTO dst (id) VALUES (v); END;",
     "SELECT id FROM dst ORDER BY id", "6,42,101"},
    {"ContinueAndLabelledExit",
     "BEGIN <<outer>> FOR i IN 1..3 LOOP FOR j IN 1..3 LOOP CONTINUE WHEN j = 2; EXIT outer WHEN i = 2; "
     "INSERT INTO dst (id) VALUES (i * 10 + j); END LOOP; END LOOP; END;",
     "SELECT id FROM dst ORDER BY id", "11,13"},
    {"CursorForLoopOverDeclaredCursor",
     "DECLARE CURSOR c IS SELECT id FROM src WHERE valor IS NOT NULL; BEGIN FOR r IN c LOOP INSERT INTO dst "
     "(id) VALUES (r.id); END LOOP; END;",
     "SELECT id FROM dst ORDER BY id", "1,2"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, BlockEffects, ::testing::ValuesIn(kStatementCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlsqlTest, OutputBindsAreWrittenBack) {
    const Binds out = runBlock(
        str("DECLARE v_total NUMBER; BEGIN SELECT SUM(valor) INTO v_total FROM src; :total := v_total; "
            "SELECT nome INTO :nome FROM src WHERE id = :id; :vazio := ''; END;"),
        {{str("ID"), rtl::Variant(2)}, {str("total"), rtl::Variant()}});
    EXPECT_EQ(value(out, "TOTAL"), rtl::Variant(30.5));
    EXPECT_EQ(value(out, "nome"), rtl::Variant(str("dois")));
    EXPECT_TRUE(value(out, "vazio").isNull()); // '' is NULL
    EXPECT_EQ(out.front().name, str("ID"));    // the caller's spelling is kept
}

TEST_F(PlsqlTest, ReturningIntoFillsVariables) {
    const Binds out = runBlock(
        str("DECLARE v NUMBER; BEGIN INSERT INTO dst (id, valor) VALUES (4, 1.5) RETURNING valor * 2 INTO v; "
            "UPDATE src SET valor = 99 WHERE id = 1 RETURNING nome INTO :n; :v := v; END;"));
    EXPECT_EQ(value(out, "v"), rtl::Variant(3));
    EXPECT_EQ(value(out, "n"), rtl::Variant(str("um")));
}

TEST_F(PlsqlTest, StoredRoutinesTakeInOutAndInOutArguments) {
    std::vector<QString> seen;
    db.addRoutine(str("KORDA.PKG_KORDA.SET_EMPRESA"), [&](std::vector<Argument>& a) {
        seen.push_back(a.at(0).value.toString());
        return rtl::Variant();
    });
    db.addRoutine(str("KORDA_FIN.PKG_X.PROXIMO"), [](std::vector<Argument>& a) {
        a.at(1).value = rtl::Variant(a.at(0).value.toInt() + 1);           // OUT
        a.at(2).value = rtl::Variant(a.at(2).value.toString() + str("!")); // IN OUT
        return rtl::Variant();
    });
    db.addRoutine(str("KORDA.FN_DOBRO"),
                  [](std::vector<Argument>& a) { return rtl::Variant(a.at(0).value.toInt() * 2); });
    const Binds out =
        runBlock(str("DECLARE n NUMBER; t VARCHAR2(10) := 'oi'; BEGIN KORDA.PKG_KORDA.SET_EMPRESA(:empresa); "
                     "korda_fin.pkg_x.proximo(41, n, t); :n := n; :t := t; :d := KORDA.FN_DOBRO(n); END;"),
                 {{str("empresa"), rtl::Variant(3.0)}});
    EXPECT_EQ(seen, std::vector<QString>{str("3")});
    EXPECT_EQ(value(out, "n"), rtl::Variant(42));
    EXPECT_EQ(value(out, "t"), rtl::Variant(str("oi!")));
    EXPECT_EQ(value(out, "d"), rtl::Variant(84));
}

TEST_F(PlsqlTest, StatementsReachTheExecutorWithVariablesBound) {
    runBlock(str("DECLARE v_id NUMBER := 1; r src%ROWTYPE; BEGIN SELECT * INTO r FROM src WHERE id = v_id;\n"
                 "  UPDATE /*PRG#1*/ src SET nome = r.nome || 'x' WHERE src.id = v_id AND nome = r.nome; "
                 ":out := r.nome; END;"));
    EXPECT_EQ(db.executed(), QStringList({str("SELECT * FROM src WHERE id = :plsql_1"),
                                          str("UPDATE /*PRG#1*/ src SET nome = :plsql_1 || 'x' WHERE src.id "
                                              "= :plsql_2 AND nome = :plsql_1")}));
    EXPECT_EQ(column(str("SELECT nome FROM src WHERE id = 1")), str("umx"));
}

} // namespace

} // namespace plsql::testing
