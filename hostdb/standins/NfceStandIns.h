#pragma once

namespace hostdb {

// Stand-ins of the point-of-sale functions the NFC-e text and the coupon
// states read:
//   KORDA_PDV.SO_NUMERO(texto)                 its digits; null for null or none
//   KORDA_PDV.FORMAT_DATE_NFCE(data)           "YYYY-MM-DDTHH24:MI:SS-03:00" (the
//                                              installation's Brasília time); null for null
//   KORDA_PDV.FORMAT_DATE_PDV(texto)           the date of "dd/mm/yyyy hh24:mi:ss"; null
//                                              for null or blank
//   KORDA_PDV.RETORNA_FORMA_PGTO_NFCE(cupom)   the payment indicator: 0 paid at once,
//                                              1 on credit (a receipt of code 05), 2
//                                              without receipts
//   KORDA_PDV.DESCRICAO_SITUACAO(letra)        the text of a coupon state; null for
//                                              an unknown letter
void registerNfceStandIns();

} // namespace hostdb
