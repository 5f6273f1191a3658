/*
 * Creates the named buttons and menu entries of a grid's tool row and pop-up menu, an entry acting
 * only by clicking its button.
 */
#include "module/invoice_editor/U_Nota_Entrada_Impostos_Controles.h"

#include "platform/ui/Controls.h"

#include <QAction>
#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace impostos {

QToolButton* botao(QWidget* pai, QHBoxLayout* linha, const QString& nome, const QString& texto,
                   const QString& dica)
{
    auto* b = ui::create<QToolButton>(pai, nome);
    b->setText(texto);
    b->setToolTip(dica);
    linha->addWidget(b);
    return b;
}

QAction* item(QMenu* menu, const QString& nome, const QString& texto, QToolButton* alvo)
{
    QAction* a = menu->addAction(texto);
    a->setObjectName(nome);
    // A disabled button ignores click(), so its entry does nothing either.
    QObject::connect(a, &QAction::triggered, alvo, &QToolButton::click);
    return a;
}

} // namespace impostos
