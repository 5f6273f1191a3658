#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/Form.h"

class TCopiasAnexos;

namespace rtl {
class Variant;
}
namespace ui {
class DataGrid;
}

// The attachments of one incoming invoice that a title pays, read only: the
// invoice's own and those of every title of the invoice. A stored file opens
// through the editor's temporary copies, which go when the editor closes.
class TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada : public ui::Form {
    Q_OBJECT
public:
    explicit TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada(TCopiasAnexos& Copias, QWidget* AOwner = nullptr);
    ~TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada() override;

    db::Query Q_NotaEntradaAnexos;
    db::DataSource DS_NotaEntradaAnexos;
    ui::DataGrid* cxGridAnexos = nullptr;

    // Lists the attachments of the invoice.
    void Abre(const rtl::Variant& SequencialNotaEntrada);
    // The link of the "Arquivo" column: opens the current row's file.
    void cxGridAnexosNOME_ARQUIVOPropertiesStartClick();

private:
    TCopiasAnexos& m_copias;
};
