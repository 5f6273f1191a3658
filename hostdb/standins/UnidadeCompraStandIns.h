#pragma once

namespace hostdb {

// KORDA_MAT.F_UNIDADE_COMPRA(sequencial nota entrada, código material): the
// unit the material is bought in on that invoice. The unit of the material's
// line (KORDA_MAT.ITEM_COMPRA.CODIGO_UNIDADE_MEDIDA) on a purchase order
// delivered to the invoice (KORDA_MAT.ORDEM_COMPRA_ENTREGUE), the lowest
// order first; without such a line, the material's own unit
// (KORDA_MAT.MATERIAL.CODIGO_UNIDADE_MEDIDA); null for an unknown material.
// Registering twice is harmless.
void registerUnidadeCompraStandIns();

} // namespace hostdb
