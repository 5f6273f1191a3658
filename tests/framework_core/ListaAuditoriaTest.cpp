#include "ModuloFixture.h"

#include "module/framework/C_EntryGrid2.h"
#include "module/framework/C_EntryGrid5.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

// The audit switch is module-wide and only ever goes on: each case runs in a
// process of its own (as CTest runs them), opening one list form.

namespace {

class ListaAuditoria : public ModuloTest {
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        exec("INSERT INTO KORDA.CONFIG_KORDA (ATIVA_LOG_AUDITORIA) VALUES (0)");
    }
    // What a save writes when it audits a change.
    QString gravaComAuditoria()
    {
        RegistraLogAuditoria(QStringLiteral("Número alterado de 10 para 11"), QStringLiteral("ALTERAR"),
                             QStringLiteral("TF_Nota_Entrada_Detalhe_Novo"));
        return scalar("SELECT FORM || '|' || ACTION || '|' || OBSERVACAO FROM KORDA.LOG_KORDA");
    }
};

TEST_F(ListaAuditoria, TheClassicListFormSwitchesTheAuditOnWhenCreated)
{
    TF_EntryGrid2 lista;
    EXPECT_TRUE(LogAuditoriaHabilitado());
    EXPECT_EQ(gravaComAuditoria(), u"TF_Nota_Entrada_Detalhe_Novo|ALTERAR|Número alterado de 10 para 11");
}

TEST_F(ListaAuditoria, TheNewerListFormSwitchesTheAuditOnWhenCreated)
{
    TF_EntryGrid5 lista;
    EXPECT_TRUE(LogAuditoriaHabilitado());
    EXPECT_EQ(gravaComAuditoria(), u"TF_Nota_Entrada_Detalhe_Novo|ALTERAR|Número alterado de 10 para 11");
}

} // namespace
