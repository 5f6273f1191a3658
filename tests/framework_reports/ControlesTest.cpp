/*
 * Checks the helpers that switch form controls on and off, order tool bar buttons and move the
 * focus, on real widgets built in the tests. The two switching tests share the small form Tela and
 * call each helper first to lock and then to release, so a lock that could not be undone would
 * show. The ordering tests cover a plain widget, where the buttons' positions are checked, and a
 * real QToolBar, where the order of its actions counts. The last test needs a shown and active
 * window, because keyboard focus exists only there.
 */
#include "module/framework/U_RotinasGlobais_Controles.h"
#include "tests/framework_reports/ReportsTest.h"

#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/NumEdit.h"
#include "platform/ui/PageControl.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The form is declared first because the other members take it, directly or through panel and
// grupo, as parent while they are constructed. The form deletes them all, so the pointers are
// never freed here. Nesting edit in panel makes a helper that stops at the form's direct children
// fail.
struct Tela {
    QWidget form;
    QWidget* panel = new QWidget(&form);
    QLineEdit* edit = new QLineEdit(panel);
    QLineEdit* outro = new QLineEdit(panel);
    TNumEdit* numero = new TNumEdit(panel);
    QPlainTextEdit* memo = new QPlainTextEdit(&form);
    QPushButton* botao = new QPushButton(&form);
    QCheckBox* marca = new QCheckBox(panel);
    QGroupBox* grupo = new QGroupBox(&form);
    QRadioButton* opcao = new QRadioButton(grupo);
};

TEST(ControlesTest, HabilitaControlesWalksContainersAndSwitchesByKind)
{
    Tela t;
    HabilitaControles(&t.form, false);
    // The edit sits inside panel, so this also proves that the walk goes down into containers.
    EXPECT_TRUE(t.edit->isReadOnly());
    EXPECT_TRUE(t.edit->isEnabled()); // plain edits only turn read-only
    EXPECT_FALSE(t.numero->isEnabled());
    EXPECT_FALSE(t.memo->isEnabled());
    EXPECT_FALSE(t.botao->isEnabled());
    EXPECT_FALSE(t.marca->isEnabled());
    EXPECT_FALSE(t.grupo->isEnabled());
    // The same call with true has to undo both ways of locking: the read-only flag of the edit and
    // the disabled state of the others.
    HabilitaControles(&t.form, true);
    EXPECT_FALSE(t.edit->isReadOnly());
    EXPECT_TRUE(t.numero->isEnabled());
    EXPECT_TRUE(t.botao->isEnabled());
    EXPECT_TRUE(t.grupo->isEnabled());
}

TEST(ControlesTest, HabilitaEdicaoMakesEditorsReadOnlyOnTheMenuColour)
{
    Tela t;
    HabilitaEdicao(&t.form, 0);
    EXPECT_TRUE(t.edit->isReadOnly());
    // Without focus the locked edit also drops out of the tab order.
    EXPECT_EQ(t.edit->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(ui::controlColor(t.edit), ui::clMenu);
    EXPECT_TRUE(t.memo->isReadOnly());
    EXPECT_NE(t.memo->focusPolicy(), Qt::NoFocus); // a memo keeps its tab stop
    EXPECT_FALSE(t.botao->isEnabled());
    EXPECT_FALSE(t.marca->isEnabled());
    // The numeric box is no plain edit: AjustaCampoEdicao leaves it alone.
    EXPECT_FALSE(t.numero->isReadOnly());
    // Everything the call with 0 changed on the edit has to come back: writing, focus policy and
    // colour.
    HabilitaEdicao(&t.form, 1);
    EXPECT_FALSE(t.edit->isReadOnly());
    EXPECT_EQ(t.edit->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(ui::controlColor(t.edit), ui::clWhite);
    EXPECT_TRUE(t.botao->isEnabled());
    // The single-field helper is tried on an edit that the call above has just released, so the
    // read-only state can come only from this call.
    HabilitaCampo(t.outro, false);
    EXPECT_TRUE(t.outro->isReadOnly());
    EXPECT_TRUE(t.outro->isEnabled());
}

TEST(ControlesTest, OrdenaBotoesBarraPlacesByTagAndSkipsHidden)
{
    QWidget bar;
    // Each button starts at x 500 and y 3. A button that still stands at 500 afterwards was not
    // placed, and y shows that only the horizontal position changes.
    auto button = [&](int tag, int width) {
        auto* b = new QToolButton(&bar);
        b->setProperty("Tag", tag);
        b->setFixedWidth(width);
        b->move(500, 3);
        return b;
    };
    QToolButton* dois = button(2, 30);
    QToolButton* zero = button(0, 50);
    QToolButton* um = button(1, 40);
    QToolButton* oculto = button(3, 60);
    QToolButton* fora = button(9, 20);
    // The bar is never shown, so isVisible() is false for all its buttons. Only the explicit
    // hide() tells this one from the rest.
    oculto->hide();
    OrdenaBotoesBarra(&bar);
    // Each x is the sum of the widths placed before it: Tag 0 at 0, Tag 1 at 50, Tag 2 at 50 + 40
    // = 90. Creation order was 2, 0, 1.
    EXPECT_EQ(zero->x(), 0);
    EXPECT_EQ(um->x(), 50);
    EXPECT_EQ(dois->x(), 90);
    EXPECT_EQ(oculto->x(), 500);
    EXPECT_EQ(fora->x(), 500);
    EXPECT_EQ(dois->y(), 3);
}

// A real tool bar lays its entries out by itself: the order must come from
// its actions, and its extension button is none of them.
TEST(ControlesTest, OrdenaBotoesBarraOrdersTheActionsOfAToolBar)
{
    QWidget form;
    auto* bar = new QToolBar(&form);
    // Five buttons of 60 and a separator fit well within 600, so no button is pushed into the
    // extension menu, where its position would mean nothing.
    form.resize(600, 40);
    auto button = [&](const char* name, int tag) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromUtf8(name));
        b->setText(QString::fromUtf8(name));
        // The Tag is set on the button, not on the action that addWidget creates for it, so the
        // sort has to go from the action to its widget.
        b->setProperty("Tag", tag);
        b->setFixedWidth(60);
        bar->addWidget(b);
        return b;
    };
    QToolButton* dois = button("dois", 2);
    QToolButton* oculto = button("oculto", 3);
    QToolButton* zero = button("zero", 0);
    QAction* divisor = bar->addSeparator();
    // A separator is made by the bar itself, so here the Tag sits on the action.
    divisor->setProperty("Tag", 4);
    QToolButton* um = button("um", 1);
    QToolButton* fora = button("fora", 9);
    // Finds the action that wraps a button, or null when the bar holds none for it.
    const auto acao = [bar](QWidget* w) {
        for (QAction* a : bar->actions())
            if (bar->widgetForAction(a) == w)
                return a;
        return static_cast<QAction*>(nullptr);
    };
    // In a tool bar the action governs the visibility of its widget, so the entry is hidden
    // through the action and not through the button.
    acao(oculto)->setVisible(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    OrdenaBotoesBarra(bar);
    // Reordering actions only schedules a new layout. The positions read below are valid once it
    // has run.
    QApplication::processEvents();
    bar->layout()->activate();
    const QList<QAction*> acoes = bar->actions();
    // Five buttons and the separator; the count would differ if the reordering lost or doubled an
    // entry.
    ASSERT_EQ(acoes.size(), 6);
    EXPECT_EQ(acoes[0], acao(zero));
    EXPECT_EQ(acoes[1], acao(um));
    EXPECT_EQ(acoes[2], acao(dois));
    EXPECT_EQ(acoes[3], divisor);
    EXPECT_EQ(acoes[4], acao(oculto)) << "a hidden entry is not placed";
    EXPECT_EQ(acoes[5], acao(fora)) << "a Tag outside the range is not placed";
    // What the user sees: left to right by Tag, the hidden one takes no room.
    EXPECT_LT(zero->x(), um->x());
    EXPECT_LT(um->x(), dois->x());
    EXPECT_LT(dois->x(), fora->x());
    EXPECT_TRUE(zero->isVisible());
    EXPECT_TRUE(fora->isVisible());
    EXPECT_FALSE(oculto->isVisible());
    EXPECT_EQ(dois, bar->widgetForAction(acoes[2])) << "the buttons themselves stay in the bar";
}

TEST(ControlesTest, FocaCampoOpensNestedTabSheets)
{
    QWidget form;
    auto* externo = new ui::PageControl(&form);
    auto* folhaA = new QWidget;
    folhaA->setObjectName(u"A"_s);
    auto* folhaB = new QWidget;
    folhaB->setObjectName(u"B"_s);
    externo->addPage(folhaA, u"A"_s);
    externo->addPage(folhaB, u"B"_s);
    // The edit lies on the second tab of a tab widget that itself lies on the second sheet, so
    // both levels have to be switched before it can be seen.
    auto* interno = new QTabWidget(folhaB);
    auto* x = new QWidget;
    auto* y = new QWidget;
    interno->addTab(x, u"X"_s);
    interno->addTab(y, u"Y"_s);
    auto* edit = new QLineEdit(y);
    form.show();
    QApplication::setActiveWindow(&form);
    // hasFocus() is true only in the active window, so the test stops here if the window does not
    // become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    FocaCampo(edit);
    EXPECT_EQ(externo->currentWidget(), folhaB);
    EXPECT_EQ(interno->currentWidget(), y);
    EXPECT_TRUE(edit->hasFocus());
}

} // namespace
