#pragma once

#include "module/printing/U_Esquema_Nota_Entrada.h"

class QObject;

// The form of company 3 that the Dorquesa and Bolvena layouts hand that
// company's invoices to: 86 lines at eight per inch, the supplier as
// counterpart, the amount in words beside the first two payable titles (in
// due-date order), the fiscal classification of each item, and at most 20
// item and observation lines. A complete layout: it prints and marks.
void ImprimeNotaEntradaEmpresa3(QObject* Owner, charprint::Printer& RDprint, double SEQUENCIAL_NOTA_ENTRADA);
const TEsquemaNotaEntrada& LayoutEmpresa3();

// What the Dorquesa and Bolvena forms share: supplier family, the header and
// mark tags and the items' tag, eight lines per inch at 20 characters, 160
// columns, the observations in slices of 133 at column 22 after a blank row,
// 20 item and observation lines at most.
TEsquemaNotaEntrada EsquemaGemeasEmpresa3();
// A twin's print: an invoice of company 3 on the company-3 form (the call
// then returns as any other print does), any other on the twin's own.
void ImprimeGemeaEmpresa3(const TEsquemaNotaEntrada& Layout, QObject* Owner, charprint::Printer& RDprint,
                          double SEQUENCIAL_NOTA_ENTRADA);
