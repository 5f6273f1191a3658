/*
 * Opens the manager on a single typed MDF-e and checks that voiding from its tab ends in a
 * warning.
 */
#include "MDFeFixture.h"

#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/testing/DialogScript.h"

namespace {

// Voiding MDF-e numbers is not offered: the entry only says so.
TEST_F(MDFeTest, InutilizacaoNaAbaDeMDFeFaltaDesenvolver)
{
    MDFe(7, QStringLiteral("D"), 7);
    LimpaClausulaIn(16);
    InsereClausulaIn(16, rtl::Variant(7));
    ui::testing::DialogScript script;
    auto f = std::make_unique<TF_eDoc>(banco.get());
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        EXPECT_TRUE(t.abaMDFeAtiva());
        // Scripted before the call that raises it; the pending count after the window closes
        // proves it was shown.
        script.expect(QStringLiteral("Falta Desenvolver!")).ofType(ui::mtWarning);
        t.inutilizarFacade();
        return ui::mrOk;
    });
    f->gerenciarMDFe();
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
