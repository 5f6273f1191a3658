#pragma once

namespace hostdb {

// Stand-ins of the host functions the supplier-advance list reads:
//   KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(adiantamento)
//       what receivable titles reimbursed of the advance (KORDA_FIN.ADIANTAMENTO_RESARCIMENTO)
//   KORDA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(titulo)
//       what invoices compensated of an advance title (KORDA_FIN.COMPENSACAO_ADIANTAMENTO)
//   KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(titulo)
//       a receivable's value less discount and receipts, 0 once settled
// Each gives 0 for a null or unknown argument.
void registerAdiantamentoDeParaStandIns();

} // namespace hostdb
