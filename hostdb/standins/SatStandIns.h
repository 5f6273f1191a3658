#pragma once

namespace hostdb {

// Stand-in of the point-of-sale function the SAT coupon text uses:
//   KORDA_PDV.FORMAT_VALOR_NFCE(valor, casas)  the value with that many decimals and a
//                                              full stop ("12.50"); null for null
void registerSatStandIns();

} // namespace hostdb
