// The master database reached through the link MASTER: an attached database
// with the same schema, whose tables, sequences and stand-in routines are
// named with "@MASTER" and take part in the connection's transaction.
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"
#include "platform/db/Routines.h"
#include "tests/main/FixtureSql.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class MasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        hostdb::attachMaster(*banco);
    }

    QString valor(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.Add(sql);
        q.Open();
        return q.IsEmpty() ? QString() : q.Fields(0).AsString();
    }
    void exec(const QString& sql) { teste::executa(*banco, sql); }

    std::unique_ptr<db::Database> banco;
};

TEST_F(MasterTest, NamesWithTheLinkReachTheMastersRowsOnly)
{
    exec(QStringLiteral(
        "INSERT INTO KORDA_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (7, 1)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA) VALUES (8, 1)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(P.SEQUENCIAL_PEDIDO) FROM KORDA_VEN.PEDIDO@MASTER P")), u"7");
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(SEQUENCIAL_PEDIDO) FROM KORDA_VEN.PEDIDO")), u"8");
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PEDIDO@MASTER P SET P.CODIGO_EMPRESA = 2 WHERE P.SEQUENCIAL_PEDIDO = 7"));
    exec(QStringLiteral("DELETE FROM KORDA_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 8"));
    EXPECT_EQ(valor(QStringLiteral("SELECT CODIGO_EMPRESA FROM KORDA_VEN.PEDIDO@MASTER")), u"2");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO")), u"0");
}

TEST_F(MasterTest, TheMasterKeepsSequencesOfItsOwn)
{
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL FROM DUAL")), u"1");
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL FROM DUAL")), u"2");
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER FROM DUAL")), u"1");
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.CURRVAL@MASTER FROM DUAL")), u"1");
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.CURRVAL FROM DUAL")), u"2");
}

TEST_F(MasterTest, ALinkThatIsNoPlainNameIsRefused)
{
    try {
        valor(QStringLiteral("SELECT korda_nextval('KORDA_VEN.SQ_ITEM_PEDIDO_LOTE@X; DROP') FROM DUAL"));
        ADD_FAILURE() << "no error";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.text().contains(u"ORA-02019")) << e.text().toStdString();
    }
}

TEST_F(MasterTest, ARoutineCalledAcrossTheLinkWorksOnTheMastersRows)
{
    for (const QString& tabela :
         {QStringLiteral("KORDA_VEN.ITEM_PEDIDO"), QStringLiteral("KORDA_VEN.ITEM_PEDIDO@MASTER")})
        exec(QStringLiteral("INSERT INTO %1 (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
                            "VALUES (5, 1, 1)")
                 .arg(tabela));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER (ID_ITEM_PEDIDO_LOTE, "
                        "SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO) VALUES (1, 5, 2, 10.5)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, "
                        "SEQUENCIAL_ITEM_PEDIDO, QUANTIDADE, PESO) VALUES (1, 5, 1, 3)"));
    exec(QStringLiteral("BEGIN KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO@MASTER(5); END;"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDA || '/' || PESO_EXPEDIDO FROM "
                                   "KORDA_VEN.ITEM_PEDIDO@MASTER")),
              u"2/10,5");
    EXPECT_EQ(valor(QStringLiteral("SELECT NVL(QUANTIDADE_EXPEDIDA, -1) FROM KORDA_VEN.ITEM_PEDIDO")), u"-1");
    exec(QStringLiteral("BEGIN KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(5); END;"));
    EXPECT_EQ(valor(QStringLiteral("SELECT QUANTIDADE_EXPEDIDA FROM KORDA_VEN.ITEM_PEDIDO")), u"1");
    // A function through SQL: the link goes with it.
    exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL@MASTER (CODIGO_MATERIAL, NOME) VALUES (3, 'M')"));
    exec(QStringLiteral("UPDATE KORDA_MAT.MATERIAL@MASTER SET COMPOSICAO_VIRTUAL = 1"));
    exec(QStringLiteral("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (3, 'M')"));
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_MAT.COMPOSICAO_VIRTUAL@MASTER(3) FROM DUAL")), u"1");
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_MAT.COMPOSICAO_VIRTUAL(3) FROM DUAL")), u"0");
    EXPECT_EQ(db::routines::currentLink(), QString());
}

TEST_F(MasterTest, ARollbackUndoesBothDatabases)
{
    banco->StartTransaction();
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO) VALUES (1)"));
    exec(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO) VALUES (1)"));
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL@MASTER FROM DUAL")), u"1");
    banco->Rollback();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO@MASTER")), u"0");
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.PEDIDO")), u"0");
    EXPECT_EQ(valor(QStringLiteral("SELECT KORDA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL@MASTER FROM DUAL")), u"1");
}

TEST_F(MasterTest, AMasterFileKeepsItsRowsAndIsNotBuiltTwice)
{
    QTemporaryDir pasta;
    const QString arquivo = pasta.filePath(QStringLiteral("master.db"));
    {
        auto outro = hostdb::createDatabase(QStringLiteral(":memory:"));
        hostdb::attachMaster(*outro, arquivo);
        outro->Execute(QStringLiteral("INSERT INTO KORDA_VEN.PEDIDO@MASTER (SEQUENCIAL_PEDIDO) VALUES (4)"));
    }
    auto outro = hostdb::createDatabase(QStringLiteral(":memory:"));
    hostdb::attachMaster(*outro, arquivo);
    db::Query q(outro.get());
    q.SQL.Add(QStringLiteral("SELECT SEQUENCIAL_PEDIDO FROM KORDA_VEN.PEDIDO@MASTER"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.Fields(0).AsString(), u"4");
}

TEST_F(MasterTest, AttachingInsideATransactionIsRefused)
{
    auto outro = hostdb::createDatabase(QStringLiteral(":memory:"));
    outro->StartTransaction();
    EXPECT_THROW(hostdb::attachMaster(*outro), db::DbError);
    outro->Rollback();
}

} // namespace
