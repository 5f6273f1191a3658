#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

namespace ui {
class DataGrid;
}

// The payable titles of one incoming invoice, read only: those linked to it
// directly and those that are its instalments.
class TF_Titulo_Pagar_Vencimentos_Notas_Entrada : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Vencimentos_Notas_Entrada(QWidget* AOwner = nullptr);
    ~TF_Titulo_Pagar_Vencimentos_Notas_Entrada() override;

    int pb_Sequencial_Nota_Entrada = 0;
    db::Query Q_VencimentosNotaEntrada;
    db::DataSource DS_VencimentosNotaEntrada;
    ui::DataGrid* cxGridVencimentos = nullptr;

    // Lists the titles of pb_Sequencial_Nota_Entrada.
    void FormShow();
};
