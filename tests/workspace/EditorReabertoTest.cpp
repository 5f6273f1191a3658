// The editor is built once and shows invoice after invoice: what one
// invoice set on it (the nature of its taxes, its item's supplier code, the
// locks of an imported invoice) must not reach the next one, and opening
// and browsing an invoice changes nothing.
#include "EditorEstado.h"
#include "WorkspaceFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Referencias.h"
#include "module/invoice_editor/U_Nota_Entrada_Titulos.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <functional>

using namespace Qt::StringLiterals;

class EditorReabertoTest : public WorkspaceTest {
protected:
    // Opens the invoice in the editor from the list, works on it and leaves
    // it with "Sair".
    void Altera(int nota, ui::testing::DialogScript& script,
                const std::function<void(TF_Nota_Entrada_Detalhe_Novo&)>& acao)
    {
        ASSERT_TRUE(ws->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(nota)}));
        bool aberta = false;
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
            aberta = true;
            acao(f);
            f.B_Sair->click();
            return ui::mrNone;
        });
        ws->B_Altera->click();
        EXPECT_TRUE(aberta);
    }

    TF_Nota_Entrada_Novo* ws = nullptr;
};

// 1520 shown fresh, then the imported invoice 415 (its weights, commitment
// and transport locked), then 1520 again: the second 1520 is the first.
TEST_F(EditorReabertoTest, UmaNotaMostradaDepoisDeOutraEhAMesmaQueSozinha)
{
    ws = &Abre();
    ui::testing::DialogScript script;
    EstadoEditor sozinha, depois;
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) { sozinha = LeEstadoEditor(f, script); });
    EXPECT_EQ(sozinha.natureza, u"0"_s);
    EXPECT_TRUE(sozinha.nomeNatureza.isEmpty());
    EXPECT_FALSE(sozinha.divergencia);
    EXPECT_TRUE(sozinha.pesoLiquido && sozinha.pesoBruto && sozinha.empenho);
    EXPECT_FALSE(sozinha.codigoDoItem.isEmpty());
    EXPECT_EQ(sozinha.codigoFabricante, sozinha.codigoDoItem);
    Altera(6, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_FALSE(f.Totais->DBEditPesoLiquido->isEnabled()) << "an imported invoice keeps its weights";
        EXPECT_FALSE(f.Referencias->DBEdit23->isEnabled());
    });
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) { depois = LeEstadoEditor(f, script); });
    EXPECT_EQ(depois, sozinha);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// 1520's payments already settle its whole value: "Adicionar" has nothing
// left to pay, so it creates no title and says nothing.
TEST_F(EditorReabertoTest, AdicionarNaNotaJaPagaNaoCriaTitulo)
{
    ws = &Abre();
    const auto titulos = [this] {
        return scalar(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s);
    };
    const QString antes = titulos();
    ASSERT_EQ(scalar(u"SELECT NVL(SUM(VALOR_PAGO), 0) - 18450.75 FROM KORDA_MAT.VENCIMENTOS_NOTA "
                     u"WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s),
              u"0"_s);
    ui::testing::DialogScript script;
    Altera(1, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.PageControl1->setActivePage(f.TabSheetCusto);
        f.PageControl1Change(f.PageControl1);
        ASSERT_TRUE(f.Titulos->b_add_vencimento->isEnabled());
        f.Titulos->b_add_vencimento->click();
    });
    EXPECT_EQ(script.texts(), QStringList());
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(titulos(), antes);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
