#pragma once

#include "module/framework/C_Single_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QString>

class QToolButton;

namespace ui {
class DataGrid;
}

// The inconsistencies the online accounting posting recorded on the server,
// listed after a failed posting (opened by the error dialog).
class TF_ProcessarContabilizacaoInconsistencia : public TF_Single_Form5 {
public:
    explicit TF_ProcessarContabilizacaoInconsistencia(QWidget* parent = nullptr);
    ~TF_ProcessarContabilizacaoInconsistencia() override;

    db::Query Q_Inconsistencia;
    db::DataSource DS_Inconsistencia;
    ui::DataGrid* DBGrid1 = nullptr;
    // Printing the list waits for the report of the inconsistencies; the
    // button stays disabled until then.
    QToolButton* B_Imprime = nullptr;

    QString sEmpresaContabil;
    QString sPeriodoContabil;
};

extern TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia;
