#pragma once

#include <QString>

#include <cstdint>
#include <vector>

struct sqlite3;

namespace hostdb {

// Stand-ins for the host routines the incoming-invoice workspace calls:
//   KORDA.PERMISSAO_EMPRESA(empresa)          1 when KORDA.EMPRESAS_PERMITIDAS lists it
//   KORDA.SO_NUMERO(texto)                    the digits of the text
//   KORDA_NFE.DESCRICAO_SITUACAO_TELAS(SITUACAO in out, COR_LABEL out)
//                                             screen caption and colour name of a letter
//   KORDA_NFE.DESCRICAO_SITUACAO(sit, tipo)   description of a situation ('NE' invoice, 'NF' NF-e)
//   KORDA_NFE.DESCRICAO_FORMA_EMISSAO(forma)  description of an NF-e emission form
//   KORDA_MAT.GERAR_NUMERO_NFE(empresa, tipo) the company's next own invoice number
//   KORDA_MAT.PKG_NOTA_ENTRADA.SET_NOTA_SUPRIMENTO(flag)
//   KORDA_MAT.PKG_NOTA_ENTRADA.DESVINCULAR_OCORRENCIA(sequencial)
// Registering twice is harmless.
void registerInvoiceRoutines();

// The flag SET_NOTA_SUPRIMENTO left on a connection (0 until set).
int notaSuprimento(sqlite3* handle);
// The invoices DESVINCULAR_OCORRENCIA was called for on a connection, in order.
std::vector<std::int64_t> desvinculadas(sqlite3* handle);

} // namespace hostdb
