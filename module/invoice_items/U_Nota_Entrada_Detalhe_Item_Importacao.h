#pragma once

#include <QObject>

class QLabel;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataEdit;
class DataRadioGroup;
} // namespace ui

// The item's import declaration on the tab "Importação": the customs
// clearance state, the foreign exporter and, for imports through a third
// party, the intermediary and the transport route.
class TItem_Importacao : public QObject {
    Q_OBJECT
public:
    explicit TItem_Importacao(TF_Nota_Entrada_Detalhe_Item_Novo& form);

    void Mostra();

    void DBEdit66Exit();
    void B_exportadorClick();
    void DBEdtExportadorExit();
    void rgTipoIntermediadorClick();
    void rgViaTransporteIntermediadorClick();
    void b_IntermediadorClick();
    void DBIntermediadorExit();

    ui::DataEdit* DBEdit66 = nullptr; // UF_DESEMBARACO
    ui::DataEdit* DBEdtExportador = nullptr;
    QToolButton* B_exportador = nullptr;
    ui::DataEdit* DBTxtEsportador = nullptr;
    ui::DataRadioGroup* rgViaTransporteIntermediador = nullptr;
    ui::DataEdit* DBEValorAdicionalRenovacao = nullptr;
    ui::DataRadioGroup* rgTipoIntermediador = nullptr;
    ui::DataEdit* DBIntermediador = nullptr;
    QToolButton* b_Intermediador = nullptr;
    ui::DataEdit* DBTxtIntermediador = nullptr;

private:
    void CriaControles();
    TF_Nota_Entrada_Detalhe_Item_Novo& Form;
};
