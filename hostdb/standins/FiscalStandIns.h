#pragma once

namespace hostdb {

// Stand-ins of the host's server functions that the fiscal and payable
// routines call by name:
// - KORDA_FIN.PKG_TITULO_PAGAR.LiberacaoVencimentoPagar(codigo_empresa,
//   codigo_fornecedor, numero_titulo, usuario_liberado, data_vencimento):
//   1 when KORDA_FIN.LIBERACAO_VENCIMENTO_PAGAR releases that due date (same
//   day) of that title for that user, else 0;
// - KORDA_VEN.PKG_PRODUTO_ORIGEM_COMBUSTIVEL.produto_tributacao_monofasica(
//   sequencial_produto, tipo): for the kind 'P', 1 when the product's ANP
//   code has monophasic rates (KORDA_FIS.COMBUSTIVEIS_TRIB_MONOFASIC), else 0.
// Registering again replaces them.
void registerFiscalStandIns();

} // namespace hostdb
