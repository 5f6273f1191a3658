#include "PercorreAbas.h"
#include "WorkspaceFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <QAction>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

// Looking is no change: the demo's open, analysed and warned invoices (1520
// among them) leave the editor without "Dados alterados" after every tab has
// been shown and its controls visited.
TEST_F(WorkspaceTest, EditorPercorridoSaiSemPerguntar)
{
    const auto Linha = [this](int nota) {
        return scalar(u"SELECT SITUACAO || '|' || VALOR_TOTAL || '|' || CODIGO_FORNECEDOR || '|' || "
                      u"DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA "
                      u"WHERE SEQUENCIAL_NOTA_ENTRADA = "_s +
                      QString::number(nota));
    };
    TF_Nota_Entrada_Novo& ws = Abre();
    for (int nota : {1, 13, 18, 6, 4}) {
        SCOPED_TRACE(nota);
        ASSERT_TRUE(ws.Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(nota)}));
        const QString antes = Linha(nota);
        ASSERT_FALSE(antes.isEmpty());
        ui::testing::DialogScript script;
        bool fechou = false;
        QStringList abas;
        script.expectForm<TF_Nota_Entrada_Detalhe_Novo>([&](TF_Nota_Entrada_Detalhe_Novo& f) {
            QApplication::setActiveWindow(&f);
            EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
            abas = PercorreAbas(f);
            f.B_Sair->click();
            fechou = f.modalEnded();
            return ui::mrNone;
        });
        ws.B_Altera->click();
        EXPECT_TRUE(fechou);
        EXPECT_TRUE(abas.contains(u"TabSheetCusto"_s)) << abas.join(u' ').toStdString();
        EXPECT_EQ(script.texts(), QStringList());
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linha(nota), antes) << "the stored invoice is as it was";
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

// On the intake tabs the list's filter has nothing to filter: a click on the
// tab "Deruv UVa" (or "Importação XML") locks "Filtro", its menu item and
// Ctrl+F, and the invoice tab gives them back.
TEST_F(WorkspaceTest, FiltroSoNaAbaDeNotas)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ASSERT_TRUE(ws.pgPrincipal->isTabVisible(ws.pgPrincipal->indexOf(ws.tsMultiCte)));
    for (QWidget* aba : {ws.tsMultiCte, ws.tsImportacaoXML}) {
        SCOPED_TRACE(aba->objectName().toStdString());
        ws.pgPrincipal->setCurrentWidget(aba);
        QApplication::processEvents();
        EXPECT_FALSE(ws.B_Filtro->isEnabled());
        EXPECT_FALSE(ws.Filtro1->isEnabled());
        ui::testing::DialogScript script;
        ws.Filtro1->trigger();
        ws.B_Filtro->click();
        EXPECT_EQ(script.forms(), QStringList());
        EXPECT_EQ(script.texts(), QStringList());
    }
    ws.pgPrincipal->setCurrentWidget(ws.tsNotasEntrada);
    QApplication::processEvents();
    EXPECT_TRUE(ws.B_Filtro->isEnabled());
    EXPECT_TRUE(ws.Filtro1->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}
