#include "tests/invoice_editor/EditorFixture.h"

#include <QAction>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The payment protocol belongs to a closed invoice: "Protocolo" and its menu
// item are locked in every other state, and pressing them there opens
// nothing and says nothing.
TEST_F(EditorTest, ProtocoloSoParaNotaFechada)
{
    struct Caso {
        int nota;
        bool habilitado;
        bool divergente = false;
    };
    for (const Caso c : {Caso{2, false}, Caso{3, false, true}, Caso{4, false}, Caso{5, false}, Caso{6, false},
                         Caso{11, false}, Caso{7, true}}) {
        SCOPED_TRACE(c.nota);
        ui::testing::DialogScript script;
        bool botao = !c.habilitado, menu = !c.habilitado;
        Altera(c.nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            botao = f.btnProtocolo->isEnabled();
            menu = f.Protocolo1->isEnabled();
            if (!c.habilitado) {
                f.btnProtocolo->click();
                f.Protocolo1->trigger();
            }
            if (c.divergente)
                script.expect(u"Ainda possue(m) divergência(s) para esta nota. Deseja realmente sair?"_s)
                    .answer(ui::mrYes);
            f.B_Sair->click();
        });
        EXPECT_EQ(botao, c.habilitado);
        EXPECT_EQ(menu, c.habilitado);
        EXPECT_EQ(script.forms(), QStringList{u"F_Nota_Entrada_Detalhe_Novo"_s});
        EXPECT_EQ(script.pending(), 0u);
    }
}

} // namespace
