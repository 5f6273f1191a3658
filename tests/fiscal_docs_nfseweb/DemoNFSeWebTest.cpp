/*
 * Takes one authorised NFS-e of the demo database through print, preview and cancellation in a
 * single window, opened by Ex_Gerenciador_eDoc as the host's menu does. SetUp joins the two sides:
 * the company's parameters get the loopback port, and the store gets the login and the document
 * the window will ask for. The clicks happen inside the form callback; the requests, opened files
 * and rows are checked once the window has closed.
 */
#include "fakes/docmanager/FakeDocManagerNfse.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/NfseDemoData.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "platform/db/Field.h"
#include "platform/os/RecordingShell.h"
#include "tests/xml_import/BancoDemo.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// The demo database with its company's service played by the loopback
// stores, the city hall holding the authorised NFS-e 17 as the demo host's
// service does.
class DemoNFSeWebTest : public BancoDemoTest {
protected:
    // The port is written after the base SetUp has made the database and before a window reads it.
    // Login and document use the demo data's own constants, so a change there is followed here.
    void SetUp() override
    {
        BancoDemoTest::SetUp();
        banco->Execute(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 1")
                .arg(servico.portText()));
        store.setLogin(QString::fromUtf16(hostdb::DemoEdocCnpj), QString::fromUtf16(hostdb::DemoEdocGrupo),
                       QString::fromUtf16(hostdb::DemoEdocUsuario),
                       QString::fromUtf16(hostdb::DemoEdocSenha));
        fakes::NfseDocument d;
        d.integrationId = QString::number(hostdb::DemoNfseAutorizada);
        d.number = QString::number(hostdb::DemoNfseAutorizadaNumero);
        d.series = QStringLiteral("1");
        d.protocol = QString::fromUtf16(hostdb::DemoNfseAutorizadaProtocolo);
        nfse.add(d);
    }
    void TearDown() override
    {
        // Delivers the pending deleteLater deletions to every receiver now, so objects waiting to
        // be destroyed go before the base teardown takes the database away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancoDemoTest::TearDown();
    }

    // servico is declared first because store and nfse are built on a reference to it; members are
    // destroyed in reverse order, so it also outlives them.
    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    fakes::NfseStore nfse{servico};
    os::RecordingShell shell;
};

TEST_F(DemoNFSeWebTest, TheAuthorisedNFSeOfTheHostsMenuPrintsPreviewsAndCancels)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.abaNFSeAtiva());
        db::Query& q = t.nucleo().Q_NFSe();
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(u"NUMERO_DOCUMENTO"_s).AsInteger(), 17);
        for (QPushButton* b : {t.btnEnvia, t.btnResolve, t.btnCancela, t.btnImprime, t.btnPreview,
                               t.btnReenvia, t.btnExporta, t.btnInutiliza})
            EXPECT_TRUE(b->isEnabled())
                << b->objectName().toStdString() << ": " << b->toolTip().toStdString();
        // Expectations are added to the same script while the outer form is open, each ahead of
        // the click that needs it. The preview click brings up no dialog.
        script.expect(u"Documentos impressos na impressora padrão!"_s);
        t.btnImprime->click();
        t.btnPreview->click();
        script.expect(u"Deseja realmente Cancelar esta(s) NFe(s)?"_s).answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(u"Serviço faturado em duplicidade"_s);
            d.B_Sair->click();
            return ui::mrOk;
        });
        t.btnCancela->click();
        EXPECT_EQ(t.nucleo().log().back().texto, u"Cancelamento de NFSe feito com sucesso!");
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(6, hostdb::DemoNfseAutorizada);
    EXPECT_EQ(script.pending(), 0u);
    // Print and preview send one request each, but just one file is opened.
    EXPECT_EQ(nfse.requests(fakes::NfseStore::imprime).size(), 2);
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(shell.opened().front().startsWith(shell.tempFolder() + u"/Danfe"_s));
    // The literal 9403 has to stay equal to hostdb::DemoNfseAutorizada, the id the window was
    // opened on.
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9403"), u"C");
    EXPECT_EQ(
        Valor("SELECT JUSTIFICATIVA_CANCELAMENTO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9403"),
        u"Serviço faturado em duplicidade");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
