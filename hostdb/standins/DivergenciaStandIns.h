#pragma once

#include <cstdint>
#include <vector>

struct sqlite3;

namespace hostdb {

// Stand-ins of the host's invoice validation, registered with the routine
// registry of the data layer:
//
//   KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(sequencial_nota)
//     Compares the invoice with what it refers to and keeps one row per
//     finding in KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA:
//     - purchase orders delivered on the invoice (KORDA_MAT.ORDEM_COMPRA_ENTREGUE
//       with a material), per material: the invoiced quantity against the
//       delivered one, TIPO 'O' (mandatory), TIPO_DIVERGENCIA 'OC'; the item's
//       unit price against the order's, TIPO 'A' (warning);
//     - the physical reception of the invoice's number and series
//       (KORDA_VEN.RECEPCAO_PRODUTO, TIPO_DOCUMENTO 'N', with its items), per
//       material of the invoice: the invoiced quantity against the received
//       one, TIPO_DIVERGENCIA 'RF': beyond the company's tolerance
//       (KORDA_MAT.PARAMETRO_MATERIAIS.TOLERANCIA_RECEPCAO, %) TIPO 'O',
//       within it TIPO 'A'.
//     VALOR_A is the invoice's value, VALOR_B the other one. A finding found
//     again keeps its row and its situation (a resolved 'R' stays resolved
//     while its values are unchanged; changed values reopen it as 'P'). A row
//     whose finding is gone is deleted, or set 'R' when the console took it
//     into an occurrence line.
//
//   KORDA_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(p_sequencial_nota_entrada)
//     Table function: one row per material of the invoice with its invoiced
//     and received quantities and weights (weights only for unit "KG"), the
//     differences (received minus invoiced), the tolerance and a hint
//     COMO_RESOLVER. Re-invoicing, return, complement, exit and adjustment
//     columns are 0: their sources are not kept by this stand-in.
//
//   KORDA.PKG_RPL.ENABLE_REPLICATION_MODE / DISABLE_REPLICATION_MODE
//     The embedded database does not replicate: they only keep the mode per
//     connection (replicationMode).
//
//   KORDA_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(sequencial_nota)
//     Payable titles are not kept here: the calls are recorded per connection
//     (concatenatedInvoices).
//
// Registering again replaces them.
void registerDivergenciaStandIns();

bool replicationMode(sqlite3* handle);
std::vector<std::int64_t> concatenatedInvoices(sqlite3* handle);

} // namespace hostdb
