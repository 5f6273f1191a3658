#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/office/NewDocument.h"
#include "platform/office/RecordingSuite.h"
#include "platform/office/TextDocument.h"
#include "platform/os/RecordingShell.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <memory>

// An empty host database handed to the module, the database user DEMO in
// document group 1, which owns folder 10; folder 20 belongs to group 2 of
// user OUTRO. A recording suite, spooler and dialog script.
class ModelosTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        exec(QStringLiteral("INSERT INTO KORDA.GRUPO_DOCUMENTO (ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES "
                            "(1, 'FISCAL'), (2, 'DIRETORIA')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, "
            "ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (10, 1, 'CONTRATOS'), (20, 2, 'RESERVADOS')"));
        exec(QStringLiteral("INSERT INTO KORDA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES "
                            "(1, 'DEMO'), (2, 'OUTRO')"));
    }

    void TearDown() override { LibExit(); }

    void exec(const QString& sql) { teste::executa(*banco, sql); }

    QStringList Coluna(const QString& sql)
    {
        db::Query q(banco.get());
        q.SQL.SetText(sql);
        q.Open();
        QStringList valores;
        for (; !q.Eof(); q.Next())
            valores << q.Fields(0).AsString();
        return valores;
    }

    void Modelo(int id, const QString& descricao, const QString& tipo, const QByteArray& modelo,
                const QString& arquivo, int pasta = 10)
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            QStringLiteral("INSERT INTO KORDA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, "
                           "MODELO, NOME_ARQUIVO, ID_GRUPO_DOCUMENTO_PASTA) VALUES (:ID, :D, :T, :M, "
                           ":A, :P)"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("D")).SetAsString(descricao);
        q.ParamByName(QStringLiteral("T")).SetAsString(tipo);
        q.ParamByName(QStringLiteral("M")).SetAsBlob(modelo);
        q.ParamByName(QStringLiteral("A")).SetAsString(arquivo);
        q.ParamByName(QStringLiteral("P")).SetAsInteger(pasta);
        q.ExecSQL();
    }

    void Consulta(int id, int modelo, const QString& nome, const QString& sql, int pesquisa = 0,
                  int master = 0)
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            QStringLiteral("INSERT INTO KORDA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, "
                           "ID_MODELO_DOCUMENTO, NOME, COMANDO_SQL, PESQUISA, ID_QUERY_MASTER) VALUES "
                           "(:ID, :M, :N, :S, :P, :Q)"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
        q.ParamByName(QStringLiteral("M")).SetAsInteger(modelo);
        q.ParamByName(QStringLiteral("N")).SetAsString(nome);
        q.ParamByName(QStringLiteral("S")).SetAsMemo(sql);
        q.ParamByName(QStringLiteral("P")).SetAsInteger(pesquisa);
        if (master)
            q.ParamByName(QStringLiteral("Q")).SetAsInteger(master);
        else
            q.ParamByName(QStringLiteral("Q")).SetAsString(QString());
        q.ExecSQL();
    }

    struct Param {
        QString NOME, LABEL, TIPO, VALOR_DEFAULT;
        int TAMANHO = 120;
        int ORDEM = 1;
        int PESQUISA_DESCRICAO = 0;
        int PARAMETRO_INTERNO = 0;
        int ID_MODELO_DOCUMENTO_QUERY = 0;
    };
    void Parametro(int modelo, const Param& p)
    {
        db::Query q(banco.get());
        q.SQL.SetText(QStringLiteral(
            "INSERT INTO KORDA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO_PARAMETRO, "
            "ID_MODELO_DOCUMENTO, "
            "NOME, LABEL, TIPO, VALOR_DEFAULT, TAMANHO, ORDEM, PESQUISA_DESCRICAO, PARAMETRO_INTERNO, "
            "ID_MODELO_DOCUMENTO_QUERY) VALUES (:ID, :M, :N, :L, :T, :V, :TA, :O, :PD, :PI, :Q)"));
        q.ParamByName(QStringLiteral("ID")).SetAsInteger(++m_parametro);
        q.ParamByName(QStringLiteral("M")).SetAsInteger(modelo);
        q.ParamByName(QStringLiteral("N")).SetAsString(p.NOME);
        q.ParamByName(QStringLiteral("L")).SetAsString(p.LABEL);
        q.ParamByName(QStringLiteral("T")).SetAsString(p.TIPO);
        q.ParamByName(QStringLiteral("V")).SetAsString(p.VALOR_DEFAULT);
        q.ParamByName(QStringLiteral("TA")).SetAsInteger(p.TAMANHO);
        q.ParamByName(QStringLiteral("O")).SetAsInteger(p.ORDEM);
        q.ParamByName(QStringLiteral("PD")).SetAsInteger(p.PESQUISA_DESCRICAO);
        q.ParamByName(QStringLiteral("PI")).SetAsInteger(p.PARAMETRO_INTERNO);
        q.ParamByName(QStringLiteral("Q")).SetAsInteger(p.ID_MODELO_DOCUMENTO_QUERY);
        q.ExecSQL();
    }

    static QByteArray Odt(const QStringList& paragrafos)
    {
        return office::newTextPackage(office::PackageKind::Odt,
                                      office::paragraphsXml(office::PackageKind::Odt, paragrafos));
    }
    // The text of a document as the suite was handed it.
    static QString Texto(const QString& caminho) { return office::TextDocument(caminho).text(); }
    static QString Nome(const QString& caminho) { return QFileInfo(caminho).fileName(); }

    std::unique_ptr<db::Database> banco;
    os::RecordingShell shell;
    office::RecordingSuite suite;
    ui::testing::DialogScript script;

private:
    int m_parametro = 0;
};
