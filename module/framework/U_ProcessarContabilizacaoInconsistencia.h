#pragma once

#include "platform/db/Query.h"
#include "platform/ui/Form.h"

#include <QString>

class QToolButton;

// The inconsistencies the online accounting posting recorded on the server,
// listed after a failed posting (opened by the error dialog).
class TF_ProcessarContabilizacaoInconsistencia : public ui::Form {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::Query Q_Inconsistencia;
    QToolButton* B_Imprime = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
