/*
 * Prints the demo data's commitment term from end to end: it finds the document's key in the
 * parameters of company 1, fills the template for one load without showing a screen, and reads the
 * text handed to a recording office suite. The demo data must be registered before the database is
 * created, and the module must be connected to it before any form is made.
 */
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/ModelosDemoData.h"
#include "hostdb/StandIns.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/printing/U_ImprimeDocumento.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/office/RecordingSuite.h"
#include "platform/office/TextDocument.h"
#include "platform/os/RecordingShell.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <gtest/gtest.h>

#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The demo's load commitment term, as the managers print it for load 9050.
TEST(DemoModelos, TheCommitmentTermFillsForTheDemoLoad)
{
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    auto banco = hostdb::createDatabase(u":memory:"_s, true);
    // The library is set up only when no earlier test in the same program has left it in place.
    if (!DataModule_Library)
        IniciaBiblioteca();
    DBSync(nullptr, banco->Handle(), nullptr);
    db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QString::fromUtf16(hostdb::DemoUser));
    // The managers' "Termo Compromisso" finds it as company 1's term.
    {
        db::Query q(banco.get());
        q.SQL.SetText(
            u"SELECT ID_DOCUMENTO_TERMO_COMPROMISSO FROM KORDA_VEN.PARAMETROS WHERE CODIGO_EMPRESA = 1"_s);
        q.Open();
        ASSERT_FALSE(q.IsEmpty());
        EXPECT_EQ(q.Fields(0).AsFloat(), double(hostdb::DemoModeloTermoCompromisso));
    }
    {
        // Shell, suite and script are created before the form and therefore outlive it.
        os::RecordingShell shell;
        office::RecordingSuite suite;
        ui::testing::DialogScript script;
        TF_ImprimeDocumento form;
        F_ImprimeDocumento = &form;
        db::Params params;
        // The load's number is passed as text, under the parameter name the template's data asks
        // for.
        params.CreateParam(u"SEQUENCIAL_ROMANEIO"_s).SetAsString(u"9050"_s);
        script.expect(u"Processo Concluído!"_s);
        form.VisualizaDocumentoSemTela(hostdb::DemoModeloTermoCompromisso, params, form.B_Visualiza);
        EXPECT_EQ(script.pending(), 0u);
        // Stops the test before the first shown document is read from an empty list.
        ASSERT_EQ(suite.shown().size(), 1);
        const QString texto = office::TextDocument(suite.shown()[0]).text();
        EXPECT_TRUE(
            texto.startsWith(u"TERMO DE COMPROMISSO\nO motorista da carga 9050, com 3 notas fiscais"_s))
            << texto.toStdString();
        // The term ends with the current date, so the expected text is built at run time.
        EXPECT_TRUE(
            texto.endsWith(u"Emitido em "_s + rtl::FormatDateTime(u"dd/mm/yyyy"_s, rtl::Date()) + u'.'))
            << texto.toStdString();
        // The global pointer is cleared before the form it points to goes out of scope.
        F_ImprimeDocumento = nullptr;
    }
    LibExit();
}

} // namespace
