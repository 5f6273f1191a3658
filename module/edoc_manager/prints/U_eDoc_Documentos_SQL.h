#pragma once

#include <QString>

// The queries of the managers' documents action. Bills read the outgoing
// invoices of key list 8; the voucher and the pallet vouchers one invoice
// (:ID_NOTAFISCAL, :P_ID_NOTA_FISCAL); the pending stubs the customers of the
// load lists of key list 14.

// Bills from the invoice's receivable titles of a 'CA' charge kind, due on
// the original date where the kind prints that one.
QString SqlImpressaoDuplicataEdoc();
// The same, billed to the title's own customer.
QString SqlImpressaoDuplicataMetodoCEdoc();
// One bill per invoice for its total, numbered "<invoice>-1".
QString SqlDuplicataMarchantEdoc();
// Bills computed from the order's payment-condition instalments.
QString SqlDuplicataSemTituloEdoc();
// QUANTIDADE: the load list's orders whose agent has commission type 3.
QString SqlVerificaMarchantEdoc();
// The return vouchers of the invoice's orders not yet used.
QString SqlVoucherEdoc();
// Invoices of the load lists' customers whose stub has not come back.
QString SqlRelatorioCanhotosPendentesEdoc();
// Four copies of the invoice's pallet voucher.
QString SqlValePalletEdoc();
