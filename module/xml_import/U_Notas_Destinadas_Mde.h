#pragma once

#include "module/framework/C_Filter.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

// "Manifestação do Destinatário": the keys to manifest (read-only), the
// event and its justification. The workspace fills the keys, the time zone
// and the event, shows it and, on OK, sends one event per key line; the
// date and time-zone boxes are shown only, never read back.
class TF_Notas_Destinadas_Mde : public TFilter5 {
    Q_OBJECT
public:
    explicit TF_Notas_Destinadas_Mde(QWidget* AOwner = nullptr);
    ~TF_Notas_Destinadas_Mde() override;

    QPlainTextEdit* Memo1 = nullptr; // "Chaves"
    QLineEdit* cxDataEvento = nullptr;
    QLineEdit* edFuso = nullptr;
    QComboBox* ComboBox1 = nullptr;  // the events, in the order the workspace maps
    QPlainTextEdit* Memo2 = nullptr; // "Justificativa"

    void FormCreate();
    // The trimmed, non-empty key lines of Memo1, in order.
    QStringList Chaves() const;
};

extern TF_Notas_Destinadas_Mde* F_Notas_Destinadas_Mde;
