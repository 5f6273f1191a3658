#pragma once

namespace hostdb {

// Stand-ins of the NF-e package routines the EPEC contingency list reads:
// - KORDA_NFE.DESCRICAO_SITUACAO(situacao) and
//   KORDA_NFE.DESCRICAO_FORMA_EMISSAO(forma_emissao): the texts of a state
//   letter and of an emission form ('' for an unknown one).
void registerEpecStandIns();

} // namespace hostdb
