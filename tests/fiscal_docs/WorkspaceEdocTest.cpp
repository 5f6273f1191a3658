#include "EdocFixture.h"

#include "hostdb/DemoData.h"
#include "module/framework/C_ToolBarStrip.h"
#include "module/invoice_entry/U_Nota_Entrada_Novo.h"
#include "platform/db/Routines.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QApplication>
#include <QToolButton>

namespace {

// The demo database as scripts/demo opens it, the workspace shown as the host does.
class WorkspaceEdocTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()),
                                  QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        RemoveGerenciadoresEdoc();
    }
    void TearDown() override
    {
        delete F_Nota_Entrada_Novo;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        RemoveGerenciadoresEdoc();
        LibExit();
    }
    TF_Nota_Entrada_Novo& Abre()
    {
        F_Nota_Entrada_Novo = new TF_Nota_Entrada_Novo();
        F_Nota_Entrada_Novo->show();
        QApplication::processEvents();
        return *F_Nota_Entrada_Novo;
    }
    std::unique_ptr<db::Database> banco;
    std::vector<QString> chamadas;
    int vivos = 0;
};

TEST_F(WorkspaceEdocTest, TheButtonStaysHiddenWithoutAManager)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    EXPECT_FALSE(BotaoVisivel(ws.BtneDoc));
    EXPECT_FALSE(ws.eDoc1->isVisible());
}

TEST_F(WorkspaceEdocTest, TheButtonOpensTheInvoicesNFeInTheCompanysManager)
{
    // The demo company issues through the web API; here it works in process.
    banco->Execute(
        QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET MENSAGEIRO = NULL WHERE CODIGO_EMPRESA = 1"));
    RegistraGerenciadorNativo(
        [this] { return std::make_unique<GerenciadorGravador>(chamadas, vivos, false); });
    TF_Nota_Entrada_Novo& ws = Abre();
    ASSERT_TRUE(BotaoVisivel(ws.BtneDoc));
    EXPECT_TRUE(ws.eDoc1->isVisible());
    ASSERT_FALSE(ws.Q_Nota_Entrada.IsEmpty());
    const double sequencial =
        ws.Q_Nota_Entrada.FieldByName(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA")).AsFloat();

    // The current invoice has no NF-e of its own.
    banco->Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = NULL"));
    ws.Q_Nota_Entrada.Close();
    ws.Q_Nota_Entrada.Open();
    {
        ui::testing::DialogScript script;
        script.expect(
            QStringLiteral("Nenhum Documento Selecionado ou Documento Não Possui Uma NFe Correspondente!"));
        ws.BtneDoc->click();
    }
    EXPECT_TRUE(chamadas.empty());

    banco->Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 5150 "
                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                       .arg(sequencial));
    ws.Q_Nota_Entrada.Close();
    ws.Q_Nota_Entrada.Open();
    ASSERT_TRUE(
        ws.Q_Nota_Entrada.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {rtl::Variant(sequencial)}));
    banco->Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET OBSERVACOES_ADICIONAIS = 'relida' "
                                  "WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                       .arg(sequencial));
    ws.BtneDoc->click();
    EXPECT_EQ(chamadas, (std::vector<QString>{QStringLiteral("nativo:identificador Ex_F_Nota_Entrada_Novo"),
                                              QStringLiteral("nativo:nfe 5150")}));
    EXPECT_EQ(vivos, 0);
    // The list was read again.
    ASSERT_TRUE(
        ws.Q_Nota_Entrada.Locate(QStringLiteral("SEQUENCIAL_NOTA_ENTRADA"), {rtl::Variant(sequencial)}));
    EXPECT_EQ(ws.Q_Nota_Entrada.FieldByName(QStringLiteral("OBSERVACOES_ADICIONAIS")).AsString(), u"relida");
}

} // namespace
