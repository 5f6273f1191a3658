#include "tests/plsql/Fixture.h"

#include "platform/db/plsql/Ast.h"

#include <QFile>

namespace plsql::testing {

namespace {

// The anonymous blocks the module sends, one per "/" line.
QStringList moduleBlocks() {
    QFile file(QStringLiteral(PLSQL_TEST_DATA "/module_blocks.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList blocks;
    QString current;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.trimmed() == QLatin1String("/")) {
            blocks << current;
            current.clear();
        } else {
            current += (current.isEmpty() ? QString() : QStringLiteral("\n")) + line;
        }
    }
    if (!current.trimmed().isEmpty())
        blocks << current;
    return blocks;
}

TEST(ModuleBlocks, Parse) {
    const QStringList blocks = moduleBlocks();
    ASSERT_GE(blocks.size(), 29);
    for (const QString& text : blocks) {
        EXPECT_TRUE(isBlock(text)) << text.toStdString();
        try {
            EXPECT_FALSE(Block::parse(text)->root().body.empty());
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.text().toStdString() << "\n" << text.toStdString();
        }
    }
}

// Those whose tables and routines exist here run with their effect.
TEST_F(PlsqlTest, ModuleBlocksRun) {
    db.exec(str(
        "CREATE TABLE KORDA__LOG_KORDA (USUARIO TEXT, DATA REAL, FORM TEXT, ACTION TEXT, OBSERVACAO TEXT);"
        "CREATE TABLE KORDA_MAT__NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA INTEGER PRIMARY KEY, USO_INTERNO "
        "TEXT, NOTA_ENTRADA INTEGER);"
        "CREATE TABLE KORDA_MAT__NOTA_SAIDA_SEQUENCIA (CODIGO_EMPRESA INTEGER, SEQUENCIA_NOTA INTEGER);"
        "CREATE TABLE KORDA_MAT__ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA INTEGER PRIMARY KEY, "
        "SEQUENCIAL_NOTA_ENTRADA INTEGER, SEQUENCIAL_MATERIAL INTEGER);"
        "CREATE TABLE KORDA_MAT__CONTA_CORRENTE_ESTOQUE (SEQUENCIAL_MATERIAL INTEGER, DOCUMENTO INTEGER);"
        "INSERT INTO KORDA_MAT__NOTA_ENTRADA VALUES (5, NULL, NULL);"
        "INSERT INTO KORDA_MAT__NOTA_SAIDA_SEQUENCIA VALUES (1, 10), (2, 20);"
        "INSERT INTO KORDA_MAT__ITEM_ENTRADA VALUES (1, 5, 100), (2, 6, 200);"
        "INSERT INTO KORDA_MAT__CONTA_CORRENTE_ESTOQUE VALUES (100, NULL), (200, NULL);"));
    QStringList calls;
    db.addRoutine(str("KORDA.PKG_KORDA.SET_EMPRESA"), [&](std::vector<Argument>& a) {
        calls << str("empresa=") + a.at(0).value.toString();
        return rtl::Variant();
    });
    const QStringList blocks = moduleBlocks();
    auto find = [&](const char* start) {
        for (const QString& b : blocks) {
            if (b.contains(str(start)))
                return b;
        }
        return QString();
    };
    runBlock(find("SET_EMPRESA"), {{str("empresa"), rtl::Variant(3.0)}});
    EXPECT_EQ(calls, QStringList{str("empresa=3")});

    db.exec(str("BEGIN"));
    runBlock(find("INSERT INTO KORDA.LOG_KORDA"),
             {{str("form"), str("TF_X")}, {str("action"), str("Gravar")}, {str("log"), str("ok")}});
    EXPECT_FALSE(db.inTransaction()); // its COMMIT ended the open transaction
    EXPECT_EQ(
        column(
            str("SELECT USUARIO || '|' || FORM || '|' || ACTION || '|' || OBSERVACAO FROM KORDA__LOG_KORDA")),
        str("TESTER|TF_X|Gravar|ok"));

    // The log block swallows every error: without its binds' table it still ends well.
    db.exec(str("DROP TABLE KORDA__LOG_KORDA"));
    runBlock(find("INSERT INTO KORDA.LOG_KORDA"));

    runBlock(find("/*PRG#7783*/"), {{str("SEQUENCIAL_NOTA_ENTRADA"), rtl::Variant(5)}});
    EXPECT_EQ(column(str("SELECT USO_INTERNO FROM KORDA_MAT__NOTA_ENTRADA")), str("I"));

    runBlock(find("lock table"));
    runBlock(find("SET SEQUENCIA_NOTA = :nota"), {{str("nota"), rtl::Variant(11.0)},
                                                  {str("empresa"), rtl::Variant(1.0)},
                                                  {str("sequencial_nota_entrada"), rtl::Variant(5.0)},
                                                  {str("documento"), rtl::Variant(11.0)}});
    EXPECT_EQ(
        column(str("SELECT SEQUENCIA_NOTA FROM KORDA_MAT__NOTA_SAIDA_SEQUENCIA ORDER BY CODIGO_EMPRESA")),
        str("11,20"));
    EXPECT_EQ(column(str("SELECT NOTA_ENTRADA FROM KORDA_MAT__NOTA_ENTRADA")), str("11"));
    EXPECT_EQ(
        column(str("SELECT DOCUMENTO FROM KORDA_MAT__CONTA_CORRENTE_ESTOQUE ORDER BY SEQUENCIAL_MATERIAL")),
        str("11,NULL"));
}

TEST_F(PlsqlTest, UnknownStoredRoutineFailsTheBlock) {
    const db::DbError e = failure(str("BEGIN KORDA.SET_NLS_PARAMETERS; END;"));
    EXPECT_EQ(e.oraCode(), 6550);
    EXPECT_EQ(e.text(), str("ORA-06550: PLS-00201: identifier 'KORDA.SET_NLS_PARAMETERS' must be declared"));
}

} // namespace

} // namespace plsql::testing
