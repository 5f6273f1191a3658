#pragma once

// Stand-ins for the routines the transfer of shipped boxes calls, at this
// database or, called across the link ("@MASTER"), at the master's rows:
//
//   KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(sequencial_item_pedido)
//     Recomputes an order item from its boxes: QUANTIDADE_EXPEDIDA and
//     PESO_EXPEDIDO become the sums of its boxes' QUANTIDADE and PESO (0
//     without boxes).
//
//   KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO(id_item_pedido_lote)
//     When the category of the box's order has GERA_CONSISTENCIA_ENTRADA = 1,
//     the box gets its consistency row for its order and item (replacing the
//     one it had for that order); otherwise nothing.
//
//   KORDA_MAT.COMPOSICAO_VIRTUAL(codigo_material)
//     1 when the material is shipped as a virtual composition
//     (KORDA_MAT.MATERIAL.COMPOSICAO_VIRTUAL), else 0.
namespace hostdb {

void registerCancelamentoStandIns();

} // namespace hostdb
