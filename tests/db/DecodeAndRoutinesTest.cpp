// DECODE's comparison and the calls of host routines from SQL, on the paths
// every list row takes.
#include "tests/db/DbFixture.h"

#include "platform/db/Params.h"
#include "platform/db/Routines.h"

#include <QStringList>

namespace {

// Each case is a whole SELECT whose single value names the branch DECODE took, so a wrong match
// shows up as the wrong word.
TEST_F(DbTest, DecodeComparesTextsByTheirBytesAndNumbersByValue)
{
    struct Case {
        const char* sql;
        const char* expected;
    };
    // The two long numbers are 2^53 + 1 and 2^53, which become equal once converted to double, so
    // integers have to be compared as integers. A text beside a number is compared by value, with
    // a comma as the decimal sign: '5,0' equals 5. NULL matches the empty text, unlike with the
    // SQL = operator.
    const Case cases[] = {
        {"SELECT DECODE('ABC', 'abc', 'igual', 'ABC', 'exato', 'outro') FROM DUAL", "exato"},
        {"SELECT DECODE('AB', 'ABC', 'igual', 'diferente') FROM DUAL", "diferente"},
        {"SELECT DECODE('Ação', 'Ação', 'igual', 'diferente') FROM DUAL", "igual"},
        // Two texts that are not the same bytes never match, even where
        // neither is valid UTF-8.
        {"SELECT DECODE(CAST(X'FF41' AS TEXT), CAST(X'FE41' AS TEXT), 'igual', 'diferente') FROM DUAL",
         "diferente"},
        {"SELECT DECODE(2, 2.0, 'igual', 'diferente') FROM DUAL", "igual"},
        {"SELECT DECODE(3, 2, 'igual', 'diferente') FROM DUAL", "diferente"},
        {"SELECT DECODE(9007199254740993, 9007199254740992, 'igual', 'diferente') FROM DUAL", "diferente"},
        {"SELECT DECODE('5', 5, 'igual', 'diferente') FROM DUAL", "igual"},
        {"SELECT DECODE(5, '5,0', 'igual', 'diferente') FROM DUAL", "igual"},
        {"SELECT DECODE(NULL, '', 'nulo', 'outro') FROM DUAL", "nulo"},
        {"SELECT DECODE(NOME, 'Porca', 'P', 'Parafuso', 'F', '?') FROM KORDA.PRODUTO WHERE ID = 1", "F"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scalar(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// A routine is found once per statement, and a routine registered again
// is the one the next statement calls.
TEST_F(DbTest, ARoutineCalledOnEveryRowFollowsTheRegistry)
{
    // The registered routines hold a reference to this list, so the name must be unregistered
    // before the list goes out of scope.
    QStringList calls;
    // Builds a routine that logs and returns its tag followed by its first argument: tag "a" on
    // the row with ID 1 gives "a1". The tag tells which registration answered.
    const auto body = [&calls](const char* tag) {
        return [&calls, tag](sqlite3*, std::vector<rtl::Variant>& args) {
            calls.append(QString::fromUtf8(tag) + args.at(0).toString());
            return rtl::Variant(QString::fromUtf8(tag) + args.at(0).toString());
        };
    };
    db::routines::registerRoutine(
        {QStringLiteral("KORDA.PKG_TESTE.ROTULO"), {db::routines::Mode::In}, true, body("a")});
    const QString sql = QStringLiteral("SELECT KORDA.PKG_TESTE.ROTULO(ID) FROM KORDA.PRODUTO ORDER BY ID");
    // Opens a new Query over the same text at each call, so a routine remembered from the previous
    // statement would show. ORDER BY fixes the order of the joined values.
    const auto column = [&] {
        db::Query q(&db);
        q.SQL.Add(sql);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out.append(q.Fields(0).AsString());
        return out.join(u',');
    };
    EXPECT_EQ(column(), u"a1,a2,a3");
    db::routines::registerRoutine(
        {QStringLiteral("KORDA.PKG_TESTE.ROTULO"), {db::routines::Mode::In}, true, body("b")});
    EXPECT_EQ(column(), u"b1,b2,b3");
    // Six entries for two runs over three rows: the routine is called once per row, with no extra
    // call to find out the column's type.
    EXPECT_EQ(calls.join(u','), u"a1,a2,a3,b1,b2,b3");

    // A wrong argument count is refused as before.
    db::routines::registerRoutine({QStringLiteral("KORDA.PKG_TESTE.ROTULO"),
                                   {db::routines::Mode::In, db::routines::Mode::In},
                                   true,
                                   body("c")});
    // The registration now expects two arguments while the statement still passes one. The error
    // is caught here and not through run, which would count it as a failure.
    try {
        column();
        ADD_FAILURE() << "called with a wrong argument count";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(u"PLS-00306")) << e.text().toStdString();
    }
    // The same text must now fail with another code, although it ran earlier: PLS-00201 for an
    // unknown name, against PLS-00306 for wrong arguments.
    db::routines::unregisterRoutine(QStringLiteral("KORDA.PKG_TESTE.ROTULO"));
    try {
        column();
        ADD_FAILURE() << "called an unregistered routine";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(u"PLS-00201")) << e.text().toStdString();
    }
}

// Fills a table large enough for its rows to dominate the measured memory, then compares the
// figure while the query is open and after Close.
TEST_F(DbTest, AClosedDatasetGivesItsRowsMemoryBack)
{
    exec("CREATE TABLE KORDA.LINHA (ID NUMBER(10), TEXTO VARCHAR2(60))");
    // One transaction spans the inserts, so they are not committed one by one.
    db.StartTransaction();
    db::Params linha;
    // Created once and given a new value on each pass; the statement names :ID twice and both
    // places take this one parameter.
    linha.CreateParam(QStringLiteral("ID"));
    for (int i = 1; i <= 20000; ++i) {
        linha.ParamByName(QStringLiteral("ID")).SetAsInteger(i);
        db.Execute(QStringLiteral("INSERT INTO KORDA.LINHA VALUES (:ID, 'linha de texto numero ' || :ID)"),
                   linha);
    }
    db.Commit();
    db::Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT * FROM KORDA.LINHA"));
    q.Open();
    ASSERT_EQ(q.RecordCount(), 20000);
    // A low floor of 600,000 bytes: the text alone has 22 characters before the number, 27 in all
    // for row 20000.
    EXPECT_GT(q.RecordMemory(), std::size_t(20000 * 30));
    q.Close();
    EXPECT_EQ(q.RecordMemory(), 0u);
    q.Open(); // and opens again as before
    EXPECT_EQ(q.RecordCount(), 20000);
    q.Last();
    EXPECT_EQ(q.Fields(1).AsString(), u"linha de texto numero 20000");
}

} // namespace
