#include "EditorFixture.h"

#include "module/framework/C_ToolBarStrip.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGroupBox>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Pages the category asks for show once their sections are built (taxes by
// LIVRO_FISCAL, payables, attachments); the blank accounting page stays
// hidden; the protocol button shows, enabled for a closed invoice only.
TEST_F(EditorTest, PaginasSemSecaoFicamOcultasEProtocoloAparece)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET LIVRO_FISCAL = 1, CONTA_DEBITO = 1");
    for (const int sequencial : {2, 7}) {
        SCOPED_TRACE(sequencial);
        ui::testing::DialogScript script;
        Altera(sequencial, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetItens"_s));
            EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetCusto"_s)) << "the payables are built";
            EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetImpostos"_s)) << "its section is built";
            EXPECT_TRUE(f.PageControl1->isTabVisible(u"tabAnexos"_s)) << "built by its section";
            EXPECT_FALSE(f.PageControl2->isTabVisible(u"tbsContabil"_s));
            EXPECT_TRUE(BotaoVisivel(f.btnProtocolo));
            EXPECT_TRUE(f.Protocolo1->isVisible());
            EXPECT_EQ(f.btnProtocolo->isEnabled(), sequencial == 7) << "only a closed invoice prints it";
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// The occurrence-report group shows only for a category that asks for the
// reports.
TEST_F(EditorTest, BoletimOcorrenciaSoNaCategoriaQueOPede)
{
    auto* grupo = editor->findChild<QGroupBox*>(u"GroupBox6"_s);
    ASSERT_NE(grupo, nullptr);
    EXPECT_FALSE(ui::isShown(grupo));
    for (const int pede : {0, 1}) {
        SCOPED_TRACE(pede);
        banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITAR_BOLETIM_OCORRENCIA = "_s +
                       QString::number(pede));
        ui::testing::DialogScript script;
        Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            EXPECT_EQ(ui::isShown(grupo), pede == 1);
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}
