#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The customer Dorquesa's incoming-invoice form: 86 lines at eight per
// inch, the supplier as counterpart, no entry mark, the observations in
// slices of 133 after a blank row, at most 20 item and observation lines.
// Invoices of company 3 print on that company's form, and the call returns
// as any other print does.
void ImprimeNotaEntradaDorquesa(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutDorquesa();
