/*
 * Checks how a click on a column title rewrites the ORDER BY of a query's text. One style finds
 * its place by marker comments and writes a plain ordering; the classic one wraps the statement
 * and alternates between ascending and descending. Most tests work on bare lines of text, with
 * linhas building the input and texto the expected result. The last one clicks through a form on
 * an open query, to check the reopening and what is left after a failure.
 */
#include "module/framework/C_Consult_Form5.h"
#include "module/framework/C_OrdenaTitulo.h"
#include "tests/framework_screens_a/Fixture.h"
#include "tests/framework_screens_a/ScreensTest.h"

#include "platform/db/Query.h"
#include "platform/db/StringList.h"

#include <QApplication>

namespace {

db::StringList linhas(std::initializer_list<const char*> lines)
{
    db::StringList list;
    for (const char* line : lines)
        list.Add(QString::fromUtf8(line));
    return list;
}

QStringList texto(std::initializer_list<const char*> lines)
{
    QStringList list;
    for (const char* line : lines)
        list << QString::fromUtf8(line);
    return list;
}

TEST(OrdenaTitulo, WithoutMarkersTheOrderingFollowsTheTextAndAnotherTitleReplacesIt)
{
    db::StringList sql = linhas({"SELECT CODIGO, NOME", "FROM BANCO"});
    OrdenaPorMarcadores(sql, QStringLiteral("NOME"), TRegraMarcadorWhere::SemMarcadorOrderBy);
    EXPECT_EQ(sql.Lines(), texto({"SELECT CODIGO, NOME", "FROM BANCO", "/* Clausula WHERE */",
                                  "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}));
    // The input is now the output of the first call. Its ORDER BY marker is found, so that line
    // and the old ordering are replaced and no second WHERE marker is added: five lines stay five.
    OrdenaPorMarcadores(sql, QStringLiteral("CODIGO"), TRegraMarcadorWhere::SemMarcadorOrderBy);
    EXPECT_EQ(sql.Lines(), texto({"SELECT CODIGO, NOME", "FROM BANCO", "/* Clausula WHERE */",
                                  "/* Clausula ORDER BY */", "ORDER BY \"CODIGO\""}));
}

TEST(OrdenaTitulo, TheWhereMarkerRuleOfEachBase)
{
    struct Case {
        const char* name;
        std::initializer_list<const char*> before;
        TRegraMarcadorWhere rule;
        std::initializer_list<const char*> after;
    };
    const Case cases[] = {
        {"list form 5: WHERE marker already there, none added",
         {"SELECT * FROM BANCO", "/* Clausula WHERE */"},
         TRegraMarcadorWhere::SemMarcadorWhere,
         {"SELECT * FROM BANCO", "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
        {"consult and editor 5: no ORDER BY marker, WHERE marker added again",
         {"SELECT * FROM BANCO", "/* Clausula WHERE */"},
         TRegraMarcadorWhere::SemMarcadorOrderBy,
         {"SELECT * FROM BANCO", "/* Clausula WHERE */", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"NOME\""}},
        {"a marker on the first line counts as absent",
         {"/* Clausula ORDER BY */ SELECT * FROM BANCO"},
         TRegraMarcadorWhere::SemMarcadorOrderBy,
         {"/* Clausula ORDER BY */ SELECT * FROM BANCO", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
          "ORDER BY \"NOME\""}},
        {"the last ORDER BY marker line and everything after it go",
         {"SELECT * FROM BANCO", "/* Clausula ORDER BY */", "ORDER BY 1", "/* Clausula ORDER BY */",
          "ORDER BY 2"},
         TRegraMarcadorWhere::SemMarcadorWhere,
         {"SELECT * FROM BANCO", "/* Clausula ORDER BY */", "ORDER BY 1", "/* Clausula WHERE */",
          "/* Clausula ORDER BY */", "ORDER BY \"NOME\""}},
    };
    for (const Case& c : cases) {
        db::StringList sql = linhas(c.before);
        OrdenaPorMarcadores(sql, QStringLiteral("NOME"), c.rule);
        EXPECT_EQ(sql.Lines(), texto(c.after)) << c.name;
    }
}

TEST(OrdenaTitulo, ColumnNamesAreQuotedWithInnerQuotesDoubled)
{
    EXPECT_EQ(NomeColunaSQL(QStringLiteral("Nome")), QStringLiteral("\"Nome\""));
    // In SQL a doubled quote stands for one quote inside a quoted name; left single, it would end
    // the name after the A.
    EXPECT_EQ(NomeColunaSQL(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
}

TEST(OrdenaTitulo, ClassicClicksAlternateAscendingAndDescending)
{
    db::StringList sql = linhas({"SELECT CODIGO, NOME FROM BANCO"});
    OrdenaAlternando(sql, QStringLiteral("NOME"));
    EXPECT_EQ(sql.Lines(), texto({"SELECT * FROM (SELECT CODIGO, NOME FROM BANCO", ") X",
                                  "/* Clausula ORDER BY */", "ORDER BY \"NOME\" ASC /* ORDER ASC */"}));
    // The second click meets the ordering that the first one wrote for the same column, so it
    // turns the direction round and leaves the wrapping alone.
    OrdenaAlternando(sql, QStringLiteral("NOME"));
    EXPECT_EQ(sql.Lines(), texto({"SELECT * FROM (SELECT CODIGO, NOME FROM BANCO", ") X",
                                  "/* Clausula ORDER BY */", "ORDER BY \"NOME\" DESC /* ORDER DESC */"}));
    OrdenaAlternando(sql, QStringLiteral("NOME"));
    EXPECT_EQ(sql[3], QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */"));
    OrdenaAlternando(sql, QStringLiteral("CODIGO"));
    EXPECT_EQ(sql[3], QStringLiteral("ORDER BY \"CODIGO\" ASC /* ORDER ASC */"))
        << "another title starts ascending";
    // After four clicks the text still has four lines, as each click replaces the ordering instead
    // of adding to it.
    EXPECT_EQ(sql.Count(), 4);
    // Works on the same marked text but writes neither direction nor mark; SQL sorts ascending
    // when no direction is given.
    OrdenaAscendente(sql, QStringLiteral("NOME"));
    EXPECT_EQ(sql[3], QStringLiteral("ORDER BY \"NOME\""));
}

class TitleClick : public ScreensTest {};

QStringList nomes(db::Query& q)
{
    QStringList names;
    // Starts from the first row, so the result does not depend on where the cursor was left.
    for (q.First(); !q.Eof(); q.Next())
        names << q.FieldByName(QStringLiteral("NOME")).AsString();
    return names;
}

TEST_F(TitleClick, ReopensTheQueryInTheClickedOrderAndRestoresTheCursorOnError)
{
    auto database = bancosDatabase();
    db::Query q(database.get());
    q.SQL.Add(QStringLiteral("SELECT CODIGO, NOME FROM BANCO"));
    q.Open();
    TF_Consult_Form5 form;
    // By name the rows come as codes 2, 3, 1; the next click, by code, gives 1, 2, 3. The two
    // lists differ in every position, so a query that was not reopened would be noticed.
    form.CliqueTitulo(q, QStringLiteral("NOME"));
    ASSERT_TRUE(q.Active());
    EXPECT_EQ(nomes(q), texto({"Bradesco", "Caixa", "Itaú"}));
    form.CliqueTitulo(q, QStringLiteral("CODIGO"));
    EXPECT_EQ(nomes(q), texto({"Itaú", "Bradesco", "Caixa"}));

    // Without the table the reopening fails only after the text has been rewritten, which is why
    // the new ORDER BY is expected in a query that is closed.
    database->Execute(QStringLiteral("DROP TABLE BANCO"));
    EXPECT_ANY_THROW(form.CliqueTitulo(q, QStringLiteral("NOME")));
    EXPECT_FALSE(q.Active()) << "the query stays closed with its new text";
    EXPECT_EQ(q.SQL[q.SQL.Count() - 1], QStringLiteral("ORDER BY \"NOME\""));
    // Qt keeps override cursors on a stack for the whole application, so one left behind by the
    // exception would stay over every window.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace
