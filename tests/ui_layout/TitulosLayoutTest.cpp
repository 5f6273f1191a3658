#include "Disposicao.h"

#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "tests/payables_modalidade/ModalidadeFixture.h"

#include <QToolButton>

// The title editor at its own width shows its dates whole.
TEST_F(ModalidadeTest, EditorDoTituloCabeNaTela)
{
    AbreChave(Chave(u"1520/2"_s));
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& f) {
        VerificaEmCadaTela(f);
        return ui::mrCancel;
    });
    lista->B_Altera->click();
    EXPECT_EQ(script.pending(), 0u);
}

// The payment-modality form's bank sheets scroll inside a window that opens
// within the screen.
TEST_F(ModalidadeTest, FormularioDaModalidadeCabeNaTela)
{
    AbreTitulo(u"1520/2"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Modalidade>([&](TF_Titulo_Pagar_Detalhe_Modalidade& f) {
        VerificaEmCadaTela(f);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        return ui::mrCancel;
    });
    M().SpeedButton2->click();
    EXPECT_EQ(script.pending(), 0u);
}
