#pragma once

#include "platform/ui/Form.h"

class QPlainTextEdit;

// The whole observation of one occurrence, read only (the occurrence list
// shows only its beginning).
class TF_Titulo_Pagar_Ocorrencia : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Ocorrencia(QWidget* AOwner = nullptr);

    QPlainTextEdit* mObservacao = nullptr;
};
