#pragma once

#include <QObject>

class QLabel;
class QLineEdit;
class QToolButton;
class TF_Nota_Entrada_Detalhe_Item_Novo;

// The item's cost distribution filled from an apportionment table, on the
// tab "Distribuição Financeira": the table is chosen, then applied to the
// stored item by the database.
class TItem_TabelaRateio : public QObject {
    Q_OBJECT
public:
    explicit TItem_TabelaRateio(TF_Nota_Entrada_Detalhe_Item_Novo& form);

    void SpeedButton1Click();
    void Edit2Exit();
    void SpeedButton2Click();

    QLineEdit* Edit2 = nullptr; // the table's identifier
    QToolButton* SpeedButton1 = nullptr;
    QLabel* Label29 = nullptr; // the table's description
    QToolButton* SpeedButton2 = nullptr;

private:
    TF_Nota_Entrada_Detalhe_Item_Novo& Form;
};
