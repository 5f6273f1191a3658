#pragma once

#include <QString>

class QObject;
namespace charprint {
class Printer;
}

// The customer Lutrava's incoming-invoice forms of goods returned by a
// client: 68 lines at 17 characters per inch, eight lines per inch, the
// recipient block from the producer's rural property stored on the invoice
// when there is one, the items over as many sheets as they need. The first
// print numbers the invoice from its company's sequence; a reprint prints
// the stored number and writes nothing. When the Owner is the
// incoming-invoice workspace its list row of the invoice shows the number.
// The later form (Novo) also carries the items' IPI rate and value.
void ImprimeNotaEntradaLutrava(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
void ImprimeNotaEntradaLutravaNovo(QObject* Owner, charprint::Printer& RDprint,
                                   double SEQUENCIAL_NOTA_ENTRADA);

// The header query: the recipient from the property's values (the text
// parameters ENDERECO, BAIRRO, INSCRICAO_PRODUTOR, CIDADE, CEP, UF, CNPJ)
// or from the client. Parameter: SEQUENCIAL_NOTA_ENTRADA.
QString SqlCabecalhoNotaEntradaLutrava(bool ComPropriedade);
