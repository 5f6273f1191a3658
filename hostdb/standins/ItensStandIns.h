#pragma once

namespace hostdb {

// Stand-ins for the item package the item form and its tax routines call.
// Rates are percentages, B is the goods value handed in (the item's ICMS
// base), Ri the origin (interstate) rate, Rd the destination internal rate,
// round() two decimals, halves away from zero as the database rounds.
//
//   KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_BASE_DIF_ALIQUOTA(forma, valor mercadoria,
//       diferencial, alíquota origem, alíquota interna, libera base, base digitada)
//       the typed base when the release flag is 1; otherwise
//       form 'U' (single base):  B
//       any other form (double base, the base grossed up by the destination
//       rate): round((B − B × Ri / 100) / (1 − Rd / 100)), or B when Rd ≥ 100
//   KORDA_MAT.PKG_ITEM_ENTRADA.CALCULA_VALOR_DIF_ALIQUOTA(forma, valor mercadoria,
//       base, diferencial, alíquota interna, alíquota origem)
//       form 'U':  round(base × Rd / 100) − round(base × Ri / 100)
//       any other: round(base × Rd / 100) − round(B × Ri / 100)
//       (the origin ICMS is always the one charged on the goods value; with a
//       single base both sides are charged on the same base)
// Registering twice is harmless.
void registerItensStandIns();

} // namespace hostdb
