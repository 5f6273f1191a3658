#include "Disposicao.h"

#include "hostdb/ItemFormDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"
#include "tests/invoice_items/ItemFormFixture.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>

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

// An item distributed to a cost object: the distribution grid shows
// its rows with room for more, in a page that scrolls.
TEST_F(ItemFormTest, DistribuicaoFinanceiraMostraSuasLinhas)
{
    Executa(
        "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'DEMO', 'DEMO')");
    hostdb::fillSubRegistrosDemoData(*banco);
    hostdb::fillItemFormDemoData(*banco);
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& form) {
        ASSERT_TRUE(form.PageControl1->isTabVisible(u"TS_DistribuicaoFinanceira"_s));
        VerificaEmCadaTela(form);
        form.PageControl1->setActivePage(u"TS_DistribuicaoFinanceira"_s);
        QCoreApplication::processEvents();
        const QTableView* grade = form.cxGridDistribuicao->view();
        EXPECT_EQ(grade->model()->rowCount(), 1);
        EXPECT_GE(grade->viewport()->height(), 6 * grade->verticalHeader()->defaultSectionSize());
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

// The taxes tab's nature box shows a nature's whole code, not only the "0"
// it starts with.
TEST_F(ItemFormTest, ANaturezaDaNotaApareceInteira)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.PageControl1->setActivePage(f.TabSheetImpostos);
        f.show();
        f.Impostos->Edit1->setCurrentText(u"2101"_s);
        QCoreApplication::processEvents();
        QLineEdit* linha = f.Impostos->Edit1->lineEdit();
        EXPECT_GE(linha->width(), ui::widthForText(linha, u"2101"_s));
        f.Impostos->Edit1->setCurrentText(u"0"_s);
        f.B_Sair->click();
    });
}
