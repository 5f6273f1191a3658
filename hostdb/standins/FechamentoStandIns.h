#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct sqlite3;

namespace hostdb {

// Stand-ins of the server routines the closing and reopening of an invoice call:
// - KORDA_MAT.PKG_NOTA_ENTRADA_OCORR_ITEM.VERIFICA_OCORRENCIA_PENDENTE(sequencial):
//   'NENHUMA', or the console occurrences of the invoice not yet resolved
//   (KORDA_MAT.NOTA_ENTRADA_OCORRENCIA with SITUACAO other than 'R'), as
//   "Ocorrência <id>" lines;
// - KORDA_MAT.PKG_NOTA_ENTRADA.VINCULAR_OCORRENCIA(p_sequencial_nota_complemento,
//   p_sequencial_nota_vinculada): records the link of a complement invoice to its origin;
// - KORDA_FIN.PKG_TITULO_PAGAR.APAGAR_ITENS_OBS_TITULO(sequencial): records that the
//   items written into the titles' remarks at closing were taken out again.
// Registering again replaces them.
void registerFechamentoStandIns();

// What the recording stand-ins saw on a connection, in call order.
std::vector<std::pair<std::int64_t, std::int64_t>> vinculosOcorrencia(sqlite3* handle);
std::vector<std::int64_t> obsTitulosApagadas(sqlite3* handle);

} // namespace hostdb
