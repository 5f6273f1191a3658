#pragma once

namespace hostdb {

// Stand-ins of the host functions the payable-title editor calls:
//   KORDA_FIN.PKG_OCORRENCIA_PAGAR.PERMISSAO_USUARIO(ocorrencia)
//       1 when the occurrence type has no KORDA_FIN.OCORRENCIA_PAGAR_USUARIO
//       rows or one for the session's user, else 0
void registerTituloEditorStandIns();

} // namespace hostdb
