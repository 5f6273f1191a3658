#pragma once

namespace hostdb {

// Stand-ins of the host functions that value advances and receivables:
//   KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(receivable[, date])
//       its value less its receipts (KORDA_FIN.RECEBIMENTO_FATURA; with a
//       date, those received up to that day and those without a date), 0 once written off, never
//       below 0
//   KORDA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(payable)
//       what settlement transactions set against the payable: the receipts
//       they wrote off (null when none)
//   KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(advance)
//       the value of the receivables that reimburse the advance (0 when none)
void registerAdiantamentoStandIns();

} // namespace hostdb
