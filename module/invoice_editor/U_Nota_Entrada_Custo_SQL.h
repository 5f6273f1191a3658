#pragma once

#include <QString>

// The statements of the invoice's financial distribution. Every value is a
// parameter: :SEQUENCIAL_NOTA_ENTRADA (the invoice), :CODIGO_EMPRESA (its
// company), :CODIGO_EMPENHO, :CODIGO_OBJETO_CUSTO, :CONTA, :USUARIO (the
// database user) and :REFERENCIADA (the invoice's reference kind).

// The invoice's rows with the descriptions of their destinations.
QString SQLDistribuicaoCusto();
QString SQLInsereDistribuicaoCusto();
QString SQLAlteraDistribuicaoCusto();
QString SQLExcluiDistribuicaoCusto();
// VALOR_DISTRIBUIDO and A_DISTRIBUIR of the invoice.
QString SQLTotalCusto();
// The invoice's rows of a commitment that the items' own distribution uses.
QString SQLValidaAlteracaoDistribuicao();
// The reference kind of the invoice (column REFERENCIADA).
QString SQLVerificaNotasReferenciadas();
// The account facts of a code in the invoice's company.
QString SQLContaContabilCusto();
// The account proposal for a commitment, a company and a cost object; the
// second restricted by the reference rule.
QString SQLConsultaConta();
QString SQLConsultaContaReferenciada();

// Conditions shared by the checks and lookups (their aliases named).
// The account CC is of the invoice's company or of a company it is a branch of.
QString CondicaoEmpresaConta(const QString& Conta = QStringLiteral("CC"));
// The account CC is a leaf of the chart.
QString CondicaoContaAnalitica(const QString& Conta = QStringLiteral("CC"));
// The account CC passes the reference rule; Matriz: the expense accounts
// of the company's head office count as well.
QString CondicaoReferencia(const QString& Conta = QStringLiteral("CC"), bool Matriz = false);
// The commitment E is active, financial and of a group 'D' or 'I'.
QString CondicaoEmpenhoPermitido(const QString& Empenho = QStringLiteral("E"));
// The cost object column is one of the user's.
QString CondicaoObjetoUsuario(const QString& Coluna);
