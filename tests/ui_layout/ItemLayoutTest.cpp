#include "Disposicao.h"

#include "platform/ui/DataEdit.h"
#include "tests/invoice_items/ItemFormFixture.h"

// The item form's pages scroll, its stock group is as tall as its rows.
TEST_F(ItemFormTest, FormularioDoItemCabeNaTela)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& form) {
        VerificaEmCadaTela(form);
        EXPECT_NE(form.findChild<QScrollArea*>(u"sbxTS_DistribuicaoFinanceira"_s), nullptr);
        EXPECT_GE(form.DBEdit13->height(), form.DBEdit13->minimumSizeHint().height());
        // Bringing each page forward runs the pages' own show handlers, which
        // recompute the item's values.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        form.B_Sair->click();
    });
}

// The invoice editor, open and closed, with each of its pages.
TEST_F(ItemFormTest, EditorDaNotaCabeNaTela)
{
    for (const int nota : {2, 7}) {
        SCOPED_TRACE(nota);
        ui::testing::DialogScript script;
        Altera(nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            VerificaEmCadaTela(f);
            f.B_Sair->click();
        });
    }
}
