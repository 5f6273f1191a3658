/*
 * Checks the field type and text that queries give for date expressions: functions, day
 * arithmetic, CASE, DECODE, subqueries and SYSDATE. The first test sends a table of expressions
 * through a helper that opens a query and reads its first field. The other two open queries of
 * their own to look at several columns, at a result with no rows and at the same text run twice.
 * Dates are day numbers whose fraction is the time of day, so values can be compared as plain
 * doubles.
 */
#include "DbFixture.h"

#include "platform/db/Field.h"
#include "platform/rtl/Clock.h"

#include <cmath>

using db::FieldType;
using db::Query;

namespace {

// Product 2 was registered on 16/03/2023 at noon (day 45001.5).
constexpr char kFrom[] = " FROM KORDA.PRODUTO WHERE ID = 2";

// Type and text are checked together, since the same value reads either way: day 45001.5 is
// "45001,5" as a number and "16/03/2023 12:00:00" as a date.
struct Column {
    FieldType type;
    QString text;
};

// Reads field 0 of the row Open leaves the query on. A DbError passes through, so the caller wraps
// this in run.
Column columnOf(db::Database& db, const QString& sql)
{
    Query q(&db);
    q.SQL.Add(sql);
    q.Open();
    return {q.Fields(0).DataType(), q.Fields(0).AsString()};
}

} // namespace

// Whatever the column, a date expression is a date field, and its value the
// day it names; arithmetic between two dates stays a number.
TEST_F(DbTest, DateExpressionsComeBackAsDates)
{
    // A date at midnight prints without a time: CADASTRO - 0.5 is 45001.5 - 0.5 = 45001, so
    // "16/03/2023", while noon prints "12:00:00". A difference of dates is a count of days: noon
    // on the 16th less midnight on the 14th is 2.5, printed "2,5". Two truncated dates give an
    // Integer (45001 - 44991 = 10), two untruncated ones a Float, even when the result is 0.
    const struct {
        const char* expression;
        FieldType type;
        const char* text;
    } cases[] = {
        {"TO_DATE('17/12/2026', 'DD/MM/YYYY')", FieldType::DateTime, "17/12/2026"},
        {"TO_DATE('2026-12-17 08:30', 'YYYY-MM-DD HH24:MI') AS SAIDA", FieldType::DateTime,
         "17/12/2026 08:30:00"},
        {"TRUNC(CADASTRO)", FieldType::DateTime, "16/03/2023"},
        {"TRUNC(CADASTRO, 'MM') MES", FieldType::DateTime, "01/03/2023"},
        {"ADD_MONTHS(CADASTRO, 1)", FieldType::DateTime, "16/04/2023 12:00:00"},
        {"LAST_DAY(CADASTRO)", FieldType::DateTime, "31/03/2023 12:00:00"},
        {"NVL(CADASTRO, SYSDATE)", FieldType::DateTime, "16/03/2023 12:00:00"},
        {"NVL(NULL, TO_DATE('01/02/2024', 'DD/MM/YYYY'))", FieldType::DateTime, "01/02/2024"},
        {"NVL2(PRECO, CADASTRO, NULL)", FieldType::DateTime, "16/03/2023 12:00:00"},
        {"COALESCE(NULL, CADASTRO)", FieldType::DateTime, "16/03/2023 12:00:00"},
        {"CADASTRO + 1", FieldType::DateTime, "17/03/2023 12:00:00"},
        {"CADASTRO - 0.5 DIA", FieldType::DateTime, "16/03/2023"},
        {"1 + CADASTRO", FieldType::DateTime, "17/03/2023 12:00:00"},
        {"(CADASTRO + 2) - 1", FieldType::DateTime, "17/03/2023 12:00:00"},
        {"TO_DATE('10/01/2026', 'DD/MM/YYYY') + 30 VENCIMENTO", FieldType::DateTime, "09/02/2026"},
        {"CASE WHEN ID = 2 THEN CADASTRO ELSE SYSDATE END", FieldType::DateTime, "16/03/2023 12:00:00"},
        {"CASE ID WHEN 1 THEN NULL ELSE TRUNC(CADASTRO) + 7 END", FieldType::DateTime, "23/03/2023"},
        {"DECODE(ID, 1, SYSDATE, TO_DATE('05/05/2025', 'DD/MM/YYYY'))", FieldType::DateTime, "05/05/2025"},
        {"DECODE(ID, 2, CADASTRO - 1)", FieldType::DateTime, "15/03/2023 12:00:00"},
        {"GREATEST(CADASTRO, TO_DATE('01/01/2020', 'DD/MM/YYYY'))", FieldType::DateTime,
         "16/03/2023 12:00:00"},
        {"(SELECT MAX(CADASTRO) FROM KORDA.PRODUTO)", FieldType::DateTime, "16/03/2023 12:00:00"},
        // Numbers stay numbers.
        {"CADASTRO - TO_DATE('14/03/2023', 'DD/MM/YYYY') DIAS", FieldType::Float, "2,5"},
        {"TRUNC(CADASTRO) - TRUNC(CADASTRO - 10)", FieldType::Integer, "10"},
        {"CADASTRO - CADASTRO", FieldType::Float, "0"},
        {"TRUNC(PRECO)", FieldType::Integer, "0"},
        {"NVL(PRECO, 0) + 1", FieldType::Float, "1,25"},
        {"MONTHS_BETWEEN(CADASTRO, ADD_MONTHS(CADASTRO, -2))", FieldType::Integer, "2"},
        {"TO_CHAR(CADASTRO, 'DD/MM/YYYY')", FieldType::String, "16/03/2023"},
        // Texts Oracle refuses (a date beside a number) keep reading as numbers.
        {"NVL(CADASTRO, -1)", FieldType::Float, "45001,5"},
        {"CASE WHEN ID = 2 THEN CADASTRO ELSE 0 END", FieldType::Float, "45001,5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        Column column;
        // The work given to run returns nothing, so the result leaves the lambda through column.
        run([&] {
            column = columnOf(db, QStringLiteral("SELECT ") + QString::fromUtf8(c.expression) +
                                      QString::fromUtf8(kFrom));
        });
        EXPECT_EQ(column.type, c.type);
        EXPECT_EQ(column.text, QString::fromUtf8(c.text));
    }
}

// SYSDATE is now, as a date, also from a subquery, in a list numbered by
// ROWNUM (the fuel order's query), and in a list with no rows.
TEST_F(DbTest, SysdateIsADateThroughSubqueriesAndEmptyLists)
{
    // Rounded down to a whole second, as SYSDATE carries no fraction of one. With a clock at
    // 12:00:00.7, a SYSDATE of 12:00:00 would otherwise fall below the lower bound.
    const double before = std::floor(rtl::Now() * 86400) / 86400;
    Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT X.*, MOD(ROWNUM, 2) PAR FROM (SELECT DISTINCT NOME, SYSDATE DATA, "
                             "TRUNC(SYSDATE) - 1 ONTEM FROM KORDA.PRODUTO ORDER BY NOME) X"));
    run([&] { q.Open(); });
    const double after = rtl::Now();
    // The three names differ, so DISTINCT drops no row.
    ASSERT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).DataType(), FieldType::String);
    EXPECT_EQ(q.FieldByName(QStringLiteral("DATA")).DataType(), FieldType::DateTime);
    EXPECT_GE(q.FieldByName(QStringLiteral("DATA")).AsDateTime(), before);
    EXPECT_LE(q.FieldByName(QStringLiteral("DATA")).AsDateTime(), after);
    EXPECT_EQ(q.FieldByName(QStringLiteral("ONTEM")).DataType(), FieldType::DateTime);
    // TRUNC(SYSDATE) is today's midnight, a whole day number, so yesterday can be compared
    // exactly.
    EXPECT_EQ(q.FieldByName(QStringLiteral("ONTEM")).AsDateTime(), std::floor(before) - 1);
    EXPECT_EQ(q.FieldByName(QStringLiteral("PAR")).DataType(), FieldType::Integer);

    // No product has ID 99 or 98, so both halves of the union are empty and the types cannot come
    // from a row's values. The columns are found by the aliases of the first SELECT.
    Query vazia(&db);
    vazia.SQL.Add(QStringLiteral("SELECT ID, SYSDATE AGORA, NVL(CADASTRO, SYSDATE) QUANDO FROM KORDA.PRODUTO "
                                 "WHERE ID = 99 UNION ALL SELECT 1, SYSDATE, CADASTRO FROM KORDA.PRODUTO "
                                 "WHERE ID = 98"));
    run([&] { vazia.Open(); });
    EXPECT_TRUE(vazia.IsEmpty());
    EXPECT_EQ(vazia.FieldByName(QStringLiteral("AGORA")).DataType(), FieldType::DateTime);
    EXPECT_EQ(vazia.FieldByName(QStringLiteral("QUANDO")).DataType(), FieldType::DateTime);
}

// A text run a second time keeps its types: the statement is kept and the
// probe is read once.
TEST_F(DbTest, AKeptStatementKeepsItsDateColumns)
{
    const QString sql = QStringLiteral("SELECT ID, CADASTRO + :DIAS PRAZO FROM KORDA.PRODUTO WHERE ID = :ID");
    // Each pass builds a new Query with the same text and another value. Product 1 has day 45000,
    // so the results are 45001 and then 45010; a stale binding would repeat the first.
    for (int dias : {1, 10}) {
        Query q(&db);
        q.SQL.Add(sql);
        q.ParamByName(QStringLiteral("DIAS")).SetAsInteger(dias);
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(1);
        run([&] { q.Open(); });
        EXPECT_EQ(q.Fields(1).DataType(), FieldType::DateTime);
        EXPECT_EQ(q.Fields(1).AsDateTime(), 45000.0 + dias);
    }
}
