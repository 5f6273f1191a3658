#pragma once

namespace hostdb {

// Stand-ins of the purchasing routines the invoice editor calls:
//   KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(nota, ano, ordem)
//       adds to the invoice one item per open line of the order (approved,
//       received less than bought): the pending quantity at the line's unit
//       value, in the material's stock room (else the company's first); raises ORA-20001 when the invoice or
//       the order does not exist or the order has no open line
//   KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA(nota)
//       the same for every order linked to the invoice that has open lines;
//       an invoice without such an order gets nothing
//   KORDA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO(ordem, ano)
//       the order's instalments as "30/60/90 DIAS" ("A VISTA" for a single
//       instalment of 0 days); null when the order has none
// KORDA_FIN.VALOR_INDICE is the payables' stand-in (TitulosStandIns).
// Registering twice is harmless.
void registerOrdemCompraStandIns();

} // namespace hostdb
