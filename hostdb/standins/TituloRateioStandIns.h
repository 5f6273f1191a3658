#pragma once

namespace hostdb {

// Stand-in for the apportionment of a payable title:
//   KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_CUSTO_TITULO_PAGAR(tabela, titulo)
//       the amount still to distribute (the title's VALOR less its cost
//       rows) split by the table's shares (KORDA_GER.TABELA_RATEIO_ITEM,
//       PERCENTUAL) into new rows of KORDA_FIN.CUSTO_TITULO_PAGAR (commitment
//       and cost object of each share), rounded to cents, the last share
//       taking what rounding leaves; an unknown table raises ORA-20001
// Registering twice is harmless.
void registerTituloRateioStandIns();

} // namespace hostdb
