#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The customer Tarnicor's incoming-invoice form of goods returned by a
// customer: 96 lines of 175 columns at eight per inch, in the preview, at
// most 20 items, the observation text line by line below them, and the
// number again on the stub. The quantity stands at column 103, clear of the
// unit at 100.
void ImprimeNotaEntradaTarnicor(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutTarnicor();
