#pragma once

namespace hostdb {

// Stand-in of the boleto service's history package:
//
//   KORDA_FIN.PKG_HISTORICO_PLUGBOLETO.INSERIR_LOG(p_sequencial_titulo_receber,
//       p_json, p_json_retorno, p_resultado, p_mensagem)
//     One row of KORDA_FIN.HISTORICO_PLUGBOLETO with the title, the request
//     (body or address), the reply, the result and the message, stamped with
//     USER and SYSDATE. Does not commit.
//
// Registering again replaces it.
void registerPlugBoletoStandIns();

} // namespace hostdb
