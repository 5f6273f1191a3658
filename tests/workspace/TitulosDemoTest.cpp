#include "WorkspaceFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/payables/U_Titulo_Pagar_Detalhe.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QToolButton>

using namespace Qt::StringLiterals;

// The demo's way to the payable titles: the workspace, "Altera" on invoice
// 88231, the tab "Financeiro" with its titles and the applied advance, and
// "Modificar" on a title opens the payable-title editor.
TEST_F(WorkspaceTest, DemoAbreOsTitulosDaNotaPeloFinanceiro)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(2)}));
    ui::testing::DialogScript script;
    QString titulo;
    script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetCusto"_s));
        // The tab stores the header first; the demo's access key agrees with
        // the invoice, so no warning comes before the titles.
        f.PageControl1->setActivePage(f.TabSheetCusto);
        f.PageControl1Change(f.PageControl1);
        EXPECT_EQ(f.Q_Titulo_Pagar.RecordCount(), 3);
        EXPECT_EQ(f.Titulos->view_Titulo_Pagar->footerText(5), u"3.120,00"_s);
        EXPECT_TRUE(f.Q_Titulo_Pagar.Locate(u"NUMERO_TITULO"_s, {rtl::Variant(u"88231/1"_s)}));
        script.expectForm<TF_Titulo_Pagar_Detalhe>([&](TF_Titulo_Pagar_Detalhe& d) {
            titulo = d.MainTable->FieldByName(u"NUMERO_TITULO"_s).AsString();
            return ui::mrCancel;
        });
        f.Titulos->b_modifica_vencimento->click();
        return ui::mrCancel;
    });
    ws.B_Altera->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(titulo, u"88231/1"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// Invoice 1520 of the demo: its "Itens" tab lists the goods the closing weighs.
TEST_F(WorkspaceTest, DemoListaOsItensDaPrimeiraNota)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(1)}));
    ui::testing::DialogScript script;
    QStringList materiais;
    script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.PageControl1->setActivePage(f.TabSheetItens);
        f.PageControl1Change(f.PageControl1);
        for (f.Q_Item_Entrada.First(); !f.Q_Item_Entrada.Eof(); f.Q_Item_Entrada.Next())
            materiais << f.Q_Item_Entrada.FieldByName(u"NOME_MATERIAL"_s).AsString();
        return ui::mrCancel;
    });
    ws.B_Altera->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(materiais, (QStringList{u"Carcaça bovina resfriada"_s, u"Miúdos bovinos congelados"_s}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
