#pragma once

#include "platform/db/DataSource.h"

#include <QObject>

class QToolButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataEdit;
class DataLookupCombo;
} // namespace ui

// The item's purchase quantity and unit, and the consignment note an
// incoming return refers to: the storage shipment to the supplier's own
// client record that carried the item's material.
class TItem_Quantidade : public QObject {
    Q_OBJECT
public:
    explicit TItem_Quantidade(TF_Nota_Entrada_Detalhe_Item_Novo& form);

    void Mostra();
    void PosicionaPaineisCodigo();

    void DBEdit13Exit();
    void DBLookupComboBox1KeyUp();
    void btnNotaRemessaClick();
    void edtNotaRemessaExit();

    ui::DataLookupCombo* DBLookupComboBox1 = nullptr; // CODIGO_UNIDADE_MEDIDA
    QWidget* pnlNotaSaida = nullptr;                  // "Nota Remessa"
    ui::DataEdit* edtNotaRemessa = nullptr;           // NOTA_REMESSA
    QToolButton* btnNotaRemessa = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CriaUnidadeCompra();
    void CriaNotaRemessa();
    void OrdenaPaineisCodigo();
    TF_Nota_Entrada_Detalhe_Item_Novo& Form;
    // Created after the form's controls, so the unit combo goes before its list.
    db::DataSource DS_Unidade;
};
