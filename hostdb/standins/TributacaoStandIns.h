#pragma once

namespace hostdb {

// Stand-ins the editor's taxes tab calls when it spreads the header's
// discount and expenses over the items:
//   KORDA_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(item, old_desconto,
//       old_despesas, new_desconto, new_despesas)
//       moves the item's cost rows (KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA) by
//       the change of its net value (expenses up, discount down), in
//       proportion to their values; the row with the greatest id takes the
//       rounding rest. An item without cost rows is left alone.
//   KORDA_MAT.CALCULA_VALOR_UNITARIO(nota, material, desconto_nota, total_produtos)
//       the value of the material's items on the invoice net of their share
//       of the header discount (rounded to 2 places) and with their expenses.
// Registering twice is harmless.
void registerTributacaoStandIns();

} // namespace hostdb
