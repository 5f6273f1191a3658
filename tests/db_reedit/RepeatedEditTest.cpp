// A record edited and posted again and again, the way the mapping form fills
// its item table field by field: every post is what the next edit, the old
// values, the sort order and a later cached cancel see.

#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/MemDataset.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QString Column(db::Dataset& t, const char* field)
{
    QStringList out;
    for (t.First(); !t.Eof(); t.Next())
        out << t.FieldByName(QString::fromUtf8(field)).AsString();
    return out.join(u',');
}

class RepeatedEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.DatabaseName = QStringLiteral("Data_Base");
        db.Params.Add(QStringLiteral("PATH=:memory:"));
        db.Open();
        db.Execute(QStringLiteral("CREATE TABLE KORDA.PRODUTO (ID NUMBER(10) PRIMARY KEY, NOME VARCHAR2(40), "
                                  "CODIGO VARCHAR2(10) UNIQUE)"));
        db.Execute(QStringLiteral("INSERT INTO KORDA.PRODUTO VALUES (1, 'Parafuso', 'P1')"));
        db.Execute(QStringLiteral("INSERT INTO KORDA.PRODUTO VALUES (2, 'Porca', 'P2')"));
    }
    QString Scalar(const char* sql)
    {
        db::Query q(&db);
        q.SQL.Add(QString::fromUtf8(sql));
        q.Open();
        return q.Fields(0).AsString();
    }
    db::Database db;
};

} // namespace

// Written at once, each post's values are the stored ones: the next write
// finds the row by them, and a cache switched on afterwards cancels back to
// them, not to the row as it was fetched.
TEST_F(RepeatedEditTest, EachPostIsWhatTheNextWriteAndACancelFind)
{
    db::Query q(&db);
    q.SQL.Add(QStringLiteral("SELECT ID, NOME, CODIGO FROM KORDA.PRODUTO ORDER BY ID"));
    db::UpdateSql upd;
    upd.ModifySQL.Add(QStringLiteral("UPDATE KORDA.PRODUTO SET NOME = :NOME, CODIGO = :CODIGO"));
    upd.ModifySQL.Add(QStringLiteral("WHERE CODIGO = :OLD_CODIGO"));
    q.SetUpdateObject(&upd);
    q.Open();
    db::Field& nome = q.FieldByName(QStringLiteral("NOME"));
    db::Field& codigo = q.FieldByName(QStringLiteral("CODIGO"));
    for (const char* novo : {"P10", "P11", "P12"}) {
        q.Edit();
        codigo.SetAsString(QString::fromUtf8(novo));
        q.Post();
        EXPECT_EQ(codigo.AsString(), QString::fromUtf8(novo));
        EXPECT_EQ(codigo.OldValue().toString(), QString::fromUtf8(novo));
    }
    EXPECT_EQ(Scalar("SELECT CODIGO FROM KORDA.PRODUTO WHERE ID = 1"), u"P12");

    q.SetCachedUpdates(true);
    q.Edit();
    nome.SetAsString(QStringLiteral("Parafuso sextavado"));
    EXPECT_EQ(codigo.OldValue().toString(), u"P12");
    q.Post();
    EXPECT_EQ(nome.OldValue().toString(), u"Parafuso");
    q.CancelUpdates();
    EXPECT_EQ(nome.AsString(), u"Parafuso");
    EXPECT_EQ(codigo.AsString(), u"P12");
    EXPECT_FALSE(q.UpdatesPending());
}

// A sorted memory table keeps every record in its place however often its
// key changes, and a record's other values survive each round of edits.
TEST(RepeatedEditMemoryTest, SortedTableFollowsEveryPostOfTheKey)
{
    db::MemDataset t;
    t.AddField(QStringLiteral("ID"), db::FieldType::Integer);
    t.AddField(QStringLiteral("CHAVE"), db::FieldType::String, 10);
    t.AddField(QStringLiteral("VALOR"), db::FieldType::Float);
    t.CreateDataSet();
    t.SetIndexFieldNames(QStringLiteral("CHAVE"));
    for (const auto& [id, chave] : {std::pair{1, "m"}, std::pair{2, "c"}, std::pair{3, "t"}}) {
        t.Append();
        t.FieldByName(QStringLiteral("ID")).SetAsInteger(id);
        t.FieldByName(QStringLiteral("CHAVE")).SetAsString(QString::fromUtf8(chave));
        t.Post();
    }
    ASSERT_EQ(Column(t, "ID"), u"2,1,3");
    ASSERT_TRUE(t.Locate(QStringLiteral("ID"), {rtl::Variant(2)}));
    for (const auto& [chave, ordem] :
         {std::pair{"z", "1,3,2"}, std::pair{"a", "2,1,3"}, std::pair{"p", "1,2,3"}}) {
        t.Edit();
        t.FieldByName(QStringLiteral("CHAVE")).SetAsString(QString::fromUtf8(chave));
        t.FieldByName(QStringLiteral("VALOR"))
            .SetAsFloat(t.FieldByName(QStringLiteral("VALOR")).AsFloat() + 1.5);
        t.Post();
        EXPECT_EQ(t.FieldByName(QStringLiteral("ID")).AsInteger(), 2);
        EXPECT_EQ(Column(t, "ID"), QString::fromUtf8(ordem));
        ASSERT_TRUE(t.Locate(QStringLiteral("ID"), {rtl::Variant(2)}));
    }
    EXPECT_EQ(t.FieldByName(QStringLiteral("CHAVE")).AsString(), u"p");
    EXPECT_DOUBLE_EQ(t.FieldByName(QStringLiteral("VALOR")).AsFloat(), 4.5);
    EXPECT_EQ(Column(t, "CHAVE"), u"m,p,t");
}
