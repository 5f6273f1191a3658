#include "Disposicao.h"

#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"
#include "tests/payables_modalidade/ModalidadeFixture.h"

#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

// The title editor at its own width shows its dates whole, and its cost
// distribution more than a row or two.
TEST_F(ModalidadeTest, EditorDoTituloCabeNaTela)
{
    AbreChave(Chave(u"1520/2"_s));
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& f) {
        VerificaEmCadaTela(f);
        f.PageControl1->setActivePage(f.TabSheet2);
        QCoreApplication::processEvents();
        const QTableView* grade = f.DBGrid2->view();
        EXPECT_GE(grade->viewport()->height(), 6 * grade->verticalHeader()->defaultSectionSize());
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
