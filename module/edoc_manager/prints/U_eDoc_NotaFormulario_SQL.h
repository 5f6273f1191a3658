#pragma once

#include "platform/db/FieldType.h"

#include <QString>

#include <vector>

namespace db {
class Query;
}

// The invoice and item queries of the web-API manager's print of invoices
// on pre-printed forms: the data the stored print layouts are written
// against (pipelines "RBpp_NotaFiscal" and "RBpp_ItemNota"). The manager
// prints with them and the layout designer offers their fields, so both
// take the text and parameters from here.
struct TParametroConsultaNota {
    QString Nome;
    db::FieldType Tipo;
};

struct TConsultaNotaFormulario {
    QString SQL;
    std::vector<TParametroConsultaNota> Parametros;
};

// By :ID_NOTA_FISCAL: the invoice with its category's layout and its
// amount in Spanish words.
const TConsultaNotaFormulario& SQL_Q_NotaFiscal();
// By :ID_NOTA_FISCAL: the invoice's items with their VAT bases.
const TConsultaNotaFormulario& SQL_Q_ItemNota();

// Gives a query the text, and each parameter its name and data type in order.
void PreparaConsultaNotaFormulario(db::Query& Query, const TConsultaNotaFormulario& Consulta);
