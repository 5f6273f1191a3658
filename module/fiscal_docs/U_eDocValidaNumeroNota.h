#pragma once

#include "module/framework/C_Filter.h"

class QLineEdit;

// "Formulário de Confirmação": before printing on pre-printed paper the user
// retypes the number of the first document; OK only when it matches.
class TF_eDocValidaNumeroNota : public TFilter5 {
    Q_OBJECT
public:
    explicit TF_eDocValidaNumeroNota(QWidget* AOwner = nullptr);

    QLineEdit* Edit1 = nullptr;
    double v_numero_nota = 0; // the expected number, set by the caller

    void SpeedButton2Click(QObject* Sender) override;
};
