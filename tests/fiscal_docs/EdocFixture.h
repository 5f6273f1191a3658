/*
 * Common ground for the fiscal document tests: a fixture with an in-memory host database, a
 * temporary settings folder and helpers to fill both, and a manager that does no real work but
 * logs its calls. The fixture registers factories for that manager, the module creates managers
 * through them, and each one writes into the fixture's log and live count, so a test can still
 * read both after the manager is gone. Registrations, settings folder and library state live
 * outside the fixture, so SetUp and TearDown must put them back around each test.
 */
#pragma once

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/U_ImplementsEdoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/Excecao.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// A manager that records what it is asked, and counts the live ones.
struct GerenciadorGravador : IImplementsEdocNativo {
    // The log and the counter are taken by reference and belong to the caller, so they must
    // outlive the manager. The destructor takes back the count added here.
    explicit GerenciadorGravador(std::vector<QString>& chamadas, int& vivos, bool web)
        : chamadas(chamadas)
        , vivos(vivos)
        , web(web)
        , nfe(edoc::DocumentKind::Nfe, 0)
        , cte(edoc::DocumentKind::Cte, 0)
        , mdfe(edoc::DocumentKind::Mdfe, 0)
    {
        ++vivos;
    }
    ~GerenciadorGravador() override { --vivos; }

    void Grava(const QString& c)
    {
        // The prefix tells which kind of manager was asked: gerenciarNFe(4711) on a web one is
        // logged as "web:nfe 4711".
        chamadas.push_back((web ? QStringLiteral("web:") : QStringLiteral("nativo:")) + c);
    }

    void parametroControleDataFaturamento(int, const QString&, int) override
    {
        Grava(QStringLiteral("data"));
    }
    void gerenciarRomaneio() override { Grava(QStringLiteral("romaneio")); }
    void gerenciarCTe() override { Grava(QStringLiteral("cte")); }
    void gerenciarMDFe() override { Grava(QStringLiteral("mdfe")); }
    void gerenciarViagem() override { Grava(QStringLiteral("viagem")); }
    void gerenciarNFSe(int id) override { Grava(QStringLiteral("nfse %1").arg(id)); }
    void gerenciarOrdemCompra(int id) override { Grava(QStringLiteral("ordem %1").arg(id)); }
    TNFe gerenciarNFe(int id) override
    {
        Grava(QStringLiteral("nfe %1").arg(id));
        // Only the id is filled in; the other fields of the result keep their defaults.
        TNFe r;
        r.id_nota = id;
        return r;
    }
    void fncSetIdentificador(const QString& id) override { Grava(QStringLiteral("identificador ") + id); }
    void fncSetEmitenteCTe(double) override { Grava(QStringLiteral("emitente")); }
    // These two hand out their query without logging, unlike Q_NFeSelecionada below, so an empty
    // log does not rule out a call to them.
    db::Query& selecionarNFe() override { return selecionadasNFe; }
    db::Query& selecionarCTe() override { return selecionadasCTe; }
    db::Query& Q_NFeSelecionada() override
    {
        Grava(QStringLiteral("selecionadas"));
        return selecionadasNFe;
    }
    QTextEdit& RichProgresso() override { return progresso; }
    void exibirLog(const QString& texto, const QColor&) override { Grava(QStringLiteral("log ") + texto); }
    // Walks the documents from the first, as the managers do, and records them.
    void resolverNFeFacade(db::Query& documentos) override
    {
        QStringList ids;
        // First() comes before the loop because the caller may have left the query on any row. It
        // ends at Eof, and documents 101 and 102 are logged as "resolver 101,102".
        for (documentos.First(); !documentos.Eof(); documentos.Next())
            ids << documentos.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString();
        Grava(QStringLiteral("resolver ") + ids.join(u','));
        progresso.append(QStringLiteral("Transmitidas: ") + ids.join(u','));
    }
    edoc::DocumentComponent& spdNFe() override { return nfe; }
    edoc::DocumentComponent& spdCTe() override { return cte; }
    edoc::DocumentComponent& spdMDFe() override { return mdfe; }

    std::vector<QString>& chamadas;
    int& vivos;
    bool web;
    edoc::DocumentComponent nfe, cte, mdfe;
    // Public and without a database at first: a test that needs a selection sets the connection
    // and SQL and opens the query itself.
    db::Query selecionadasNFe, selecionadasCTe;
    QTextEdit progresso;
};

// An empty host database with two companies (1 in SP, 2 in PR) handed to the
// module, and the component settings files in a folder of the test's own.
class EdocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerStandIns();
        // SQLite keeps a :memory: database only as long as its connection, so each test starts
        // from empty tables.
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
        if (!DataModule_Library)
            IniciaBiblioteca();
        // The module gets the handle of this very connection, so rows inserted through banco are
        // visible to it at once, without a second connection.
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('SP', 'SAO PAULO', '-03:00')"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('AM', 'AMAZONAS', '-04:00')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                            "VALUES (1, 'MATRIZ', '11222333000181', 'SP')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, CGC, UF) "
                            "VALUES (2, 'FILIAL', '11222333000262', 'AM')"));
        DefinePastaConfiguracaoComponentes(pasta.path());
        // Starts with no manager of either kind, so a test sees only the registrations it makes
        // itself.
        RemoveGerenciadoresEdoc();
    }

    void TearDown() override
    {
        // The registered factories capture the fixture's this pointer, so they must go before the
        // fixture is destroyed. The database is still open during these calls; banco is released
        // only after TearDown, with the other members.
        RemoveGerenciadoresEdoc();
        // The folder is deleted together with pasta, so the module must not keep its path.
        DefinePastaConfiguracaoComponentes(QString());
        LimpaParametrosEmpresa();
        LibExit();
    }

    void exec(const QString& sql) { teste::executa(*banco, sql); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    // The company's parameter row (MENSAGEIRO null when empty).
    void Parametros(int empresa, const QString& mensageiro,
                    const QString& certificado = QStringLiteral("/db/cert.pfx"),
                    const QString& logo = QString())
    {
        db::Query q(banco.get());
        // Deleting first leaves one row per company, however often a test changes the parameters.
        q.SQL.SetText(QStringLiteral("DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = :E"));
        q.ParamByName(QStringLiteral("E")).SetAsInteger(empresa);
        q.ExecSQL();
        q.SQL.SetText(QStringLiteral("INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, "
                                     "CAMINHO_CERTIFICADO, SENHA_CERTIFICADO, ARQUIVO_LOGO) "
                                     "VALUES (:E, :M, :C, :S, :L)"));
        q.ParamByName(QStringLiteral("E")).SetAsInteger(empresa);
        // A null QString is stored as a database null, while " " goes in as text, so tests can try
        // both.
        q.ParamByName(QStringLiteral("M"))
            .SetValue(mensageiro.isNull() ? rtl::Variant() : rtl::Variant(mensageiro));
        q.ParamByName(QStringLiteral("C")).SetAsString(certificado);
        q.ParamByName(QStringLiteral("S")).SetAsString(QStringLiteral("senha-do-banco"));
        // Without a logo in the row, the one from the settings file remains in use, as FabricaTest
        // checks for the manifest component.
        q.ParamByName(QStringLiteral("L")).SetValue(logo.isEmpty() ? rtl::Variant() : rtl::Variant(logo));
        q.ExecSQL();
    }

    // A settings file of a kind with the file's own values.
    void Arquivo(const QString& nome, const QString& secaoLogo)
    {
        QSettings f(QDir(pasta.path()).filePath(nome), QSettings::IniFormat);
        // These values differ on purpose from those in the database, such as RJ here against SP
        // for company 1, so a test can tell which source won.
        f.setValue(QStringLiteral("Componente/CNPJ"), QStringLiteral("99999999000199"));
        f.setValue(QStringLiteral("Componente/UF"), QStringLiteral("RJ"));
        f.setValue(QStringLiteral("Componente/CaminhoCertificado"), QStringLiteral("/arquivo/cert.pfx"));
        f.setValue(QStringLiteral("Componente/SenhaCertificado"), QStringLiteral("senha-do-arquivo"));
        f.setValue(QStringLiteral("Componente/AtualizarArquivoServidores"), 1);
        // The logo's section depends on the kind of document: "DANFE" gives the key
        // DANFE/LogotipoEmitente.
        f.setValue(secaoLogo + QStringLiteral("/LogotipoEmitente"), QStringLiteral("/arquivo/logo.bmp"));
        // Writes the file out now, so that the module can read it from disk.
        f.sync();
    }
    void TodosArquivos()
    {
        Arquivo(QStringLiteral("nfeConfig.ini"), QStringLiteral("DANFE"));
        Arquivo(QStringLiteral("cteConfig.ini"), QStringLiteral("DACTE"));
        Arquivo(QStringLiteral("mdfeConfig.ini"), QStringLiteral("DAMDFE"));
        Arquivo(QStringLiteral("nfceConfig.ini"), QStringLiteral("DANFCE"));
    }

    // Registers recording managers of both kinds.
    void RegistraGravadores()
    {
        // Nothing is built here: the module calls these each time it needs a manager, and the last
        // argument marks it as web or native.
        RegistraGerenciadorWeb(
            [this] { return std::make_unique<GerenciadorGravador>(chamadas, vivos, true); });
        RegistraGerenciadorNativo(
            [this] { return std::make_unique<GerenciadorGravador>(chamadas, vivos, false); });
    }

    QTemporaryDir pasta;
    std::unique_ptr<db::Database> banco;
    std::vector<QString> chamadas;
    // Managers now alive. Zero at the end of a test means that each one created was also freed.
    int vivos = 0;
};
