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

#include "platform/ui/DataEdit.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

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
        const auto* valor = t.TabSheetNFe->findChild<ui::DataEdit*>(QStringLiteral("DBEditVALOR_TOTAL"));
        EXPECT_EQ(valor ? valor->text() : QStringLiteral("(sem o campo Valor)"), u"3.480,00");
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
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
        QGuiApplication::clipboard()->clear();
        QTest::mouseClick(t.DBText4, Qt::LeftButton);
        aberto = t.ppChaveAcesso->isVisible();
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
    EXPECT_EQ(chave.size(), 44);
    EXPECT_EQ(copiada, chave);
}

} // namespace
