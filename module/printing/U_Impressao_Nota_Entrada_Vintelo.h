#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The customer Vintelo's incoming-invoice form: 72 lines of 170 columns at
// six per inch, the supplier as counterpart, the printer set-up right after
// the job opens, the payable titles run on in one line, at most 13 items
// with every value printed, three fixed observation rows, and the entry mark
// only for a company whose IMPRIME_TIPO_NOTA is 2 or 3.
void ImprimeNotaEntradaVintelo(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutVintelo();
