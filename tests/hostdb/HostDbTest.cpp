#include "hostdb/HostDb.h"
#include "hostdb/SqlTool.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Query.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int status;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList& args, const QString& input)
{
    QString in = input;
    QString out;
    QString err;
    QTextStream inStream(&in);
    QTextStream outStream(&out);
    QTextStream errStream(&err);
    const int status = hostdb::runSqlTool(args, inStream, outStream, errStream);
    return {status, out, err};
}

} // namespace

TEST(HostDb, SplitsStatementsAndBlocks)
{
    const QString script = QStringLiteral("-- comentário\n"
                                          "SELECT 1 FROM DUAL;\n"
                                          "UPDATE T SET A = 'x;y'\n"
                                          "  WHERE B = 1;\n"
                                          "BEGIN\n"
                                          "  X := 1;\n"
                                          "  Y;\n"
                                          "END;\n"
                                          "/\n"
                                          "-- só comentário\n");
    const QStringList statements = hostdb::splitStatements(script);
    ASSERT_EQ(statements.size(), 3) << statements.join(u"\n#\n").toStdString();
    EXPECT_EQ(statements[0], u"-- comentário\nSELECT 1 FROM DUAL");
    EXPECT_EQ(statements[1], u"UPDATE T SET A = 'x;y'\n  WHERE B = 1");
    EXPECT_EQ(statements[2], u"BEGIN\n  X := 1;\n  Y;\nEND;");
}

TEST(HostDb, NewDatabaseHasTheKordaTables)
{
    EXPECT_TRUE(hostdb::schemaNames().contains(u"KORDA"));
    std::unique_ptr<db::Database> database;
    try {
        database = hostdb::createDatabase(QStringLiteral(":memory:"));
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
    db::Query q(database.get());
    q.SQL.Add(QStringLiteral("SELECT NAME, N_VALUE, C_VALUE FROM KORDA.KORDA_SESSION"));
    q.Open();
    EXPECT_EQ(q.FieldNames(),
              QStringList({QStringLiteral("NAME"), QStringLiteral("N_VALUE"), QStringLiteral("C_VALUE")}));
    for (const char* sql : {"SELECT ATIVA_NOTA_ENTRADA_UNIFICADA, ativa_log_auditoria, CODIGO_PAIS_EMPRESA, "
                            "moeda_nacional, GERAR_ITEM_ENTRADA, plano_contas_unificado, "
                            "valida_situacao_ne_fechamento, INICIO_IMPOSTO_ENTRADA_AUTO, CALCULO_FATURAMENTO "
                            "FROM KORDA.CONFIG_KORDA",
                            "SELECT USUARIO, DATA, FORM, ACTION, OBSERVACAO FROM KORDA.LOG_KORDA",
                            "SELECT CHAVE, NUMERO, CARACTER, DATA FROM KORDA.CLAUSULA_IN",
                            "SELECT NAME FROM KORDA.PARAMETERS"}) {
        try {
            database->Execute(QString::fromUtf8(sql));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << sql << ": " << e.text().toStdString();
        }
    }
}

TEST(HostDb, CreateRefusesAnExistingFileAndRunsDemoFillers)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.db"));
    // The filler stays registered for the rest of the program: it counts
    // in a static, not in this test's frame.
    static int filled;
    filled = 0;
    hostdb::addDemoDataFiller([](db::Database& d) {
        ++filled;
        d.Execute(QStringLiteral("INSERT INTO KORDA.PARAMETERS (NAME) VALUES ('Demo')"));
    });
    {
        auto database = hostdb::createDatabase(path, true);
    }
    EXPECT_EQ(filled, 1);
    EXPECT_THROW(hostdb::createDatabase(path), db::DbError);
    const ToolRun r = runTool({path}, QStringLiteral("select name from korda.parameters;\n"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"NAME\nDemo\n");
}

TEST(SqlTool, PrintsRowsAndExplains)
{
    const ToolRun r = runTool(
        {QStringLiteral("--explain"), QStringLiteral(":memory:")},
        QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (14, 2.5, 'a');\n"
                       "INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 3);\n"
                       "select chave, numero, caracter from KORDA.CLAUSULA_IN\n"
                       " order by numero;\n"));
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, u"INSERT INTO KORDA__CLAUSULA_IN (CHAVE, NUMERO, CARACTER) VALUES (14, 2.5, 'a');\n"
                     "1 linha(s) alterada(s)\n"
                     "INSERT INTO KORDA__CLAUSULA_IN (CHAVE, NUMERO) VALUES (14, 3);\n"
                     "1 linha(s) alterada(s)\n"
                     "select chave, numero, caracter from KORDA__CLAUSULA_IN\n order by numero;\n"
                     "CHAVE|NUMERO|CARACTER\n"
                     "14|2.5|a\n"
                     "14|3|\n");
}

TEST(SqlTool, ReportsErrorsAndGoesOn)
{
    const ToolRun r =
        runTool({QStringLiteral(":memory:")},
                QStringLiteral("select * from KORDA.NADA;\nselect count(*) n from KORDA.LOG_KORDA;\n"));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.startsWith(u"ERRO: ")) << r.err.toStdString();
    EXPECT_EQ(r.out, u"N\n0\n");
    EXPECT_EQ(runTool({QStringLiteral("/nao/existe.db")}, {}).status, 2);
    EXPECT_EQ(runTool({}, {}).status, 2);
}

TEST(SqlTool, ProgramReadsAScriptFile)
{
    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("q.sql"));
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("select count(*) n from KORDA.CONFIG_KORDA;\n"
            "begin\n"
            "  for i in 1..3 loop\n"
            "    insert into KORDA.CLAUSULA_IN (CHAVE, NUMERO) values (7, i);\n"
            "  end loop;\n"
            "end;\n"
            "/\n"
            "select count(*) n from KORDA.CLAUSULA_IN where chave = 7;\n");
    f.close();
    QProcess p;
    p.start(QStringLiteral(KORDA_SQL_PROGRAM), {QStringLiteral(":memory:"), script});
    // The tool builds the whole schema first, which a sanitized build on a
    // busy machine takes well over ten seconds to do.
    ASSERT_TRUE(p.waitForFinished(120000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()), u"N\n0\nN\n3\n");
}

// The stand-ins take their values by the number each ":N" carries, wherever
// it first stands in the statement.
TEST(HostDb, UpdatedPayableValueAddsFineAndDailyInterest)
{
    std::unique_ptr<db::Database> database = hostdb::createDatabase(QStringLiteral(":memory:"));
    database->Execute(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, VALOR, "
                                     "DATA_VENCIMENTO, MULTA, MORA_DIARIA) "
                                     "VALUES (1, 1000, TO_DATE('01/03/2026', 'DD/MM/YYYY'), 20, 1)"));
    struct Caso {
        const char* data;
        double valor;
    };
    for (const Caso& c : {Caso{"11/03/2026", 1030}, Caso{"01/03/2026", 1000}, Caso{"20/02/2026", 1000}}) {
        SCOPED_TRACE(c.data);
        db::Query q(database.get());
        q.SQL.Add(QStringLiteral("SELECT KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(1, TO_DATE('") +
                  QString::fromLatin1(c.data) + QStringLiteral("', 'DD/MM/YYYY')) V FROM DUAL"));
        q.Open();
        EXPECT_DOUBLE_EQ(q.FieldByName(QStringLiteral("V")).AsFloat(), c.valor);
    }
}
