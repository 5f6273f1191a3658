/*
 * Sends key presses and clicks to the base forms, filter dialogs and tool-bar buttons, then checks
 * focus, modal results, captions and colours. Descendant puts the same four controls on whichever
 * base form it is given, so one key can be tried on the classic forms and on the 5 forms; Closing
 * counts runs of the exit handler on top of that. Where a form runs modally, its steps are queued
 * in a DialogScript first, because ShowModal() returns only after the form has closed. The focus
 * checks rest on the order in which Descendant creates its controls.
 */
#include "module/framework/C_Consult_Form5.h"
#include "module/framework/C_Filter.h"
#include "module/framework/C_Single_Form.h"
#include "module/framework/C_ToolBarStrip.h"
#include "tests/framework_screens_a/ScreensTest.h"

#include "platform/ui/ControlEvents.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

// A descendant as module forms write them: controls on the client panel,
// the exit handler overridden and calling the inherited one.
template <class Base> class Descendant : public Base {
public:
    Descendant()
    {
        // Panel_Client comes from a base that depends on the template parameter, so it is found
        // only through this->.
        auto* layout = new QVBoxLayout(this->Panel_Client);
        // Qt's default tab order follows creation: Edit1, Memo1, Edit2, Grid. Creating them in
        // another order changes which control Enter is expected to reach.
        Edit1 = new QLineEdit(this->Panel_Client);
        Memo1 = new QPlainTextEdit(this->Panel_Client);
        Edit2 = new QLineEdit(this->Panel_Client);
        Grid = new QTableView(this->Panel_Client);
        // Three columns let the grid test start in the middle of row 1, reach the last column and
        // wrap to the first.
        Model.setRowCount(2);
        Model.setColumnCount(3);
        Grid->setModel(&Model);
        for (QWidget* w : {static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Memo1),
                           static_cast<QWidget*>(Edit2), static_cast<QWidget*>(Grid)})
            layout->addWidget(w);
    }
    QLineEdit* Edit1;
    QPlainTextEdit* Memo1;
    QLineEdit* Edit2;
    QTableView* Grid;
    // Held by value because setModel() takes no ownership; the four widgets belong to Panel_Client
    // as Qt children.
    QStandardItemModel Model;
};

// One that also extends the exit handler.
template <class Base> class Closing : public Descendant<Base> {
public:
    void B_SairClick(QObject* sender) override
    {
        ++exits;
        // The qualified call runs the base form's own handler, which does the closing; an
        // unqualified call would come back here without end.
        Base::B_SairClick(sender);
    }
    int exits = 0;
};

class BaseForms : public ScreensTest {};

TEST_F(BaseForms, EnterInAMemoMovesOnInTheClassicLineAndBreaksTheLineInThe5Line)
{
    Descendant<TF_Single_Form> classic;
    showActive(&classic);
    classic.Memo1->setFocus();
    QTest::keyClick(classic.Memo1, Qt::Key_Return);
    EXPECT_EQ(classic.focusWidget(), classic.Edit2);
    // The classic form consumes the key: focus moves to Edit2 and no line break is left behind in
    // the memo.
    EXPECT_EQ(classic.Memo1->toPlainText(), QString());

    Descendant<TF_Single_Form5> newer;
    showActive(&newer);
    newer.Memo1->setFocus();
    QTest::keyClicks(newer.Memo1, QStringLiteral("a"));
    QTest::keyClick(newer.Memo1, Qt::Key_Return);
    EXPECT_EQ(newer.focusWidget(), newer.Memo1);
    EXPECT_EQ(newer.Memo1->toPlainText(), QStringLiteral("a\n"));

    // Only memos differ in the 5 form; in a single-line edit Enter still moves to the next
    // control.
    newer.Edit1->setFocus();
    QTest::keyClick(newer.Edit1, Qt::Key_Return);
    EXPECT_EQ(newer.focusWidget(), newer.Memo1);
}

TEST_F(BaseForms, EnterInAGridSelectsTheNextColumnAndWrapsToTheFirst)
{
    Descendant<TF_Single_Form> form;
    showActive(&form);
    form.Grid->setFocus();
    // Within row 1 the column goes 1, 2, then back to 0. The row does not advance and focus stays
    // in the grid.
    form.Grid->setCurrentIndex(form.Model.index(1, 1));
    QTest::keyClick(form.Grid, Qt::Key_Return);
    EXPECT_EQ(form.Grid->currentIndex(), form.Model.index(1, 2));
    QTest::keyClick(form.Grid, Qt::Key_Return);
    EXPECT_EQ(form.Grid->currentIndex(), form.Model.index(1, 0));
    EXPECT_EQ(form.focusWidget(), form.Grid);

    // The current column is 0 at this point, so with column 1 hidden the next stop is column 2.
    form.Grid->setColumnHidden(1, true);
    QTest::keyClick(form.Grid, Qt::Key_Return);
    EXPECT_EQ(form.Grid->currentIndex(), form.Model.index(1, 2)) << "hidden columns are passed over";
}

// The memo rule is the reverse of the single forms: here the classic dialog keeps Enter in the
// memo and the 5 dialog moves on.
TEST_F(BaseForms, EnterInTheFilterDialogsFollowsEachLine)
{
    Descendant<TFilter> filter;
    showActive(&filter);
    filter.Memo1->setFocus();
    QTest::keyClick(filter.Memo1, Qt::Key_Return);
    EXPECT_EQ(filter.focusWidget(), filter.Memo1) << "memos keep Enter in TFilter";
    filter.Edit1->setFocus();
    QTest::keyClick(filter.Edit1, Qt::Key_Return);
    EXPECT_EQ(filter.focusWidget(), filter.Memo1);

    Descendant<TFilter5> filter5;
    showActive(&filter5);
    filter5.Memo1->setFocus();
    QTest::keyClick(filter5.Memo1, Qt::Key_Return);
    EXPECT_EQ(filter5.focusWidget(), filter5.Edit2) << "TFilter5 moves on from memos too";
}

// Checks that Esc reaches the overridden B_SairClick exactly once, so a descendant's own exit code
// also runs when the user leaves by keyboard. The script step returns mrNone, which leaves the
// modal result to the form; the mrCancel seen here therefore comes from the exit path.
template <class T> void escClosesThroughSair()
{
    Closing<T> form;
    ui::testing::DialogScript script;
    script.expectForm<Closing<T>>([](Closing<T>& f) {
        f.Edit1->setFocus();
        QTest::keyClick(f.Edit1, Qt::Key_Escape);
        return ui::mrNone;
    });
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
    EXPECT_EQ(form.exits, 1);
    EXPECT_EQ(form.Sair1->shortcut(), QKeySequence(Qt::Key_Escape));
}

TEST_F(BaseForms, EscClosesBothSingleFormsThroughTheExitButton)
{
    escClosesThroughSair<TF_Single_Form>();
    escClosesThroughSair<TF_Single_Form5>();
    escClosesThroughSair<TF_Consult_Form5>();
    // An exception raised while the forms close would go to the application's hook and be listed
    // here, not fail the calls above.
    EXPECT_EQ(errors, QStringList());
}

TEST_F(BaseForms, ComponentsCarryTheirNamesAndTexts)
{
    TF_Single_Form classic;
    EXPECT_EQ(classic.findControl<QToolButton>(QStringLiteral("B_Sair"))->text(), QStringLiteral("&Sair"));
    EXPECT_EQ(classic.B_Sair->toolTip(), QStringLiteral("Cerra la pantalla"));
    EXPECT_EQ(classic.Sair1->text(), QStringLiteral("&Salir"));
    EXPECT_NE(classic.FindComponent(QStringLiteral("Panel_ToolBar")), nullptr);
    EXPECT_NE(classic.FindComponent(QStringLiteral("PopupMenu3")), nullptr);
    EXPECT_EQ(classic.windowTitle(), QStringLiteral("<Inserir um Título>"));

    TF_Single_Form5 newer;
    EXPECT_EQ(newer.B_Sair->toolTip(), QStringLiteral("Fechar a tela"));
    EXPECT_EQ(newer.Sair1->text(), QStringLiteral("&Sair"));
    EXPECT_NE(newer.FindComponent(QStringLiteral("Panel_Separator_1")), nullptr);

    TF_Consult_Form5 consult;
    EXPECT_EQ(consult.B_Sair->toolTip(), QStringLiteral("Fechar a janela"));
    EXPECT_EQ(consult.B_Localiza->text(), QStringLiteral("&Localizar"));
    // The form is never shown, so QWidget::isVisible() would be false for both buttons;
    // BotaoVisivel can still tell them apart.
    EXPECT_FALSE(BotaoVisivel(consult.b_grafico));
    EXPECT_TRUE(BotaoVisivel(consult.b_imprime));

    TFilter filter;
    EXPECT_EQ(filter.windowTitle(), QStringLiteral("Filter"));
    EXPECT_EQ(filter.B_OK->text(), QStringLiteral("&OK"));
    EXPECT_EQ(filter.B_Cancela->text(), QStringLiteral("&Cancela"));
    TFilter5 filter5;
    EXPECT_EQ(filter5.SpeedButton2->text(), QStringLiteral("&OK"));
    EXPECT_EQ(filter5.SpeedButton1->text(), QStringLiteral("&Cancela"));
}

TEST_F(BaseForms, Filter5OkStoresThePendingEditValueBeforeAnsweringOk)
{
    Descendant<TFilter5> form;
    QString stored;
    // This handler is the one place that fills stored, so the later comparison proves that it ran.
    ui::events(form.Edit1).OnExit = [&](QObject*) { stored = form.Edit1->text(); };
    ui::testing::DialogScript script;
    script.expectForm<Descendant<TFilter5>>([](Descendant<TFilter5>& f) {
        f.Edit1->setFocus();
        QTest::keyClicks(f.Edit1, QStringLiteral("12/2024"));
        // click() does not move the focus off Edit1, so the OK path itself has to run the pending
        // exit handler before it closes the dialog.
        f.SpeedButton2->click();
        return ui::mrNone;
    });
    EXPECT_EQ(form.ShowModal(), ui::mrOk);
    EXPECT_EQ(stored, QStringLiteral("12/2024"));

    script.expectForm<Descendant<TFilter5>>([](Descendant<TFilter5>& f) {
        f.SpeedButton1->click();
        return ui::mrNone;
    });
    EXPECT_EQ(form.ShowModal(), ui::mrCancel);
}

TEST_F(BaseForms, FilterOkAndCancelCloseAndADescendantSetsTheResult)
{
    struct Dialog : TFilter {
        void B_OKClick(QObject* sender) override
        {
            ++work;
            // The result is set before the inherited handler runs, because that handler closes the
            // dialog and ShowModal() hands back what was set.
            setModalResult(ui::mrOk);
            TFilter::B_OKClick(sender);
        }
        int work = 0;
    } dialog;
    ui::testing::DialogScript script;
    script.expectForm(QStringLiteral("Filter"), [](ui::Form& f) {
        static_cast<TFilter&>(f).B_OK->click();
        return ui::mrNone;
    });
    EXPECT_EQ(dialog.ShowModal(), ui::mrOk);
    EXPECT_EQ(dialog.work, 1);
    script.expectForm(QStringLiteral("Filter"), [](ui::Form& f) {
        static_cast<TFilter&>(f).B_Cancela->click();
        return ui::mrNone;
    });
    // The same dialog object runs a second time: the earlier mrOk must not survive, and work stays
    // at 1 because Cancel does not pass through B_OKClick.
    EXPECT_EQ(dialog.ShowModal(), ui::mrCancel);
    EXPECT_EQ(dialog.work, 1);
}

} // namespace

namespace {

// Pixels of the button's face drawn in a colour close to `cor`.
int PixelsDaCor(QToolButton* botao, const QColor& cor)
{
    const QImage face = botao->grab().toImage();
    int n = 0;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) {
            const QColor p = face.pixelColor(x, y);
            // The three channel differences are added up, so blended edge pixels of the letters
            // still count. Against navy (0,0,128), a pixel (19,20,148) differs by 59 and counts,
            // while (20,20,148) differs by 60 and does not. Navy and the grey used below are 256
            // apart, so no pixel can count as both.
            if (std::abs(p.red() - cor.red()) + std::abs(p.green() - cor.green()) +
                    std::abs(p.blue() - cor.blue()) <
                60)
                ++n;
        }
    return n;
}

} // namespace

// A tool-bar button draws its caption in navy while it works and in grey
// while it is disabled.
TEST_F(BaseForms, ADisabledToolBarButtonLooksDisabled)
{
    QWidget janela;
    const TToolBarStrip barra = CriaBarraFerramentas(&janela);
    QToolButton* botao = AdicionaBotao(barra.ToolBar1, QStringLiteral("B_Protocolo"),
                                       QStringLiteral("Protocolo"), QStringLiteral("Protocolo"));
    janela.show();
    // Lets the pending show and layout events run, so that the button is grabbed at its final
    // size.
    QApplication::processEvents();
    const QColor navy(0, 0, 128), cinza(128, 128, 128);
    // A small lower bound rather than an exact count, since the number of text pixels varies with
    // font and rendering.
    EXPECT_GT(PixelsDaCor(botao, navy), 10);
    botao->setEnabled(false);
    QApplication::processEvents();
    EXPECT_EQ(PixelsDaCor(botao, navy), 0);
    EXPECT_GT(PixelsDaCor(botao, cinza), 10);
}
