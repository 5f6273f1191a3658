#pragma once

namespace hostdb {

// Stand-in of the item package's freight DIFAL:
//   KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_DIFAL_CTE(invoice)
//       the number of the invoice's items whose CFOP is an interstate
//       acquisition (its first digit 2): the freight of those owes the
//       difference of rates; 0 when there is none
void registerDifalCteStandIns();

} // namespace hostdb
