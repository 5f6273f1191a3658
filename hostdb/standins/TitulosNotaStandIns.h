#pragma once

namespace hostdb {

// Stand-ins of the host routines the incoming-invoice editor's payables call:
//   KORDA_FIN.PKG_TITULO_PAGAR.ATUALIZAIMPOSTOTITULODATAPGTO(nota, tributacao, empresa)
//       re-dates the invoice's open tax titles to the earliest due date of its
//       other open titles (nothing when it has none)
//   KORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(nota, titulo[, vencimento])
//       replaces the title's cost rows by the invoice's, each in the share of
//       the title's value in the invoice's distributed total
//   KORDA_FIN.COMPLEMENTO_TITULO(nota, complemento, numero_complemento, OUT numero)
//       the invoice number (" a " and the complement number when it has one),
//       followed by "/" and one more than the invoice's stored titles when the
//       company complements its titles or the invoice already has some
//   KORDA_MAT.F_EMPENHO_SOLICITACAO(ordem, ano)
//       the commitment of the purchase order's request (null when none)
void registerTitulosNotaStandIns();

} // namespace hostdb
