#pragma once

namespace hostdb {

// Stand-ins the item form's assets and batches call:
//   KORDA_MAT.PKG_ITEM_ENTRADA.GERA_ITEM_ENTRADA_BEM(item, quantidade)
//       makes the item's asset slots (KORDA_MAT.ITEM_ENTRADA_BEM) number the quantity
//   KORDA_MAT.PKG_ITEM_ENTRADA.EXCLUIR_BEM(item)
//       removes the item's assets from KORDA_FIS.BEM
//   KORDA_MAT.PKG_ITEM_ENTRADA.INCLUIR_BEM(nota, quantidade, item, ... 27 values)
//       registers `quantidade` assets of the item in the invoice's company,
//       coded from the initial code upwards, and fills the slots with them
//   KORDA_MAT.PKG_LOTE_VALIDADE.GERA_LOTE_VALIDADE(item, material)
//       gives an item without batches an empty batch (quantity 0) of the
//       material's unit product, when it has one
void registerSubRegistrosStandIns();

} // namespace hostdb
