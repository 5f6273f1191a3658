#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TLayoutNotaEntrada;

// The customer Murdesa's incoming-invoice form: 66 lines at six per inch,
// the supplier as counterpart, the instalments one after another along the
// rows and at most 13 item and observation rows.
void ImprimeNotaEntradaMurdesa(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TLayoutNotaEntrada& LayoutMurdesa();
