// What the look-up shortcuts must keep: a text set whole reads back as its
// lines would give it, a field is found by any case of its name among many,
// and a text's parameter names follow the text, however often it is asked.

#include "platform/db/MemDataset.h"
#include "platform/db/Params.h"
#include "platform/db/StringList.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QStringList joined(const db::StringList& s)
{
    return s.Lines();
}

} // namespace

TEST(StringListTest, TextSetWholeReadsBackAsItsLines)
{
    const struct {
        const char16_t* set;
        const char16_t* text;
        QStringList lines;
    } cases[] = {
        {u"", u"", {}},
        {u"SELECT 1", u"SELECT 1\n", {QStringLiteral("SELECT 1")}},
        {u"SELECT 1\r\nFROM DUAL",
         u"SELECT 1\nFROM DUAL\n",
         {QStringLiteral("SELECT 1"), QStringLiteral("FROM DUAL")}},
        {u"A\n", u"A\n", {QStringLiteral("A")}},
        {u"A\n\n", u"A\n\n", {QStringLiteral("A"), QString()}},
        {u"\n", u"\n", {QString()}},
        {u"A\n\nB", u"A\n\nB\n", {QStringLiteral("A"), QString(), QStringLiteral("B")}},
    };
    for (const auto& c : cases) {
        db::StringList s;
        s.SetText(QString::fromUtf16(c.set));
        EXPECT_EQ(s.Text(), QString::fromUtf16(c.text)) << QString::fromUtf16(c.set).toStdString();
        EXPECT_EQ(joined(s), c.lines) << QString::fromUtf16(c.set).toStdString();
        EXPECT_EQ(s.Count(), c.lines.size());
        // The same text, line by line.
        db::StringList byLine;
        for (const QString& l : c.lines)
            byLine.Add(l);
        EXPECT_EQ(byLine.Text(), s.Text());
    }
}

TEST(StringListTest, EditsAfterAWholeTextChangeItsText)
{
    db::StringList s;
    int changes = 0;
    s.setOnChange([&changes] { ++changes; });
    s.SetText(QStringLiteral("SELECT *\nFROM T"));
    const QString first = s.Text();
    EXPECT_EQ(s.Text().constData(), first.constData()); // the same shared text until a change
    s.Add(QStringLiteral("WHERE X = :X"));
    EXPECT_EQ(s.Text(), u"SELECT *\nFROM T\nWHERE X = :X\n");
    s.SetString(0, QStringLiteral("SELECT Y"));
    s.Delete(1);
    s.Insert(1, QStringLiteral("FROM U"));
    EXPECT_EQ(s.Text(), u"SELECT Y\nFROM U\nWHERE X = :X\n");
    EXPECT_EQ(s[2], u"WHERE X = :X");
    db::StringList copy(s);
    EXPECT_EQ(copy.Text(), s.Text());
    db::StringList assigned;
    assigned = s;
    EXPECT_EQ(assigned.Lines(), s.Lines());
    s.SetValue(QStringLiteral("PATH"), QStringLiteral(":memory:"));
    EXPECT_EQ(s.Value(QStringLiteral("path")), u":memory:");
    s.Clear();
    EXPECT_EQ(s.Text(), QString());
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(changes, 7);
}

TEST(FieldLookupTest, AnyCaseOfANameFindsItsFieldAmongMany)
{
    db::MemDataset t;
    QStringList names;
    for (int i = 0; i < 60; ++i)
        names << QStringLiteral("Campo%1").arg(i);
    names << QStringLiteral("ProdutoPara") << QStringLiteral("Descrição");
    for (const QString& n : names)
        t.AddField(n, db::FieldType::String, 20);
    t.CreateDataSet();
    EXPECT_EQ(t.FindField(QStringLiteral("PRODUTOPARA")), &t.Fields(60));
    EXPECT_EQ(t.FindField(QStringLiteral("produtopara")), &t.Fields(60));
    EXPECT_EQ(t.FindField(QStringLiteral("campo7")), &t.Fields(7));
    EXPECT_EQ(t.FindField(QStringLiteral("DESCRIÇÃO")), &t.Fields(61));
    EXPECT_EQ(t.FindField(QStringLiteral("descrição")), &t.Fields(61));
    EXPECT_EQ(t.FindField(QStringLiteral("Campo60")), nullptr);
    EXPECT_EQ(t.FindField(QStringLiteral("ProdutoPar")), nullptr);
    EXPECT_EQ(t.FindField(QString()), nullptr);
}

TEST(FieldLookupTest, AsciiNamesAmongManyAreFoundByTheirTable)
{
    db::MemDataset t;
    for (int i = 0; i < 40; ++i)
        t.AddField(QStringLiteral("F_%1").arg(i), db::FieldType::Integer);
    t.CreateDataSet();
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(t.FindField(QStringLiteral("f_%1").arg(i)), &t.Fields(i));
        EXPECT_EQ(&t.FieldByName(QStringLiteral("F_%1").arg(i)), &t.Fields(i));
    }
    EXPECT_EQ(t.FindField(QStringLiteral("F_40")), nullptr);
    EXPECT_EQ(t.FindField(QStringLiteral("F_Ç")), nullptr);
}

TEST(ParameterNamesTest, NamesFollowTheTextHoweverOftenAsked)
{
    const QString a =
        QStringLiteral("SELECT * FROM T WHERE A = :A AND B = :b AND ':C' = X -- :D\n AND E = :A");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(db::parameterNames(a), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    QString b = a;
    b.replace(QStringLiteral(":b"), QStringLiteral(":NOVO"));
    EXPECT_EQ(db::parameterNames(b), (QStringList{QStringLiteral("A"), QStringLiteral("NOVO")}));
    EXPECT_EQ(db::parameterNames(a), (QStringList{QStringLiteral("A"), QStringLiteral("b")}));
    EXPECT_EQ(db::parameterNames(QString()), QStringList());
    db::Params p;
    p.ParseSQL(b);
    ASSERT_EQ(p.Count(), 2);
    EXPECT_NE(p.FindParam(QStringLiteral("novo")), nullptr);
    EXPECT_EQ(p.FindParam(QStringLiteral("NOV")), nullptr);
}

TEST(ParameterNamesTest, AnyCaseOfANameFindsItsParameterAmongNamesOfItsLength)
{
    db::Params p;
    p.ParseSQL(QStringLiteral("VALUES (:RETORNO, :recurso, :Ação, :id)"));
    ASSERT_EQ(p.Count(), 4);
    EXPECT_EQ(p.FindParam(QStringLiteral("retorno")), &p[0]);
    EXPECT_EQ(p.FindParam(QStringLiteral("RECURSO")), &p[1]);
    EXPECT_EQ(p.FindParam(QStringLiteral("aÇÃO")), &p[2]);
    EXPECT_EQ(p.FindParam(QStringLiteral("ID")), &p[3]);
    EXPECT_EQ(p.FindParam(QStringLiteral("retornx")), nullptr);
    EXPECT_EQ(p.FindParam(QStringLiteral("xetorno")), nullptr);
}
