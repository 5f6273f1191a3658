#pragma once

#include <QString>

// The statements of the invoice's advances, reimbursement and compensation.

// Q_Titulo_Adiantamento of the advance form (CGC_FORNECEDOR, CODIGO_EMPRESA):
// the open advance and contract titles of the supplier's group in the
// company's group, by purchase order.
QString SQLTituloAdiantamento();
// Qr_Ressarcimento of the editor (CGC_FORNECEDOR, CODIGO_EMPRESA,
// SEQUENCIAL_NOTA_ENTRADA): the same titles attached to the invoice, with
// what is left of them to compensate.
QString SQLRessarcimento();
// Q_Titulo_Compensacao of the compensation form (CODIGO_CLIENTE, MOEDA,
// CODIGO_EMPRESA, SEQUENCIAL_NOTA_ENTRADA): the client's open receivables
// not yet set against the invoice.
QString SQLTitulosCompensacaoDisponiveis();
// Q_Titulo_Compensacao of the editor (SEQUENCIAL_NOTA_ENTRADA): the
// receivables set against the invoice and what was settled of them.
QString SQLTitulosCompensados();
