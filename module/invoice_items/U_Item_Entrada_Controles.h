#pragma once

#include "platform/ui/Colors.h"

#include <QString>

class QGroupBox;
class QToolButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace db {
class Dataset;
class Field;
} // namespace db
namespace ui {
class DataCheckBox;
class DataEdit;
class PageControl;
} // namespace ui

// Controls the item form's tab sections build on the item row, each on the
// next line of its container's grid, and the item-row reads they share.
namespace item_entrada {

ui::DataEdit* Campo(TF_Nota_Entrada_Detalhe_Item_Novo& form, QWidget* parent, const char* nome,
                    const char* campo, const char* rotulo);
ui::DataCheckBox* Caixa(TF_Nota_Entrada_Detalhe_Item_Novo& form, QWidget* parent, const char* nome,
                        const char* campo, const char* rotulo);
// A control on the next line of the container's grid, its caption (a label
// named "lbl" + the control's name) before it.
void Rotulado(QWidget* parent, QWidget* controle, const QString& rotulo);
// A lookup button beside the edit's line; F3 in the edit clicks it when enabled.
QToolButton* BotaoPesquisa(QWidget* parent, QWidget* edit, const char* nome);
// A page of the given page control, laid out as a grid.
QWidget* Pagina(ui::PageControl* controle, const char* nome, const char* titulo);
QGroupBox* Grupo(QWidget* parent, const char* nome, const QString& titulo);

db::Field& Item(TF_Nota_Entrada_Detalhe_Item_Novo& form, const char* nome);
double Valor(TF_Nota_Entrada_Detalhe_Item_Novo& form, const char* nome);
bool Editando(const TF_Nota_Entrada_Detalhe_Item_Novo& form);
// A post of the dataset is pending (edit or insert).
bool EmEdicao(const db::Dataset& d);
// Enabled with the window colour, or disabled with `desligado`.
void Habilita(QWidget* w, bool habilita, ui::TColor desligado);
bool PodeFocar(const QWidget* w);
void FocaSePuder(QWidget* w);

} // namespace item_entrada
