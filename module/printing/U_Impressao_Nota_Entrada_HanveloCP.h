#pragma once

class QObject;
namespace charprint {
class Printer;
}
struct TEsquemaNotaEntrada;

// The customer Hanvelo's incoming-invoice form: 66 lines at six per inch,
// the supplier as counterpart, at most 13 items, three fixed observation
// rows and the number again on the stub.
//
// An invoice not printed before gets the next number of its company's
// invoices (by the kind and series of its parameters when the company
// controls its numbering, else of kind "NF"; invoices of origin 'D' left
// out). That number is stored as the invoice's NOTA_ENTRADA together with
// the mark, in one unit with the print, so the printed and the stored number
// agree and a second print shows it again. A company without parameters is
// refused with a message and nothing is printed.
void ImprimeNotaEntradaHanveloCP(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutHanveloCP();

inline constexpr char16_t MensagemHanveloSemParametros[] =
    u"A empresa %1 não possui parâmetros de vendas cadastrados: a nota não pode ser numerada nem impressa.";
