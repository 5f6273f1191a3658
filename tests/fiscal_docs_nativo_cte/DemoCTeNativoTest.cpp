/*
 * Opens the manager through the same entry point the host uses, on the demo data, and sends or
 * cancels the demo CT-es. The code for each window runs as a scripted callback while
 * Ex_Gerenciador_eDoc is still executing, so the script is filled before that call and the
 * database is read after it. Stored XML is checked against the authority's schema.
 */
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SigningCertificate.h"
#include "hostdb/CteNativoDemoData.h"
#include "hostdb/CteNativoViagemDemoData.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"
#include "module/edoc_manager/core/U_eDoc_Nucleo.h"
#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/Settings.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo_cte/DemoCTeNativoFixture.h"
#include "tests/main/FixtureSql.h"

#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Script = ui::testing::DialogScript;

TEST_F(DemoCTeNativoTest, CTeDaFilialCuritibaPeloMenuDoHostEnviadoPeloComponente)
{
    Script script;
    // This body runs when the window opens, not here. It captures by reference, so the script and
    // the fixture must outlive the call below.
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        EXPECT_EQ(lista.RecordCount(), 1);
        EXPECT_EQ(lista.FieldByName(QStringLiteral("NUMERO_DOCUMENTO")).AsInteger(), 7801);
        // The CT-e arrives already ticked, which is why this test can send without touching the
        // list.
        EXPECT_EQ(lista.FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        EXPECT_EQ(t.lblSefaz->text(), u"Serviço em operação");
        EXPECT_TRUE(t.btnEnvia->isEnabled()) << t.btnEnvia->toolTip().toStdString();
        EXPECT_TRUE(t.btnReenvia->isEnabled()) << t.btnReenvia->toolTip().toStdString();
        EXPECT_EQ(t.lblInfoCertificado->text(), u"Faltam 40 Dia(s) para vencer o Certificado Digital!");
        t.btnEnvia->click();
        return ui::mrOk;
    });
    // Mode 3 opens the manager on a CT-e, read through Q_Cte. The trip test uses 4 and reads
    // Q_Viagem.
    Ex_Gerenciador_eDoc(3, hostdb::DemoCteNativo);
    // Zero pending proves that the window did open. Without this check, a window that never
    // appeared would skip every expectation in the callback.
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(teste::valor(*banco, QStringLiteral("SELECT SITUACAO FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                       .arg(hostdb::DemoCteNativo)),
              u"A");
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::CteAuthorization), 1);
    EXPECT_EQ(ErroDoXmlGuardado(hostdb::DemoCteNativo), "");
    EXPECT_EQ(AutorizadoAposEmitido(hostdb::DemoCteNativo), u"1");
}

// The host's "Viagem 9750 da filial Curitiba (componentes, CT-e 7802)": its
// CT-e ticked on the trip tab and sent.
TEST_F(DemoCTeNativoTest, CTeDaViagemDaFilialCuritibaEnviadoPelaAbaDaViagem)
{
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        db::Query& lista = t.nucleo().Q_Viagem();
        EXPECT_EQ(lista.RecordCount(), 1);
        // The dataset must be in edit state before a field is set, and Post makes the tick count
        // for the send.
        lista.Edit();
        lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
        lista.Post();
        EXPECT_TRUE(t.btnEnvia->isEnabled()) << t.btnEnvia->toolTip().toStdString();
        t.btnEnvia->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(4, hostdb::DemoViagemNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // The same constant is the trip's id in the call above and the CT-e's id here, so the demo
    // data must keep both equal.
    EXPECT_EQ(teste::valor(*banco, QStringLiteral("SELECT SITUACAO FROM KORDA_FIS.CTE WHERE ID_CTE = %1")
                                       .arg(hostdb::DemoViagemNativo)),
              u"A");
    EXPECT_EQ(ErroDoXmlGuardado(hostdb::DemoViagemNativo), "");
}

// CT-e 7801 sent and then cancelled from the same window: the cancellation
// kept is the processed event the authority's schema takes, registered after
// the authorisation.
TEST_F(DemoCTeNativoTest, CTeDaFilialCuritibaCanceladoGuardaOEventoProcessadoNoEsquema)
{
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        // The cancellation needs an authorised CT-e, so the send has to finish first within this
        // window.
        t.btnEnvia->click();
        db::Query& lista = t.nucleo().Q_Cte();
        lista.Edit();
        // Ticked explicitly after the send, so the cancellation does not depend on what the send
        // left selected.
        lista.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(1));
        lista.Post();
        // Added while the window's own callback is running, which works because the dialogs only
        // appear with the click further down.
        script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?")).answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(QStringLiteral("CTE EMITIDO COM VALOR ERRADO"));
            d.B_Sair->click();
            return ui::mrOk;
        });
        t.btnCancela->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, hostdb::DemoCteNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    // The column text is pasted into the SELECT, so a whole CASE expression can be passed, as the
    // last check does.
    const auto campo = [&](const char* coluna) {
        return teste::valor(*banco, QStringLiteral("SELECT %1 FROM KORDA_FIS.CTE WHERE ID_CTE = %2")
                                        .arg(QString::fromLatin1(coluna))
                                        .arg(hostdb::DemoCteNativo));
    };
    EXPECT_EQ(campo("SITUACAO"), u"C");
    const QString xml = campo("XML_CANCELAMENTO");
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::CteProcEvento).toStdString(), "");
    EXPECT_TRUE(xml.contains(u"<xJust>CTE EMITIDO COM VALOR ERRADO</xJust>")) << xml.toStdString();
    // Strictly later is required. Equal dates, or a null in either one, fall to the ELSE and give
    // 0.
    EXPECT_EQ(campo("CASE WHEN DATA_CANCELAMENTO > DATA_AUTORIZACAO THEN 1 ELSE 0 END"), u"1");
}

} // namespace
