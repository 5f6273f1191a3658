/*
 * Exercises queries, parameters, stored procedures, transactions and connections against a live
 * database. Most tests start from the fixture's three products and change them freely, since each
 * gets its own database. Steps expected to work go through run, which reports a database error as
 * a failure; steps expected to fail call the method directly and inspect the exception. The last
 * two tests build their own connections, because they depend on connection parameters the fixture
 * does not set.
 */
#include "DbFixture.h"

#include "platform/db/BlockRunner.h"
#include "platform/db/StoredProc.h"

#include <QTemporaryFile>

using db::DbError;
using db::Query;

TEST_F(DbTest, FieldsComeBackUpperCaseAndAreFoundIgnoringCase)
{
    Query q(&db);
    q.SQL.Add(QStringLiteral("select id, nome as descricao, preco from KORDA.PRODUTO order by id"));
    run([&] { q.Open(); });
    EXPECT_EQ(q.FieldNames(),
              QStringList({QStringLiteral("ID"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO")}));
    EXPECT_EQ(q.FieldByName(QStringLiteral("Descricao")).AsString(), u"Parafuso");
    // FindField answers an unknown name with null, while FieldByName throws, so its result can be
    // used without a check.
    EXPECT_EQ(q.FindField(QStringLiteral("nada")), nullptr);
    EXPECT_THROW(q.FieldByName(QStringLiteral("nada")), DbError);
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("preco")).AsFloat(), 1.5);
    // As text a number takes a comma, whatever form the literal had in the SQL.
    EXPECT_EQ(q.FieldByName(QStringLiteral("preco")).AsString(), u"1,5");
    // By ID the last product is the one with a NULL price: IsNull tells it from a real zero,
    // AsFloat does not.
    q.Last();
    EXPECT_TRUE(q.FieldByName(QStringLiteral("PRECO")).IsNull());
    EXPECT_EQ(q.FieldByName(QStringLiteral("PRECO")).AsFloat(), 0.0);
}

TEST_F(DbTest, QuotedNamesAreNamesNeverTexts)
{
    // A quoted alias with an accent is found by its upper-case form, as the field shows it.
    EXPECT_EQ(scalar(QStringLiteral("select nome \"Descrição\" from KORDA.PRODUTO order by \"DESCRIÇÃO\"")),
              u"Arruela");
    // An unknown quoted name is an error, not the text of its name.
    Query q(&db);
    // SQLite can read an unknown double-quoted name as a string literal; the query would then
    // return the word NAO_EXISTE for every row.
    q.SQL.Add(QStringLiteral("select \"NAO_EXISTE\" from KORDA.PRODUTO"));
    EXPECT_THROW(q.Open(), DbError);
}

TEST_F(DbTest, ParametersAreNamedTypedAndBoundOnce)
{
    Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT NOME FROM KORDA.PRODUTO"));
    // :id and :ID are one parameter. The colon inside the quoted text and the one in the comment
    // name none, so the count is 1.
    q.SQL.Add(QStringLiteral("WHERE ID = :id OR (ID > :ID AND NOME <> ':x') -- :comentado"));
    ASSERT_EQ(q.ParamCount(), 1);
    q.ParamByName(QStringLiteral("Id")).SetAsInteger(2);
    run([&] { q.Open(); });
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.Fields(0).AsString(), u"Porca");

    // Rewriting the text closes the query and keeps the value of a name that stays.
    q.SQL.Add(QStringLiteral("AND NOME LIKE :nome"));
    EXPECT_FALSE(q.Active());
    ASSERT_EQ(q.ParamCount(), 2);
    EXPECT_EQ(q.ParamByName(QStringLiteral("ID")).AsInteger(), 2);
    q.ParamByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("A%"));
    run([&] { q.Open(); });
    // AND binds tighter than OR, so the new condition limits just the second branch: Porca still
    // comes through ID = 2, and Arruela matches 'A%'.
    EXPECT_EQ(q.RecordCount(), 2); // ID = 2 OR (ID > 2 AND ... LIKE 'A%')
    q.Last();
    EXPECT_EQ(q.Fields(0).AsString(), u"Arruela");
    EXPECT_THROW(q.ParamByName(QStringLiteral("outro")), DbError);
}

TEST_F(DbTest, EmptyStringBindsAsNullAndDatesAsDayNumbers)
{
    Query ins(&db);
    ins.SQL.Add(QStringLiteral(
        "INSERT INTO KORDA.PRODUTO (ID, NOME, CODIGO, CADASTRO) VALUES (:ID, :NOME, :COD, :DT)"));
    ins.ParamByName(QStringLiteral("ID")).SetAsInteger(9);
    ins.ParamByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Prego"));
    // The three fixture products have codes, so the count of one below can come just from this
    // row.
    ins.ParamByName(QStringLiteral("COD")).SetAsString(QString());
    // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00.
    ins.ParamByName(QStringLiteral("DT")).SetAsDateTime(45292.75); // 01/01/2024 18:00
    run([&] { ins.ExecSQL(); });
    EXPECT_EQ(ins.RowsAffected(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO WHERE CODIGO IS NULL")), u"1");

    Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT CADASTRO FROM KORDA.PRODUTO WHERE ID = 9"));
    run([&] { q.Open(); });
    EXPECT_EQ(q.Fields(0).DataType(), db::FieldType::DateTime);
    EXPECT_EQ(q.Fields(0).Value(), rtl::Variant::fromDateTime(45292.75));
    EXPECT_EQ(q.Fields(0).AsString(), u"01/01/2024 18:00:00");
}

TEST_F(DbTest, ClobAndBlobParametersIncludingFromAFile)
{
    exec("CREATE TABLE KORDA.ANEXO (ID NUMBER, TEXTO CLOB, DADOS BLOB)");
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    // The length is given because the first byte is zero, where a plain C string would end at
    // once.
    const QByteArray bytes("\x00\x01\xffPDF", 6);
    file.write(bytes);
    // LoadFromFile reads through the file's name, so the bytes must leave this object's buffer
    // first.
    file.flush();
    Query ins(&db);
    ins.SQL.Add(QStringLiteral("INSERT INTO KORDA.ANEXO VALUES (1, :TEXTO, :DADOS)"));
    ins.ParamByName(QStringLiteral("TEXTO")).SetAsMemo(QStringLiteral("ação"));
    ins.ParamByName(QStringLiteral("DADOS")).LoadFromFile(file.fileName());
    run([&] { ins.ExecSQL(); });
    Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT TEXTO, DADOS, LENGTH(DADOS) N FROM KORDA.ANEXO"));
    run([&] { q.Open(); });
    EXPECT_EQ(q.FieldByName(QStringLiteral("TEXTO")).AsString(), u"ação");
    EXPECT_EQ(q.FieldByName(QStringLiteral("DADOS")).AsBytes(), bytes);
    // The length of a BLOB counts bytes, so 6 shows that nothing was cut at the zero byte.
    EXPECT_EQ(q.FieldByName(QStringLiteral("N")).AsInteger(), 6);
}

TEST_F(DbTest, DriverErrorsCarryOracleCodes)
{
    struct Case {
        const char* sql;
        int code;
        const char* text;
    };
    // A broken constraint must come back with Oracle's number and wording, naming owner, table and
    // column.
    const Case cases[] = {
        {"INSERT INTO KORDA.PRODUTO (ID, NOME) VALUES (1, 'x')", 1,
         "ORA-00001: restrição exclusiva (KORDA.PRODUTO.ID) violada"},
        {"INSERT INTO KORDA.PRODUTO (ID, NOME, CODIGO) VALUES (7, 'x', 'P1')", 1,
         "ORA-00001: restrição exclusiva (KORDA.PRODUTO.CODIGO) violada"},
        {"INSERT INTO KORDA.PRODUTO (ID) VALUES (8)", 1400,
         "ORA-01400: não é possível inserir NULL em (\"KORDA\".\"PRODUTO\".\"NOME\")"},
    };
    for (const Case& c : cases) {
        try {
            // Calls Execute directly, since the fixture's exec would catch the error and report it
            // as a failure.
            db.Execute(QString::fromUtf8(c.sql));
            ADD_FAILURE() << "no error for " << c.sql;
        } catch (const DbError& e) {
            EXPECT_EQ(e.oraCode(), c.code) << e.text().toStdString();
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
    try {
        db.Execute(QStringLiteral("SELECT NADA FROM KORDA.PRODUTO"));
        ADD_FAILURE();
    } catch (const DbError& e) {
        // An error with no Oracle number gives code 0; its text names the column, and the detail
        // carries the statement.
        EXPECT_EQ(e.oraCode(), 0);
        EXPECT_TRUE(e.text().contains(u"NADA")) << e.text().toStdString();
        EXPECT_TRUE(e.detail().contains(u"SELECT NADA")) << e.detail().toStdString();
    }
}

TEST_F(DbTest, TransactionsCommitAndRollBack)
{
    EXPECT_FALSE(db.InTransaction());
    db.StartTransaction();
    EXPECT_TRUE(db.InTransaction());
    // The refused second start must leave the first transaction open, as the rollback below still
    // undoes the delete.
    EXPECT_THROW(db.StartTransaction(), DbError);
    exec("DELETE FROM KORDA.PRODUTO WHERE ID = 1");
    db.Rollback();
    EXPECT_FALSE(db.InTransaction());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO")), u"3");
    db.StartTransaction();
    exec("DELETE FROM KORDA.PRODUTO WHERE ID = 1");
    db.Commit();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO")), u"2");
}

TEST_F(DbTest, AnonymousBlocksGoToTheBlockRunner)
{
    Query q(&db);
    // Blanks and a comment stand before BEGIN, so the text must be recognised as a block past
    // them.
    q.SQL.Add(QStringLiteral("  /* marca */ begin KORDA.PKG_KORDA.SET_EMPRESA(:empresa); end;"));
    q.ParamByName(QStringLiteral("EMPRESA")).SetAsFloat(3);
    // The default runner interprets the block; the routine has no stand-in here.
    try {
        q.ExecSQL();
        ADD_FAILURE() << "a call of an unknown routine ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.oraCode(), 6550) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains(u"KORDA.PKG_KORDA.SET_EMPRESA")) << e.text().toStdString();
    }

    QString seen;
    // Replaces the runner for this database and records what reaches it. A block's parameters
    // arrive by reference, so a value set here is what the caller reads afterwards.
    db.SetBlockRunner([&](db::Database& d, const QString& text, db::Params& params) {
        EXPECT_EQ(&d, &db);
        seen = text;
        EXPECT_DOUBLE_EQ(params.ParamByName(QStringLiteral("empresa")).AsFloat(), 3);
        // The first block has no RESULT parameter, so the lookup gives null there; the procedure
        // below does have one and gets 42.
        if (db::Param* out = params.FindParam(QStringLiteral("RESULT")))
            out->SetAsInteger(42);
    });
    run([&] { q.ExecSQL(); });
    EXPECT_TRUE(seen.contains(u"SET_EMPRESA(:empresa)"));

    // A procedure with an output parameter runs as a block and reads the output back.
    db::StoredProc proc(&db);
    proc.StoredProcName = QStringLiteral("KORDA.PKG_KORDA.CALCULA");
    proc.Params.CreateParam(QStringLiteral("EMPRESA")).SetAsFloat(3);
    proc.Params.CreateParam(QStringLiteral("RESULT"), db::ParamType::Output);
    run([&] { proc.ExecProc(); });
    // The call text lists the parameters in the order they were created, the output one among
    // them.
    EXPECT_EQ(seen, u"BEGIN KORDA.PKG_KORDA.CALCULA(:EMPRESA, :RESULT); END;");
    EXPECT_EQ(proc.ParamByName(QStringLiteral("result")).AsInteger(), 42);
}

TEST_F(DbTest, StoredFunctionWithOnlyAResultRunsAsSelect)
{
    db::StoredProc proc(&db);
    proc.StoredProcName = QStringLiteral("UPPER");
    proc.Params.CreateParam(QStringLiteral("TEXTO")).SetAsString(QStringLiteral("abc"));
    // A Result parameter is left out of the argument list and takes the value of the SELECT: 'abc'
    // goes in as TEXTO and "ABC" comes back here.
    proc.Params.CreateParam(QStringLiteral("RESULTADO"), db::ParamType::Result, db::FieldType::String);
    EXPECT_EQ(proc.CallText(), u"SELECT UPPER(:TEXTO) FROM DUAL");
    // DUAL comes from the dialect; stand in for it here.
    exec("CREATE TABLE DUAL (DUMMY VARCHAR2(1))");
    exec("INSERT INTO DUAL VALUES ('X')");
    run([&] { proc.ExecProc(); });
    EXPECT_EQ(proc.ParamByName(QStringLiteral("RESULTADO")).AsString(), u"ABC");
}

TEST_F(DbTest, AdoptedHandleIsSharedAndNeverClosed)
{
    db::Database other;
    bool connected = false;
    other.AfterConnect = [&](db::Database&) { connected = true; };
    other.SetHandle(db.Handle());
    // Taking over a handle is not a connect, so AfterConnect stays silent.
    EXPECT_FALSE(connected);
    EXPECT_EQ(other.Handle(), db.Handle());
    Query q(&other);
    q.SQL.Add(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO"));
    run([&] { q.Open(); });
    EXPECT_EQ(q.Fields(0).AsInteger(), 3);
    // Letting go closes the queries opened through this object but leaves the connection itself to
    // its owner.
    other.SetHandle(nullptr);
    EXPECT_FALSE(q.Active());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM KORDA.PRODUTO")), u"3"); // still open

    // Contrast to the adopted handle: a connection opened here does fire AfterConnect. DATABASE=
    // serves to name the database, as PATH= does in the fixture.
    db::Database own;
    own.AfterConnect = [&](db::Database&) { connected = true; };
    own.Params.SetText(QStringLiteral("DATABASE=:memory:"));
    own.Open();
    EXPECT_TRUE(connected);
    // With no parameters there is nothing to open, and Open throws.
    db::Database none;
    EXPECT_THROW(none.Open(), DbError);
}

// The name given in lower case comes back from USER in upper case.
TEST(DatabaseSession, UserComesFromTheConnectionParameters)
{
    db::Database database;
    database.Params.Add(QStringLiteral("PATH=:memory:"));
    database.Params.Add(QStringLiteral("USER NAME=korda_app"));
    database.Open();
    Query q(&database);
    q.SQL.Add(QStringLiteral("select user \"USER\" from dual"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("USER")).AsString(), u"KORDA_APP");
}

TEST(DatabaseSession, AdoptingTheHostsHandleKeepsItsSession)
{
    db::Database host;
    host.Params.Add(QStringLiteral("PATH=:memory:"));
    host.Params.Add(QStringLiteral("USER NAME=demo"));
    host.Open();
    db::Database module;
    // The module has no parameters of its own, so the DEMO read below can come just from the
    // host's session.
    module.SetHandle(host.Handle());
    Query q(&module);
    q.SQL.Add(QStringLiteral("select user \"USER\" from dual"));
    q.Open();
    EXPECT_EQ(q.FieldByName(QStringLiteral("USER")).AsString(), u"DEMO");
    q.Close();
    // Lets go of the handle while the host still holds the connection open, after the query over
    // it has been closed.
    module.SetHandle(nullptr);
}
