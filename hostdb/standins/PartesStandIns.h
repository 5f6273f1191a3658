#pragma once

namespace hostdb {

// Stand-ins for the accounting routines the invoice header's lookups call:
//   KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(conta)   1 when some account of
//       KORDA_FIS.CONTA_CONTABIL has it as CONTA_PAI, else 0
// Registering twice is harmless.
void registerPartesStandIns();

} // namespace hostdb
