#pragma once

namespace hostdb {

// Stand-ins of the host's server functions that the NF-e text queries call:
// - KORDA_MAT.CHAVE_ACESSO_NFE(sequencial, tipo): the 44-digit access key of
//   an outgoing ('S') or incoming ('E', 'EG') invoice: UF code, year and
//   month of issue, the company's CNPJ, model 55, series, number, emission
//   form 1, the sequential number as the random part and the modulo-11
//   check digit; Null when the invoice does not exist;
// - KORDA.CODIGO_UF_IBGE(uf): the IBGE code of a state, Null when unknown;
// - KORDA.COMPLETAR_IE(inscricao, uf, tipo): the registration's digits,
//   "ISENTO" kept as it is, Null when it has none;
// - KORDA.FORMATA_CNPJ(numero): 14 digits as 99.999.999/9999-99, 11 as
//   999.999.999-99, anything else unchanged;
// - KORDA_MAT.CONCATENA_CFOP_ENTRADA(seq) and KORDA_VEN.CONCATENA_CFOP_SAIDA(seq):
//   the invoice's distinct operation codes with their nature names
//   ("1102 - COMPRA"), joined by " / ";
// - the ICMS totals of an invoice from its ICMS tax lines (type 1):
//   KORDA_MAT.F_BASE_ICMS, KORDA_MAT.F_VALOR_ICMS,
//   KORDA_FIS.BASE_ICMS_SUBSTITUICAO_ENTR, KORDA_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR
//   (incoming) and KORDA_FIS.BASE_ICMS, KORDA_FIS.VALOR_ICMS,
//   KORDA_FIS.BASE_ICMS_SUBSTITUICAO, KORDA_FIS.VALOR_ICMS_SUBSTITUICAO
//   (outgoing); 0 without lines;
// - KORDA_MAT.F_ALIQUOTA_ICMS: the incoming invoice's highest ICMS rate, 0
//   without lines.
// KORDA_FIN.VALOR_INDICE, which the bill's titles use, is the titles' own.
void registerNfeTextoStandIns();

} // namespace hostdb
