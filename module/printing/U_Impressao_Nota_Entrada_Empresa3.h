#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The form of company 3 that the Dorquesa and Bolvena layouts hand that
// company's invoices to: 86 lines at eight per inch, the supplier as
// counterpart, the amount in words beside the first two payable titles (in
// due-date order), the fiscal classification of each item, and at most 20
// item and observation lines. A complete layout: it prints and marks.
void ImprimeNotaEntradaEmpresa3(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutEmpresa3();
