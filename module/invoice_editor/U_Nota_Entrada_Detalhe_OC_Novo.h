#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/rtl/Variant.h"
#include "platform/ui/Form.h"

#include <QPointer>

class QGroupBox;
class QLabel;

namespace db {
class Database;
}

namespace ui {
class DataEdit;
class DataGrid;
} // namespace ui

// "Notas de Entrada vinculadas ao Item da Ordem de Compra": one order line
// of an invoice's item (the current row of the editor's Q_ItensOrdemCompra,
// through `Linha`) with what was bought, received and is still due, and the
// incoming invoices linked to the order that carry its line of the material
// (Q_Notas), newest first. Read only.
class TF_Nota_Entrada_Detalhe_OC_Novo : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Nota_Entrada_Detalhe_OC_Novo(db::DataSource& Linha, QWidget* AOwner = nullptr);
    ~TF_Nota_Entrada_Detalhe_OC_Novo() override;

    // Opens Q_Notas for the order (year, number) and the line's material.
    void AbreNotas(db::Database& Banco, const rtl::Variant& Ano, const rtl::Variant& Numero,
                   const rtl::Variant& Material);

    QLabel* lblMaterial = nullptr;
    ui::DataEdit* edtOrdem = nullptr;
    ui::DataEdit* edtUnitario = nullptr;
    ui::DataEdit* edtImpostos = nullptr;
    ui::DataEdit* edtFrete = nullptr;
    ui::DataEdit* edtAcrescimos = nullptr;
    ui::DataEdit* edtDescontos = nullptr;
    ui::DataEdit* edtTotal = nullptr;
    QGroupBox* gbQuantidade = nullptr;
    ui::DataEdit* edtComprada = nullptr;
    ui::DataEdit* edtRecebida = nullptr;
    ui::DataEdit* edtSaldo = nullptr;
    QGroupBox* gbNotas = nullptr;
    ui::DataGrid* grdNotas = nullptr;

    db::Query Q_Notas;
    db::DataSource DS_Notas;

private:
    QPointer<ui::DataGrid> m_grade;
};
