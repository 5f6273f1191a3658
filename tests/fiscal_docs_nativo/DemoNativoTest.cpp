#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SelfSignedCertificate.h"
#include "hostdb/DemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"
#include "hostdb/StandIns.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "module/fiscal_docs/U_eDoc_Parametros.h"
#include "module/fiscal_docs/native_manager/U_eDoc_Nativo.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/Database.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
        EXPECT_EQ(t.lblInfoCertificado->text(), u"Faltam 40 Dia(s) para vencer o Certificado Digital!");
        EXPECT_TRUE(t.nucleo().ServerURL().isEmpty());
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::NfeStatus), 1);
}

} // namespace
