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
#include "platform/edoc/SchemaValidation.h"
#include "platform/edoc/Settings.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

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

namespace {

QString Valor(db::Database& banco, const QString& sql)
{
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
    const auto envio =
        std::find_if(sefaz.requests().begin(), sefaz.requests().end(),
                     [](const fakes::FakeSefaz::Request& r) { return r.path == u"/nfe/autorizacao"; });
    ASSERT_NE(envio, sefaz.requests().end());
    EXPECT_EQ(edoc::schemaError(envio->body.toUtf8(), edoc::SchemaKind::NfeEnvi), QString());
    const QString autorizado = Valor(
        *banco, QStringLiteral("SELECT ARQUIVO_NFE FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9102"));
    EXPECT_EQ(edoc::schemaError(autorizado.toUtf8(), edoc::SchemaKind::NfeProc), QString());
    EXPECT_TRUE(autorizado.contains(QStringLiteral("<xProd>PICANHA BOVINA RESFRIADA</xProd>")));
}
