#pragma once

// Stand-ins of the routines the save of a mapped supplier XML calls:
//
//   KORDA_MAT.PKG_NOTA_ENTRADA.AtualizaOrdemCompra(sequencial_nota_entrada)
//     (the balances of the invoice's purchase orders)
//   KORDA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA(sequencial_nota_entrada)
//     (the box quantities of transfer orders)
//
// The balances they keep are not held here: both only record the invoices
// they were called for, per connection (gravacaoXmlCalls), in call order.

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace hostdb {

void registerGravacaoXmlStandIns();

struct GravacaoXmlCall {
    QString routine;
    std::int64_t invoice = 0;
};
std::vector<GravacaoXmlCall> gravacaoXmlCalls(sqlite3* handle);
void clearGravacaoXmlCalls(sqlite3* handle);

} // namespace hostdb
