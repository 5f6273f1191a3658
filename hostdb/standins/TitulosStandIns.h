#pragma once

namespace hostdb {

// Stand-ins of the host functions the payable titles display:
//   KORDA_FIN.VALOR_INDICE(indice, data)       the index's rate on the date (latest
//                                              KORDA_FIN.VALOR_INDICE_DIA row on or before it)
//   KORDA_FIN.DESCRICAO_TITULO(titulo)         kind code, number and payee of a stored title
//   KORDA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(titulo, data[, indice])
//                                              net value of its payments up to the date
//   KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(titulo[, data])
//                                              value less abatement and payments, 0 once settled
//   KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(titulo, data)
//                                              the open value plus fine and daily interest
//                                              after the due date
void registerTitulosStandIns();

} // namespace hostdb
