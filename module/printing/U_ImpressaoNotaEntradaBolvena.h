#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The customer Bolvena's incoming-invoice form, Dorquesa's twin on a longer
// page (100 lines at eight per inch) with the supplier's district. Invoices
// of company 3 print on that company's form, and the call returns as any
// other print does.
void ImprimeNotaEntradaBolvena(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutBolvena();
