#pragma once

#include <QString>

// The statements of the add action of the invoice's payables.

// Tax kinds of the invoice retained at source that generate payables and
// have no title settings for the invoice's company (Sequencial_Nota_Entrada).
QString SQLImpostosRetidosSemParametro();
// The credited ICMS of an ICMS-transfer invoice (SEQUENCIAL_NOTA_ENTRADA).
QString SQLValorNotaTransferenciaICMS();
// The amounts applied to the invoice (SEQUENCIAL_NOTA_ENTRADA), all of them
// or only of titles that are not tax titles.
QString SQLValorPago(bool SemImpostos);
// The client's open receivables (CODIGO_CLIENTE) valued by the package.
QString SQLValorAbertoCliente();
// The taxes retained at source that reduce the supplier's payable.
QString SQLValorRetido();
// The entity of the client code (CODIGO_CLIENTE) with a supplier relationship.
QString SQLClienteFornecedor();
// The category's title kind allowed to the user (CATEGORIA, USUARIO) and
// the company's default kind allowed to the user (EMPRESA, USUARIO).
QString SQLEspecieCategoriaUsuario();
QString SQLEspeciePadraoUsuario();
// The suggested due date from the return bulletins' sales orders (key list
// 70) and from the delivered purchase orders (EMISSAO, NOTA).
QString SQLVencimentoPedidoVenda();
QString SQLVencimentoOrdemCompra();
// The company's minimum days to the due date (codigo_empresa, data_entrada).
QString SQLParametrosFinanceiro();
// The highest contractual discount of the return bulletins' order items.
QString SQLTaxaDescontoContratual();
// The cost row of the stored title (TITULO, TOTAL) from its first delivered
// order with a commitment, in the company's cost object.
QString SQLCustoTituloNota();
