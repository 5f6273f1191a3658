#pragma once

#include <QStringList>

struct sqlite3;

namespace hostdb {

// Stand-ins of the CT-e package the manager calls:
//
//   KORDA_FIS.PKG_CTE.CANCELAR_CTE(id_cte, data, situacao)
//     Undoes a denied ('G') or cancelled ('C') CT-e's business. The embedded
//     database keeps none: the call is recorded per connection as
//     "CANCELAR_CTE 10 G" (cteCalls); a CT-e marked with refuseCteCancel
//     raises ORA-20020.
//   KORDA_FIS.PKG_CTE.DESFATURAR_CTE(id_viagem, id_cte)
//   KORDA_FIS.PKG_CTE.DESFATURAR_CTE_ROMANEIO(0, id_cte)
//     Undo a trip CT-e's invoicing: recorded as "DESFATURAR_CTE 9150 801";
//     a CT-e marked with refuseCteCancel raises ORA-20021.
//   KORDA.FORMATA_CPF(cpf), KORDA.FORMATA_RG_INSCRICAO(registro, tipo, uf)
//     "123.456.789-01" from eleven digits (other text as it is); the
//     registration trimmed.
//   KORDA.PKG_KORDA.SET_USUARIO(usuario)
//     Accepted; the session user is the connection's own.
//   KORDA_FIN.PKG_TITULO_RECEBER.VALOR_RECEBIDO_TODOS(titulo)
//     What a receivable has received: its own received value and its receipts.
//   KORDA_FIS.PKG_CTE.DESCRICAO_SITUACAO(situacao)
//   KORDA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO(forma_emissao)
//     The words the lists show for a state letter and an emission form.
//
// Registering again replaces them.
void registerCteStandIns();

QStringList cteCalls(sqlite3* handle);
// Also forgets the refusal marks of the connection.
void clearCteCalls(sqlite3* handle);
void refuseCteCancel(sqlite3* handle, long long idCte);

} // namespace hostdb
