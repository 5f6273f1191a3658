#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSql.h"

#include <QObject>
#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;
class TF_Nota_Entrada_Detalhe_Item_Novo;

namespace ui {
class DataComboBox;
class DataGrid;
class PageControl;
} // namespace ui

// The item's assets on the tab "Patrimônio" beyond their data: the initial
// asset code, the serial numbers and plates of the generated assets, and the
// CIAP credit split into monthly instalments ("Gerar Parcelas").
class TItem_BemCiap : public QObject {
    Q_OBJECT
public:
    explicit TItem_BemCiap(TF_Nota_Entrada_Detalhe_Item_Novo& form);

    void Mostra();

    // Stores the item at once, as a dialog or procedure needing its row
    // requires, and generates the assets of an asset item that has none yet.
    void GravaItemEntrada();

    void TabSheet1Enter();
    void pcPatrimonioChange();
    void DBEdit34Enter();
    bool DBEdit34Exit();
    void DBValorCreditoEnter();
    void DBValorCreditoExit();
    void cbNumeroParcelaChange();
    void cbNumeroParcelaExit();
    void bGerarParcelasClick();
    void Q_SeriePlacaBeforePost(db::Dataset& DataSet);
    void Q_SeriePlacaAfterPost(db::Dataset& DataSet);
    void Q_CiapBemAfterPost(db::Dataset& DataSet);
    void ReabreSeriePlaca();
    // The instalment value of the hidden edit.
    double ValorParcela() const { return m_valorParcela; }

    ui::PageControl* pcPatrimonio = nullptr;
    QWidget* tsSeriePlaca = nullptr;
    QWidget* tsCiap = nullptr;
    ui::DataGrid* dbgSeriePlaca = nullptr;
    ui::DataComboBox* cbNumeroParcela = nullptr;
    QLineEdit* edtValorParcela = nullptr;
    QPushButton* bGerarParcelas = nullptr;
    db::Query Q_SeriePlaca;
    db::UpdateSql UPD_SeriePlaca;
    db::DataSource DS_SeriePlaca;
    db::UpdateSql upd_CiapBem;

private:
    void CriaControles();
    void DefineValorParcela(double v);
    double NumeroParcelas() const;

    TF_Nota_Entrada_Detalhe_Item_Novo& Form;
    double m_valorParcela = 0;
    double m_baseCiapEntrada = 0;
    bool m_mostrando = false;
    QString m_codigoAberto; // the initial code when the form opened
};
