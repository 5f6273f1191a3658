#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The customer Suvrila's incoming-invoice form of goods returned by a
// customer: 72 lines of 83 columns at ten per inch, in the preview, the
// items compressed (at most 11), the observation text line by line below
// them, and the number again on the stub.
void ImprimeNotaEntradaSuvrila(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutSuvrila();
