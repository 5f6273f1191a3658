#pragma once

namespace hostdb {

// Stand-ins for the routines of the invoice's financial distribution:
//   KORDA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(nota)
//       1 when the invoice refers to incoming invoices
//       (KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS.NOTA_ENTRADA_RELACIONADA), else 2
//       when it refers to outgoing invoices (NOTA_SAIDA_RELACIONADA), else 0
//   KORDA_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO(tabela, nota)
//       the amount still to distribute (VALOR_TOTAL less the invoice's cost
//       rows) split by the table's shares (KORDA_GER.TABELA_RATEIO_ITEM,
//       PERCENTUAL) into new cost rows of origin 'M', rounded to cents, the
//       last share taking what rounding leaves; an unknown table raises
//       ORA-20001
// Registering twice is harmless.
void registerCustoStandIns();

} // namespace hostdb
