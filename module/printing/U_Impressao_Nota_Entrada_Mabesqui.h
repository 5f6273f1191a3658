#pragma once

#include <QString>

class QObject;
namespace charprint {
class Printer;
}

// The customer Mabesqui's incoming-invoice form of goods returned by a
// client: 66 lines of 166 columns at 12 characters per inch, the set-up
// right after the job opens (cancelled: nothing printed or written), the
// items over as many pages as they need with carried-forward totals and the
// totals on the last page only. The first print numbers the invoice from its
// company's sequence (the number is not printed); a reprint writes nothing.
// When the Owner is the incoming-invoice workspace its list row of the
// invoice shows the number.
void ImprimeNotaEntradaMabesqui(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);

// The client-family header with the registrations, the ICMS value and the
// IPI total under this form's names. Parameter: SEQUENCIAL_NOTA_ENTRADA.
QString SqlCabecalhoNotaEntradaMabesqui();
