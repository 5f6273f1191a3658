/*
 * Gives two window classes with different bases the same exit button, Esc menu item and Enter
 * handling through one template that relies on equal member names. Esc or the menu item runs
 * Sair1Click, which clicks B_Sair, whose handler B_SairClick closes the window. Key presses reach
 * FormKeyPress, which asks TrataEnter and clears a key that was used.
 */
#include "module/framework/C_Single_Form.h"

#include "module/framework/C_TeclaEnter.h"
#include "platform/ui/Application.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace {

// What both lines share: the exit button, its menu item and the handlers.
template <class Form> void montaSingleForm(Form* form, const QString& hint, const QString& menuCaption)
{
    form->B_Sair = AdicionaBotao(form->ToolBar1, QStringLiteral("B_Sair"), QStringLiteral("&Sair"), hint);
    form->PopupMenu3 = CriaMenuForm(form, QStringLiteral("PopupMenu3"));
    form->Sair1 = AdicionaItemMenu(form, form->PopupMenu3, QStringLiteral("Sair1"), menuCaption,
                                   QKeySequence(Qt::Key_Escape));
    // The handlers call virtual methods at click time, so a descendant's override runs although
    // the wiring is done in the base constructor.
    LigaClique(form->B_Sair, [form](QObject* sender) { form->B_SairClick(sender); });
    LigaClique(form->Sair1, [form](QObject* sender) { form->Sair1Click(sender); });
    form->OnKeyPress = [form](QObject* sender, QChar& key) { form->FormKeyPress(sender, key); };
    BordaRedimensionavel(form);
    // FormCreate: let the window that opened this one repaint before the
    // descendant's own start-up work.
    ui::Application::ProcessMessages();
}

} // namespace

TF_Single_Form::TF_Single_Form(QWidget* AOwner)
    : TF_Global_Form(AOwner)
{
    setObjectName(QStringLiteral("F_Single_Form"));
    // Texts as the classic line stores them.
    montaSingleForm(this, QStringLiteral("Cerra la pantalla"), QStringLiteral("&Salir"));
}

void TF_Single_Form::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form::Sair1Click(QObject*)
{
    // Clicking the button instead of calling close() keeps an overridden B_SairClick in the path,
    // and a disabled button also stops Esc.
    B_Sair->click();
}

void TF_Single_Form::FormKeyPress(QObject*, QChar& Key)
{
    // 13 is the carriage return. When TrataEnter returns false, as on a focused button, the key is
    // passed on unchanged.
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::GradeAvancaColuna))
        Key = QChar();
}

TF_Single_Form5::TF_Single_Form5(QWidget* AOwner)
    : TF_Global_Form5(AOwner)
{
    setObjectName(QStringLiteral("F_Single_Form5"));
    montaSingleForm(this, QStringLiteral("Fechar a tela"), QStringLiteral("&Sair"));
    B_Sair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void TF_Single_Form5::B_SairClick(QObject*)
{
    close();
}

void TF_Single_Form5::Sair1Click(QObject*)
{
    B_Sair->click();
}

void TF_Single_Form5::FormKeyPress(QObject*, QChar& Key)
{
    if (Key == QChar(13) && TrataEnter(*this, TRegraEnter::GradeColunaMemoMantem))
        Key = QChar();
}
