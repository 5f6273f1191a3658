#pragma once

#include "module/framework/U_PesquisaGlobal_Busca.h"

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QLineEdit;
class QMenu;
class QRadioButton;
class QToolBar;
class QToolButton;
class QWidget;

namespace db {
class DataSource;
}
namespace ui {
class DataGrid;
class Form;
} // namespace ui

// The pieces every lookup dialog builds alike: its search panel, its grid,
// its tool-bar buttons with the two menus, and the Enter key.

// The case option of the search panel: "&Maiúsculas" (checked),
// "Mi&núsculas" and "&Idêntico".
struct TRadiosCaso {
    QRadioButton* RadioMaiuscula = nullptr;
    QRadioButton* RadioMinuscula = nullptr;
    QRadioButton* RadioIdentico = nullptr;
    TCasoPesquisa Caso() const;
};
TRadiosCaso CriaRadiosCaso(QWidget* Panel);

// The grid of the rows found: over the dialog's query, cells not editable.
ui::DataGrid* CriaGradePesquisa(QWidget* Parent, const QString& Nome, db::DataSource* Fonte);
// One column a field, in the query's order; `Oculta` hides a column.
void MontaColunasPesquisa(ui::DataGrid* Grade, const QStringList& Campos,
                          const std::function<bool(const QString&)>& Oculta = {});

// "&OK", "&Cancela", the dialog's own buttons (added by `Extras`) and the
// hidden "&Tabela", with the two menus: the form menu (the search item on F3,
// a divider, OK and Cancela, which click the dialog's buttons) and the
// grid's menu with its one search item. The search items click the search
// button, the grid's item then focuses the grid. A dialog inherits the
// fields and assigns them once:
//     static_cast<TBarraPesquisa&>(*this) = CriaBarraPesquisa(...);
struct TBarraPesquisa {
    QToolButton* B_OK = nullptr;
    QToolButton* B_Cancela = nullptr;
    QToolButton* B_Tabela = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Pesquisar1 = nullptr;
    QAction* OK1 = nullptr;
    QAction* Cancela1 = nullptr;
    QMenu* PopupMenu2 = nullptr;
};
struct TLegendasPesquisa {
    QString Pesquisar1;
    QString NomeItemGrade;
    QString ItemGrade;
};
// Returns the bar; the grid's menu item goes to `ItemGrade`.
TBarraPesquisa CriaBarraPesquisa(ui::Form* Form, QToolBar* Barra, const TLegendasPesquisa& Legendas,
                                 ui::DataGrid* Grade, const std::function<QToolButton*()>& BotaoPesquisa,
                                 QAction*& ItemGrade, const std::function<void()>& Extras = {});

// Enter in the search edit runs the search item, in the grid the OK item;
// the key is then consumed.
void EnterPesquisa(ui::Form& Form, int& Key, QLineEdit* Word_Search, ui::DataGrid* Grade, QAction* Pesquisa,
                   QAction* OK);
