#pragma once

#include <QStringList>

struct sqlite3;

namespace hostdb {

// Stand-ins of the NF-e generation the EPEC list calls before transmitting a
// document again:
//
//   KORDA_NFE.PKG_NOTA_FISCAL.GERAR_NFE(sequencial_nota, origem, substitui)
//   KORDA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(item, origem, substitui)
//     The embedded database keeps no NF-e generation of its own: the calls
//     are recorded per connection, in order, as "GERAR_NFE 501 F 1" and
//     "GERAR_ITEM_NFE 7001 F 1" (nfeGenerationCalls).
//
//   KORDA_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(id, forma, justificativa)
//     Stores the emission form; a contingency form also keeps the
//     justification and the moment, the normal form clears both.
//   KORDA_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA(id)
//     Raises ORA-20010 for an NF-e marked with breakCarrierRule.
//   KORDA_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE(id)
//     Sets the NF-e to 'G'.
//   KORDA_NFE.PKG_NOTA_FISCAL.CANCELAR_NFE(id, reimprime, justificativa,
//       data, motivo, recepcao_fisica, pedido_destino)
//     The business cancellation: the NF-e and its outgoing invoice
//     (NOTA_SAIDA) are set to 'C', the NF-e keeps the justification and the user
//     (USUARIO_CANCELAMENTO); raises ORA-20030 for an NF-e marked with
//     refuseNfeCancellation. The date is recorded "dd/mm/yyyy hh:nn:ss".
//   Each is recorded like the generation calls ("SETARFORMAEMISSAO 700 1 x").
//
// Registering again replaces them.
void registerEpecStandIns();

QStringList nfeGenerationCalls(sqlite3* handle);
// Also forgets the carrier-rule and cancellation marks of the connection.
void clearNfeGenerationCalls(sqlite3* handle);
// The carrier rule refuses this NF-e on this connection.
void breakCarrierRule(sqlite3* handle, long long idNotaFiscal);
// The business cancellation refuses this NF-e on this connection.
void refuseNfeCancellation(sqlite3* handle, long long idNotaFiscal);

} // namespace hostdb
