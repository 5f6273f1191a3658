#pragma once

#include <QString>

// The statements of the invoice's purchase-order links: the editor's list
// Q_Ordem_Compra_Entregue and its update component, the checks of a link,
// the order lines of an item, the order form's lookup, number check and
// totals. The supplier family of a tax number is bound as :fornecedor.

// The invoice's links (:sequencial_nota_entrada): every column of
// KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE and PRAZO_PAGAMENTO.
QString SQLOrdemCompraEntregue();
QString SQLUpdInsereOrdemCompraEntregue();
QString SQLUpdAlteraOrdemCompraEntregue();
QString SQLUpdExcluiOrdemCompraEntregue();

// A stored link of the invoice (:sequencial_nota_entrada), by the list's joins.
QString SQLExisteOrdemCompraNota();
// The order of a typed document number (:numero_ordem) of the supplier
// family: key, commitment, emission and payment terms; the order the row
// already names (:ano_ordem_compra, :numero_ordem_compra) comes first.
QString SQLOrdemCompraFornecedor();

// Whether a linked order of the invoice has a line of the material
// (:sequencial_nota_entrada, :codigo_material).
QString SQLExisteItemOrdemCompra();
// Q_ItensOrdemCompra: the linked orders' lines of the material.
QString SQLItensOrdemCompra();
// Q_Notas: the invoices linked to an order (:ano_ordem_compra,
// :numero_ordem_compra) with its line of the material (:codigo_material).
QString SQLNotasOrdemCompra();

// The order form's lookup of open orders (:fornecedor, :data_emissao,
// :codigo_empresa) and its number check (the same conditions and :numero_ordem).
QString SQLPesquisaOrdemCompra();
QString SQLVerificaNumeroOrdem();
// One order's values for the invoice's totals (:ordem, :ano).
QString SQLTotaisOrdemCompra();
