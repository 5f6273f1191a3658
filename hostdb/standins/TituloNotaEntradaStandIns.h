#pragma once

namespace hostdb {

// Stand-in of the purchase orders an incoming invoice delivered:
//   KORDA_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(nota)
//       the numbers of the purchase orders of its deliveries
//       (KORDA_MAT.ORDEM_COMPRA_ENTREGUE), ascending, separated by ", ";
//       null when it delivered none
// Registering twice is harmless.
void registerTituloNotaEntradaStandIns();

} // namespace hostdb
