/*
 * Supplies two bases for parameter dialogs, each with an OK and a Cancel button on a tool bar and
 * its own rule for Enter. Clicks and keys pass through lambdas to virtual methods, so a
 * descendant's override runs. TFilter just closes, while TFilter5 leaves the focused editor and
 * then sets a modal result.
 */
#include "module/framework/C_Filter.h"

#include "module/framework/C_Global_Form.h"
#include "module/framework/C_TeclaEnter.h"

#include <QToolButton>

TFilter::TFilter(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(QStringLiteral("Filter"));
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    B_OK = AdicionaBotao(ToolBar1, QStringLiteral("B_OK"), QStringLiteral("&OK"), QString(), 67, 25);
    B_Cancela =
        AdicionaBotao(ToolBar1, QStringLiteral("B_Cancela"), QStringLiteral("&Cancela"), QString(), 67, 25);
    LigaClique(B_OK, [this](QObject* sender) { B_OKClick(sender); });
    LigaClique(B_Cancela, [this](QObject* sender) { B_CancelaClick(sender); });
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    setWindowTitle(QStringLiteral("Filter"));
    BordaSimples(this);
    resize(356, 148);
}

void TFilter::B_OKClick(QObject*)
{
    close();
}

void TFilter::B_CancelaClick(QObject*)
{
    close();
}

void TFilter::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::GradeColunaMemoMantem))
        Key = QChar();
}

TFilter5::TFilter5(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(QStringLiteral("Filter5"));
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    SpeedButton2 = AdicionaBotao(ToolBar1, QStringLiteral("SpeedButton2"), QStringLiteral("&OK"), QString());
    SpeedButton1 =
        AdicionaBotao(ToolBar1, QStringLiteral("SpeedButton1"), QStringLiteral("&Cancela"), QString());
    LigaClique(SpeedButton2, [this](QObject* sender) { SpeedButton2Click(sender); });
    LigaClique(SpeedButton1, [this](QObject* sender) { SpeedButton1Click(sender); });
    OnKeyPress = [this](QObject* sender, QChar& key) { FormKeyPress(sender, key); };
    setWindowTitle(QStringLiteral("Filter5"));
    resize(405, 187);
}

void TFilter5::SpeedButton2Click(QObject*)
{
    // Leaving the focused editor stores its value (its exit handler runs).
    setActiveControl(nullptr);
    // Set after the focus change, so the editor's exit handler has run by the time the result is
    // there.
    setModalResult(ui::mrOk);
}

void TFilter5::SpeedButton1Click(QObject*)
{
    // The focus is dropped on cancel too, so the editor's exit handler runs here as well. A caller
    // must go by mrCancel and not expect the edited value to be unchanged.
    setActiveControl(nullptr);
    setModalResult(ui::mrCancel);
}

void TFilter5::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::Filter5))
        Key = QChar();
}
