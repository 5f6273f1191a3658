#pragma once

#include <QString>

class QAction;
class QMenu;
class QToolButton;

namespace ui {
class Form;
}

// The two menus every lookup dialog has: the form menu (the search item on
// F3, a divider, OK and Cancela, which click the dialog's buttons) and the
// grid's menu with its one search item.
struct TMenusPesquisa {
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    QAction* ItemGrade = nullptr;
};

TMenusPesquisa CriaMenusPesquisa(ui::Form* Form, const QString& CaptionPesquisar1,
                                 const QString& NomeItemGrade, const QString& CaptionItemGrade,
                                 QToolButton* B_OK, QToolButton* B_Cancela);
