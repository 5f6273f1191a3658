#pragma once

#include "module/framework/C_Filter.h"
#include "platform/db/Query.h"

class QLabel;
class QLineEdit;
class QToolButton;

// Copies one barcode type with its field rows to another bank (or the same
// one); the caller fills the origin and the two origin labels.
class TF_Copia_Config_Boleto : public TFilter {
    Q_OBJECT
public:
    explicit TF_Copia_Config_Boleto(QWidget* AOwner = nullptr);

    double codigoBancoOrigem = 0;
    double idTipoCodBarOrigem = 0;

    QLabel* lblBancoOrigem = nullptr;
    QLabel* lblTipoCodBar = nullptr;
    QLineEdit* edtBancoDestino = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* lblNomeBancoDestino = nullptr;
    db::Query Q_ExecCopia;

    void B_OKClick(QObject* Sender) override;
    void edtBancoDestinoExit(QObject* Sender);
    void SpeedButton1Click(QObject* Sender);
};

extern TF_Copia_Config_Boleto* F_Copia_Config_Boleto;
