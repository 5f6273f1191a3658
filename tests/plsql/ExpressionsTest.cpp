#include "tests/plsql/Fixture.h"

#include "platform/db/plsql/DateFormat.h"

namespace plsql::testing {

namespace {

// Each expression is evaluated natively by `:r := <expr>` and its result
// shown as text, "NULL" for NULL.
struct Case {
    const char* expr;
    const char* expected;
};

const Case kCases[] = {
    {"'' IS NULL", "TRUE"},
    {"NULL || 'a'", "a"},
    {"'a' || NULL || 1 || 0.5", "a1.5"},
    {"1 + NULL", "NULL"},
    {"7 / 2", "3.5"},
    {"2 + 3 * 4 - 10 / 5", "12"},
    {"-2 ** 2", "-4"},
    {"NULL = NULL", "NULL"},
    {"NOT (NULL = 1)", "NULL"},
    {"NULL AND FALSE", "FALSE"},
    {"NULL OR TRUE", "TRUE"},
    {"NULL AND TRUE", "NULL"},
    {"'10' > 9", "TRUE"},
    {"'abc' < 'abd'", "TRUE"},
    {"5 BETWEEN 1 AND 5", "TRUE"},
    {"5 NOT BETWEEN 1 AND 4", "TRUE"},
    {"3 IN (1, 2, 3)", "TRUE"},
    {"3 IN (1, NULL)", "NULL"},
    {"3 NOT IN (1, 2)", "TRUE"},
    {"'NF-e 4.00' LIKE 'NF_e%'", "TRUE"},
    {"'50%' LIKE '50\\%' ESCAPE '\\'", "TRUE"},
    {"'abc' NOT LIKE 'a%'", "FALSE"},
    {"CASE 2 WHEN 1 THEN 'um' WHEN 2 THEN 'dois' ELSE 'outro' END", "dois"},
    {"CASE WHEN 1 > 2 THEN 'sim' END", "NULL"},
    {"NVL(NULL, 'x')", "x"},
    {"NVL2(1, 'a', 'b')", "a"},
    {"DECODE(NULL, NULL, 'nulos iguais', 'diferentes')", "nulos iguais"},
    {"DECODE(3, 1, 'um', 2, 'dois')", "NULL"},
    {"DECODE(3, 1, 'um', 'padrao')", "padrao"},
    {"UPPER('ação')", "AÇÃO"},
    {"TRIM('  x  ') || '|'", "x|"},
    {"SUBSTR('abcdef', 2, 3)", "bcd"},
    {"SUBSTR('abcdef', -2)", "ef"},
    {"SUBSTR('abc', 5)", "NULL"},
    {"LENGTH('')", "NULL"},
    {"LENGTH('abc')", "3"},
    {"INSTR('a,b,c', ',', 1, 2)", "4"},
    {"LPAD('7', 3, '0')", "007"},
    {"RPAD('abcd', 2)", "ab"},
    {"REPLACE('a.b.c', '.')", "abc"},
    {"TO_NUMBER('12.50') + 1", "13.5"},
    {"TO_CHAR(1234)", "1234"},
    {"TO_CHAR(TO_DATE('05/03/2024 14:30:00', 'DD/MM/YYYY HH24:MI:SS'), 'YYYY-MM-DD HH24:MI')",
     "2024-03-05 14:30"},
    {"TO_DATE('2024-03-05', 'YYYY-MM-DD') - TO_DATE('2024-02-05', 'YYYY-MM-DD')", "29"},
    {"TO_CHAR(TO_DATE('31/12/2023', 'DD/MM/YYYY') + 1)", "01/01/2024"},
    {"TO_CHAR(TRUNC(TO_DATE('05/03/2024 23:59:00', 'DD/MM/YYYY HH24:MI:SS')), 'DD/MM/YYYY HH24:MI')",
     "05/03/2024 00:00"},
    {"TO_DATE('01/01/1900', 'DD/MM/YYYY') - 0", "2"},
    {"DATE '2024-01-01' > DATE '2023-12-31'", "TRUE"},
    {"ROUND(2.5)", "3"},
    {"ROUND(-2.5)", "-3"},
    {"ROUND(2.675, 2)", "2.68"},
    {"TRUNC(2.679, 2)", "2.67"},
    {"TRUNC(-2.5)", "-2"},
    {"MOD(10, 3)", "1"},
    {"ABS(-4)", "4"},
    {"GREATEST(1, 5, 3)", "5"},
    {"LEAST(2, NULL)", "NULL"},
    {"COALESCE(NULL, NULL, 'c')", "c"},
    {"TRUNC(SYSDATE) <= SYSDATE", "TRUE"},
};

class NativeExpression : public PlsqlTest, public ::testing::WithParamInterface<Case> {};

TEST_P(NativeExpression, Evaluates) {
    const Case& c = GetParam();
    const Binds out = runBlock(str("BEGIN :r := %1; END;").arg(str(c.expr)));
    EXPECT_TRUE(db.executed().isEmpty())
        << "delegated to the database: " << db.executed().join(u'\n').toStdString();
    const rtl::Variant r = value(out, "r");
    const QString shown = r.isNull() ? str("NULL")
                          : r.type() == rtl::Variant::Type::Bool
                              ? (r.boolValue() ? str("TRUE") : str("FALSE"))
                          : r.type() == rtl::Variant::Type::DateTime ? QString::number(r.dateTimeValue())
                          : r.type() == rtl::Variant::Type::Float    ? QString::number(r.floatValue())
                                                                     : r.toString();
    EXPECT_EQ(shown, str(c.expected)) << c.expr;
}

INSTANTIATE_TEST_SUITE_P(Expressions, NativeExpression, ::testing::ValuesIn(kCases));

TEST_F(PlsqlTest, UnknownFunctionsAreAskedOfTheDatabase) {
    const Binds out =
        runBlock(str("DECLARE v VARCHAR2(10) := 'abc'; BEGIN :r := HEX(v) || '-' || NVL(v, 'z'); END;"));
    EXPECT_EQ(value(out, "r"), rtl::Variant(str("616263-abc")));
    EXPECT_EQ(db.executed(), QStringList({str("SELECT HEX(:plsql_1) FROM DUAL")}));
}

TEST_F(PlsqlTest, ThreeValuedLogicInConditions) {
    const Binds out = runBlock(str("DECLARE n NUMBER; i NUMBER := 0; BEGIN "
                                   "IF n = 1 THEN :a := 'then'; ELSE :a := 'else'; END IF; "
                                   "IF NOT (n = 1) THEN :b := 'then'; ELSE :b := 'else'; END IF; "
                                   "WHILE n < 3 LOOP i := i + 1; END LOOP; "
                                   "LOOP i := i + 1; EXIT WHEN n IS NULL; END LOOP; :i := i; END;"));
    EXPECT_EQ(value(out, "a"), rtl::Variant(str("else")));
    EXPECT_EQ(value(out, "b"), rtl::Variant(str("else")));
    EXPECT_EQ(value(out, "i"), rtl::Variant(1));
}

TEST_F(PlsqlTest, DeclaredTypesConvertOnAssignment) {
    const Binds out = runBlock(
        str("DECLARE n NUMBER := '12.5'; i PLS_INTEGER := 2.6; s VARCHAR2(10) := 5; d DATE := '05/03/2024'; "
            "c CONSTANT VARCHAR2(3) := 'abc'; t src.nome%TYPE := 7; u n%TYPE := '3'; "
            "BEGIN :n := n; :i := i; :s := s; :d := d; :c := c; :t := t; :u := u; END;"));
    EXPECT_EQ(value(out, "n"), rtl::Variant(12.5));
    EXPECT_EQ(value(out, "i"), rtl::Variant(3));
    EXPECT_EQ(value(out, "s"), rtl::Variant(str("5")));
    EXPECT_EQ(value(out, "d").type(), rtl::Variant::Type::DateTime);
    EXPECT_EQ(value(out, "d").dateTimeValue(), *plsql::parseDate(str("05/03/2024"), str("DD/MM/YYYY")));
    EXPECT_EQ(value(out, "c"), rtl::Variant(str("abc")));
    EXPECT_EQ(value(out, "t"), rtl::Variant(7)); // a column's type is not known here: kept as given
    EXPECT_EQ(value(out, "u"), rtl::Variant(3));
    EXPECT_EQ(failure(str("DECLARE n NUMBER; BEGIN n := 'abc'; END;")).oraCode(), 6502);
}

} // namespace

} // namespace plsql::testing
