#pragma once

namespace hostdb {

// Stand-ins the item form's periphery calls:
//   KORDA_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA(base, rate, principal in/out,
//       base 15, rate 15, base 20, rate 20, base 25, rate 25, additional in/out)
//       the principal retention is base x rate / 100, the additional one the
//       sum of the three special-retirement bases at their rates, each to the cent
//   KORDA_MAT.PKG_ITEM_ENTRADA_BEM_CIAP.GERAR_PARCELA_ITEM_ENTRADA(item, count, credit, instalment)
//       replaces the item's CIAP instalments by `count` of the instalment value
//       (to four decimals), the last one taking what makes them add up to the credit
//   KORDA_MAT.F_FATOR_CONVERSAO_COMPRA(material, unit)
//       the factor of the material's conversion from the unit to its stock
//       unit; 1 for its own unit or a unit without conversion
//   KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_DISTRIBUICAO_ENTRADA(table, stock room, material, invoice)
//       adds the item's cost distribution rows by the table's parts (commitment,
//       cost object, percentage) over what the item has left to distribute
void registerItensPeriferiaStandIns();

} // namespace hostdb
