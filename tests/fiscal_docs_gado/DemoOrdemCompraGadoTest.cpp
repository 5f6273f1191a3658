/*
 * Opens the manager for the demo cattle order as the host does and checks what its order tab
 * lists. The steps depend on each other: the in-memory database is created and made current first,
 * then the fake document service starts and its port goes into company 1's parameters. The form's
 * checks are queued before Ex_Gerenciador_eDoc is called, because they run while that call has the
 * form open.
 */
#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/DemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/GerenciadorGadoDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Routines.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

// The host's "Ordem de compra de gado 3106" on the demo database.
TEST(DemoOrdemCompraGadoTest, OrdemDaDemonstracaoPeloMenuDoHost)
{
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    const std::unique_ptr<db::Database> banco = hostdb::createDatabase(u":memory:"_s, true);
    // Started just when no library module exists yet, so an instance already set in this process
    // is kept.
    if (!DataModule_Library)
        IniciaBiblioteca();
    // The manager entry receives no database argument, so connection, session user and company
    // have to be in place before it is called.
    DBSync(nullptr, banco->Handle(), nullptr);
    db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), u"DEMO"_s, 100);
    std::vector<rtl::Variant> empresa{rtl::Variant(1)};
    db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()), u"KORDA.PKG_KORDA.SET_EMPRESA"_s,
                              empresa);
    // The company's service, as the host starts it.
    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    store.setLogin(QString::fromUtf16(hostdb::DemoEdocCnpj), QString::fromUtf16(hostdb::DemoEdocGrupo),
                   QString::fromUtf16(hostdb::DemoEdocUsuario), QString::fromUtf16(hostdb::DemoEdocSenha));
    // The port is read from the running fake, so the service must exist by now. This is an UPDATE,
    // so it relies on the demo data having a row for company 1.
    banco->Execute(u"UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 1"_s.arg(
        servico.portText()));

    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_EQ(t.PageControl1->activePageName(), u"TabSheetOrdemCompra");
        ui::DatasetModel* m = t.DBTVOrdemCompra->model();
        QStringList linhas;
        // Each row becomes "type number state total". The total comes from text(), which gives the
        // displayed form such as 58.900,00, not the raw number.
        for (int linha = 0; linha < m->rowCount(); ++linha)
            linhas << m->valueAt(linha, u"TIPO"_s).toString() + u' ' +
                          m->valueAt(linha, u"NUMERO_DOCUMENTO"_s).toString() + u' ' +
                          m->valueAt(linha, u"SITUACAO"_s).toString() + u' ' + m->text(linha, 13);
        // The authorised entry NF-e and its complement, the latter ticked to be sent.
        EXPECT_EQ(linhas, (QStringList{u"E 5601 A 58.900,00"_s, u"E 5602 D 2.580,00"_s}));
        EXPECT_EQ(m->valueAt(1, u"SEL"_s).toInt(), 1);
        // The company asks for collection guides; the order has none.
        EXPECT_FALSE(t.nucleo().V_ExistGuiaRecolhimento);
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(7, hostdb::DemoOrdemCompraGadoEdoc);
    // An empty queue proves that the form did open; without this check, a call that opened nothing
    // would skip the expectations above and pass.
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // Runs while banco is still alive, since the pointer frees the database at the end of the
    // scope.
    LibExit();
}

} // namespace
