#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SelfSignedCertificate.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"
#include "hostdb/NativoMDFeDemoData.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Nucleo.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/fiscal_docs/native_manager/U_eDoc_Nativo.h"
#include "module/fiscal_docs/native_manager/U_eDoc_Nativo_MDFeTX2.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/main/FixtureSql.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Script = ui::testing::DialogScript;

// The host's menu entry of company 7's manifest on the demo database, with
// the host's certificate and the loopback fiscal authority.
TEST(DemoMDFeNativo, ManifestoDaFilialCuritibaAbertoPeloMenuDoHost)
{
    QTemporaryDir pasta;
    fakes::FakeSefaz sefaz;
    const QString certificado = pasta.filePath(QStringLiteral("demo.pem"));
    ASSERT_TRUE(fakes::writeSelfSignedCertificate(certificado, 40));
    qputenv("KORDA_DEMO_CERTIFICADO", certificado.toUtf8());
    edoc::setDefaultSettings({sefaz.url(), 3000});
    DefinePastaConfiguracaoComponentes(pasta.path());
    // The MDF-e component's settings file beside the host, as installed.
    QFile ini(pasta.filePath(QStringLiteral("mdfeConfig.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[Componente]\n");
    ini.close();
    hostdb::registerStandIns();
    hostdb::registerDemoData();
    std::unique_ptr<db::Database> banco = hostdb::createDatabase(QStringLiteral(":memory:"), true);
    if (!DataModule_Library)
        IniciaBiblioteca();
    DBSync(nullptr, banco->Handle(), nullptr);
    db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
    {
        Script script;
        script.expectForm<TF_eDoc_Nativo>([](TF_eDoc_Nativo& t) {
            db::Query& lista = t.nucleo().Q_MDFe();
            EXPECT_EQ(lista.RecordCount(), 1);
            EXPECT_EQ(lista.FieldByName(QStringLiteral("NUMERO_MDFE")).AsInteger(), 7201);
            EXPECT_EQ(t.LblDanfeDacte->text(), u"DAMDFE");
            EXPECT_EQ(t.comboModo->itemText(1), u"Contingência");
            EXPECT_EQ(t.lblSefaz->text(), u"Serviço em operação");
            EXPECT_EQ(t.lblInfoCertificado->text(), u"Faltam 40 Dia(s) para vencer o Certificado Digital!");
            EXPECT_EQ(t.spdMDFe().cnpj, t.spdNFe().cnpj);
            EXPECT_TRUE(t.btnEncerra->isVisibleTo(&t));
            // The manifest's rows make a complete text for the send.
            TMontadorTX2MDFeNativo montador(t);
            TMDFe mdfe;
            mdfe.id_mdfe = 9201;
            montador.montarTX2MDFe(mdfe, 1);
            EXPECT_EQ(mdfe.chave_acesso.size(), 44);
            EXPECT_TRUE(mdfe.MDFe.join(u'\n').contains(u"nMDF_10=7201", Qt::CaseInsensitive))
                << mdfe.MDFe.join(u'\n').left(400).toStdString();
            return ui::mrOk;
        });
        Ex_Gerenciador_eDoc(5, hostdb::DemoMDFeNativo);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    // The service and its contingency, once on opening.
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::MdfeStatus), 2);
    qunsetenv("KORDA_DEMO_CERTIFICADO");
    DefinePastaConfiguracaoComponentes(QString());
    LimpaParametrosEmpresa();
    LibExit();
}

} // namespace
