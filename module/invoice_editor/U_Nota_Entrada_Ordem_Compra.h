#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QAction;
class QGroupBox;
class QMenu;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Novo;
class TF_Nota_Entrada_Detalhe_Ordem_Novo;

namespace db {
class Database;
class Dataset;
class Field;
} // namespace db

namespace ui {
class DataGrid;
}

// The purchase orders an invoice delivers: the header group "Ordem Compra"
// (GroupBox1) with the editor's link list Q_Ordem_Compra_Entregue (cached
// updates through Upd_Ordem_Compra_Entregue), its add and delete and the
// checks every link passes before it is stored; and, on the items tab, the
// "Histórico OC" view of the current item's order lines with the invoices
// each line was delivered by. A link is entered in the order form
// TF_Nota_Entrada_Detalhe_Ordem_Novo.
class TNota_Entrada_Ordem_Compra : public QObject {
    Q_OBJECT
public:
    explicit TNota_Entrada_Ordem_Compra(TF_Nota_Entrada_Detalhe_Novo& Editor);
    ~TNota_Entrada_Ordem_Compra() override;

    // Handlers.
    void b_add_ordemClick();
    void b_exclui_ordemClick();
    void b_Historico_OCClick();
    void Q_Ordem_Compra_EntregueAfterOpen(db::Dataset& DataSet);
    void Q_Ordem_Compra_EntregueAfterInsert(db::Dataset& DataSet);
    void Q_Ordem_Compra_EntregueBeforePost(db::Dataset& DataSet);

    // Whether the invoice's category refuses orders emitted after the invoice.
    bool validar_emissao_compra();
    // "Histórico OC" shows only for an item whose material is on a linked order.
    void HabilitaHistoricoOC();
    // The tax number whose supplier family may deliver: the head office's, else the supplier's.
    QString CNPJFornecedorNota() const;
    // Whether the company lets one invoice deliver several orders.
    bool PermiteVariasOrdens();

    TF_Nota_Entrada_Detalhe_Ordem_Novo* FormOrdem() const { return m_form.get(); }

    QGroupBox* GroupBox1 = nullptr;
    ui::DataGrid* grd_OC = nullptr;
    QToolButton* b_add_ordem = nullptr;
    QToolButton* b_exclui_ordem = nullptr;
    QMenu* PopupMenuOC = nullptr;
    QAction* Adiciona1 = nullptr;
    QAction* Exclui1 = nullptr;
    QToolButton* b_Historico_OC = nullptr;

    db::DataSource DS_Ordem_Compra_Entregue;
    db::UpdateSql Upd_Ordem_Compra_Entregue;
    db::Query Q_ItensOrdemCompra;
    db::DataSource DS_ItensOrdemCompra;

private:
    void PreparaConsultas();
    void CriaGrupo();
    void CriaHistorico();
    void LigaEventos();
    void GravaNota();
    void ReabreItensOrdemCompra();

    db::Database& Banco() const;
    db::Field& Nota(const char* nome) const;

    TF_Nota_Entrada_Detalhe_Novo& Editor;
    QPointer<ui::DataGrid> m_grade;
    // Shown by NovoRegistro for each add; freed before the data sources it shows.
    std::unique_ptr<TF_Nota_Entrada_Detalhe_Ordem_Novo> m_form;
};
