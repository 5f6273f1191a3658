#include "ModuloFixture.h"

#include "module/framework/U_Erro.h"
#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_PesquisaGlobal5Report.h"

#include "hostdb/StandIns.h"

#include "platform/db/BlockRunner.h"
#include "platform/ui/Application.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QFile>
#include <QTemporaryDir>

#include <stdexcept>

namespace {

void leaveRow(db::Database& banco, const QString& name, int order, const QString& value)
{
    db::Params p;
    const QString sql =
        QStringLiteral("INSERT INTO KORDA.KORDA_SESSION (NAME, N_VALUE, C_VALUE) VALUES (:n, :o, :v)");
    p.ParseSQL(sql);
    p.ParamByName(QStringLiteral("n")).SetAsString(name);
    p.ParamByName(QStringLiteral("o")).SetAsInteger(order);
    p.ParamByName(QStringLiteral("v")).SetAsString(value);
    banco.Execute(sql, p);
}

} // namespace

TEST_F(ModuloTest, StartBlockCreatesTheDataModuleUnconnectedUntilDBSync)
{
    LibExit();
    IniciaBiblioteca();
    ASSERT_NE(DataModule_Library, nullptr);
    EXPECT_EQ(DataModule_Library->Database1.DatabaseName, u"Data_Base");
    EXPECT_FALSE(DataModule_Library->Database1.Connected());
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 1);
    ASSERT_EQ(DataModule_Library->siLangDispatcher_Main.Idiomas().size(), 3u);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.Idiomas()[1].Nome, u"Spanish");
    EXPECT_EQ(&BancoPorAlias(QStringLiteral("data_base")), &DataModule_Library->Database1);
}

TEST_F(ModuloTest, DBSyncTurnsHandOverRowsIntoParametersInOrderAndDeletesThem)
{
    run([&] {
        leaveRow(*banco, QStringLiteral("*BDE*LANGUAGE"), 3, QStringLiteral("2"));
        leaveRow(*banco, QStringLiteral("*BDE*SERVER NAME"), 1, QStringLiteral("X"));
        leaveRow(*banco, QStringLiteral("*BDE*USER NAME"), 2, QStringLiteral("DEMO"));
        leaveRow(*banco, QStringLiteral("OUTRA SESSAO"), 4, QStringLiteral("fica"));
    });
    run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
    db::Database& d = DataModule_Library->Database1;
    EXPECT_EQ(d.Params.Lines(),
              QStringList({QStringLiteral("SERVER NAME=X"), QStringLiteral("USER NAME=DEMO"),
                           QStringLiteral("LANGUAGE=2")}));
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), 2);
    EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguageName(), u"Spanish");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.KORDA_SESSION WHERE NAME LIKE '*BDE*%'"), u"0");
    EXPECT_EQ(scalar("SELECT C_VALUE FROM KORDA.KORDA_SESSION"), u"fica");
    // The module works on the host's connection.
    EXPECT_EQ(d.Handle(), banco->Handle());
}

TEST_F(ModuloTest, LanguageFallsBackToPortuguese)
{
    struct Caso {
        const char* valor; // nullptr: no LANGUAGE row
        int idioma;
    };
    for (const Caso& c :
         {Caso{"3", 3}, Caso{nullptr, 1}, Caso{"dois", 1}, Caso{"", 1}, Caso{" 2 ", 2}, Caso{"9", 1}}) {
        run([&] {
            DataModule_Library->siLangDispatcher_Main.SetActiveLanguage(3);
            if (c.valor)
                leaveRow(*banco, QStringLiteral("*BDE*LANGUAGE"), 1, QString::fromUtf8(c.valor));
            DBSync(nullptr, banco->Handle(), nullptr);
        });
        EXPECT_EQ(DataModule_Library->siLangDispatcher_Main.ActiveLanguage(), c.idioma)
            << (c.valor ? c.valor : "(ausente)");
        // No hand-over rows: the parameter list becomes empty.
        EXPECT_EQ(DataModule_Library->Database1.Params.Count(), c.valor ? 1 : 0);
    }
}

TEST_F(ModuloTest, ADatabaseErrorInDBSyncReachesTheHost)
{
    exec("DROP TABLE KORDA.KORDA_SESSION");
    EXPECT_THROW(DBSync(nullptr, banco->Handle(), nullptr), db::DbError);
}

TEST_F(ModuloTest, LibExitClearsTheGlobalReferencesAndKeepsTheHostConnection)
{
    LibExit();
    EXPECT_EQ(DataModule_Library, nullptr);
    EXPECT_EQ(AplicacaoModulo().Quantidade(), 0);
    EXPECT_THROW(BancoPorAlias(QStringLiteral("Data_Base")), db::DbError);
    EXPECT_THROW(DBSync(nullptr, banco->Handle(), nullptr), std::exception);
    // The host's connection stays open and usable.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM KORDA.CONFIG_KORDA"), u"0");
    IniciaBiblioteca();
}

namespace {

// Records, as it is freed, which global references still hold an object.
struct Instancia {
    ~Instancia();
    QString nome;
};
Instancia* refPrimeira = nullptr;
Instancia* refSegunda = nullptr;
QStringList liberacoes;

Instancia::~Instancia()
{
    liberacoes << nome + u':' + (refPrimeira ? u'1' : u'-') + (refSegunda ? u'2' : u'-');
}

} // namespace

TEST(InstanciasGlobais, FreedInCreationOrderEachReferenceClearedFirst)
{
    TAplicacaoModulo aplicacao;
    aplicacao.Cria(refPrimeira)->nome = QStringLiteral("primeira");
    aplicacao.Cria(refSegunda)->nome = QStringLiteral("segunda");
    EXPECT_EQ(aplicacao.Quantidade(), 2);
    aplicacao.LiberaTudo();
    EXPECT_EQ(liberacoes, QStringList({QStringLiteral("primeira:-2"), QStringLiteral("segunda:--")}));
    EXPECT_EQ(refPrimeira, nullptr);
    EXPECT_EQ(refSegunda, nullptr);
    EXPECT_EQ(aplicacao.Quantidade(), 0);
}

TEST_F(ModuloTest, AnExceptionOfAnEventAfterDBSyncIsShownAndDoesNotReachTheHost)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_Erro>([](TF_Erro& f) {
        EXPECT_EQ(&f, F_Erro);
        EXPECT_EQ(f.sMensagemTecnica, QStringLiteral("Falha no evento"));
        return ui::mrOk;
    });
    bool terminou = true;
    EXPECT_NO_THROW(terminou = ui::guard([] { throw std::runtime_error("Falha no evento"); }));
    EXPECT_FALSE(terminou);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ModuloTest, TheGlobalDialogsLiveFromDBSyncUntilLibExit)
{
    ASSERT_NE(F_PesquisaGlobal, nullptr);
    ASSERT_NE(F_PesquisaGlobal2, nullptr);
    ASSERT_NE(F_PesquisaGlobal5, nullptr);
    ASSERT_NE(F_PesquisaGlobal5Report, nullptr);
    ASSERT_NE(F_Erro, nullptr);
    EXPECT_FALSE(F_Erro->isVisible());
    // Five dialogs and the data module.
    EXPECT_EQ(AplicacaoModulo().Quantidade(), 6);
    TF_Erro* erro = F_Erro;
    run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
    EXPECT_EQ(F_Erro, erro); // a second DBSync keeps the instances

    LibExit();
    EXPECT_EQ(F_PesquisaGlobal, nullptr);
    EXPECT_EQ(F_PesquisaGlobal2, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5, nullptr);
    EXPECT_EQ(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(F_Erro, nullptr);
    EXPECT_EQ(DataModule_Library, nullptr);

    // With the application object in place the start block creates them,
    // before the data module, and LibExit frees them first again.
    IniciaBiblioteca();
    EXPECT_NE(F_Erro, nullptr);
    EXPECT_NE(F_PesquisaGlobal5Report, nullptr);
    EXPECT_EQ(AplicacaoModulo().Quantidade(), 6);
}

TEST_F(ModuloTest, LibExitGivesTheExceptionHookBack)
{
    int recebidas = 0;
    LibExit();
    ui::Application::setExceptionHook([&](std::exception_ptr) { ++recebidas; });
    IniciaBiblioteca();
    run([&] { DBSync(nullptr, banco->Handle(), nullptr); });
    run([&] {
        DBSync(nullptr, banco->Handle(), nullptr);
    }); // a second DBSync keeps the host's hook to restore
    LibExit();
    ui::guard([] { throw std::runtime_error("depois do LibExit"); });
    EXPECT_EQ(recebidas, 1);
    ui::Application::setExceptionHook({});
    IniciaBiblioteca();
}

TEST(cxLocalizer, TheFirstLanguageOfTheFileIsIndexOne)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Portuguese (Brazil)]\nsdxGridGroupByBox=Arraste um cabe\xc3\xa7"
            "alho aqui\n"
            "[Spanish]\nsdxGridGroupByBox=Arrastre un encabezado\n");
    f.close();
    TcxLocalizer localizer;
    ASSERT_TRUE(localizer.LoadFromFile(arquivo));
    EXPECT_EQ(localizer.Languages(),
              QStringList({QStringLiteral("Portuguese (Brazil)"), QStringLiteral("Spanish")}));
    localizer.SetLanguageIndex(1);
    EXPECT_EQ(localizer.Translate(QStringLiteral("sdxGridGroupByBox"), QStringLiteral("Drag")), u"Drag")
        << "inactive";
    localizer.SetActive(true);
    EXPECT_EQ(localizer.Translate(QStringLiteral("sdxGridGroupByBox"), QStringLiteral("Drag")),
              u"Arraste um cabeçalho aqui");
    EXPECT_EQ(localizer.Translate(QStringLiteral("outro"), QStringLiteral("Other")), u"Other");
    EXPECT_FALSE(localizer.LoadFromFile(dir.filePath(QStringLiteral("nao-existe.ini"))));
    EXPECT_TRUE(ArquivoTraducaoGrade().endsWith(u"/traducaodevexpress.ini"));
}

TEST(Database1AfterConnect, EnablesTheRoleSetsNlsAndTheDefaultCompany)
{
    hostdb::registerStandIns();
    QTemporaryDir dir;
    qputenv("KORDA_SENHA_PAPEL", "s3gr:edo");
    TDataModule_Library dm;
    dm.Database1.Params.SetText(
        QStringLiteral("PATH=%1\nDEFAULT COMPANY=7").arg(dir.filePath(QStringLiteral("b.db"))));
    ASSERT_NO_THROW(dm.Database1.Open());
    EXPECT_EQ(hostdb::currentCompany(static_cast<sqlite3*>(dm.Database1.Handle())), 7);
    dm.Database1.Close();
    dm.Database1.Params.SetValue(QStringLiteral("DEFAULT COMPANY"), QStringLiteral("sete"));
    ASSERT_NO_THROW(dm.Database1.Open());
    EXPECT_EQ(hostdb::currentCompany(static_cast<sqlite3*>(dm.Database1.Handle())), 1);
    qunsetenv("KORDA_SENHA_PAPEL");
}

TEST(Database1AfterConnect, RefusesAMissingOrUnquotablePasswordWithoutShowingIt)
{
    QTemporaryDir dir;
    for (const char* senha : {"", "abc\"; DROP"}) {
        qputenv("KORDA_SENHA_PAPEL", senha);
        TDataModule_Library dm;
        dm.Database1.Params.SetText(QStringLiteral("PATH=%1").arg(dir.filePath(QStringLiteral("c.db"))));
        try {
            dm.Database1.Open();
            ADD_FAILURE() << "opened with password '" << senha << "'";
        } catch (const db::DbError& e) {
            EXPECT_TRUE(e.text().contains(u"KORDA_USER")) << e.text().toStdString();
            if (*senha) {
                EXPECT_FALSE(e.text().contains(QString::fromUtf8(senha)) || e.detail().contains(u"DROP"));
            }
        }
    }
    qunsetenv("KORDA_SENHA_PAPEL");
}

TEST_F(ModuloTest, SetEmpresaSelectsTheConnectionsCompany)
{
    DataModule_Library->SetEmpresa(5);
    EXPECT_EQ(hostdb::currentCompany(sqlite()), 5);
}
