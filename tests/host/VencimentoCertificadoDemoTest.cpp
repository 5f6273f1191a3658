// The demo's document-manager service knows the company's certificate: the
// manager opened on NF-e 5501 counts its days instead of "não encontrada".

#include "host/DemoPeers.h"
#include "host/HostSession.h"
#include "host/ModuleLibrary.h"
#include "module/edoc_manager/core/U_eDoc.h"
#include "module/framework/NotaEntrada.h"
#include "module/framework/U_DataModule_Library.h"
#include "platform/db/DbError.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(HostManager, TheDemoServiceKnowsTheCompanysCertificate)
{
    DemoPeers peers;
    peers.start();
    HostSession session(HostOptions{});
    try {
        session.open();
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString();
    }
    ModuleLibrary library;
    ASSERT_TRUE(library.load(QString::fromUtf8(KORDA_MODULE_FILE))) << library.error().toStdString();
    // A case before this one may have ended the module with LibExit.
    if (!DataModule_Library)
        IniciaBiblioteca();
    session.leaveHandOver();
    library.dbSync(nullptr, session.handle(), nullptr);
    session.logIn();
    const struct Saida {
        ModuleLibrary& l;
        ~Saida() { l.libExit(); }
    } saida{library};

    ui::testing::DialogScript script;
    QString aviso, validade;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        aviso = t.lblInfoCertificado->text();
        validade = t.lblInfoDataCertificado->text();
        return ui::mrOk;
    });
    TF_eDoc gerenciador(&session.database());
    gerenciador.gerenciarNFe(9001);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(aviso, u"Faltam 40 Dia(s) para vencer o Certificado Digital!");
    EXPECT_EQ(validade.size(), 19) << validade.toStdString();
}
