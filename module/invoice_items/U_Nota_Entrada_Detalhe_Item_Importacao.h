#pragma once

#include <QObject>

class QLabel;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataEdit;
class DataRadioGroup;
class PageControl;
} // namespace ui

// The item's import declaration on the tab "Importação": the declaration's
// type, number and dates, the customs clearance, the foreign exporter and,
// for imports through a third party, the intermediary and the transport
// route; its page "Valores" holds the import taxes and charges.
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
    // Brings the import tab forward on the declaration's page, or on
    // "Valores", and focuses the edit when it can take the focus.
    void MostraCampo(QWidget* edit, bool valores);

    ui::PageControl* pcImportacao = nullptr;
    QWidget* tsDeclaracao = nullptr;
    QWidget* tsValores = nullptr;
    ui::DataRadioGroup* cxDBRadioGroup2 = nullptr; // TIPO_DI
    ui::DataEdit* DBEdtNumeroDI = nullptr;
    ui::DataEdit* DBEdtDataRegistroDI = nullptr;
    ui::DataEdit* DBEdtNumeroAcDraw = nullptr;
    ui::DataEdit* DBEdtLocalDesembaraco = nullptr;
    ui::DataEdit* DBEdtDataDesembaraco = nullptr;
    ui::DataEdit* DBEdtBaseImportacao = nullptr;
    ui::DataEdit* DBEdtDespesasAduaneiras = nullptr;
    ui::DataEdit* DBEdtImpostoImportacao = nullptr;
    ui::DataEdit* DBEdtIOF = nullptr;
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
