/*
 * Runs the NFS-e manager over the demonstration database through the host's entry,
 * Ex_Gerenciador_eDoc, with a loopback fake in the service's place. SetUp writes the fake's port
 * into the company's parameters and gives the fake the demo login. The forms are scripted before
 * the entry is called, because they open while it runs and the send is clicked inside the script.
 * Results are then read from the fake's requests, the demo database or the NFS-e component's own
 * database.
 */
#include "fakes/docmanager/FakeDocManagerNfse.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/NfseDemoData.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocSetaChaveNFSe.h"
#include "platform/db/Database.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "tests/xml_import/BancoDemo.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

// The demo database as the host hands it over, its company's service played
// by the loopback store (its login) and NFS-e store, as the host's peers.
class DemoNFSeTest : public BancoDemoTest {
protected:
    void SetUp() override
    {
        BancoDemoTest::SetUp();
        // Only the port changes; the other parameters stay as the demo database has them, so the
        // fake must be given the matching login below.
        banco->Execute(
            QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE CODIGO_EMPRESA = 1")
                .arg(servico.portText()));
        store.setLogin(QString::fromUtf16(hostdb::DemoEdocCnpj), QString::fromUtf16(hostdb::DemoEdocGrupo),
                       QString::fromUtf16(hostdb::DemoEdocUsuario),
                       QString::fromUtf16(hostdb::DemoEdocSenha));
    }
    void TearDown() override
    {
        // Objects released with deleteLater go only when their DeferredDelete event is delivered.
        // Sending those events here destroys them before the base teardown runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        BancoDemoTest::TearDown();
    }

    // Must stay declared before the two stores: members are built in declaration order and both
    // stores are constructed from it.
    fakes::FakeDocManager servico;
    fakes::ManagerStore store{servico};
    fakes::NfseStore nfse{servico};
};

TEST_F(DemoNFSeTest, NFSeDaDemonstracaoEnviadaPeloMenuDoHost)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.abaNFSeAtiva());
        db::Query& q = t.nucleo().Q_NFSe();
        EXPECT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(q.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 15);
        // The send completes inside click(), so the log can be read straight after it.
        t.btnEnvia->click();
        bool autorizada = false;
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            autorizada = autorizada || l.texto == u"NFS-e: 15 : Autorizada";
        EXPECT_TRUE(autorizada);
        return ui::mrOk;
    });
    // The NFS-e has no boleto title: no boleto step follows the send.
    script.expectForm<TF_eDocSetaChaveNFSe>([](TF_eDocSetaChaveNFSe&) { return ui::mrCancel; });
    Ex_Gerenciador_eDoc(6, hostdb::DemoNfseDigitacao);
    // Nothing pending means that both scripted forms, the manager and the key dialog, were shown.
    EXPECT_EQ(script.pending(), 0u);
    const QList<fakes::NfseStore::Request> envios = nfse.requests(fakes::NfseStore::envia);
    ASSERT_EQ(envios.size(), 1);
    EXPECT_TRUE(envios[0].field(QStringLiteral("arquivo")).contains(u"NumeroRps=15"));
    EXPECT_EQ(Valor("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9401"), u"A");
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// The city hall did not give the key of the demo's NFS-e 15: the key dialog
// shows its explanation whole, and the key typed is written into the NFS-e
// component's database the demo configures.
TEST_F(DemoNFSeTest, ChaveInformadaGravadaNoBancoDoComponente)
{
    // Scripted under the NFS-e's id before the window opens, so that the send receives this
    // rejection and the key dialog follows.
    nfse.script(QString::number(hostdb::DemoNfseDigitacao), QStringLiteral("REJEITADA"),
                QStringLiteral("Chave da nota não retornada pela prefeitura"));
    const QString parametros = nfse.componentDatabase();
    ASSERT_FALSE(parametros.isEmpty());
    // The variable belongs to the whole process, so it is removed once the entry returns and later
    // tests do not inherit it.
    qputenv("KORDA_EDOC_NFSE_BANCO", parametros.toUtf8());
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.btnEnvia->click();
        return ui::mrOk;
    });
    script.expectForm<TF_eDocSetaChaveNFSe>([&](TF_eDocSetaChaveNFSe& d) {
        auto* explicacao = d.findChild<QLabel*>(QStringLiteral("Label3"));
        EXPECT_NE(explicacao, nullptr);
        // EXPECT_NE does not stop the lambda, so this test keeps a missing label from being
        // dereferenced.
        if (explicacao) {
            // Pending layout events are handled before measuring. A label lower than
            // heightForWidth of its current width would cut its wrapped text.
            QCoreApplication::processEvents();
            EXPECT_GE(explicacao->height(), explicacao->heightForWidth(explicacao->width()))
                << explicacao->width() << 'x' << explicacao->height();
            EXPECT_GE(d.height(), explicacao->geometry().bottom());
        }
        EXPECT_EQ(d.edNFSe->text(), u"15");
        QTest::keyClicks(d.edChave, QStringLiteral("abcd-efgh"));
        // Expected before the click, because the message appears while B_OK is being handled.
        script.expect(QStringLiteral("Ok, chave aplicada!"));
        d.B_OK->click();
        return ui::mrNone;
    });
    Ex_Gerenciador_eDoc(6, hostdb::DemoNfseDigitacao);
    qunsetenv("KORDA_EDOC_NFSE_BANCO");
    EXPECT_EQ(script.pending(), 0u);
    // A separate connection, opened with the same text the variable carried, reads what the dialog
    // wrote.
    db::Database componente;
    componente.Params.SetText(parametros);
    componente.Open();
    db::Query q(&componente);
    q.SQL.SetText(QStringLiteral("SELECT situacao, nnota, nprotocolo FROM TspdNFSe WHERE nrps = '15'"));
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    EXPECT_EQ(q.Fields(0).AsString(), u"ENVIADA");
    EXPECT_EQ(q.Fields(1).AsString(), u"15");
    // The key was typed in lower case and is stored in upper case, followed by an underscore and a
    // suffix that is not compared.
    EXPECT_TRUE(q.Fields(2).AsString().startsWith(u"ABCD-EFGH_")) << q.Fields(2).AsString().toStdString();
}

} // namespace
