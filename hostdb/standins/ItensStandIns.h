#pragma once

namespace hostdb {

// Stand-ins for the item package the item form and its tax routines call:
//   KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(forma, valor mercadoria,
//       diferencial, alíquota origem, alíquota interna, libera base, base digitada)
//       the typed base when the release flag is 1; 'D' (double base) the goods
//       value without the origin ICMS grossed up by the internal rate; else
//       the goods value
//   KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(forma, valor mercadoria,
//       base, diferencial, alíquota interna, alíquota origem)
//       'D': base × internal rate − goods value × origin rate; else base ×
//       differential; both / 100 and rounded to 2 decimals
// Registering twice is harmless.
void registerItensStandIns();

} // namespace hostdb
