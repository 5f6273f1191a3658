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
// Registering again replaces them.
void registerEpecStandIns();

QStringList nfeGenerationCalls(sqlite3* handle);
void clearNfeGenerationCalls(sqlite3* handle);

} // namespace hostdb
