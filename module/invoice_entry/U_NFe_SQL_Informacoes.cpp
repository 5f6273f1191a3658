/*
 * Builds one SQL statement that returns the complementary text lines of an invoice. Five SELECT
 * branches are joined by UNION ALL, and each tests the :TPNF bind itself, so branches that don't
 * apply to the invoice type yield no rows. The branches share the binds :TPNF and
 * :SEQUENCIAL_NOTA, and the tax-line branch also needs :CODIGO_EMPRESA. A fixed ORDEM number per
 * branch sets the order of the text.
 */
#include "module/invoice_entry/U_NFe_SQL.h"
#include "module/invoice_entry/U_NFe_SQL_Comum.h"

using namespace Qt::StringLiterals;

namespace {

// A sale to a public body names the ICMS it was discounted, from the
// items' bases less their reduction, in the fixed-width mask with "." and
// "," swapped.
QString icmsDescontado()
{
    // Amounts are cut by TRUNC, not rounded: base 1000 with reduction 10 leaves 900, and at rate
    // 18 gives 162.00. The swap goes through '#' because replacing ',' by '.' directly would mix
    // the thousands mark with the decimal one: 1,234.56 becomes 1#234.56, 1#234,56, then 1.234,56.
    // SUM over no items is null, which the S.VALOR test drops.
    return u"SELECT 1 ORDEM, 'VALOR DO ICMS DESCONTADO R$ ' ||\n"
           "       REPLACE(REPLACE(REPLACE(TO_CHAR(S.VALOR, '999,999.99'), ',', '#'), '.', ','), '#', '.') "
           "OBSERVACAO\n"
           "  FROM (SELECT TRUNC(SUM(TRUNC((I.BASE_CALCULO_ICMS - TRUNC(I.BASE_CALCULO_ICMS * "
           "NVL(I.ALIQUOTA_REDUCAO, 0) / 100, 2))\n"
           "                               * I.ALIQUOTA_ICMS_NFE / 100, 2)), 2) VALOR\n"
           "          FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA) "
           "S\n"
           " WHERE :TPNF = 'F' AND S.VALOR IS NOT NULL\n"
           "   AND EXISTS (SELECT 1 FROM KORDA_MAT.NOTA_SAIDA NS\n"
           "                 JOIN KORDA_VEN.PEDIDO PD ON PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
           "                 JOIN KORDA_VEN.CATEGORIA_PEDIDO CPP ON CPP.SEQUENCIAL_CATEGORIA_PEDIDO = "
           "PD.SEQUENCIAL_CATEGORIA_PEDIDO\n"
           "                WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA AND CPP.VENDA_ORGAO_PUBLICO = 1)"_s;
}

// One distinct line per ICMS, PIS and COFINS tax line of tax kind 1 of a
// load or stand-alone invoice.
QString linhasTributacao()
{
    // A whole operation code prints plain, as 5102, and a fractional one with one decimal, as
    // 5102.1. The DECODE default can say COFINS only because the IN list lets through no type but
    // 4 besides 1 and 3; widen both together.
    return u"SELECT DISTINCT 2 ORDEM, 'Nat. Op.: ' || DECODE(T.CODIGO_NATUREZA_OPERACAO, "
           u"TRUNC(T.CODIGO_NATUREZA_OPERACAO),\n"
           "         TO_CHAR(T.CODIGO_NATUREZA_OPERACAO), TO_CHAR(T.CODIGO_NATUREZA_OPERACAO, 'FM999990.0')) "
           "||\n"
           "       ' Base Calc. Prod.: ' || TO_CHAR(T.BASE_CALCULO, 'FM999999999990.00') ||\n"
           "       ' Valor ' || DECODE(T.CODIGO_TIPO_IMPOSTO, 1, 'ICMS', 3, 'PIS', 'COFINS') ||\n"
           "       ' Prod.: ' || TO_CHAR(T.IMPOSTO_DEBITADO, 'FM999999999990.00') ||\n"
           "       ' Aliq.: ' || TO_CHAR(T.ALIQUOTA, 'FM99990.00') || ' ' ||\n"
           "       SUBSTR(REPLACE(REPLACE(T.OBSERVACOES, CHR(13), ''), CHR(10), ''), 1, 20) || '; ' "
           "OBSERVACAO\n"
           "  FROM KORDA_FIS.TRIBUTACAO_SAIDA T\n"
           "  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA\n"
           "  JOIN KORDA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
           "NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
           " WHERE :TPNF IN ('F', 'A')\n"
           "   AND T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA\n"
           "   AND NS.CODIGO_EMPRESA = :CODIGO_EMPRESA\n"
           "   AND T.CODIGO_TIPO_IMPOSTO IN (1, 3, 4)\n"
           "   AND T.CODIGO_TIPO_TRIBUTACAO = 1\n"
           "   AND NVL(CP.CALCULA_ICMS_SOBRE_FRETE, 0) = 0\n"
           "   AND NVL(CP.CATEGORIA_SEROSA, 0) = 0"_s;
}

// The observations of the ICMS groups of the products of the outgoing
// invoices chosen by `notas`, for their order category and the region of
// the recipient's UF (the customer's, or a return's supplier's).
QString observacoesGrupoIcms(int ordem, const QString& tipos, const QString& notas)
{
    // The arguments are spliced in as SQL text: tipos is a list of quoted types, notas a predicate
    // that continues the column name, such as "= :SEQUENCIAL_NOTA". DISTINCT prints an observation
    // once however many products share the group. The inner join to ESTADO drops an invoice with
    // neither a customer nor a supplier UF.
    return u"SELECT DISTINCT "_s + QString::number(ordem) + u" ORDEM, "_s +
           nfe_sql::semQuebras(u"IG.OBSERVACAO"_s) +
           u" OBSERVACAO\n"
           "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
           "  JOIN (SELECT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO FROM KORDA_VEN.ITEM_SAIDA_PRODUTO\n"
           "        UNION SELECT SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO FROM KORDA_MAT.ITEM_NOTA_SERVICO) "
           "IT\n"
           "    ON IT.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
           "  JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO\n"
           "  JOIN KORDA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = P.SEQUENCIAL_GRUPO_ICMS\n"
           "   AND IG.SEQUENCIAL_CATEGORIA_PEDIDO = NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
           "  LEFT JOIN KORDA_FIN.CLIENTE CL ON CL.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
           "  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = CL.ID_ENTIDADE\n"
           "  LEFT JOIN KORDA_MAT.FORNECEDOR FO ON FO.CODIGO_FORNECEDOR = NS.CODIGO_FORNECEDOR\n"
           "  JOIN KORDA_MAT.ESTADO UFD ON UFD.UF = NVL(ENT.UF, FO.UF) AND UFD.CODIGO_REGIAO_UF = "
           "IG.CODIGO_REGIAO_UF\n"
           " WHERE :TPNF IN ("_s +
           tipos + u")\n   AND NS.SEQUENCIAL_NOTA_SAIDA "_s + notas +
           u"\n"
           "   AND TRIM(IG.OBSERVACAO) IS NOT NULL"_s;
}

// The observations of the livestock parameters' ICMS group for the return
// nature of a cattle entry invoice.
QString observacoesGrupoIcmsGado()
{
    // Unlike the product groups above, this one is reached through the company's parameters and
    // isn't narrowed by region. A blank observation is skipped, since Oracle's TRIM turns it into
    // null.
    return u"SELECT DISTINCT 4 ORDEM, "_s + nfe_sql::semQuebras(u"IG.OBSERVACAO"_s) +
           u" || '; ' OBSERVACAO\n"
           "  FROM KORDA_MAT.NOTA_ENTRADA NE\n"
           "  JOIN KORDA_PEC.PARAMETROS PP ON PP.CODIGO_EMPRESA = NE.CODIGO_EMPRESA\n"
           "  JOIN KORDA_VEN.ITEM_GRUPO_ICMS IG ON IG.SEQUENCIAL_GRUPO_ICMS = PP.SEQUENCIAL_GRUPO_ICMS\n"
           " WHERE :TPNF = 'FE' AND NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA\n"
           "   AND IG.CODIGO_NATUREZA_OPERACAO = KORDA_MAT.NATUREZA_DEVOLUCAO(NE.SEQUENCIAL_NOTA_ENTRADA)\n"
           "   AND TRIM(IG.OBSERVACAO) IS NOT NULL"_s;
}

} // namespace

// Type 'F' can draw on branches 1, 2 and 3, 'A' on 2 and 3, 'DE' on 3, 'FE' on 4 and 'DS' on 5. A
// new branch must return ORDEM and OBSERVACAO in that order, because UNION ALL matches columns by
// position.
QString SQL_infCpl()
{
    // The outer SELECT sorts by ORDEM but returns only the text. For 'FE' and 'DS' the bound
    // number is an entry invoice's, so the :TPNF tests also stop it from matching an outgoing
    // invoice with the same number.
    return u"SELECT X.OBSERVACAO FROM (\n"_s + icmsDescontado() + u"\nUNION ALL\n"_s + linhasTributacao() +
           u"\nUNION ALL\n"_s + observacoesGrupoIcms(3, u"'F', 'A', 'DE'"_s, u"= :SEQUENCIAL_NOTA"_s) +
           u"\nUNION ALL\n"_s + observacoesGrupoIcmsGado() + u"\nUNION ALL\n"_s +
           observacoesGrupoIcms(5, u"'DS'"_s,
                                u"IN (SELECT DN.SEQUENCIAL_NOTA_SAIDA FROM KORDA_VEN.DEVOLUCAO_CLIENTE DC\n"
                                "                                  JOIN KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA DN\n"
                                "                                    ON DN.ID_DEVOLUCAO_CLIENTE = "
                                "DC.ID_DEVOLUCAO_CLIENTE\n"
                                "                                 WHERE DC.SEQUENCIAL_NOTA_ENTRADA = "
                                ":SEQUENCIAL_NOTA)"_s) +
           u") X\n ORDER BY X.ORDEM, X.OBSERVACAO"_s;
}
