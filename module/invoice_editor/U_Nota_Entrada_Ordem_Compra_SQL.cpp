#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra_SQL.h"

using namespace Qt::StringLiterals;

namespace {

// The payment terms of an order: its supplier's line in the quotation of its
// purchase process, else the order's own instalments. `o` names the row with
// the order's columns.
QString prazoPagamento(const QString& o)
{
    return u"SUBSTR(NVL(CP.DESCRICAO, KORDA_MAT.PKG_ORDEM_COMPRA.CONCATENA_FORMA_PAGAMENTO("_s + o +
           u".NUMERO_ORDEM_COMPRA, "_s + o + u".ANO_ORDEM_COMPRA)), 1, 40)"_s;
}

QString cotacao(const QString& o)
{
    return u"  LEFT JOIN KORDA_MAT.COTACAO_COMPRA CC\n"
           u"    ON CC.ANO_PROCESSO = "_s +
           o + u".ANO_PROCESSO AND CC.NUMERO_PROCESSO = "_s + o +
           u".NUMERO_PROCESSO\n"
           u"  LEFT JOIN KORDA_MAT.COTACAO_COMPRA_FORNECEDOR CF\n"
           u"    ON CF.ID_COTACAO_COMPRA = CC.ID_COTACAO_COMPRA AND CF.CODIGO_FORNECEDOR = "_s +
           o +
           u".CODIGO_FORNECEDOR\n"
           u"  LEFT JOIN KORDA_MAT.CONDICAO_PAGAMENTO_COMPRA CP\n"
           u"    ON CP.ID_CONDICAO_PAGAMENTO_COMPRA = CF.ID_CONDICAO_PAGAMENTO_COMPRA\n"_s;
}

// The suppliers related to the tax number :fornecedor.
const QString familia =
    u"   AND O.CODIGO_FORNECEDOR IN (\n"
    u"       SELECT F.CODIGO_FORNECEDOR FROM KORDA_MAT.FORNECEDOR F\n"
    u"        WHERE F.CGC IN (SELECT X.CGC FROM KORDA_MAT.FORNECEDOR X WHERE X.CGC = :fornecedor)\n"
    u"           OR F.CGC_MATRIZ IN (SELECT X.CGC_MATRIZ FROM KORDA_MAT.FORNECEDOR X\n"
    u"                                WHERE X.CGC = :fornecedor)\n"
    u"           OR F.CGC IN (SELECT X.CGC_MATRIZ FROM KORDA_MAT.FORNECEDOR X\n"
    u"                         WHERE X.CGC = :fornecedor)\n"
    u"           OR F.CGC_MATRIZ = :fornecedor)\n"_s;

// Orders still to be delivered and their open lines.
const QString linhas =
    u"  JOIN KORDA_MAT.ITEM_COMPRA I\n"
    u"    ON I.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA\n"_s;
const QString abertas = u"   AND I.quantidade_recebida < I.quantidade\n"
                        u"   AND O.Enviada = 1\n"
                        u"   AND I.Aprovado = 1\n"
                        u"   AND O.data_baixa IS NULL\n"
                        u"   AND O.aprovado = 'S'\n"_s;

// The order's company, and no link to an invoice that is not closed (the
// invoice being edited included).
const QString livres =
    u"   AND O.codigo_empresa = :codigo_empresa\n"
    u"   AND NOT EXISTS (SELECT 1 FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE E, KORDA_MAT.NOTA_ENTRADA N\n"
    u"                    WHERE E.ANO_ORDEM_COMPRA = O.ANO_ORDEM_COMPRA\n"
    u"                      AND E.NUMERO_ORDEM_COMPRA = O.NUMERO_ORDEM_COMPRA\n"
    u"                      AND N.SEQUENCIAL_NOTA_ENTRADA = E.SEQUENCIAL_NOTA_ENTRADA\n"
    u"                      AND N.SITUACAO <> 'F')\n"_s;

// The index factor of the order at the invoice's emission; 1 without a rate.
const QString fator = u"DECODE(NVL(KORDA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao), 0), 0, 1,\n"
                      u"              KORDA_FIN.VALOR_INDICE(O.CODIGO_INDICE, :data_emissao))"_s;

const QString processo =
    u"SUBSTR(DECODE(O.NUMERO_PROCESSO, NULL, NULL,\n"
    u"              TO_CHAR(O.ANO_PROCESSO) || '/' || TO_CHAR(O.NUMERO_PROCESSO)), 1, 12)"_s;

const QString valorFormatado = u"TO_CHAR(O.VALOR_TOTAL * "_s + fator + u", '999G999G999G999D99')"_s;

} // namespace

QString SQLOrdemCompraEntregue()
{
    return u"SELECT OC.*, "_s + prazoPagamento(u"OC"_s) +
           u" PRAZO_PAGAMENTO\n"
           u"  FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE OC\n"_s +
           cotacao(u"OC"_s) +
           u" WHERE OC.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u" ORDER BY OC.ANO_ORDEM_COMPRA, OC.NUMERO_ORDEM_COMPRA"_s;
}

QString SQLUpdInsereOrdemCompraEntregue()
{
    return u"INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,\n"
           u"  NUMERO_ORDEM_COMPRA)\n"
           u"VALUES (:SEQUENCIAL_NOTA_ENTRADA, :ANO_ORDEM_COMPRA, :NUMERO_ORDEM_COMPRA)"_s;
}

namespace {

const QString chaveAntiga = u" WHERE SEQUENCIAL_NOTA_ENTRADA = :OLD_SEQUENCIAL_NOTA_ENTRADA\n"
                            u"   AND NVL(ANO_ORDEM_COMPRA, 0) = NVL(:OLD_ANO_ORDEM_COMPRA, 0)\n"
                            u"   AND NUMERO_ORDEM_COMPRA = :OLD_NUMERO_ORDEM_COMPRA"_s;

} // namespace

QString SQLUpdAlteraOrdemCompraEntregue()
{
    return u"UPDATE KORDA_MAT.ORDEM_COMPRA_ENTREGUE\n"
           u"   SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA = "
           u":ANO_ORDEM_COMPRA,\n"
           u"       NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA\n"_s +
           chaveAntiga;
}

QString SQLUpdExcluiOrdemCompraEntregue()
{
    return u"DELETE FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE\n"_s + chaveAntiga;
}

QString SQLExisteOrdemCompraNota()
{
    return u"SELECT 1\n"
           u"  FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE OC\n"_s +
           cotacao(u"OC"_s) + u" WHERE OC.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada"_s;
}

QString SQLOrdemCompraFornecedor()
{
    return u"SELECT O.NUMERO_ORDEM_COMPRA, O.ANO_ORDEM_COMPRA, O.CODIGO_EMPENHO, O.DATA_EMISSAO,\n"
           u"       "_s +
           prazoPagamento(u"O"_s) +
           u" PRAZO_PAGAMENTO\n"
           u"  FROM KORDA_MAT.ORDEM_COMPRA O\n"_s +
           cotacao(u"O"_s) + u" WHERE RTRIM(LTRIM(O.NUMERO_ORDEM)) = RTRIM(LTRIM(:numero_ordem))\n"_s +
           familia +
           u" ORDER BY DECODE(O.NUMERO_ORDEM_COMPRA, :numero_ordem_compra,\n"
           u"                 DECODE(O.ANO_ORDEM_COMPRA, :ano_ordem_compra, 0, 1), 1)"_s;
}

QString SQLExisteItemOrdemCompra()
{
    return u"SELECT 1\n"
           u"  FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE V, KORDA_MAT.ITEM_COMPRA I\n"
           u" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u"   AND I.ANO_ORDEM_COMPRA = V.ANO_ORDEM_COMPRA\n"
           u"   AND I.NUMERO_ORDEM_COMPRA = V.NUMERO_ORDEM_COMPRA\n"
           u"   AND I.CODIGO_MATERIAL = :codigo_material"_s;
}

QString SQLItensOrdemCompra()
{
    return u"SELECT I.ANO_ORDEM_COMPRA, I.NUMERO_ORDEM_COMPRA, I.ID_ITEM_COMPRA, I.CODIGO_MATERIAL,\n"
           u"       M.NOME DESCR_MATERIAL, I.QUANTIDADE, I.QUANTIDADE_RECEBIDA, I.CODIGO_UNIDADE_MEDIDA,\n"
           u"       I.VALOR_UNITARIO, I.FRETE, NVL(I.VALOR_ICMS_ST, 0) + NVL(I.VALOR_IPI, 0) "
           u"VALOR_IMPOSTOS,\n"
           u"       I.DESCONTO_VALOR, I.ACRESCIMO_VALOR, I.VALOR_TOTAL,\n"
           u"       TO_CHAR(I.ANO_ORDEM_COMPRA) || '/' || TO_CHAR(I.NUMERO_ORDEM_COMPRA) "
           u"ANO_NUMERO_ORDEM_COMPRA,\n"
           u"       NVL(I.QUANTIDADE, 0) - NVL(I.QUANTIDADE_RECEBIDA, 0) QUANTIDADE_SALDO,\n"
           u"       TO_CHAR(I.CODIGO_MATERIAL) || ' - ' || M.NOME CODIGO_DESCRICAO_MATERIAL\n"
           u"  FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE V, KORDA_MAT.ITEM_COMPRA I, KORDA_MAT.MATERIAL M\n"
           u" WHERE V.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada\n"
           u"   AND I.ANO_ORDEM_COMPRA = V.ANO_ORDEM_COMPRA\n"
           u"   AND I.NUMERO_ORDEM_COMPRA = V.NUMERO_ORDEM_COMPRA\n"
           u"   AND I.CODIGO_MATERIAL = :codigo_material\n"
           u"   AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           u" ORDER BY I.ANO_ORDEM_COMPRA, I.NUMERO_ORDEM_COMPRA, I.ID_ITEM_COMPRA"_s;
}

QString SQLNotasOrdemCompra()
{
    return u"SELECT NVL(MD.CODIGO, MC.CODIGO) MODELO, N.ESPECIE, N.SERIE, N.NOTA_ENTRADA, N.DATA_EMISSAO,\n"
           u"       N.DATA_ENTRADA,\n"
           u"       DECODE(N.DATA_BAIXA_DIVERGENCIA, NULL,\n"
           u"              DECODE(N.SITUACAO, 'A', 'ABERTA', 'C', 'CANCELADA', 'R', 'DENEGADA',\n"
           u"                     'D', 'DIVERGÊNCIAS', 'V', 'ADVERTÊNCIAS', 'FECHADA'), 'FECHADA') "
           u"SITUACAO,\n"
           u"       N.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL, I.QUANTIDADE, I.CODIGO_UNIDADE_MEDIDA,\n"
           u"       I.VALOR_UNITARIO, I.VALOR_TOTAL\n"
           u"  FROM KORDA_MAT.V_ORDEM_COMPRA_ENTREGUE V\n"
           u"  JOIN KORDA_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA\n"
           u"  JOIN KORDA_MAT.ITEM_COMPRA I\n"
           u"    ON I.ANO_ORDEM_COMPRA = V.ANO_ORDEM_COMPRA AND I.NUMERO_ORDEM_COMPRA = "
           u"V.NUMERO_ORDEM_COMPRA\n"
           u"   AND I.CODIGO_MATERIAL = :codigo_material\n"
           u"  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
           u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MD ON MD.ID_MODELO_DOCUMENTO_EFD = "
           u"N.ID_MODELO_DOCUMENTO_EFD\n"
           u"  LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA C\n"
           u"    ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           u"  LEFT JOIN KORDA_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = "
           u"C.ID_MODELO_DOCUMENTO_EFD\n"
           u" WHERE V.ANO_ORDEM_COMPRA = :ano_ordem_compra\n"
           u"   AND V.NUMERO_ORDEM_COMPRA = :numero_ordem_compra\n"
           u" ORDER BY N.NOTA_ENTRADA DESC"_s;
}

QString SQLPesquisaOrdemCompra()
{
    return u"SELECT SUBSTR(TO_CHAR(O.ANO_ORDEM_COMPRA) || '/' || TO_CHAR(O.NUMERO_ORDEM_COMPRA), 1, 12) "
           u"\"Ordem Compra\",\n"
           u"       O.NUMERO_ORDEM \"Documento\",\n"
           u"       O.DATA_EMISSAO \"Data\",\n"
           u"       O.ID_INTEGRACAO \"Cód. NIMBI\",\n"
           u"       "_s +
           processo +
           u" \"Processo Compra\",\n"
           u"       O.PREVISAO_ENTREGA \"Previsão Entrega\",\n"
           u"       GREATEST(TRUNC(SYSDATE) - O.PREVISAO_ENTREGA, 0) \"Atraso\",\n"
           u"       "_s +
           valorFormatado +
           u" \"Valor\",\n"
           u"       TO_CHAR(SUM((I.QUANTIDADE - I.QUANTIDADE_RECEBIDA) * I.VALOR_UNITARIO) * "_s +
           fator +
           u",\n"
           u"               '999G999G999G999D99') \"Vr.Pendente\",\n"
           u"       X.DESCRICAO \"Índice\",\n"
           u"       TO_CHAR(O.VALOR_TOTAL, '999G999G999G999D99') \"Valor Índice\",\n"
           u"       "_s +
           prazoPagamento(u"O"_s) +
           u" \"Prazo Pagamento\"\n"
           u"  FROM KORDA_MAT.ORDEM_COMPRA O\n"_s +
           linhas + u"  LEFT JOIN KORDA_FIN.INDICE X ON X.CODIGO_INDICE = O.CODIGO_INDICE\n"_s +
           cotacao(u"O"_s) + u" WHERE 1 = 1\n"_s + abertas + livres + familia +
           u" GROUP BY O.ANO_ORDEM_COMPRA, O.NUMERO_ORDEM_COMPRA, O.NUMERO_ORDEM, O.DATA_EMISSAO, "
           u"O.ID_INTEGRACAO,\n"
           u"          O.ANO_PROCESSO, O.NUMERO_PROCESSO, O.PREVISAO_ENTREGA, O.VALOR_TOTAL, "
           u"O.CODIGO_INDICE,\n"
           u"          X.DESCRICAO, CP.DESCRICAO"_s;
}

QString SQLVerificaNumeroOrdem()
{
    return u"SELECT O.DATA_EMISSAO \"Data\", O.numero_ordem_compra, O.ano_ordem_compra,\n"
           u"       "_s +
           processo +
           u" \"Processo Compra\",\n"
           u"       "_s +
           valorFormatado +
           u" \"Valor\"\n"
           u"  FROM KORDA_MAT.ORDEM_COMPRA O\n"_s +
           linhas +
           u"  JOIN KORDA_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
           u"  LEFT JOIN KORDA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = "
           u"M.CODIGO_GRUPO\n"
           u"  LEFT JOIN KORDA_FIN.INDICE X ON X.CODIGO_INDICE = O.CODIGO_INDICE\n"
           u"  LEFT JOIN KORDA_MAT.PROCESSO_COMPRA P\n"
           u"    ON P.ANO_PROCESSO = O.ANO_PROCESSO AND P.NUMERO_PROCESSO = O.NUMERO_PROCESSO\n"
           u" WHERE RTRIM(LTRIM(O.Numero_Ordem)) = RTRIM(LTRIM(:numero_ordem))\n"_s +
           abertas + livres + familia;
}

QString SQLTotaisOrdemCompra()
{
    const auto soma = [](const char16_t* condicao) -> QString {
        return u"NVL((SELECT SUM(I.VALOR_TOTAL)\n"
               u"              FROM KORDA_MAT.ITEM_COMPRA I, KORDA_MAT.MATERIAL M\n"
               u"             WHERE I.ANO_ORDEM_COMPRA = n.ANO_ORDEM_COMPRA\n"
               u"               AND I.NUMERO_ORDEM_COMPRA = n.NUMERO_ORDEM_COMPRA\n"
               u"               AND M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               u"               AND "_s +
               QString::fromUtf16(condicao) + u"), 0)"_s;
    };
    return u"SELECT decode(p.considera_desc_oc_ne,1,nvl(n.valor_descontos,0),0) desconto,\n"
           u"       NVL(n.IPI, 0) valor_ipi, NVL(n.VALOR_ACRESCIMOS, 0) acrescimo,\n"
           u"       "_s +
           soma(u"NVL(M.TIPO_MATERIAL, ' ') <> 'S'") + u" valor_total,\n       "_s +
           soma(u"M.TIPO_MATERIAL = 'S'") +
           u" valor_servico\n"
           u"  FROM KORDA_MAT.ORDEM_COMPRA n, KORDA_MAT.PARAMETRO_MATERIAIS p\n"
           u" WHERE p.CODIGO_EMPRESA = n.CODIGO_EMPRESA\n"
           u"   AND n.NUMERO_ORDEM_COMPRA = :ordem\n"
           u"   AND n.ANO_ORDEM_COMPRA = :ano"_s;
}
