#pragma once

namespace hostdb {

// Stand-in of the entity package the trip-monitoring form reads:
//
//   KORDA_VEN.PKG_ENTIDADE.TELEFONE_ENTIDADE(id_entidade)
//     The entity's phone (KORDA_VEN.ENTIDADE.TELEFONE) as stored, or null
//     when the entity or its phone is missing.
//
// Registering again replaces it.
void registerEntidadeStandIns();

} // namespace hostdb
