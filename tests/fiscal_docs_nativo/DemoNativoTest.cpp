/*
 * Drives the demo data through the host's entry point, Ex_Gerenciador_eDoc, where 1 opens an NF-e
 * and 2 a load list. The call returns once the window has closed, so the tests queue a callback
 * beforehand that works the window from inside, copies out what is needed and closes it with mrOk.
 * Checks after the call look at those copies, at the requests the fake authority received and at
 * the database. The last test also holds the generated XML against the authority's schemas.
 */
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SelfSignedCertificate.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"
#include "hostdb/NativoRomaneioDemoData.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

#include "module/framework/U_Preview.h"
#include "module/printing/U_ModeloDocumento.h"
#include "module/printing/U_eDocImpressaoDocumentos.h"
#include "platform/report/Document.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/ui/DataEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Script = ui::testing::DialogScript;

using DemoNativoTest = DemoNativoFixture;

TEST_F(DemoNativoTest, NFeDaFilialCuritibaPeloMenuDoHost)
{
    Script script;
    script.expectForm<TF_eDoc_Nativo>([](TF_eDoc_Nativo& t) {
        EXPECT_EQ(t.nucleo().Q_NFe().FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 7101);
        EXPECT_EQ(t.nucleo().Q_NFe().FieldByName(QStringLiteral("CODIGO_EMPRESA")).AsInteger(),
                  hostdb::DemoEmpresaNativo);
        EXPECT_EQ(t.comboModo->count(), 3);
        EXPECT_EQ(t.comboModo->itemText(1), u"SVC-RS");
        EXPECT_EQ(t.lblSefaz->text(), u"Serviço em operação");
        // Matches the 40 days given to the certificate in the fixture's SetUp.
        EXPECT_EQ(t.lblInfoCertificado->text(), u"Faltam 40 Dia(s) para vencer o Certificado Digital!");
        EXPECT_TRUE(t.nucleo().ServerURL().isEmpty());
        // The lookup by name may find nothing; the substitute text then makes the comparison fail
        // readably instead of dereferencing null.
        const auto* valor = t.TabSheetNFe->findChild<ui::DataEdit*>(QStringLiteral("DBEditVALOR_TOTAL"));
        EXPECT_EQ(valor ? valor->text() : QStringLiteral("(sem o campo Valor)"), u"3.480,00");
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);
    EXPECT_EQ(script.pending(), 0u);
    // No message may have appeared: anything the script recorded is printed with the failure.
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    // Opening the window asks the authority for its status once, no more.
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::NfeStatus), 1);
}

// A click on the NF-e's access key opens "Copiar Chave Acesso", which puts
// the key on the clipboard.
TEST_F(DemoNativoTest, CopiarChaveAcessoDaNFe)
{
    Script script;
    QString chave, copiada;
    QStringList itens;
    bool aberto = false;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        chave = t.nucleo().Q_NFe().FieldByName(QStringLiteral("CHAVE_ACESSO")).AsString();
        EXPECT_EQ(t.DBText4->text(), chave);
        // Emptied first, so that a key left over from an earlier copy cannot make the test pass.
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(t.DBText4, Qt::LeftButton);
        // Read straight after the click, before the items are triggered and the menu is hidden by
        // hand.
        aberto = t.ppChaveAcesso->isVisible();
        // Triggers whatever the menu holds; the later check that `itens` has just the one entry
        // proves that the copied text came from it.
        for (QAction* item : t.ppChaveAcesso->actions()) {
            itens << item->text();
            item->trigger();
        }
        t.ppChaveAcesso->hide();
        copiada = QGuiApplication::clipboard()->text();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(aberto);
    EXPECT_EQ(itens, QStringList{QStringLiteral("Copiar Chave Acesso")});
    // The length check also keeps the next comparison from holding between two empty strings.
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(copiada, chave);
}

// The ticks of a list, row by row in its order ("1" ticked).
QString Marcas(db::Query& lista)
{
    QString r;
    // Walks the list's own cursor and leaves it at the end, so a caller that needs a current row
    // must position it again. Two rows with the second one ticked give "01".
    for (lista.First(); !lista.Eof(); lista.Next())
        r += lista.FieldByName(QStringLiteral("SEL")).AsString();
    return r;
}

// Goes by the tab's name, not its position, so the order of the tabs does not matter. The
// selection buttons act on the list of the tab shown, which is why the tests call this before
// pressing them.
void MostraAba(TF_eDoc_Nativo& t, const QString& aba)
{
    t.PageControl1->setCurrentIndex(t.PageControl1->pageIndex(aba));
}

// The host menu's load list of the Curitiba branch: its trip and manifest
// on their own tabs, each tab's selection bar on its own list, and NF-e
// 7102 sent from the load list through the NF-e component.
TEST_F(DemoNativoTest, RomaneioDaFilialCuritibaComViagemEMDFe)
{
    Script script;
    QString romaneio, viagemAntes, viagemDepois, mdfe, romaneioDepois;
    bool abas = false;
    std::vector<TLinhaLogEdoc> log;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        abas = t.PageControl1->isTabVisible(QStringLiteral("TabSheetViagem")) &&
               t.PageControl1->isTabVisible(QStringLiteral("TabSheetMDFe"));
        romaneio = Marcas(t.nucleo().Q_Romaneio());
        MostraAba(t, QStringLiteral("TabSheetViagem"));
        viagemAntes = Marcas(t.nucleo().Q_Viagem());
        // Should touch the trip's list alone: its marks go from "01" to "00", while the load list,
        // read again further down, must still give "1".
        t.b_DesmarcarTodos->click();
        viagemDepois = Marcas(t.nucleo().Q_Viagem());
        MostraAba(t, QStringLiteral("TabSheetMDFe"));
        t.b_SelecionarTodos->click();
        mdfe = Marcas(t.nucleo().Q_MDFe());
        // Back on the load list before "Envia", because the NF-e is to be sent from there and not
        // from the manifest's tab.
        MostraAba(t, QStringLiteral("TabSheetRomaneio"));
        romaneioDepois = Marcas(t.nucleo().Q_Romaneio());
        // An empty function takes the place of the pause, so sending does not hold up the test.
        t.aguardar = [](int) {};
        t.btnEnvia->click();
        log = t.nucleo().log();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(2, hostdb::DemoRomaneioNativo);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    EXPECT_TRUE(abas);
    EXPECT_EQ(romaneio, u"1");
    EXPECT_EQ(viagemAntes, u"01");
    EXPECT_EQ(viagemDepois, u"00");
    EXPECT_EQ(mdfe, u"1");
    EXPECT_EQ(romaneioDepois, u"1");
    QStringList verdes;
    // Green lines are the ones that report success; the list is printed whole if the expected line
    // is not among them.
    for (const TLinhaLogEdoc& l : log)
        if (l.cor == QColor(Qt::green))
            verdes << l.texto;
    EXPECT_TRUE(verdes.contains(QStringLiteral("NFe: 000007102 : Autorizado o uso da NF-e")))
        << verdes.join(u" | ").toStdString();
    // Reads the row through a query of its own, so the authorisation is confirmed in the database
    // and not just in the window's log.
    db::Query q(banco.get());
    q.SQL.SetText(QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9102"));
    q.Open();
    EXPECT_EQ(q.Fields(0).AsString(), u"A");
}

// On the load list's trip tab "Documentos" with CT-e 7803 ticked offers its
// freight letter and prints it through the in-process manager.
TEST_F(DemoNativoTest, CartaFreteDaViagemDoRomaneio)
{
    std::vector<report::Document> impressos;
    // The direct printer is a global hook. The previous one is kept, and the replacement collects
    // the documents in `impressos` instead of printing them.
    const TImpressoraDireta antes =
        DefineImpressoraDireta([&](const report::Document& d) { impressos.push_back(d); });
    Script script;
    QString marcas;
    bool oferecida = false;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        MostraAba(t, QStringLiteral("TabSheetViagem"));
        // Inverting turns the marks "01" into "10", so the document that was unticked becomes the
        // one to print.
        t.b_InverterSelecao->click();
        marcas = Marcas(t.nucleo().Q_Viagem());
        // Registered from inside the outer callback and before the click, since "Documentos" opens
        // its dialog during the click. The completion message is queued in the same way before
        // "Imprime".
        script.expectForm<TF_eDocImpressaoDocumentos>([&](TF_eDocImpressaoDocumentos& d) {
            oferecida = d.chkCartaFrete->isEnabled() && d.chkCartaFrete->isChecked();
            script.expect(QString::fromUtf16(MsgProcessoConcluido));
            d.B_Imprime->click();
            return ui::mrOk;
        });
        t.btnDocumentos->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(2, hostdb::DemoRomaneioNativo);
    // Restored before the assertions: a failing ASSERT leaves the function at once, and the hook
    // would keep a reference to the local `impressos`.
    DefineImpressoraDireta(antes);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(marcas, u"10");
    EXPECT_TRUE(oferecida);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"Transportes Serra Verde Ltda"));
}

} // namespace

namespace {

QString Valor(db::Database& banco, const QString& sql)
{
    // Takes the first column of the first row; no rows gives an empty string.
    db::Query q(&banco);
    q.SQL.Add(sql);
    q.Open();
    return q.IsEmpty() ? QString() : q.Fields(0).AsString();
}

} // namespace

// The branch's NF-e are the authority's: 7101's text converts to an NF-e its
// schema takes, and "Envia" on 7102 (typing) signs it, sends it and keeps
// the authorised nfeProc, all of them valid.
TEST_F(DemoNativoTest, NFe7101E7102DaFilialCuritibaConferemComOEsquema)
{
    Script script;
    script.expectForm<TF_eDoc_Nativo>([](TF_eDoc_Nativo& t) {
        // This first window sends nothing: it builds the note's text, joins the lines with CRLF
        // and converts them to XML. As nothing has been signed yet, the check is the one for
        // unsigned batches, and an empty message means the schema accepts it.
        TNFe nfe;
        nfe.id_nota = 9101;
        t.montarTX2NFe(nfe);
        const QString xml = t.spdNFe().convertBatchToXml(nfe.NFe.join(QStringLiteral("\r\n")));
        EXPECT_EQ(edoc::unsignedBatchError(xml.toUtf8(), edoc::SchemaKind::Nfe).message, QString());
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);

    script.expectForm<TF_eDoc_Nativo>([](TF_eDoc_Nativo& t) {
        t.FNumeroTentativas = 0;
        t.aguardar = [](int) {};
        t.btnEnvia->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9102);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(*banco,
                    QStringLiteral("SELECT SITUACAO FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9102")),
              u"A");
    // Looks up the first authorisation request among all those received, status reads included.
    // The iterator is dereferenced below, hence the ASSERT.
    const auto envio =
        std::find_if(sefaz.requests().begin(), sefaz.requests().end(),
                     [](const fakes::FakeSefaz::Request& r) { return r.path == u"/nfe/autorizacao"; });
    ASSERT_NE(envio, sefaz.requests().end());
    // What was sent and what was stored are different documents, so each has its own schema:
    // NfeEnvi for the request body, NfeProc for the stored result.
    EXPECT_EQ(edoc::schemaError(envio->body.toUtf8(), edoc::SchemaKind::NfeEnvi), QString());
    const QString autorizado = Valor(
        *banco, QStringLiteral("SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9102"));
    EXPECT_EQ(edoc::schemaError(autorizado.toUtf8(), edoc::SchemaKind::NfeProc), QString());
    // A valid document could still describe another sale; the item's description ties it to this
    // note.
    EXPECT_TRUE(autorizado.contains(QStringLiteral("<xProd>PICANHA BOVINA RESFRIADA</xProd>")));
}
