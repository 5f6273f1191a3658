#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TLayoutNotaEntrada;

// The customer Quibrera's incoming-invoice forms: the main form, and the
// Pelmora (company 4) and Castruna (company 5) plants' own forms.
//
// The main entry looks up the invoice's company and hands the plants'
// invoices to their layouts; every other invoice (also one not found,
// company 0) prints on the main form. After a plant's layout has printed,
// the call returns as any other print does.
void ImprimeNotaEntradaQuibrera(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
void ImprimeNotaEntradaQuibreraPelmora(QObject* Owner, charprint::Printer& RDprint,
                                       double SEQUENCIAL_NOTA_ENTRADA);
void ImprimeNotaEntradaQuibreraCastruna(QObject* Owner, charprint::Printer& RDprint,
                                        double SEQUENCIAL_NOTA_ENTRADA);

// The forms' position tables.
const TLayoutNotaEntrada& LayoutQuibrera();
const TLayoutNotaEntrada& LayoutQuibreraPelmora();
const TLayoutNotaEntrada& LayoutQuibreraCastruna();
