/*
 * Sends extreme SQL through the dialect layer and compares what run() hands back, a result or an
 * error text, with the exact string Oracle would give. Several tests set a refused input beside a
 * value that must still work, so a limit can be neither lost nor tightened unnoticed. The last
 * test plants two failing host routines, calls them from SQL and then takes them out of the
 * registry again.
 */
#include "DialectFixture.h"

#include "platform/db/Routines.h"

#include <stdexcept>

// Inputs built to break the translator or the functions: each ends in an
// Oracle error, never in a crash or undefined behaviour.
namespace {

// Works for a depth of 0 too, giving inner unchanged; nested(2, "1") gives ((1)).
QString nested(int depth, const QString& inner)
{
    return QString(depth, u'(') + inner + QString(depth, u')');
}

TEST_F(DialectTest, DeepParenthesesAreRefusedWithAnError)
{
    // 37000 pairs are 74 times the 500 levels named in the message, so the depth has to be counted
    // while parsing, before recursion uses up the stack.
    EXPECT_EQ(
        run(QStringLiteral("SELECT ") + nested(37000, QStringLiteral("1")) + QStringLiteral(" FROM DUAL")),
        QStringLiteral("ORA-00036: maximum number of recursive SQL levels (500) exceeded"));
    // Deep subqueries the same way.
    QString subqueries = QStringLiteral("1");
    // Each pass wraps the text once more from the outside, giving 600 nested subqueries, 100 past
    // the limit.
    for (int i = 0; i < 600; ++i)
        subqueries = QStringLiteral("(SELECT ") + subqueries + QStringLiteral(" FROM DUAL)");
    EXPECT_EQ(run(QStringLiteral("SELECT ") + subqueries + QStringLiteral(" FROM DUAL")),
              QStringLiteral("ORA-00036: maximum number of recursive SQL levels (500) exceeded"));
    // A depth real statements reach still runs.
    EXPECT_EQ(run(QStringLiteral("SELECT ") + nested(50, QStringLiteral("1")) + QStringLiteral(" FROM DUAL")),
              QStringLiteral("1"));
}

TEST_F(DialectTest, PaddingPastTheLimitOfVarchar2IsRefused)
{
    EXPECT_EQ(run(QStringLiteral("SELECT LPAD('x', 2000000000) FROM DUAL")),
              QStringLiteral("ORA-01489: result of string concatenation is too long"));
    // 4001 is one past the limit and the next check takes exactly 4000, which pins the boundary
    // from both sides.
    EXPECT_EQ(run(QStringLiteral("SELECT RPAD('x', 4001, '-') FROM DUAL")),
              QStringLiteral("ORA-01489: result of string concatenation is too long"));
    EXPECT_EQ(run(QStringLiteral("SELECT LENGTH(RPAD('x', 4000, '-')) FROM DUAL")), QStringLiteral("4000"));
}

TEST_F(DialectTest, IntegerArgumentsOutOfRangeOverflow)
{
    // 1e12 and 9e18 would still fit a signed 64-bit integer, yet they must overflow as well, so
    // the accepted range is narrower than that.
    for (const char* sql :
         {"SELECT LPAD('x', 1e300) FROM DUAL", "SELECT SUBSTR('abc', 1e19) FROM DUAL",
          "SELECT SUBSTR('abc', 1, -3e10) FROM DUAL", "SELECT INSTR('abc', 'b', 1, 1e12) FROM DUAL",
          "SELECT ROUND(1.5, 1e40) FROM DUAL", "SELECT CHR(1e20) FROM DUAL",
          "SELECT ADD_MONTHS(SYSDATE, 9e18) FROM DUAL"}) {
        EXPECT_EQ(run(QString::fromUtf8(sql)), QStringLiteral("ORA-01426: numeric overflow")) << sql;
    }
}

TEST_F(DialectTest, DatesOutsideOraclesRangeAreRefused)
{
    const QString range =
        QStringLiteral("ORA-01841: (full) year must be between -4713 and +9999, and not be 0");
    // 2000000000 fits a 32-bit integer, so this gets past the overflow check above and must fail
    // on the resulting year instead.
    EXPECT_EQ(run(QStringLiteral("SELECT ADD_MONTHS(SYSDATE, 2000000000) FROM DUAL")), range);
    // One month after 31/12/9999 falls in January 10000, the first month past the range.
    EXPECT_EQ(run(QStringLiteral("SELECT ADD_MONTHS(TO_DATE('31/12/9999', 'DD/MM/YYYY'), 1) FROM DUAL")),
              range);
    // A plain number stands where a date is expected here, so the range check must cover numbers
    // read as dates too.
    EXPECT_EQ(run(QStringLiteral("SELECT LAST_DAY(1e300) FROM DUAL")), range);
    EXPECT_EQ(run(QStringLiteral("SELECT TO_CHAR(TRUNC(1e20), 'DD/MM/YYYY') FROM DUAL")), range);
    EXPECT_EQ(run(QStringLiteral("SELECT EXTRACT(YEAR FROM 1e20) FROM DUAL")), range);
    EXPECT_EQ(run(QStringLiteral("SELECT TO_CHAR(ADD_MONTHS(TO_DATE('15/01/2024', 'DD/MM/YYYY'), 1), "
                                 "'DD/MM/YYYY') FROM DUAL")),
              QStringLiteral("15/02/2024"));
}

// A host routine failing with something other than a database error: the
// statement fails, the exception never unwinds through the engine.
TEST_F(DialectTest, ExceptionsOfHostRoutinesEndAsTheStatementsError)
{
    // An int is not a std::exception and carries no text, so only a catch-all handler can stop it,
    // and the generic ORA-00600 is all that can be reported.
    db::routines::registerRoutine({QStringLiteral("KORDA.PKG_TESTE.FALHA"),
                                   {},
                                   true,
                                   [](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant { throw 42; }});
    // This one does derive from std::exception, so its what() text reaches the caller behind
    // ORA-20000.
    db::routines::registerTableRoutine({QStringLiteral("KORDA.PKG_TESTE.LINHAS"),
                                        {QStringLiteral("N")},
                                        0,
                                        [](sqlite3*, const std::vector<rtl::Variant>&) -> db::routines::Rows {
                                            throw std::length_error("linhas demais");
                                        }});
    db::dialect::install(db);
    EXPECT_EQ(run(QStringLiteral("SELECT KORDA.PKG_TESTE.FALHA() FROM DUAL")),
              QStringLiteral("ORA-00600: internal error code"));
    EXPECT_EQ(run(QStringLiteral("SELECT N FROM TABLE(KORDA.PKG_TESTE.LINHAS())")),
              QStringLiteral("ORA-20000: linhas demais"));
    // Registration takes no connection, so the entries are not tied to this test's database and
    // have to be removed by hand.
    db::routines::unregisterRoutine(QStringLiteral("KORDA.PKG_TESTE.FALHA"));
    db::routines::unregisterRoutine(QStringLiteral("KORDA.PKG_TESTE.LINHAS"));
}

} // namespace
