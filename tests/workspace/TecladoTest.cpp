#include "WorkspaceFixture.h"

#include "platform/ui/DataEdit.h"
#include "platform/ui/MaskEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QToolButton>

#include <algorithm>

using namespace Qt::StringLiterals;

// Enter typed in the search text runs the search and keeps the focus there.
TEST_F(WorkspaceTest, EnterNoConteudoPesquisa)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ws.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ws));
    ws.CkbFechadas->setChecked(true);
    ws.ComboCampo->setCurrentIndex(0);
    ws.ComboOperador->setCurrentText(u">"_s);
    ws.Word_Search->setFocus();
    QTest::keyClicks(ws.Word_Search, u"88000"_s);
    EXPECT_EQ(ws.Word_Search->text(), u"88000"_s);
    QTest::keyClick(ws.Word_Search, Qt::Key_Return);
    EXPECT_EQ(Ordenadas(Listadas(ws.Q_Nota_Entrada)), (QStringList{u"2"_s, u"5"_s, u"18"_s}));
    EXPECT_EQ(QApplication::focusWidget(), ws.Word_Search);

    QTest::keyClick(ws.Word_Search, Qt::Key_Backspace);
    QTest::keyClick(ws.Word_Search, Qt::Key_Enter); // the keypad's Enter: "> 8800"
    EXPECT_EQ(Ordenadas(Listadas(ws.Q_Nota_Entrada)), (QStringList{u"2"_s, u"5"_s, u"8"_s, u"18"_s}));
    EXPECT_EQ(errors, QStringList());
}

// A fully typed period date that does not exist is refused: the list keeps
// what it showed. A blank date still searches from or to today.
TEST_F(WorkspaceTest, DataImpossivelNoPeriodoERecusada)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ws.CkbFechadas->setChecked(true);
    ws.btnLocaliza->click();
    const QStringList antes = Listadas(ws.Q_Nota_Entrada);
    ASSERT_FALSE(antes.isEmpty());
    for (ui::DateEdit* edit : {ws.DataInicialEd, ws.DataFinalEd}) {
        SCOPED_TRACE(edit->objectName().toStdString());
        const QString texto = edit->Text();
        errors.clear();
        edit->setTextValue(u"31/02/2026"_s);
        ws.btnLocaliza->click();
        EXPECT_EQ(errors, QStringList{u"'31/02/2026' não é uma data válida"_s});
        EXPECT_TRUE(ws.Q_Nota_Entrada.Active());
        EXPECT_EQ(Listadas(ws.Q_Nota_Entrada), antes);
        edit->setTextValue(texto);
    }
}

namespace {

QStringList g_avisos;

void GuardaAviso(QtMsgType tipo, const QMessageLogContext&, const QString& texto)
{
    if (tipo != QtDebugMsg && tipo != QtInfoMsg)
        g_avisos << texto;
}

} // namespace

// A search that finds nothing leaves an empty grid on screen and nothing on
// the console.
TEST_F(WorkspaceTest, PesquisaVaziaNaoAvisaNoConsole)
{
    TF_Nota_Entrada_Novo& ws = Abre();
    ws.show();
    ws.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ws));
    ws.CkbFechadas->setChecked(true);
    ws.btnLocaliza->click();
    ASSERT_FALSE(Listadas(ws.Q_Nota_Entrada).isEmpty());

    g_avisos.clear();
    const QtMessageHandler anterior = qInstallMessageHandler(GuardaAviso);
    ws.ComboCampo->setCurrentIndex(4);
    ws.ComboOperador->setCurrentText(u"Contendo"_s);
    ws.Word_Search->setText(u"ZZZZZZ"_s);
    ws.btnLocaliza->click();
    QTest::qWait(100);
    ws.btnLocaliza->click();
    QTest::qWait(100);
    qInstallMessageHandler(anterior);

    EXPECT_EQ(Listadas(ws.Q_Nota_Entrada), QStringList());
    EXPECT_EQ(g_avisos, QStringList());
}
