#pragma once

#include "module/framework/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"
#include "platform/rtl/Variant.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataGrid;
}

// "Distribuição Financiera de Despesa": the supplier's CT-e trip expenses not
// yet distributed; each selected one becomes a cost row of the item form's
// current item, linked to its expense.
class TF_Nota_Entrada_Detalhe_Item_Despesa_Novo : public TF_EntryGrid2 {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(TF_Nota_Entrada_Detalhe_Item_Novo& Item);
    ~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() override;

    // Binds the invoice's company and supplier and opens the list.
    void Abre(const rtl::Variant& codigo_empresa, const rtl::Variant& codigo_fornecedor);

    void FormShow(QObject* Sender) override;
    void edPesquisaExit(QObject* Sender);
    void btnLocalizarClick();
    void btnMarcarTodosImportarClick();
    void btnDesmarcarTodosImportarClick();
    void btnInverterTodosImportarClick();
    void btnGravarClick();
    void ds_ViagemDespesaUpdateData();
    QString Predicado(const QString& operador, const QString& valor);

    db::Query Q_ViagemDespesa;
    db::UpdateSql UpdateSQL1;
    db::DataSource ds_ViagemDespesa;
    ui::DataGrid* grdClientes = nullptr;
    QLabel* lblTotal = nullptr;
    QComboBox* ComboCampo = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QLineEdit* edPesquisa = nullptr;
    QToolButton* btnGravar = nullptr;
    QToolButton* btnLocalizar = nullptr;
    QToolButton* btnMarcarTodosImportar = nullptr;
    QToolButton* btnDesmarcarTodosImportar = nullptr;
    QToolButton* btnInverterTodosImportar = nullptr;

private:
    // Changes SELECIONADO of every row shown by `novo` of its value.
    void Marca(const std::function<int(int)>& novo);
    TF_Nota_Entrada_Detalhe_Item_Novo& m_item;
    rtl::Variant m_valorPesquisa;
};

extern TF_Nota_Entrada_Detalhe_Item_Despesa_Novo* F_Nota_Entrada_Detalhe_Item_Despesa_Novo;
