#pragma once

#include <QString>

namespace hostdb {

// Stand-ins the invoice print layouts and the withholding receipt read:
//
//   KORDA.EXTENSO_ESPANHOL(valor, codigo_indice)
//     The amount in Spanish words, upper case, followed by the name of the
//     currency (KORDA_FIN.INDICE.DESCRICAO of the index) and, when it has
//     cents, " CON nn/100": 1521.5 in "GUARANIES" gives
//     "MIL QUINIENTOS VEINTIUN GUARANIES CON 50/100". Null for a null amount.
//
//   KORDA_FIS.PKG_COMPROVANTE_RETENCAO_IVA.RETORNA_TITULOS_COMPROVANTE(id)
//     The numbers of the payable titles the receipt covers
//     (KORDA_FIS.COMPROVANTE_RETENCAO_IVA_TITULO), in number order, joined by
//     ", "; null when it covers none.
//
// Registering again replaces them.
void registerLayoutNotaStandIns();

// The whole part of an amount in Spanish words, upper case, with the short
// "UN" of a number followed by a noun ("VEINTIUN", "UN MILLON").
QString spanishWords(long long amount);

} // namespace hostdb
