#pragma once

#include <QString>

// The texts of the boleto step's queries.

// One row per outgoing invoice of the NF-e of key list 7, newest first:
// company, load list, DUPLICATA ('S' when the collection kind of the order,
// or of the invoice when the order names none, is of type 'CA'), the
// invoice and the NF-e's origin.
QString SqlDocumentosFinanceirosEdoc();
// The titles of key list 7's NF-e grouped by collection kind, account
// (correspondent, own, the bank's) and Supplier Pay code, with the account's text.
QString SqlContasBoletoEdoc();
// The outgoing invoices of the load lists of key list 13 (or of their master).
QString SqlNotasPlugBoletoEdoc();
// The receivable titles of one NF-e (:ID_NOTA_FISCAL).
QString SqlNotaSaidaPlugBoletoEdoc();
// The boleto data of the open collection titles, one row per title, with
// the switched-off blocks "CRITERIO-00" (titles of key list 10) and
// "CRITERIO-01" (outgoing invoices of key list 9); parameters OPCAO_VALOR
// (0: the title's value) and DATA_BASE. Its columns are those the boleto
// service's body maps.
QString SqlParametrosPlugBoletoEdoc();
// The boleto observation of the account (when it uses its own) or the bank.
QString SqlObsBancosEdoc();
// The titles of key list 12 with their integration id and the company's CNPJ.
QString SqlSolicitaPlugBoletoEdoc();
