#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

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
#include "platform/edoc/SchemaValidation.h"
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
// the MDF-e component's settings file beside the program as the host writes it.
class DemoMDFeNativo : public DemoNativoFixture {
protected:
    void SetUp() override
    {
        QFile ini(pasta.filePath(QStringLiteral("mdfeConfig.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Componente]\n");
        ini.close();
        DemoNativoFixture::SetUp();
    }
    QString situacao() const
    {
        return teste::valor(*banco,
                            QStringLiteral("SELECT SITUACAO_MDFE FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                .arg(hostdb::DemoMDFeNativo));
    }
};

TEST_F(DemoMDFeNativo, ManifestoDaFilialCuritibaAbertoPeloMenuDoHostEEnviado)
{
    Script script;
    script.expectForm<TF_eDoc_Nativo>([this](TF_eDoc_Nativo& t) {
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
        EXPECT_TRUE(mdfe.MDFe.contains(u"nMDF_10=7201")) << mdfe.MDFe.join(u'\n').left(400).toStdString();
        // The service and its contingency, once on opening.
        EXPECT_EQ(sefaz.count(fakes::FakeSefaz::MdfeStatus), 2);
        t.btnEnvia->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(5, hostdb::DemoMDFeNativo);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(situacao(), u"A");
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::MdfeAuthorization), 1);
    // Stored with its protocol as the authority's schema asks, authorised after its issue.
    const QString xml =
        teste::valor(*banco, QStringLiteral("SELECT ARQUIVO_MDFE FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                 .arg(hostdb::DemoMDFeNativo));
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::MdfeProc).toStdString(), "");
    EXPECT_EQ(
        teste::valor(*banco, QStringLiteral("SELECT CASE WHEN DATA_AUTORIZACAO > DATA_EMISSAO THEN 1 ELSE 0 "
                                            "END FROM KORDA_FIS.MDFE WHERE ID_MDFE = %1")
                                 .arg(hostdb::DemoMDFeNativo)),
        u"1");
}

} // namespace
