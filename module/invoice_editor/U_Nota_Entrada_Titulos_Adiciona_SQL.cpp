/*
 * Supplies the Oracle statements used when a payable is added to an invoice: taxes retained,
 * amounts already paid, allowed title kinds, suggested due dates and the cost row of the new
 * title. The functions only return text; the caller binds the named parameters and runs it. The
 * last statement inserts a row and must run after the title is stored, since it reads the title
 * back by key; the others are queries. Some sums are wrapped in NVL and give 0 on no match, while
 * others can return null or no row, so the caller has to know which one it is using.
 */
#include "module/invoice_editor/U_Nota_Entrada_Titulos_Adiciona_SQL.h"

// Finds the gap with NOT EXISTS on both the tax kind and the invoice's company, so settings made
// for another company do not hide a tax. Grouping gives one row per tax kind: the same tax of 10
// and 15 on two items comes back once as 25. No rows means that nothing is missing.
QString SQLImpostosRetidosSemParametro()
{
    return QStringLiteral(
        "SELECT T.CODIGO_TIPO_IMPOSTO, I.DESCRICAO, SUM(T.IMPOSTO_CREDITADO) IMPOSTO_CREDITADO\n"
        "  FROM KORDA_MAT.TRIBUTACAO_ENTRADA T, KORDA_FIS.TIPO_IMPOSTO I, KORDA_MAT.NOTA_ENTRADA N\n"
        " WHERE T.SEQUENCIAL_NOTA_ENTRADA = :Sequencial_Nota_Entrada\n"
        "   AND N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
        "   AND I.RETENCAO_FONTE = 1\n"
        "   AND I.GERA_TITULO_PAGAR = 1\n"
        "   AND NOT EXISTS (SELECT 1 FROM KORDA_FIS.TIPO_IMPOSTO_TITULO X\n"
        "                    WHERE X.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
        "                      AND X.CODIGO_EMPRESA = N.CODIGO_EMPRESA)\n"
        " GROUP BY T.CODIGO_TIPO_IMPOSTO, I.DESCRICAO\n"
        " ORDER BY T.CODIGO_TIPO_IMPOSTO");
}

// The sum has no NVL, so an invoice without matching rows yields one row holding null, not 0. NVL
// on the taxation type keeps rows where it is blank, which a plain comparison with 2 would drop.
QString SQLValorNotaTransferenciaICMS()
{
    return QStringLiteral("SELECT SUM(IMPOSTO_CREDITADO) FROM KORDA_MAT.TRIBUTACAO_ENTRADA\n"
                          " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                          "   AND CODIGO_TIPO_IMPOSTO = 1\n"
                          "   AND NVL(CODIGO_TIPO_TRIBUTACAO, 0) <> 2\n"
                          "   AND IMPOSTO_CREDITADO > 0");
}

// Both variants take the same single parameter, so the caller binds it the same way whichever is
// chosen, and both give 0 when nothing is applied.
QString SQLValorPago(bool SemImpostos)
{
    if (!SemImpostos)
        return QStringLiteral("SELECT NVL(SUM(VN.VALOR_PAGO), 0) FROM KORDA_MAT.VENCIMENTOS_NOTA VN\n"
                              " WHERE VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    // Tax titles can only be recognised on the title itself, hence the join: a title that carries
    // a SEQUENCIAL_TRIBUTACAO_ENTRADA is left out of the sum.
    return QStringLiteral("SELECT NVL(SUM(VN.VALOR_PAGO), 0)\n"
                          "  FROM KORDA_MAT.VENCIMENTOS_NOTA VN, KORDA_FIN.TITULO_PAGAR TP\n"
                          " WHERE TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR\n"
                          "   AND TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL\n"
                          "   AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
}

// The package function is evaluated in the inner query so that the outer one can filter on its
// result. Titles valued at zero or below are dropped instead of offsetting the others: 200 and -50
// give 200.
QString SQLValorAbertoCliente()
{
    return QStringLiteral(
        "SELECT NVL(SUM(X.VALOR_ABERTO), 0)\n"
        "  FROM (SELECT KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO\n"
        "          FROM KORDA_FIN.TITULO_RECEBER R\n"
        "         WHERE R.CODIGO_CLIENTE = :CODIGO_CLIENTE AND R.DATA_BAIXA IS NULL) X\n"
        " WHERE X.VALOR_ABERTO > 0");
}

// A retained tax without a payable of its own counts in full; one that generates a payable counts
// only when CONSIDERA_VALOR_FINANCEIRO is also 1. With 30 flagged 1 and 1, 20 flagged 1 and 0, and
// 10 without a payable, the result is 40.
QString SQLValorRetido()
{
    return QStringLiteral("SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0)\n"
                          "  FROM KORDA_MAT.TRIBUTACAO_ENTRADA T, KORDA_FIS.TIPO_IMPOSTO I\n"
                          " WHERE I.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO\n"
                          "   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                          "   AND I.RETENCAO_FONTE = 1\n"
                          "   AND ((I.GERA_TITULO_PAGAR = 1 AND I.CONSIDERA_VALOR_FINANCEIRO = 1)\n"
                          "        OR I.GERA_TITULO_PAGAR = 0)");
}

// Returns no row when the client code has no relationship of type 3, so the presence of a row is
// itself the answer.
QString SQLClienteFornecedor()
{
    return QStringLiteral("SELECT E.CODIGO_ENTIDADE\n"
                          "  FROM KORDA_VEN.ENTIDADE E, KORDA_VEN.RELACIONAMENTO_ENTIDADE R,\n"
                          "       KORDA_VEN.TIPO_ENTIDADE T\n"
                          " WHERE E.CODIGO_ENTIDADE = :CODIGO_CLIENTE\n"
                          "   AND E.ID_ENTIDADE = R.ID_ENTIDADE\n"
                          "   AND R.ID_TIPO_ENTIDADE = T.ID_TIPO_ENTIDADE\n"
                          "   AND T.CODIGO_TIPO_ENTIDADE = 3");
}

// A row comes back only when the category has a title kind and that kind is assigned to the user;
// a category without one gives the same empty result as a kind that is not allowed.
QString SQLEspecieCategoriaUsuario()
{
    return QStringLiteral("SELECT CN.SEQUENCIAL_ESPECIE_TITULO\n"
                          "  FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA CN, KORDA_FIN.ESPECIE_TITULO_USUARIO E\n"
                          " WHERE CN.SEQUENCIAL_ESPECIE_TITULO = E.ID_ESPECIE_TITULO\n"
                          "   AND E.USUARIO = :USUARIO\n"
                          "   AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA");
}

// Selects a constant, so only the existence of a row matters; the kind itself has to be read
// elsewhere.
QString SQLEspeciePadraoUsuario()
{
    return QStringLiteral("SELECT 1\n"
                          "  FROM KORDA_MAT.PARAMETRO_MATERIAIS T, KORDA_FIN.ESPECIE_TITULO_USUARIO U\n"
                          " WHERE T.CODIGO_EMPRESA = :EMPRESA\n"
                          "   AND U.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_DEFAULT\n"
                          "   AND U.USUARIO = :USUARIO");
}

// Gives one row per instalment of each order's payment condition, shortest term first. The order
// keys must be in CLAUSULA_IN under key 70 before the query opens. Adding a number to an Oracle
// date adds days: issued on 10 March with 30 days falls due on 9 April.
QString SQLVencimentoPedidoVenda()
{
    return QStringLiteral(
        "SELECT :EMISSAO + PC.QUANTIDADE_DIAS VENCIMENTO\n"
        "  FROM KORDA_VEN.PEDIDO P, KORDA_VEN.CONDICAO_PAGAMENTO CP, KORDA_VEN.PARCELA_CONDICAO PC\n"
        " WHERE CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "   AND PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO\n"
        "   AND P.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 70)\n"
        " ORDER BY PC.QUANTIDADE_DIAS");
}

// Goes from the delivered orders to the purchase order, then to the payment terms agreed with that
// supplier in the purchase process. The comparison with the issue date drops terms whose days are
// negative or blank. Rows follow the recorded DATA_VENCIMENTO, not the computed date.
QString SQLVencimentoOrdemCompra()
{
    return QStringLiteral("SELECT :EMISSAO + FP.DIAS VENCIMENTO\n"
                          "  FROM KORDA_MAT.PAGAMENTO_COMPRA PC, KORDA_MAT.ORDEM_COMPRA OC,\n"
                          "       KORDA_MAT.ORDEM_COMPRA_ENTREGUE O, KORDA_MAT.FORMA_PAGAMENTO FP\n"
                          " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :NOTA\n"
                          "   AND OC.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA\n"
                          "   AND OC.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA\n"
                          "   AND PC.ANO_PROCESSO = OC.ANO_PROCESSO\n"
                          "   AND PC.NUMERO_PROCESSO = OC.NUMERO_PROCESSO\n"
                          "   AND PC.CODIGO_FORNECEDOR = OC.CODIGO_FORNECEDOR\n"
                          "   AND FP.CODIGO_FORMA_PAGAMENTO = PC.CODIGO_FORMA_PAGAMENTO\n"
                          "   AND :EMISSAO + FP.DIAS >= :EMISSAO\n"
                          " ORDER BY PC.DATA_VENCIMENTO");
}

// The minimum is returned raw, so a blank setting stays null, while the date treats blank as zero
// days and equals data_entrada. A company without a parameter row gives no row at all.
QString SQLParametrosFinanceiro()
{
    return QStringLiteral("SELECT DIAS_MINIMO_VENCIMENTO dias_minimo_vencimento,\n"
                          "       :data_entrada + NVL(DIAS_MINIMO_VENCIMENTO, 0) data_vencimento\n"
                          "  FROM KORDA_FIN.PARAMETROS\n"
                          " WHERE CODIGO_EMPRESA = :codigo_empresa");
}

// MAX without grouping always yields one row, and NVL turns no match into 0. Items are matched by
// order and product, and one rate serves the whole invoice: discounts of 2 and 5 give 5.
QString SQLTaxaDescontoContratual()
{
    return QStringLiteral(
        "SELECT NVL(MAX(IP.DESCONTO_CONTRATUAL), 0) TAXA\n"
        "  FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV B, KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI,\n"
        "       KORDA_VEN.ITEM_PEDIDO IP\n"
        " WHERE B.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
        "   AND BI.ID_BOLETIM_OCORRENCIA_DEV = B.ID_BOLETIM_OCORRENCIA_DEV\n"
        "   AND IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO\n"
        "   AND IP.SEQUENCIAL_PRODUTO = BI.SEQUENCIAL_PRODUTO");
}

// Inserts at most one row, and none when the company has no cost object or no delivered order has
// a commitment. The value is the order total times its index, divided by TOTAL, times the title
// value: 1000 at index 2, with TOTAL 4000 and a title of 500, gives 250.00. A missing or zero
// index counts as 1. TOTAL must not be zero, as Oracle raises an error on the division.
QString SQLCustoTituloNota()
{
    // The nesting matters: ROWNUM is applied outside the sorted subquery, so it keeps the first
    // order by year and number. Oracle also rejects NEXTVAL in a query block that has its own
    // ORDER BY.
    return QStringLiteral(
        "INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR,\n"
        "       CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR)\n"
        "SELECT KORDA_FIN.SQ_CUSTO_TITULO_PAGAR.NEXTVAL, X.SEQUENCIAL_TITULO_PAGAR, X.CODIGO_OBJETO_CUSTO,\n"
        "       X.CODIGO_EMPENHO, X.VALOR\n"
        "  FROM (SELECT /*+ RULE */ T.SEQUENCIAL_TITULO_PAGAR, E.CODIGO_OBJETO_CUSTO, OC.CODIGO_EMPENHO,\n"
        "               ROUND(OC.VALOR_TOTAL\n"
        "                     * DECODE(NVL(KORDA_FIN.VALOR_INDICE(OC.CODIGO_INDICE, N.DATA_EMISSAO), 0), 0, "
        "1,\n"
        "                              KORDA_FIN.VALOR_INDICE(OC.CODIGO_INDICE, N.DATA_EMISSAO))\n"
        "                     / :TOTAL * T.VALOR, 2) VALOR\n"
        "          FROM KORDA_FIN.TITULO_PAGAR T\n"
        "          JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA\n"
        "          JOIN KORDA_MAT.ORDEM_COMPRA_ENTREGUE O ON O.SEQUENCIAL_NOTA_ENTRADA = "
        "N.SEQUENCIAL_NOTA_ENTRADA\n"
        "          JOIN KORDA_MAT.ORDEM_COMPRA OC\n"
        "            ON OC.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = "
        "O.NUMERO_ORDEM_COMPRA\n"
        "          LEFT JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = OC.CODIGO_INDICE\n"
        "          JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :TITULO\n"
        "           AND E.CODIGO_OBJETO_CUSTO IS NOT NULL\n"
        "           AND OC.CODIGO_EMPENHO IS NOT NULL\n"
        "         ORDER BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA) X\n"
        " WHERE ROWNUM = 1");
}
