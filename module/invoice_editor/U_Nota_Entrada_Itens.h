#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataGrid;
}

// The editor's items: the item record read and stored through the editor's
// Q_Item_Entrada (cached updates and its update component), the items
// grid with the add and change buttons on the "Itens" tab (its panel Panel7
// follows the editor's lock by invoice state), and the one item form that
// edits a new or the current item.
class TNota_Entrada_Itens : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Itens(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Itens() override;

    void b_add_itemClick();
    void b_modifica_itemClick();

    TF_Nota_Entrada_Detalhe_Item_Novo* ItemForm() const { return m_item.get(); }

    QWidget* Panel7 = nullptr;
    QToolButton* b_add_item = nullptr;
    QToolButton* b_modifica_item = nullptr;
    ui::DataGrid* grd_ItensEntrada = nullptr;
    db::DataSource DS_Item_Entrada;
    db::UpdateSql UpdateItemEntrada;

private:
    void PreparaConsulta();
    void CriaControles();
    void ReabreItens();

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Item_Novo> m_item;
    QPointer<ui::DataGrid> m_grade;
};
