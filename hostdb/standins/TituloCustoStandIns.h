#pragma once

namespace hostdb {

// Stand-in for the account lookup of a payable title's cost rows:
//   KORDA_FIN.PROCURA_CONTA_EMPENHO(empenho, empresa, objeto)
//       the account number (KORDA_FIS.CONTA_CONTABIL.CONTA) the commitment
//       books to for the company and cost object: the account of its
//       KORDA_GER.EMPENHO_CONTA row, else the commitment's own account
//       (KORDA_GER.EMPENHO.CODIGO_CONTA_CONTABIL), else null
// Registering twice is harmless.
void registerTituloCustoStandIns();

} // namespace hostdb
