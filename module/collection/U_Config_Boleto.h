#pragma once

#include "module/framework/C_DetailGrid2.h"

class QToolButton;
class TF_TipoCodBar;

namespace ui {
class DataEdit;
class DataRadioGroup;
} // namespace ui

// One field row of a barcode type: which slice of the barcode or typed line
// goes into which column of the payment-modality row.
class TF_Config_Boleto : public TF_DetailGrid2 {
    Q_OBJECT
public:
    explicit TF_Config_Boleto(TF_TipoCodBar& Tipo);

    ui::DataEdit* DBEdit1 = nullptr; // ORDEM
    ui::DataEdit* DBEdit2 = nullptr; // NOME_CAMPO
    QToolButton* SpeedButton1 = nullptr;
    ui::DataEdit* DBEdit3 = nullptr;             // DESCRICAO
    ui::DataEdit* DBEdit4 = nullptr;             // POSICAO
    ui::DataEdit* DBEdit5 = nullptr;             // TAMANHO
    ui::DataRadioGroup* DBRadioGroup1 = nullptr; // TIPO

    void DBEdit2Exit(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);

private:
    TF_TipoCodBar& m_tipo;
};

extern TF_Config_Boleto* F_Config_Boleto;
