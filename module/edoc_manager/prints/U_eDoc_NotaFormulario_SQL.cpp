/*
 * Supplies the invoice and item queries behind the print on pre-printed forms and loads either of
 * them into a query object. Each accessor builds its text and parameter list once, in a
 * function-local static, and hands out a reference to it. PreparaConsultaNotaFormulario copies
 * that definition into a closed query; the caller then fills in the key and opens it. The texts
 * use Oracle syntax, and their column aliases are the field names the print layouts see, so
 * renaming one breaks the layouts that use it.
 */
#include "module/edoc_manager/prints/U_eDoc_NotaFormulario_SQL.h"

#include "platform/db/Query.h"

using namespace Qt::StringLiterals;

const TConsultaNotaFormulario& SQL_Q_NotaFiscal()
{
    // The (+) joins keep the invoice when its category, recipient or company is not found; those
    // columns then come back null, the layout id among them. The recipient's number gets a hyphen
    // before its last character: "800123456" becomes "80012345-6". The operation text is cut after
    // four characters: "5102VENDA" gives "5102" and "VENDA". HORA_EMISSAO is the database clock
    // when the query runs, not a time stored with the invoice. The tax sums use NVL, so a rate
    // without items yields 0: 50 at rate 5 and 200 at rate 10 give VALOR_IVA 250.
    static const TConsultaNotaFormulario consulta{
        u"SELECT NF.*,\n"
        u"       1 SEL,\n"
        u"       SUBSTR(E.CNPJ_CPF, 1, LENGTH(E.CNPJ_CPF) - 1) || '-' || SUBSTR(E.CNPJ_CPF, -1) "
        u"CNPJ_CPF_DEST,\n"
        u"       E.CIDADE MUNICIPIO_DEST,\n"
        u"       E.ENDERECO || ', ' || E.NUMERO ENDERECO_DEST,\n"
        u"       EM.CGC CNPJ_EMIT,\n"
        u"       DECODE(NF.TIPO_DOCUMENTO, 1, 'Saída', 'Entrada') TIPO,\n"
        u"       DECODE(NF.TIPO_DOCUMENTO, 0, 'X', NULL) ENTRADA,\n"
        u"       DECODE(NF.TIPO_DOCUMENTO, 1, 'X', NULL) SAIDA,\n"
        u"       TO_CHAR(SYSDATE, 'HH24:MI:SS') HORA_EMISSAO,\n"
        u"       CP.ID_LAYOUT_NOTA_FISCAL,\n"
        u"       CP.DESCRICAO DESC_CATEGORIA,\n"
        u"       NF.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(NF.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') "
        u"PROTOCOLO,\n"
        u"       NF.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' ||\n"
        u"         TO_CHAR(NF.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO_CANCELAMENTO,\n"
        u"       SUBSTR(NF.NATUREZA_OPERACAO, 1, 4) CODIGO_NATUREZA_OPERACAO,\n"
        u"       SUBSTR(NF.NATUREZA_OPERACAO, 5) DESC_NATUREZA_OPERACAO,\n"
        u"       KORDA.EXTENSO_ESPANHOL(NF.VALOR_TOTAL, 1) VALOR_TOTAL_EXTENSO,\n"
        u"       (SELECT NVL(SUM(I.VALOR_ICMS), 0) FROM KORDA_NFE.ITEM_NOTA I\n"
        u"         WHERE I.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND I.ALIQUOTA_ICMS = 5) VALOR_IVA_5,\n"
        u"       (SELECT NVL(SUM(I.VALOR_ICMS), 0) FROM KORDA_NFE.ITEM_NOTA I\n"
        u"         WHERE I.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND I.ALIQUOTA_ICMS = 10) VALOR_IVA_10,\n"
        u"       (SELECT NVL(SUM(I.VALOR_ICMS), 0) FROM KORDA_NFE.ITEM_NOTA I\n"
        u"         WHERE I.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND I.ALIQUOTA_ICMS IN (5, 10)) VALOR_IVA\n"
        u"  FROM KORDA_NFE.NOTA_FISCAL NF, KORDA_VEN.CATEGORIA_PEDIDO CP, KORDA_VEN.ENTIDADE E,\n"
        u"       KORDA_FIS.EMPRESA EM\n"
        u" WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
        u"   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO(+) = NF.CATEGORIA\n"
        u"   AND E.ID_ENTIDADE(+) = NF.ID_ENTIDADE_DEST\n"
        u"   AND EM.CODIGO_EMPRESA(+) = NF.CODIGO_EMPRESA"_s,
        {{u"ID_NOTA_FISCAL"_s, db::FieldType::Float}}};
    return consulta;
}

// The outgoing item of the invoice's item (same product).
#define SAIDA_DO_ITEM                                                                                        \
    u"FROM KORDA_VEN.ITEM_SAIDA_PRODUTO S, KORDA_MAT.NOTA_SAIDA NS "                                         \
    u"WHERE NS.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA "    \
    u"AND S.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO"

const TConsultaNotaFormulario& SQL_Q_ItemNota()
{
    // An item of 120 KG shipped as 10 units gives QUANTIDADE 10 and PESO 120; one of 10 units
    // weighing 120 gives the same pair, while QUANTIDADECOMERCIAL stays 120 and 10. With no
    // shipped row the looked-up side is null. An item fills one base column at most: 1000 at rate
    // 10 goes to BASE_IVA_10 and leaves the others null, and a null rate counts as exempt. The
    // TOTAL_IVA columns, QUANTIDADE_TOTAL and PESO_TOTAL cover the whole invoice and repeat on
    // each row, so a layout must not add them up.
    static const TConsultaNotaFormulario consulta{
        u"SELECT I.CODIGO_PRODUTO,\n"
        // An item sold by the kilo carries its weight as its quantity: the
        // units come from the shipped item, and the other way round.
        u"       DECODE(UPPER(I.UNIDADE_MEDIDA), 'KG', (SELECT SUM(S.QUANTIDADE) " SAIDA_DO_ITEM "),\n"
        u"              I.QUANTIDADE) QUANTIDADE,\n"
        u"       DECODE(UPPER(I.UNIDADE_MEDIDA), 'KG', I.QUANTIDADE,\n"
        u"              (SELECT SUM(S.PESO) " SAIDA_DO_ITEM ")) PESO,\n"
        u"       I.QUANTIDADE QUANTIDADECOMERCIAL,\n"
        u"       I.DESCRICAO,\n"
        u"       TO_CHAR(I.VALOR_UNITARIO, 'FM999990D00') VALOR_UNITARIO,\n"
        u"       DECODE(NVL(I.ALIQUOTA_ICMS, 0), 0, I.TOTAL_ITEM, NULL) BASE_IVA_ISENTAS,\n"
        u"       DECODE(I.ALIQUOTA_ICMS, 5, I.TOTAL_ITEM, NULL) BASE_IVA_5,\n"
        u"       DECODE(I.ALIQUOTA_ICMS, 10, I.TOTAL_ITEM, NULL) BASE_IVA_10,\n"
        u"       (SELECT NVL(SUM(T.TOTAL_ITEM), 0) FROM KORDA_NFE.ITEM_NOTA T\n"
        u"         WHERE T.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND NVL(T.ALIQUOTA_ICMS, 0) = 0) "
        u"TOTAL_IVA_ISENTAS,\n"
        u"       (SELECT NVL(SUM(T.TOTAL_ITEM), 0) FROM KORDA_NFE.ITEM_NOTA T\n"
        u"         WHERE T.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND T.ALIQUOTA_ICMS = 5) TOTAL_IVA_5,\n"
        u"       (SELECT NVL(SUM(T.TOTAL_ITEM), 0) FROM KORDA_NFE.ITEM_NOTA T\n"
        u"         WHERE T.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL AND T.ALIQUOTA_ICMS = 10) TOTAL_IVA_10,\n"
        u"       I.UNIDADE_MEDIDA,\n"
        u"       TO_CHAR(I.TOTAL_ITEM, 'FM999990D00000') TOTAL_ITEM,\n"
        u"       I.TOTAL_ITEM VALOR_TOTAL_ITEM,\n"
        u"       I.NCM CLASSIFICACAO_FISCAL,\n"
        u"       LPAD(I.CST_ICMS, 3, '0') SITUACAO_TRIBUTARIA,\n"
        u"       (SELECT SUM(T.QUANTIDADE) FROM KORDA_NFE.ITEM_NOTA T\n"
        u"         WHERE T.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL) QUANTIDADE_TOTAL,\n"
        // Each item's weight as PESO reads it, over the invoice.
        u"       (SELECT SUM(DECODE(UPPER(T.UNIDADE_MEDIDA), 'KG', T.QUANTIDADE,\n"
        u"                          (SELECT SUM(S.PESO) FROM KORDA_VEN.ITEM_SAIDA_PRODUTO S, "
        u"KORDA_MAT.NOTA_SAIDA NS\n"
        u"                            WHERE NS.ID_NOTA_FISCAL = T.ID_NOTA_FISCAL\n"
        u"                              AND S.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
        u"                              AND S.SEQUENCIAL_PRODUTO = T.SEQUENCIAL_PRODUTO)))\n"
        u"          FROM KORDA_NFE.ITEM_NOTA T WHERE T.ID_NOTA_FISCAL = I.ID_NOTA_FISCAL) PESO_TOTAL\n"
        u"  FROM KORDA_NFE.ITEM_NOTA I\n"
        u" WHERE I.ID_NOTA_FISCAL = :ID_NOTA_FISCAL\n"
        u" ORDER BY I.NUMERO_ITEM"_s,
        {{u"ID_NOTA_FISCAL"_s, db::FieldType::Float}}};
    return consulta;
}

// Leaves the query closed and its parameters without values, so the caller must set the key before
// opening it. The names in the list have to match the ":" names in the text.
void PreparaConsultaNotaFormulario(db::Query& Query, const TConsultaNotaFormulario& Consulta)
{
    Query.Close();
    Query.SQL.SetText(Consulta.SQL);
    // Clearing after the text is set leaves exactly the parameters created below, whatever the
    // query held before.
    Query.Params.Clear();
    for (const TParametroConsultaNota& p : Consulta.Parametros)
        Query.Params.CreateParam(p.Nome, db::ParamType::Input, p.Tipo);
}
