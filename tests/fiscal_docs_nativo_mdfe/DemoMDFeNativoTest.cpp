/*
 * Drives company 7's demo manifest from the host's entry function to the fake authority and back
 * to the database. Each test queues a handler for the manager window; Ex_Gerenciador_eDoc opens
 * that window, so the handler's clicks run inside the call and the database checks come after it.
 * The tests send the manifest, close it, cancel it and add a driver to it, and they hold the
 * stored XML against the authority's schemas. The fake authority keeps its own record of the
 * manifest, which has to agree with the row when a test moves the state back by hand.
 */
#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

#include "fakes/docmanager/FakeDocManager.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/NativoDemoData.h"
#include "hostdb/NativoMDFeDemoData.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo_MDFeTX2.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Script = ui::testing::DialogScript;
using namespace Qt::StringLiterals;

// The host's menu entry of company 7's manifest on the demo database, with
// the MDF-e component's settings file beside the program as the host writes it.
class DemoMDFeNativo : public DemoNativoFixture {
protected:
    void SetUp() override
    {
        QFile ini(pasta.filePath(QStringLiteral("mdfeConfig.ini")));
        // A failed ASSERT leaves SetUp at once and the test body is then skipped, so no test runs
        // without the settings file.
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Componente]\n");
        // Closed before the base SetUp goes on, so that the buffered text is on disk for whoever
        // opens the file next.
        ini.close();
        DemoNativoFixture::SetUp();
    }
    // Read from the table each time, so it shows what the run has stored and not what the window
    // displays.
    QString situacao() const
    {
        return teste::valor(*banco,
                            QStringLiteral("SELECT SITUACAO_MDFE FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                .arg(hostdb::DemoMDFeNativo));
    }
};

TEST_F(DemoMDFeNativo, ManifestoDaFilialCuritibaAbertoPeloMenuDoHostEEnviado)
{
    // Declared before the entry call, because the window that opens there takes its handler from
    // this script.
    Script script;
    script.expectForm<TF_eDoc_Nativo>([this](TF_eDoc_Nativo& t) {
        db::Query& lista = t.nucleo().Q_MDFe();
        // The entry call names one manifest, and the list holds that one alone.
        EXPECT_EQ(lista.RecordCount(), 1);
        EXPECT_EQ(lista.FieldByName(QStringLiteral("NUMERO_MDFE")).AsInteger(), 7201);
        EXPECT_EQ(t.LblDanfeDacte->text(), u"DAMDFE");
        EXPECT_EQ(t.comboModo->itemText(1), u"Contingência");
        EXPECT_EQ(t.lblSefaz->text(), u"Serviço em operação");
        EXPECT_EQ(t.lblInfoCertificado->text(), u"Faltam 40 Dia(s) para vencer o Certificado Digital!");
        EXPECT_EQ(t.spdMDFe().cnpj, t.spdNFe().cnpj);
        // Asks for visibility relative to the window, so the answer does not depend on the window
        // itself being on screen.
        EXPECT_TRUE(t.btnEncerra->isVisibleTo(&t));
        // The manifest's rows make a complete text for the send.
        TMontadorTX2MDFeNativo montador(t);
        TMDFe mdfe;
        mdfe.id_mdfe = 9201;
        // Only the id is given beforehand; the call fills in the access key and the text. 9201 is
        // the row's id, while 7201 is the manifest's number.
        montador.montarTX2MDFe(mdfe, 1);
        EXPECT_EQ(mdfe.chave_acesso.size(), 44);
        EXPECT_TRUE(mdfe.MDFe.contains(u"nMDF_10=7201")) << mdfe.MDFe.join(u'\n').left(400).toStdString();
        // The service and its contingency, once on opening.
        EXPECT_EQ(sefaz.count(fakes::FakeSefaz::MdfeStatus), 2);
        // The send comes after the count of status requests, so that count covers the opening
        // alone.
        t.btnEnvia->click();
        return ui::mrOk;
    });
    // The window opens, runs the handler above and closes within this call; what follows sees the
    // finished state.
    Ex_Gerenciador_eDoc(5, hostdb::DemoMDFeNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(situacao(), u"A");
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::MdfeAuthorization), 1);
    // Stored with its protocol as the authority's schema asks, authorised after its issue.
    const QString xml =
        teste::valor(*banco, QStringLiteral("SELECT ARQUIVO_MDFE FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                 .arg(hostdb::DemoMDFeNativo));
    // An empty message means that the schema accepts the document.
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::MdfeProc).toStdString(), "");
    // Compared in the database, so no date format matters. A missing authorisation date makes the
    // condition unknown and gives 0, so that fails too.
    EXPECT_EQ(
        teste::valor(*banco, QStringLiteral("SELECT CASE WHEN DATA_AUTORIZACAO > DATA_EMISSAO THEN 1 ELSE 0 "
                                            "END FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                 .arg(hostdb::DemoMDFeNativo)),
        u"1");
}

// MDF-e 7201 sent, then closed or cancelled from the same window: what the
// manager and the component keep of each event is the processed event the
// authority's schema takes.
TEST_F(DemoMDFeNativo, ManifestoDaFilialCuritibaEncerradoOuCanceladoGuardaOEventoProcessado)
{
    // Filled inside the handler, because the window with its component is out of reach when the
    // file is read.
    QString pastaXml;
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        t.btnEnvia->click();
        pastaXml = t.spdMDFe().xmlFolder();
        // Queued right before the click that raises it, after the send, so the script's order is
        // the order of the dialogs.
        script.expect(QStringLiteral("Deseja realmente Encerrar esta(s) MDFe(s)?")).answer(ui::mrYes);
        t.btnEncerra->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(5, hostdb::DemoMDFeNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(situacao(), u"E");
    // The access key is needed twice: it starts the name of the closing event's file, and it names
    // the manifest to the fake authority further down.
    const QString chave =
        teste::valor(*banco, QStringLiteral("SELECT CHAVE_ACESSO FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                 .arg(hostdb::DemoMDFeNativo));
    QFile encerramento(QDir(pastaXml).filePath(chave + QStringLiteral("-enceve-mdfe.xml")));
    ASSERT_TRUE(encerramento.open(QIODevice::ReadOnly)) << encerramento.fileName().toStdString();
    EXPECT_EQ(edoc::schemaError(encerramento.readAll(), edoc::SchemaKind::MdfeProcEvento).toStdString(), "");

    // Back to authorised at the authority and here, then cancelled.
    sefaz.setMdfeStatus(chave, 100);
    // The run above left the row at E, so the row has to go back as well as the authority's record
    // before a cancellation can be tried.
    teste::executa(*banco, QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = %1")
                               .arg(hostdb::DemoMDFeNativo));
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) MDFe(s)?")).answer(ui::mrYes);
        // The reason form opens after the confirmation is answered, so it is queued second; both
        // are in place before btnCancela is clicked.
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(
                QStringLiteral("Manifesto emitido com a placa errada"));
            // The form is left through its own button, and the reason typed above must come back
            // as xJust in the stored event.
            d.B_Sair->click();
            return ui::mrOk;
        });
        t.btnCancela->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(5, hostdb::DemoMDFeNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(situacao(), u"C");
    // The cancellation event is taken from its column in the manifest's row, whereas the closing
    // event above was read from the component's folder.
    const QString xml =
        teste::valor(*banco, QStringLiteral("SELECT XML_CANCELAMENTO FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                 .arg(hostdb::DemoMDFeNativo));
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::MdfeProcEvento).toStdString(), "");
    EXPECT_TRUE(xml.contains(u"<xJust>Manifesto emitido com a placa errada</xJust>")) << xml.toStdString();
}

// MDF-e 7201 sent, "Inserir Condutor" lists the branch's drivers by code,
// CPF and name; the one picked is registered at the document-manager service
// (the host's loopback one, played here by a store) and joins the manifest
// beside its own driver.
TEST_F(DemoMDFeNativo, InserirCondutorListaOsMotoristasDaFilial)
{
    fakes::FakeDocManager servico;
    // The store works on the service, so it is declared after it and is destroyed before it.
    fakes::ManagerStore store{servico};
    // The branch logs in with its own tax number.
    const QString cnpj = QStringLiteral("12345678000276");
    store.setLogin(cnpj, QString::fromUtf16(hostdb::DemoEdocGrupo),
                   QString::fromUtf16(hostdb::DemoEdocUsuario), QString::fromUtf16(hostdb::DemoEdocSenha));
    // The service's port is known only once it exists, so the branch's parameters are pointed at
    // it here, before the window opens.
    teste::executa(*banco, QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET EDOC_PORTA = '%1' WHERE "
                                          "CODIGO_EMPRESA = 7")
                               .arg(servico.portText()));
    QStringList motoristas, erros;
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        // The send comes first: the service's copy of the manifest below is added as authorised,
        // under the key read from the row after it.
        t.btnEnvia->click();
        fakes::StoredDocument mdfe;
        mdfe.kind = QStringLiteral("mdfe");
        mdfe.key =
            teste::valor(*banco, QStringLiteral("SELECT CHAVE_ACESSO FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                     .arg(hostdb::DemoMDFeNativo));
        mdfe.situation = QStringLiteral("AUTORIZADA");
        // The service has to hold the manifest before a driver is added to it, so this precedes
        // the click on btnInserirCondutor.
        store.add(cnpj, mdfe);
        script.expectForm<TF_PesquisaGlobal5>([&](TF_PesquisaGlobal5& f) {
            for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
                motoristas << f.Query.FieldByName(QStringLiteral("Código")).AsString() + u" | " +
                                  f.Query.FieldByName(QStringLiteral("CPF")).AsString() + u" | " +
                                  f.Query.FieldByName(QStringLiteral("Nome")).AsString();
            // The loop above leaves the query past its last row; Locate puts it on driver 7302,
            // and B_OK then takes the current row.
            EXPECT_TRUE(f.Query.Locate(QStringLiteral("Código"), {rtl::Variant(7302)}));
            f.B_OK->click();
            // The click on B_OK has already decided the outcome, so the handler gives no result of
            // its own.
            return ui::mrNone;
        });
        t.btnInserirCondutor->click();
        // Red lines are gathered while the window exists and compared as a list afterwards, so a
        // failure shows the messages themselves.
        for (const TLinhaLogEdoc& l : t.nucleo().log())
            if (l.cor == Qt::red)
                erros << l.texto;
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(5, hostdb::DemoMDFeNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(erros, QStringList());
    EXPECT_EQ(motoristas, (QStringList{u"7301 | 98765432100 | João Demonstração"_s,
                                       u"7302 | 11144477735 | Antônio Carlos Ribeiro"_s}));
    // LISTAGG sorts by name, so the text is the same whichever driver was stored first. It shows
    // the new driver beside the earlier one, who was not replaced.
    EXPECT_EQ(teste::valor(*banco, QStringLiteral("SELECT LISTAGG(NOME || '/' || CPF, ', ') WITHIN GROUP "
                                                  "(ORDER BY NOME) FROM KORDA_FIS.MDFE_MOTORISTA "
                                                  "WHERE ID_MDFE = %1")
                                       .arg(hostdb::DemoMDFeNativo)),
              u"Antônio Carlos Ribeiro/11144477735, João Demonstração/98765432100"_s);
}

} // namespace
