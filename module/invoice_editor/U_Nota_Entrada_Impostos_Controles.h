#pragma once

#include <QString>

class QAction;
class QHBoxLayout;
class QMenu;
class QToolButton;
class QWidget;

// The taxes tab's two grids build their button rows and pop-up menus alike.
namespace impostos {

// A tool button named `nome` added to `linha`.
QToolButton* botao(QWidget* pai, QHBoxLayout* linha, const QString& nome, const QString& texto,
                   const QString& dica);
// A menu entry that presses `alvo`.
QAction* item(QMenu* menu, const QString& nome, const QString& texto, QToolButton* alvo);

} // namespace impostos
