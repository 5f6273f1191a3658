#pragma once

namespace hostdb {

// Stand-in of the amount paid on a payable title:
//   KORDA_FIN.PKG_TITULO_PAGAR.VALOR_PAGO(titulo)
//       the net value of its payments (KORDA_FIN.PAGAMENTO_TITULO) and
//       invoice payments (KORDA_FIN.PAGAMENTO_FATURA), in cents
// Registering twice is harmless.
void registerTituloPagoStandIns();

} // namespace hostdb
