#include "ModuloFixture.h"

#include "module/framework/U_Erro.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

// An audit entry that cannot be written while a save's transaction is open:
// the save commits, and once it has the user sees what was lost.
TEST_F(ModuloTest, AnAuditEntryLostAfterASaveIsShownInTheErrorDialog)
{
    exec("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    HabilitaLogAuditoria();
    exec("DROP TABLE KORDA.LOG_KORDA");
    db::Database& d = DataModule_Library->Database1;
    ui::testing::DialogScript script;
    script.expectForm<TF_Erro>([](TF_Erro& f) {
        EXPECT_TRUE(f.sMensagemTecnica.startsWith(u"A gravação automática em KORDA.LOG_KORDA falhou: "))
            << f.sMensagemTecnica.toStdString();
        return ui::mrOk;
    });
    d.StartTransaction();
    exec("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME) VALUES (1, 'gravada')");
    RegistraLogAuditoria(QStringLiteral("Número alterado"), QStringLiteral("ALTERAR"),
                         QStringLiteral("TF_X"));
    EXPECT_EQ(script.pending(), 1u) << "shown before the save ended";
    EXPECT_NO_THROW(d.Commit());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(scalar("SELECT NOME FROM KORDA_VEN.ENTIDADE"), u"gravada");
}
