#pragma once

namespace hostdb {

// Stand-ins of the sales-order package routines the card checkout calls:
//
//   KORDA_VEN.PKG_PEDIDO.BUSCA_VALOR_PRE_AUTORIZACAO(sequencial_pedido)
//     The amount to pre-authorise on the card, in currency units: the
//     order's VALOR_PRE_AUTORIZACAO (NULL when the order has none).
//   KORDA_VEN.PKG_PEDIDO.ATUALIZA_PERC_PRE_AUTORIZACAO(sequencial_pedido)
//     Copies the company's PERC_PRE_AUTORIZACAO (KORDA_VEN.PARAMETROS) onto
//     the order. Does not commit.
//   KORDA_VEN.PKG_PEDIDO.INSERIR_NOTIFICACAO_LINK_PGTO(sequencial_pedido)
//     Queues an e-mail (KORDA.NOTIFICACAO, TIPO 'E', TABELA
//     'KORDA_VEN.PEDIDO', CHAVE the order) carrying the order's URL_LINK.
//
// Registering again replaces them.
void registerCartaoStandIns();

} // namespace hostdb
