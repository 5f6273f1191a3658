#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TLayoutContinuo;

// The customer Quibrera's continuous forms: the main one and the Sarquito
// and Norvela plants' own. Each first looks up the invoice's company and
// hands the Pelmora (4) and Castruna (5) plants' invoices to their
// single-page layouts; after those have printed, the call returns as any
// other print does. A failed lookup warns and prints on the continuous form.
void ImprimeNotaEntradaQuibreraContinuo(QObject* Owner, charprint::Printer& RDprint,
                                        double SEQUENCIAL_NOTA_ENTRADA);
void ImprimeNotaEntradaQuibreraSarquito(QObject* Owner, charprint::Printer& RDprint,
                                        double SEQUENCIAL_NOTA_ENTRADA);
void ImprimeNotaEntradaQuibreraNorvela(QObject* Owner, charprint::Printer& RDprint,
                                       double SEQUENCIAL_NOTA_ENTRADA);

// The forms' position tables.
const TLayoutContinuo& LayoutQuibreraContinuo();
const TLayoutContinuo& LayoutQuibreraSarquito();
const TLayoutContinuo& LayoutQuibreraNorvela();
