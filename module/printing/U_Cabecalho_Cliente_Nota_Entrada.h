#pragma once

#include <QString>

// The header and item queries of the layouts that print an incoming invoice
// of goods returned by a customer (the client family): the invoice with its
// customer (KORDA_FIN.CLIENTE), its carrier and its nature of operation.
//
// The customer and the carrier are the printed invoice's own. Without a
// carrier on the invoice the carrier whose key is 0 stands in for it, and
// without that one the carrier prints as "O Mesmo": the invoice is printed
// all the same. Registration, postal code and state of a customer in "EX"
// are empty. DATA_EMISSAO and DATA_ENTRADA come as dates. Parameter:
// SEQUENCIAL_NOTA_ENTRADA. Colunas: further select columns of a layout.
QString SqlCabecalhoClienteNotaEntrada(const QString& Programa, const QString& Colunas = QString());

// The invoice's items through the material's product (outer) and its fiscal
// classification (outer), by the material's name; a material with several
// products gives one row per product. Parameter: SEQUENCIAL_NOTA_ENTRADA.
QString SqlItensClienteNotaEntrada(const QString& Programa);
