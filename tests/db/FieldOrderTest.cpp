/*
 * Reopens a single query over three statements and checks that field names and values follow each
 * one's column order.
 */
#include "DbFixture.h"

using db::Query;

// One query reopened over statements that share a column in other places:
// its fields always follow the statement being shown.
TEST_F(DbTest, ReopenedQueryFieldsFollowTheNewStatementsColumns)
{
    Query q(&db);
    const struct {
        const char* sql;
        // Names are expected in upper case, accents included. "Código" stands at index 1, then 0,
        // then 2, so a field kept at its earlier position would show another column's value.
        QStringList campos;
        const char* primeiro;
        const char* ultimo;
    } casos[] = {
        {"select nome \"Descrição\", codigo \"Código\" from KORDA.PRODUTO where id = 1",
         {QStringLiteral("DESCRIÇÃO"), QStringLiteral("CÓDIGO")},
         "Parafuso",
         "P1"},
        {"select codigo \"Código\", nome \"Marca\" from KORDA.PRODUTO where id = 1",
         {QStringLiteral("CÓDIGO"), QStringLiteral("MARCA")},
         "P1",
         "Parafuso"},
        {"select nome \"Objeto\", id, codigo \"Código\" from KORDA.PRODUTO where id = 1",
         {QStringLiteral("OBJETO"), QStringLiteral("ID"), QStringLiteral("CÓDIGO")},
         "Parafuso",
         "P1"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.sql);
        // Harmless on the first pass, when nothing is open yet.
        q.Close();
        q.SQL.SetText(QString::fromUtf8(c.sql));
        run([&] { q.Open(); });
        EXPECT_EQ(q.FieldNames(), c.campos);
        EXPECT_EQ(q.Fields(0).AsString(), QString::fromUtf8(c.primeiro));
        // The last index comes from the expected names, as the third statement has three columns.
        EXPECT_EQ(q.Fields(int(c.campos.size()) - 1).AsString(), QString::fromUtf8(c.ultimo));
    }
}
