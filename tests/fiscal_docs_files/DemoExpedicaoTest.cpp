/*
 * Undoes the invoicing of load list 9050 on the demo database, going in through
 * Ex_Gerenciador_eDoc as the menu does. SetUp builds the database, connects the library to it,
 * sets user and company, and points the manager at a fake document service. The test then scripts
 * the form and its dialogs and reads the result back with SQL.
 */
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/DemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Script = ui::testing::DialogScript;

// The demo database as the host builds it, the load list 9050 opened from
// the host's menu.
class DemoExpedicaoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both registrations come before createDatabase, so that they are in place when the
        // database is built.
        hostdb::registerStandIns();
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
        // The library module is global, so it is started only if it isn't there yet; TearDown ends
        // it with LibExit.
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
        // Company 1 is also the one whose service port is changed below.
        std::vector<rtl::Variant> args{rtl::Variant(1)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()),
                                  QStringLiteral("KORDA.PKG_KORDA.SET_EMPRESA"), args);
        // The manager takes the service port from this table, so the fake's own port is written
        // there.
        banco->Execute(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 1")
                .arg(servico.portText()));
        // The fake service is given the same login as the demo data.
        store.setLogin(QString::fromUtf16(hostdb::DemoEdocCnpj), QString::fromUtf16(hostdb::DemoEdocGrupo),
                       QString::fromUtf16(hostdb::DemoEdocUsuario),
                       QString::fromUtf16(hostdb::DemoEdocSenha));
    }
    void TearDown() override { LibExit(); }
    QString Valor(const QString& sql) { return teste::valor(*banco, sql); }

    // Declared before `store`, which is built on it and must be destroyed first.
    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    std::unique_ptr<db::Database> banco;
};

TEST_F(DemoExpedicaoTest, DesfazerFaturamentoDaNotaEmDigitacaoDoRomaneio9050)
{
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.btnDesfazer->isVisibleTo(&t));
        t.btnDesfazer->click();
        return ui::mrOk;
    });
    // Announced outside the form's lambda but shown during its click, while Ex_Gerenciador_eDoc is
    // still running.
    script.expect(QStringLiteral("Deseja desfazer o faturamento da(s) nota(s) selecionada(s)?"))
        .answer(ui::mrYes);
    script.expect(QStringLiteral("Processamento Concluído!"));
    Ex_Gerenciador_eDoc(2, 9050);
    EXPECT_EQ(script.pending(), 0u);
    // Invoice 5502 (order 97502) went back; 5503 gives its units back to the entry.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_ROMANEIO = 9050")),
        u"2");
    // The list would show any further row of entry 97550, so the exact text also proves that one
    // control row is left, with 30 units available.
    EXPECT_EQ(
        Valor(QStringLiteral("SELECT LISTAGG(ID_CONTROLE_ICMSST_RETIDO || ':' || UNIDADES_DISPONIVEIS, ',') "
                             "WITHIN GROUP (ORDER BY 1) FROM KORDA_VEN.CONTROLE_ICMSST_RETIDO "
                             "WHERE SEQUENCIAL_NOTA_ENTRADA = 97550")),
        u"97562:30");
}

} // namespace
