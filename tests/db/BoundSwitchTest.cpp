// Conditions a bound value switches: (col = :p OR :p = 0) runs as the
// condition it is for the value bound, with the same rows.
#include "tests/db/DbFixture.h"

#include "platform/db/Dialect.h"
#include "platform/db/dialect/BoundSwitches.h"

#include <sqlite3.h>

#include <QStringList>

#include <optional>

namespace {

using db::dialect::BoundValue;

// Finds the switches and rewrites the statement for one value of P. A parameter with another name
// gets a null value, while nullopt is handed through for P as it is.
QString specialized(const QString& sql, const std::optional<rtl::Variant>& p)
{
    const auto switches = db::dialect::findBoundSwitches(sql);
    return db::dialect::specialize(sql, switches, [&](const QString& name) -> std::optional<rtl::Variant> {
        return name == u"P" ? p : rtl::Variant();
    });
}

TEST(BoundSwitch, TheGroupBecomesTrueOrLosesTheOperandOrStaysForTheValue)
{
    // Three shapes: the switch after the column condition, the switch before it with IS NULL, and
    // a switch on a text literal.
    const QString sql = QStringLiteral("SELECT * FROM T WHERE X > 0 AND (A = :P OR :P = 0) ORDER BY A");
    const QString first = QStringLiteral("SELECT * FROM T WHERE (:P IS NULL OR A = :P)");
    const QString text = QStringLiteral("SELECT * FROM T WHERE (A = 1 OR :P = 'S') AND B = 2");
    struct Case {
        QString sql;
        std::optional<rtl::Variant> value;
        QString expected;
    };
    // With 0 bound, :P = 0 holds and the group's content becomes 1. With 7 it is false, so that
    // operand and its OR go, and the space before the parenthesis stays: (A = :P ). In the IS NULL
    // form the dropped operand comes first, so no space is left. 0.5 is not cut down to 0, an
    // empty string counts as NULL, and text is compared with its case, so 's' does not match 'S'.
    const Case cases[] = {
        {sql, rtl::Variant(0), QStringLiteral("SELECT * FROM T WHERE X > 0 AND (1) ORDER BY A")},
        {sql, rtl::Variant(0.0), QStringLiteral("SELECT * FROM T WHERE X > 0 AND (1) ORDER BY A")},
        {sql, rtl::Variant(false), QStringLiteral("SELECT * FROM T WHERE X > 0 AND (1) ORDER BY A")},
        {sql, rtl::Variant(7), QStringLiteral("SELECT * FROM T WHERE X > 0 AND (A = :P ) ORDER BY A")},
        {sql, rtl::Variant(0.5), QStringLiteral("SELECT * FROM T WHERE X > 0 AND (A = :P ) ORDER BY A")},
        // A text is never equal to a number, as SQLite compares them.
        {sql, rtl::Variant(QStringLiteral("0")),
         QStringLiteral("SELECT * FROM T WHERE X > 0 AND (A = :P ) ORDER BY A")},
        // NULL compared is unknown: the statement stays as written.
        {sql, rtl::Variant(), sql},
        {sql, rtl::Variant(QString()), sql},
        {sql, std::nullopt, sql},
        {first, rtl::Variant(), QStringLiteral("SELECT * FROM T WHERE (1)")},
        {first, rtl::Variant(3), QStringLiteral("SELECT * FROM T WHERE (A = :P)")},
        {text, rtl::Variant(QStringLiteral("S")), QStringLiteral("SELECT * FROM T WHERE (1) AND B = 2")},
        {text, rtl::Variant(QStringLiteral("s")), QStringLiteral("SELECT * FROM T WHERE (A = 1 ) AND B = 2")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(specialized(c.sql, c.value), c.expected) << c.sql.toStdString();
}

TEST(BoundSwitch, OnlyConditionsWhoseTruthAloneCountsAreSwitched)
{
    // Dropping a false operand keeps the truth of an OR but not its value. With A = 5 and :P = 1,
    // (A OR :P = 0) yields 1, but A alone yields 5, which would move the bound of a BETWEEN.
    const char* const untouched[] = {
        "SELECT (A = 1 OR :P = 0) FROM T",                           // a value
        "SELECT * FROM T WHERE B BETWEEN 1 AND (A OR :P = 0)",       // a bound of BETWEEN
        "SELECT * FROM T WHERE ((A = 1 OR :P = 0))",                 // an operand of something else
        "SELECT * FROM T WHERE (A = 1 OR :P = 0) = 1",               // compared as a value
        "SELECT * FROM T WHERE (A = 1 OR :P = :Q)",                  // not a literal
        "SELECT * FROM T WHERE (A = 1 OR :P = 0 AND B = 2)",         // not the whole operand
        "SELECT * FROM T WHERE NVL(A, 0) = 1 AND F(A, B OR :P = 0)", // arguments
    };
    for (const char* sql : untouched)
        EXPECT_TRUE(db::dialect::findBoundSwitches(QString::fromUtf8(sql)).empty()) << sql;
    // Under NOT the group still counts for its truth alone: NOT (1) is false, just as NOT of the
    // true group was.
    EXPECT_EQ(
        db::dialect::findBoundSwitches(QStringLiteral("SELECT 1 FROM T WHERE NOT (A = 1 OR :P = 0)")).size(),
        1u);
}

// The rows of the switched statement against the same condition written so
// that it cannot be switched, for every kind of value.
TEST_F(DbTest, ASwitchedQueryReturnsTheRowsOfTheConditionAsWritten)
{
    const QString switched = QStringLiteral(
        "SELECT ID FROM KORDA.PRODUTO WHERE (ID = :P OR :P = 0) AND (NOME = :N OR :N IS NULL) ORDER BY ID");
    // The second pair of parentheses makes each group an operand of something else, one of the
    // shapes left untouched above. The meaning stays the same.
    const QString plain = QStringLiteral("SELECT ID FROM KORDA.PRODUTO WHERE ((ID = :P OR :P = 0)) AND "
                                         "((NOME = :N OR :N IS NULL)) ORDER BY ID");
    // Without these two checks the comparison could pass while both statements ran unswitched,
    // proving nothing.
    ASSERT_TRUE(db.ValueSwitched(switched));
    ASSERT_FALSE(db.ValueSwitched(plain));
    // Builds a fresh query for each call, so no value or rewritten text carries over from the
    // previous one. Returns the IDs in row order, joined by commas.
    const auto ids = [&](const QString& sql, const rtl::Variant& p, const rtl::Variant& n) {
        db::Query q(&db);
        q.SQL.Add(sql);
        q.ParamByName(QStringLiteral("P")).SetValue(p);
        q.ParamByName(QStringLiteral("N")).SetValue(n);
        q.Open();
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out.append(q.Fields(0).AsString());
        return out.join(u',');
    };
    // The same number comes as integer, float and text, next to null, because the type decides
    // whether the switch holds: the integer 0 turns the condition off, the text '0' does not.
    const rtl::Variant values[] = {rtl::Variant(0),
                                   rtl::Variant(2),
                                   rtl::Variant(2.0),
                                   rtl::Variant(),
                                   rtl::Variant(QStringLiteral("0")),
                                   rtl::Variant(QStringLiteral("2"))};
    const rtl::Variant names[] = {rtl::Variant(), rtl::Variant(QStringLiteral("Porca")),
                                  rtl::Variant(QString())};
    // Prepared once, before any value is bound. If the choice were fixed at that moment, later
    // opens would return rows for the wrong values.
    db::Query reused(&db);
    reused.SQL.Add(switched);
    reused.Prepare();
    for (const rtl::Variant& p : values)
        for (const rtl::Variant& n : names) {
            EXPECT_EQ(ids(switched, p, n), ids(plain, p, n)) << p.toString().toStdString();
            // A prepared query follows its values at every open.
            reused.Close();
            reused.ParamByName(QStringLiteral("P")).SetValue(p);
            reused.ParamByName(QStringLiteral("N")).SetValue(n);
            reused.Open();
            // An empty result is an empty string, and splitting that gives one empty part.
            // Skipping empty parts makes the expected count 0 instead of 1.
            EXPECT_EQ(reused.RecordCount(), ids(plain, p, n).split(u',', Qt::SkipEmptyParts).size());
        }
    // P = 0 and a null N turn both conditions off, so the three products come back.
    EXPECT_EQ(ids(switched, rtl::Variant(0), rtl::Variant()), u"1,2,3");
    EXPECT_EQ(ids(switched, rtl::Variant(2), rtl::Variant()), u"2");
    // A null P is not 0, and ID = NULL is unknown, so no row qualifies.
    EXPECT_EQ(ids(switched, rtl::Variant(), rtl::Variant()), u"");
}

// Company and period of the invoice list: with a company and a period bound,
// the plan searches the index on both instead of reading every row.
TEST_F(DbTest, ASwitchedOffConditionLetsThePlanUseTheIndex)
{
    exec("CREATE TABLE KORDA_MAT.NOTA (ID NUMBER(10) PRIMARY KEY, EMPRESA NUMBER(4), ENTRADA DATE)");
    // The company leads the index, so the date range can be searched in it only once the company
    // is fixed by an equality.
    exec("CREATE INDEX KORDA_MAT.IX_NOTA_EMPRESA_DATA ON KORDA_MAT.NOTA (EMPRESA, ENTRADA)");
    // The text goes straight to SQLite below, so it is translated from the Oracle form first. The
    // plans show the result for names: the index of KORDA_MAT appears as
    // KORDA_MAT__IX_NOTA_EMPRESA_DATA.
    const QString sql = db::dialect::translate(
        QStringLiteral("SELECT ID FROM KORDA_MAT.NOTA N WHERE (N.EMPRESA = :E OR :E = 0)\n"
                       "   AND (N.ENTRADA BETWEEN :I AND :F OR :SEM_DATA = 1)"));
    const auto switches = db::dialect::boundSwitches(sql);
    ASSERT_EQ(switches->size(), 2u);
    // Asks SQLite for its plan without running the query. Column 3 of that result holds the
    // readable detail; details of several steps would be joined without a separator. If the
    // prepare fails, st stays null, the loop is skipped and finalizing null does nothing.
    const auto plan = [&](const QString& text) {
        sqlite3* h = static_cast<sqlite3*>(db.Handle());
        sqlite3_stmt* st = nullptr;
        EXPECT_EQ(
            sqlite3_prepare_v2(h, QString(QStringLiteral("EXPLAIN QUERY PLAN ") + text).toUtf8().constData(),
                               -1, &st, nullptr),
            SQLITE_OK);
        QString out;
        while (st && sqlite3_step(st) == SQLITE_ROW)
            out += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        sqlite3_finalize(st);
        return out;
    };
    const auto values = [](std::int64_t empresa, std::int64_t semData) {
        return [=](const QString& name) -> std::optional<rtl::Variant> {
            if (name == u"E")
                return rtl::Variant(empresa);
            if (name == u"SEM_DATA")
                return rtl::Variant(semData);
            return rtl::Variant(45000.0);
        };
    };
    // As written, either OR could be true for any row, so SQLite has to read the whole table.
    EXPECT_EQ(plan(sql).toStdString(), "SCAN N");
    // With E = 1 and SEM_DATA = 0 both switches are false and drop out. What stays is an equality
    // on EMPRESA and a BETWEEN, which the plan shows as a lower and an upper bound on ENTRADA.
    EXPECT_EQ(plan(db::dialect::specialize(sql, *switches, values(1, 0))).toStdString(),
              "SEARCH N USING INDEX KORDA_MAT__IX_NOTA_EMPRESA_DATA (EMPRESA=? AND ENTRADA>? AND "
              "ENTRADA<?)");
    // With SEM_DATA = 1 the period group becomes (1), so the index is searched on the company
    // alone.
    EXPECT_EQ(plan(db::dialect::specialize(sql, *switches, values(1, 1))).toStdString(),
              "SEARCH N USING INDEX KORDA_MAT__IX_NOTA_EMPRESA_DATA (EMPRESA=?)");
}

} // namespace
