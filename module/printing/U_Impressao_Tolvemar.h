#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TLayoutContinuo;

// The customer Tolvemar's continuous form: 88 lines at eight per inch, 32
// item rows a page, and a foot line on the last page with the client and
// the invoice total. It hands no invoice over; the company lookup only
// warns when it fails.
void ImprimeNotaEntradaTolvemar(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TLayoutContinuo& LayoutTolvemar();
