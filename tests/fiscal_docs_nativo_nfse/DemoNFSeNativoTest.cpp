/*
 * Runs the NFS-e send and the conference copy against the demo database instead of hand-made rows.
 * Setup points company 7 at a loopback service, so a send started from the host's entry function
 * goes through the in-process window to a store the test can inspect. The first test follows one
 * document from the window to the stored request and its new state in the database. The second
 * feeds the same document to the report through list 5.
 */
#include "fakes/docmanager/FakeDocManagerNfse.h"
#include "hostdb/NfseNativoDemoData.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/nfse/U_eDoc_ConferenciaNFSe.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocSetaChaveNFSe.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/report/testing/PageTexts.h"
#include "tests/fiscal_docs_nativo_nfse/NFSeNativoFixture.h"
#include "tests/xml_import/BancoDemo.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

// The demo database as the host hands it over, the Curitiba branch's
// service played by the loopback NFS-e store, as the host's peers.
class DemoNFSeNativoTest : public BancoDemoTest {
protected:
    void SetUp() override
    {
        // The temporary folder is set before the base setup and reset after the base teardown, so
        // it stays in force throughout both.
        DefinePastaConfiguracaoComponentes(pasta.path());
        BancoDemoTest::SetUp();
        // The fake's port is known only once it is running, so it is written over the one in the
        // demo data.
        banco->Execute(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 7")
                .arg(servico.portText()));
    }
    void TearDown() override
    {
        // Objects released with deleteLater are destroyed here, while the base fixture still has
        // its resources.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancoDemoTest::TearDown();
        DefinePastaConfiguracaoComponentes(QString());
    }

    QTemporaryDir pasta;
    // Must stay declared before nfse, which is built from it. Members are destroyed in reverse
    // order, so the store goes before its server.
    fakes::FakeDocManager servico;
    fakes::NfseStore nfse{servico};
};

TEST_F(DemoNFSeNativoTest, TheBranchsNFSeIsSentFromTheHostsMenuThroughTheInProcessManager)
{
    ui::testing::DialogScript script;
    QString chave;
    // Both forms are scripted before the entry function is called, because that call is what opens
    // them.
    script.expectForm<TF_eDoc_Nativo>([](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.modoNFSe());
        db::Query& q = t.nucleo().Q_NFSe();
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 16);
        t.btnEnvia->click();
        bool autorizada = false;
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            autorizada = autorizada || l.texto == u"NFS-e: 16 : Autorizada";
        EXPECT_TRUE(autorizada);
        return ui::mrOk;
    });
    script.expectForm<TF_eDocSetaChaveNFSe>([&](TF_eDocSetaChaveNFSe& d) {
        // The dialog already shows the document's number, 16. Cancelling it does not undo the
        // authorisation: the state is still checked as A below.
        chave = d.edNFSe->text();
        return ui::mrCancel;
    });
    // Its instalments are not boletos: no boleto step follows the send.
    Ex_Gerenciador_eDoc(6, hostdb::DemoNfseNativoDigitacao);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(chave, u"16");
    const QList<fakes::NfseStore::Request> envios = nfse.requests(fakes::NfseStore::envia);
    ASSERT_EQ(envios.size(), 1);
    EXPECT_TRUE(envios[0].field(QStringLiteral("arquivo")).contains(u"nomecidade=Curitiba"));
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9402"), u"A");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(DemoNFSeNativoTest, TheBranchsNFSePrintsItsConferenceCopyWithBothInstalments)
{
    LimpaClausulaIn(5);
    InsereClausulaIn(5, rtl::Variant(hostdb::DemoNfseNativoDigitacao));
    TRelatorioNFSe relatorio(banco.get());
    ASSERT_TRUE(relatorio.abre());
    const report::Document d = relatorio.gera();
    ASSERT_EQ(d.pageCount(), 1);
    // Both instalments get a row.
    EXPECT_EQ(report::testing::pageTexts(d, 0).count(QStringLiteral("Fatura Nro")), 2);
}

} // namespace
