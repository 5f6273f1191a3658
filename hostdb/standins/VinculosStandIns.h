#pragma once

namespace hostdb {

// Stand-in the editor's financial tab runs for an invoice under cost
// distribution:
//   KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_NOTA_FRETE(nota)
//       for a freight invoice with freight links (KORDA_MAT.FRETE_NOTA_ENTRADA):
//       its cost rows (KORDA_MAT.NOTA_ENTRADA_CUSTO) become its VALOR_TOTAL
//       split over the ledger accounts of the linked goods invoices' cost
//       rows, in the proportion of their values (rounded to cents, the last
//       account taking what rounding leaves); goods invoices without cost
//       rows give one row without an account. An invoice without links keeps
//       its rows.
// Registering twice is harmless.
void registerVinculosStandIns();

} // namespace hostdb
