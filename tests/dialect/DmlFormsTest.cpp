#include "DialectFixture.h"

// Oracle forms of UPDATE, DELETE and DUAL, each beside the SQLite text it
// becomes (what korda-sql --explain prints) and the rows it leaves or returns.
namespace {

class DmlFormsTest : public DialectTest {
protected:
    void SetUp() override
    {
        DialectTest::SetUp();
        exec(QStringLiteral("CREATE TABLE KORDA_MAT.ITEM_ENTRADA (ID NUMBER, NOTA NUMBER, VALOR NUMBER)"));
        exec(QStringLiteral("CREATE TABLE KORDA_MAT.PRECO (NOTA NUMBER, VALOR NUMBER)"));
        exec(QStringLiteral("CREATE TABLE KORDA_FIS.ESTADO (UF VARCHAR2(2), NOME VARCHAR2(20))"));
        for (const char* row : {"(1, 10, 1)", "(2, 10, 2)", "(3, 20, 3)", "(4, 30, 4)"})
            exec(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA VALUES ") + QString::fromUtf8(row));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.PRECO VALUES (10, 100)"));
        exec(QStringLiteral("INSERT INTO KORDA_MAT.PRECO VALUES (20, 200)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.ESTADO VALUES ('SP', 'São Paulo')"));
    }

    QString items()
    {
        return run(QStringLiteral("SELECT ID, VALOR FROM KORDA_MAT.ITEM_ENTRADA ORDER BY ID"))
            .replace(u'\n', u' ');
    }
};

struct Form {
    const char* oracle;
    const char* sqlite;
    const char* result; // rows returned, or (for DML) the items left as "id|valor ..."
};

TEST_F(DmlFormsTest, StatementsTranslateAndRunAsOracleDoes)
{
    const Form forms[] = {
        // Aliased UPDATE: alias-qualified SET column, alias in the SET's and the WHERE's subqueries.
        {"UPDATE KORDA_MAT.ITEM_ENTRADA I SET I.VALOR = (SELECT P.VALOR FROM KORDA_MAT.PRECO P "
         "WHERE P.NOTA = I.NOTA) WHERE EXISTS (SELECT 1 FROM KORDA_MAT.PRECO P WHERE P.NOTA = I.NOTA)",
         "UPDATE KORDA_MAT__ITEM_ENTRADA AS I SET VALOR = (SELECT P.VALOR FROM KORDA_MAT__PRECO P "
         "WHERE P.NOTA = I.NOTA) WHERE EXISTS (SELECT 1 FROM KORDA_MAT__PRECO P WHERE P.NOTA = I.NOTA)",
         "1|100 2|100 3|200 4|4"},
        // Aliased DELETE, with and without FROM.
        {"DELETE FROM KORDA_MAT.ITEM_ENTRADA E WHERE E.VALOR < (SELECT MAX(X.VALOR) FROM "
         "KORDA_MAT.ITEM_ENTRADA X WHERE X.NOTA = E.NOTA)",
         "DELETE FROM KORDA_MAT__ITEM_ENTRADA AS E WHERE E.VALOR < (SELECT MAX(X.VALOR) FROM "
         "KORDA_MAT__ITEM_ENTRADA X WHERE X.NOTA = E.NOTA)",
         "2|2 3|3 4|4"},
        {"DELETE KORDA_MAT.ITEM_ENTRADA E WHERE E.NOTA = 20",
         "DELETE FROM KORDA_MAT__ITEM_ENTRADA AS E WHERE E.NOTA = 20", "1|1 2|2 4|4"},
        // ROWNUM limits the rows changed to any one, or to n.
        {"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR = 0 WHERE NOTA = 10 AND ROWNUM = 1",
         "UPDATE KORDA_MAT__ITEM_ENTRADA SET VALOR = 0 WHERE rowid IN (SELECT rowid FROM "
         "KORDA_MAT__ITEM_ENTRADA WHERE NOTA = 10  LIMIT 1)",
         "1|0 2|2 3|3 4|4"},
        {"DELETE FROM KORDA_MAT.ITEM_ENTRADA I WHERE ROWNUM <= 3 AND I.NOTA >= 10",
         "DELETE FROM KORDA_MAT__ITEM_ENTRADA AS I WHERE rowid IN (SELECT rowid FROM "
         "KORDA_MAT__ITEM_ENTRADA I WHERE I.NOTA >= 10 LIMIT 3)",
         "4|4"},
        // DUAL: one row, one column.
        {"SELECT * FROM DUAL", "SELECT * FROM (SELECT 'X' AS DUMMY) DUAL", "X"},
        {"SELECT DUMMY FROM DUAL", "SELECT DUMMY FROM (SELECT 'X' AS DUMMY) DUAL", "X"},
        {"SELECT 1 + 1 FROM DUAL", "SELECT 1 + 1 ", "2"},
        {"UPDATE DUAL SET DUMMY = DUMMY", "UPDATE DUAL SET DUMMY = DUMMY", "1|1 2|2 3|3 4|4"},
        // A lone outer-joined table filters, with and without a match.
        {"SELECT 1 FROM KORDA_FIS.ESTADO ES WHERE ES.UF (+) = 'SP'",
         "SELECT 1 FROM KORDA_FIS__ESTADO ES  WHERE (ES.UF  = 'SP') ", "1"},
        {"SELECT 1 FROM KORDA_FIS.ESTADO ES WHERE ES.UF (+) = 'RJ'",
         "SELECT 1 FROM KORDA_FIS__ESTADO ES  WHERE (ES.UF  = 'RJ') ", ""},
    };
    for (const Form& f : forms) {
        const QString oracle = QString::fromUtf8(f.oracle);
        SCOPED_TRACE(f.oracle);
        EXPECT_EQ(db::dialect::translate(oracle), QString::fromUtf8(f.sqlite));
        exec(QStringLiteral("SAVEPOINT forma"));
        const QString rows = run(oracle);
        const bool dml = oracle.startsWith(u"UPDATE") || oracle.startsWith(u"DELETE");
        if (dml) {
            EXPECT_EQ(rows, QString()) << "no error expected";
            EXPECT_EQ(items(), QString::fromUtf8(f.result));
        } else {
            EXPECT_EQ(rows, QString::fromUtf8(f.result));
        }
        exec(QStringLiteral("ROLLBACK TO forma"));
        exec(QStringLiteral("RELEASE forma"));
    }
}

TEST_F(DmlFormsTest, UpdateOfDualChangesItsOneRowAndNothingElse)
{
    ASSERT_EQ(run(QStringLiteral("UPDATE DUAL SET DUMMY = DUMMY")), QString());
    EXPECT_EQ(sqlite3_changes(db), 1);
    EXPECT_EQ(run(QStringLiteral("SELECT DUMMY, COUNT(*) FROM DUAL GROUP BY DUMMY")), QStringLiteral("X|1"));
}

TEST_F(DmlFormsTest, OuterJoinedTableBesideAnotherStillJoins)
{
    EXPECT_EQ(run(QStringLiteral("SELECT I.ID, ES.NOME FROM KORDA_MAT.ITEM_ENTRADA I, KORDA_FIS.ESTADO ES "
                                 "WHERE ES.UF (+) = 'RJ' AND I.ID = 1")),
              QStringLiteral("1|<null>"));
}

TEST_F(DmlFormsTest, AliasedSetOfSeveralColumnsTakesTheRowOfASubquery)
{
    exec(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA I SET (I.NOTA, I.VALOR) = (SELECT P.NOTA + 1, P.VALOR "
                        "FROM KORDA_MAT.PRECO P WHERE P.NOTA = I.NOTA), I.ID = I.ID * 10 WHERE I.NOTA = 20"));
    EXPECT_EQ(run(QStringLiteral("SELECT ID, NOTA, VALOR FROM KORDA_MAT.ITEM_ENTRADA WHERE VALOR = 200")),
              QStringLiteral("30|21|200"));
}

} // namespace
