#include "module/invoice_editor/U_Nota_Entrada_Adiantamento_SQL.h"

namespace {

// The advance and contract titles of the supplier group of :CGC_FORNECEDOR
// in the company group of :CODIGO_EMPRESA that still have something open.
QString SelecaoAdiantamentos(const char* restricao)
{
    return QStringLiteral(
               "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO,\n"
               "       T.DATA_VENCIMENTO, T.VALOR, T.ORIGEM, T.SEQUENCIAL_NOTA_ENTRADA, "
               "T.ID_ADIANTAMENTO_FORNECEDOR,\n"
               "       T.VALOR - (NVL(V.VALOR_PAGO, 0)\n"
               "                  + "
               "NVL(KORDA_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO(T.SEQUENCIAL_TITULO_PAGAR), 0)\n"
               "                  + "
               "KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(T.ID_ADIANTAMENTO_FORNECEDOR))\n"
               "         VALOR_ABERTO,\n"
               "       NVL((SELECT "
               "SUM(KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(AR.SEQUENCIAL_TITULO_RECEBER))\n"
               "              FROM KORDA_FIN.ADIANTAMENTO_RESARCIMENTO AR\n"
               "             WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR), 0) "
               "RESSARCIMENTO_ABERTO,\n"
               "       T.DATA_BAIXA,\n"
               "       DECODE(T.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', "
               "'Diversos',\n"
               "              'P', 'Previsões', NULL) DESCRICAO_ORIGEM,\n"
               "       T.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,\n"
               "       DECODE(NVL(A.ANO_ORDEM_COMPRA, 0), 0, NULL,\n"
               "              DECODE(NVL(A.NUMERO_ORDEM_COMPRA, 0), 0, NULL,\n"
               "                     A.ANO_ORDEM_COMPRA || '/' || A.NUMERO_ORDEM_COMPRA)) OC,\n"
               "       A.ANO_ORDEM_COMPRA, A.NUMERO_ORDEM_COMPRA\n"
               "  FROM KORDA_FIN.TITULO_PAGAR T\n"
               "  JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
               "  LEFT JOIN KORDA_FIN.ADIANTAMENTO_FORNECEDOR A\n"
               "    ON A.ID_ADIANTAMENTO_FORNECEDOR = T.ID_ADIANTAMENTO_FORNECEDOR\n"
               "  LEFT JOIN (SELECT SEQUENCIAL_TITULO_PAGAR, SUM(VALOR_PAGO) VALOR_PAGO\n"
               "               FROM KORDA_MAT.VENCIMENTOS_NOTA GROUP BY SEQUENCIAL_TITULO_PAGAR) V\n"
               "    ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR\n"
               " WHERE T.ORIGEM IN ('A', 'T')\n"
               "   AND T.CODIGO_FORNECEDOR IN\n"
               "       (SELECT G.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR G\n"
               "         WHERE G.CGC = :CGC_FORNECEDOR OR G.CGC_MATRIZ = :CGC_FORNECEDOR\n"
               "        UNION\n"
               "        SELECT G.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR G, KORDA_MAT.FORNECEDOR S\n"
               "         WHERE S.CGC = :CGC_FORNECEDOR AND (G.CGC_MATRIZ = S.CGC_MATRIZ OR G.CGC = "
               "S.CGC_MATRIZ))\n"
               "   AND T.CODIGO_EMPRESA IN\n"
               "       (SELECT E.CODIGO_EMPRESA FROM KORDA_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = "
               ":CODIGO_EMPRESA\n"
               "        UNION\n"
               "        SELECT FI.CODIGO_EMPRESA_FILIAL FROM KORDA_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA = "
               ":CODIGO_EMPRESA\n"
               "        UNION\n"
               "        SELECT F2.CODIGO_EMPRESA_FILIAL FROM KORDA_FIS.FILIAL F1, KORDA_FIS.FILIAL F2\n"
               "         WHERE F1.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA AND F2.CODIGO_EMPRESA = "
               "F1.CODIGO_EMPRESA)\n"
               "   AND ((V.SEQUENCIAL_TITULO_PAGAR IS NULL AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL)\n"
               "        OR T.VALOR > NVL(V.VALOR_PAGO, 0)\n"
               "                     + "
               "KORDA_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(T.ID_ADIANTAMENTO_FORNECEDOR))\n") +
           QString::fromUtf8(restricao);
}

} // namespace

QString SQLTituloAdiantamento()
{
    return QStringLiteral(
               "SELECT /*PRG 1766*/ X.CODIGO_EMPRESA, X.SEQUENCIAL_TITULO_PAGAR, X.DATA_EMISSAO,\n"
               "       X.NUMERO_TITULO, X.DATA_VENCIMENTO, X.VALOR, X.VALOR_ABERTO, X.RESSARCIMENTO_ABERTO,\n"
               "       X.DATA_BAIXA, X.DESCRICAO_ORIGEM, X.CODIGO_FORNECEDOR, X.RAZAO_SOCIAL_FORNECEDOR,\n"
               "       X.OC, X.ANO_ORDEM_COMPRA, X.NUMERO_ORDEM_COMPRA\n"
               "  FROM (") +
           SelecaoAdiantamentos("") +
           QStringLiteral(") X\n"
                          " WHERE X.VALOR_ABERTO > 0\n"
                          " ORDER BY X.ANO_ORDEM_COMPRA, X.NUMERO_ORDEM_COMPRA, X.SEQUENCIAL_TITULO_PAGAR");
}

QString SQLRessarcimento()
{
    return QStringLiteral(
               "SELECT Y.*, SUM(Y.SALDO_COMPENSAR) OVER () TOTAL_SALDO_COMPENSAR\n"
               "  FROM (SELECT X.CODIGO_EMPRESA, X.SEQUENCIAL_TITULO_PAGAR, X.VALOR VALOR_SALDO,\n"
               "               X.VALOR - X.RESSARCIMENTO_ABERTO SALDO_ADIANTAMENTO,\n"
               "               X.VALOR_ABERTO - X.RESSARCIMENTO_ABERTO SALDO_COMPENSAR,\n"
               "               X.CODIGO_FORNECEDOR, X.SEQUENCIAL_NOTA_ENTRADA, X.ID_ADIANTAMENTO_FORNECEDOR\n"
               "          FROM (") +
           SelecaoAdiantamentos("   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n") +
           QStringLiteral(") X\n"
                          "         WHERE X.VALOR_ABERTO - X.RESSARCIMENTO_ABERTO > 0) Y\n"
                          " ORDER BY Y.SEQUENCIAL_TITULO_PAGAR");
}

QString SQLTitulosCompensacaoDisponiveis()
{
    return QStringLiteral(
        "SELECT X.* FROM (\n"
        "SELECT 0 SELECIONADO, E.CODIGO_ESPECIE, R.SEQUENCIAL_TITULO_RECEBER, R.NUMERO_TITULO, "
        "R.DATA_EMISSAO,\n"
        "       R.DATA_VENCIMENTO,\n"
        "       SUBSTR(NVL(C.RAZAO_SOCIAL, EM.DESCRICAO), 1, 40) FAVORECIDO,\n"
        "       KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
        "       R.CODIGO_EMPRESA, R.CODIGO_EMPRESA_LOCAL, I.CIFRA\n"
        "  FROM KORDA_FIN.TITULO_RECEBER R\n"
        "  LEFT JOIN KORDA_FIN.ESPECIE_TITULO E ON E.ID_ESPECIE_TITULO = R.ID_ESPECIE_TITULO\n"
        "  LEFT JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = R.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORDA_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = R.CODIGO_EMPENHO\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = R.CODIGO_INDICE\n"
        " WHERE R.DATA_BAIXA IS NULL\n"
        "   AND R.CODIGO_CLIENTE = :CODIGO_CLIENTE\n"
        "   AND (NVL(:MOEDA, 0) = 0 OR R.CODIGO_INDICE = :MOEDA)\n"
        "   AND (NVL(:CODIGO_EMPRESA, 0) = 0 OR R.CODIGO_EMPRESA = :CODIGO_EMPRESA)\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_ENTRADA_COMPENSACAO NC\n"
        "                    WHERE NC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "                      AND NC.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER)) X\n"
        " WHERE X.VALOR_ABERTO > 0\n"
        " ORDER BY X.DATA_VENCIMENTO, X.SEQUENCIAL_TITULO_RECEBER");
}

QString SQLTitulosCompensados()
{
    return QStringLiteral(
        "SELECT DISTINCT R.SEQUENCIAL_TITULO_RECEBER, R.NUMERO_TITULO, R.DATA_EMISSAO, R.DATA_VENCIMENTO,\n"
        "       R.VALOR, R.MORA_DIARIA, R.MULTA, I.CIFRA,\n"
        "       KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,\n"
        "       NVL((SELECT SUM(RF.VALOR_LIQUIDO) FROM KORDA_FIN.RECEBIMENTO_FATURA RF\n"
        "             WHERE RF.ID_RECEBIMENTO_FATURA IN\n"
        "                   (SELECT B.ID_RECEBIMENTO_FATURA\n"
        "                      FROM KORDA_FIN.TRANSACAO_TITULO_RECEBER TR, KORDA_FIN.TRANSACAO_RECEBER_PAGAR "
        "TP,\n"
        "                           KORDA_FIN.TRANSACAO_BAIXAS_EFETUADAS B, KORDA_FIN.RECEBIMENTO_FATURA RB\n"
        "                     WHERE TR.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER\n"
        "                       AND TP.ID_TRANSACAO = TR.ID_TRANSACAO\n"
        "                       AND B.ID_TRANSACAO = TR.ID_TRANSACAO\n"
        "                       AND RB.ID_RECEBIMENTO_FATURA = B.ID_RECEBIMENTO_FATURA\n"
        "                       AND RB.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER)), 0)\n"
        "         VALOR_COMPENSADO\n"
        "  FROM KORDA_MAT.NOTA_ENTRADA_COMPENSACAO NC\n"
        "  JOIN KORDA_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = NC.SEQUENCIAL_TITULO_RECEBER\n"
        "  LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = R.CODIGO_INDICE\n"
        " WHERE NC.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        " ORDER BY R.DATA_VENCIMENTO, R.SEQUENCIAL_TITULO_RECEBER");
}
