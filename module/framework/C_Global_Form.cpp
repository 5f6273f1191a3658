/*
 * Sets up empty dialog windows, with a tool-bar strip, a placeholder title and a chosen set of
 * window buttons, for descendants to fill. The two border helpers work on a plain QWidget and
 * replace its window flags as a whole.
 */
#include "module/framework/C_Global_Form.h"

#include "platform/ui/Controls.h"

#include <QFrame>
#include <QToolBar>

void BordaSimples(QWidget* form)
{
    // Qt hides a visible window when its flags change, so call this before showing the form, as
    // the constructors here do.
    form->setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint);
}

void BordaRedimensionavel(QWidget* form, bool maximizar)
{
    Qt::WindowFlags flags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    if (maximizar)
        flags |= Qt::WindowMaximizeButtonHint;
    form->setWindowFlags(flags);
}

TF_Global_Form::TF_Global_Form(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(QStringLiteral("F_Global_Form"));
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    BordaSimples(this);
    resize(400, 212);
}

TF_Global_Form5::TF_Global_Form5(QWidget* AOwner)
    : ui::Form(AOwner)
{
    setObjectName(QStringLiteral("F_Global_Form5"));
    static_cast<TToolBarStrip&>(*this) = CriaBarraFerramentas(this);
    // Needs ToolBar1, so it follows the strip assignment.
    Panel_Separator_1 = ui::create<QFrame>(ToolBar1, QStringLiteral("Panel_Separator_1"));
    Panel_Separator_1->setFixedWidth(4);
    ToolBar1->addWidget(Panel_Separator_1);
    setWindowTitle(QStringLiteral("<Inserir um Título>"));
    BordaSimples(this);
    resize(398, 210);
}
