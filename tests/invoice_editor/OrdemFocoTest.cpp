/*
 * Drives the real keyboard path through the editor's header: starting from one field it sends Tab
 * key after Tab key to whichever widget holds the focus, and records the name of each stop. The
 * recorded walk is compared as a whole with the expected order, so a missing, extra or swapped
 * field fails the test. It then checks where the focus landed outside the header, and tries one
 * step with Enter.
 */
#include "EditorFixture.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// Item views share the one label "<grade>", so the expected list does not depend on the grid's
// object name.
QString nomeComGrade(const QWidget* w)
{
    return qobject_cast<const QAbstractItemView*>(w) ? u"<grade>"_s : w->objectName();
}

} // namespace

// Tab, sent as a key through the application, walks the header as it reads
// (document, dates, parties, references, then the values) and leaves the
// purchase-order grid for the pages below instead of walking its cells;
// Enter moves as Tab does.
TEST_F(EditorTest, TabEEnterPercorremOCabecalhoNaOrdemDeLeitura)
{
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        f.resize(1600, 1000);
        f.show();
        f.activateWindow();
        // Keyboard focus belongs to the active window, so the walk can't start before the editor
        // has become active; ASSERT stops here rather than reading a missing focus widget.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        auto* primeiro = f.findChild<QWidget*>(u"DBEdit31"_s);
        ASSERT_NE(primeiro, nullptr);
        primeiro->setFocus();
        QStringList visitados{nomeComGrade(QApplication::focusWidget())};
        // Ends once the focus leaves Panel1. The cap of 40 names stops a walk that circles inside
        // the panel; the expected one takes 26, the 25 listed below plus the first stop outside.
        while (QApplication::focusWidget() && f.Panel1->isAncestorOf(QApplication::focusWidget()) &&
               visitados.size() < 40) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            visitados << nomeComGrade(QApplication::focusWidget());
        }
        // The last name is the stop beyond the header, so it is taken off before the comparison
        // and kept for the failure message.
        const QString fora = visitados.takeLast();
        EXPECT_EQ(visitados, QStringList({u"DBEdit31"_s,
                                          u"DBEdtModeloDocumento"_s,
                                          u"DBEdit2"_s,
                                          u"DBEdit3"_s,
                                          u"DBDateEdit1"_s,
                                          u"dbDataEmissao"_s,
                                          u"DBEdit5"_s,
                                          u"DBEdtCNPJPessoa"_s,
                                          u"DBEdit1"_s,
                                          u"DBEdit23"_s,
                                          u"DBEdit24"_s,
                                          u"DBEdit16"_s,
                                          u"DBEdit7"_s,
                                          u"DBEdit6"_s,
                                          u"DBEdit9"_s,
                                          u"DBEdit27"_s,
                                          u"DBEdit26"_s,
                                          u"DBEdit29"_s,
                                          u"DBEdit8"_s,
                                          u"DBEdit10"_s,
                                          u"DBEditPesoLiquido"_s,
                                          u"DBEditPesoBruto"_s,
                                          u"b_add_ordem"_s,
                                          u"b_exclui_ordem"_s,
                                          u"<grade>"_s}));
        // isAncestorOf is false for the widget itself, hence the second test for focus on the page
        // control.
        EXPECT_TRUE(f.PageControl1->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == f.PageControl1)
            << fora.toStdString();

        // One step is enough to compare with Tab: DBDateEdit1 also follows DBEdit3 in the list
        // above.
        f.findChild<QWidget*>(u"DBEdit3"_s)->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), u"DBDateEdit1"_s);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}
