#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

namespace hostdb {

// Stand-ins of the host routines the manager calls when it takes back the
// invoicing of a load list and when it prints freight letters:
//
//   KORDA_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(seq_romaneio, sequencial_pedido)
//     Takes back the invoicing of one order of one load list: the order's
//     outgoing invoices on that load list and their NF-e are deleted. An
//     order flagged (failDesfazerFaturamento) raises ORA-20110 with the
//     flag's text and changes nothing. Does not commit.
//   KORDA_FIS.PKG_CTE.GERAR_NOTA_ENTRADA_CARTA_FRETE(id_cte)
//     The incoming invoice (KORDA_MAT.NOTA_ENTRADA, origin 'C') of each
//     freight letter of the CT-e that has none yet. Does not commit.
//
// Both record their calls ("DESFAZER_FATURAMENTO romaneio pedido",
// "GERAR_NOTA_ENTRADA_CARTA_FRETE id_cte"). Registering again replaces them.
void registerExpedicaoStandIns();

QStringList expedicaoCalls(sqlite3* handle);
void failDesfazerFaturamento(sqlite3* handle, long long sequencialPedido, const QString& message);
void clearExpedicao(sqlite3* handle);

} // namespace hostdb
