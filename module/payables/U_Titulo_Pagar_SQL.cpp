/*
 * Builds the Oracle SQL text for payable titles and runs none of it. The reading side pieces
 * together one large SELECT from shared rate and amount fragments, a payment helper and a sales
 * order join; the fragments expect the aliases T and CFG and the :HOJE parameter in the query
 * around them. Optional filters sit between paired (I) and (F) comment markers, which leave the
 * filters active until a caller takes them out. The writing side walks one column table to produce
 * both INSERT and UPDATE, so the two cannot disagree on a column's name or parameter.
 */
#include "module/payables/U_Titulo_Pagar_SQL.h"

#include "platform/db/UpdateSql.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Today's rate of the title's index, and the settled amount in its currency.
constexpr char16_t CotacaoHoje[] = u"KORDA_FIN.VALOR_INDICE(T.CODIGO_INDICE, :HOJE)";
// NVL turns "nothing settled" into 0. Without it T.VALOR minus this fragment would be null for an
// unpaid title, and the open amount would vanish instead of equalling the full value.
constexpr char16_t Liquidado[] =
    u"ROUND(NVL(KORDA_FIN.PKG_TITULO_PAGAR.VALOR_LIQUIDADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE, "
    u"T.CODIGO_INDICE), 0), 2)";
// Takes no currency argument, unlike the settled amount above, so a caller wanting it in the
// title's index has to divide by the rate. There is no NVL either: a null result passes through to
// the columns built from it.
constexpr char16_t Atualizado[] =
    u"KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE)";
// 1 when the title's index is not the national currency.
constexpr char16_t Estrangeira[] = u"DECODE(TO_CHAR(T.CODIGO_INDICE), CFG.MOEDA_NACIONAL, 0, 1)";

// Copies a zero-terminated constant into a QString so that it can be joined with the other pieces.
QString t(const char16_t* s)
{
    return QString::fromUtf16(s);
}

// The sales orders reached through the title's incoming invoice, one row per
// title: invoices without instalment rows by the title's own invoice, the
// others by their instalments.
QString ResumoOrdemVenda()
{
    // The two halves of the UNION ALL cannot share a title: the first demands that no instalment
    // row exists, the second starts from such rows. Grouping by title then keeps this join from
    // multiplying titles. Orders 10, 10 and 12 give a list of 10 and 12, cut at 100 characters
    // even in the middle of a number; a title without orders gets nulls. The E and 01 filters are
    // repeated inside to narrow the rows before grouping, and WHERE 1 = 1 keeps the second half
    // valid once both are removed.
    return QStringLiteral(
        "  LEFT JOIN (SELECT X.SEQUENCIAL_TITULO_PAGAR,\n"
        "                    SUBSTR(WM_CONCAT(DISTINCT X.ID_ORDEM_VENDA), 1, 100) NUMERO_ORDEM_VENDA,\n"
        "                    SUBSTR(WM_CONCAT(DISTINCT X.NUMERO_REFERENCIA_FRIGORIFICO), 1, 100) "
        "NUMERO_REFERENCIA_FRIGORIFICO,\n"
        "                    SUBSTR(WM_CONCAT(DISTINCT X.NUMERO_REFERENCIA_CLIENTE), 1, 100) "
        "NUMERO_REFERENCIA_CLIENTE\n"
        "               FROM (SELECT TP.SEQUENCIAL_TITULO_PAGAR, OV.ID_ORDEM_VENDA,\n"
        "                            OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE\n"
        "                       FROM KORDA_FIN.TITULO_PAGAR TP\n"
        "                       JOIN KORDA_MAT.NOTA_ENTRADA_INVOICE NEI ON NEI.SEQUENCIAL_NOTA_ENTRADA = "
        "TP.SEQUENCIAL_NOTA_ENTRADA\n"
        "                       JOIN KORDA_VEN.INVOICE INV ON INV.ID_INVOICE = NEI.ID_INVOICE\n"
        "                       JOIN KORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA\n"
        "                      WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.VENCIMENTOS_NOTA VNX\n"
        "                                         WHERE VNX.SEQUENCIAL_TITULO_PAGAR = "
        "TP.SEQUENCIAL_TITULO_PAGAR)\n"
        "                        /*CRITERIO-E(I)*/ AND TP.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/\n"
        "                        /*CRITERIO-01(I)*/ AND TP.SEQUENCIAL_TITULO_PAGAR = :CHAVE "
        "/*CRITERIO-01(F)*/\n"
        "                     UNION ALL\n"
        "                     SELECT ET.SEQUENCIAL_TITULO_PAGAR, OV.ID_ORDEM_VENDA,\n"
        "                            OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE\n"
        "                       FROM KORDA_MAT.VENCIMENTOS_NOTA ET\n"
        "                       JOIN KORDA_FIN.TITULO_PAGAR FR ON FR.SEQUENCIAL_TITULO_PAGAR = "
        "ET.SEQUENCIAL_TITULO_PAGAR\n"
        "                       JOIN KORDA_MAT.NOTA_ENTRADA_INVOICE NEI ON NEI.SEQUENCIAL_NOTA_ENTRADA = "
        "ET.SEQUENCIAL_NOTA_ENTRADA\n"
        "                       JOIN KORDA_VEN.INVOICE INV ON INV.ID_INVOICE = NEI.ID_INVOICE\n"
        "                       JOIN KORDA_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = INV.ID_ORDEM_VENDA\n"
        "                      WHERE 1 = 1\n"
        "                        /*CRITERIO-E(I)*/ AND FR.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/\n"
        "                        /*CRITERIO-01(I)*/ AND ET.SEQUENCIAL_TITULO_PAGAR = :CHAVE "
        "/*CRITERIO-01(F)*/) X\n"
        "              GROUP BY X.SEQUENCIAL_TITULO_PAGAR) OV ON OV.SEQUENCIAL_TITULO_PAGAR = "
        "T.SEQUENCIAL_TITULO_PAGAR\n");
}

// Bank, agency, account or document of the title's payments: the one value,
// the text for "several" when they differ, 0 when there is none.
QString DadoPagamento(const QString& expressao, const QString& diversos, const QString& coluna)
{
    // Shared tail of both subqueries, tied to the outer title through T; its last parenthesis
    // closes the one each subquery opens. The LEFT JOINs keep payments that have no bank movement,
    // account or agency, for which the joined columns are null.
    const QString origem = QStringLiteral(
        "                FROM KORDA_FIN.PAGAMENTO_TITULO PG\n"
        "                LEFT JOIN KORDA_FIN.MOVIMENTO_BANCARIO MB ON MB.SEQUENCIAL_MOVIMENTO_BANCARIO = "
        "PG.SEQUENCIAL_MOVIMENTO_BANCARIO\n"
        "                LEFT JOIN KORDA_FIN.CONTA_CORRENTE CO ON CO.SEQUENCIAL_CONTA_CORRENTE = "
        "MB.SEQUENCIAL_CONTA_CORRENTE\n"
        "                LEFT JOIN KORDA_FIN.AGENCIA AG ON AG.SEQUENCIAL_AGENCIA = CO.SEQUENCIAL_AGENCIA\n"
        "               WHERE PG.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)");
    // COUNT(DISTINCT) and MAX both skip nulls, so agencies 12, 12 and null count as one value and
    // give '12', while 12 and 34 give the "several" text. TO_CHAR makes the ELSE branch text like
    // the THEN branch, as Oracle wants one type for the whole CASE. The arguments go into the SQL
    // as they are, with diversos inside quotes, so it must not contain an apostrophe. The piece
    // ends in a comma: another column has to follow it.
    return QStringLiteral("       CASE WHEN (SELECT COUNT(DISTINCT ") + expressao + u")\n" + origem +
           QStringLiteral(" > 1 THEN '") + diversos +
           QStringLiteral("'\n            ELSE NVL((SELECT TO_CHAR(MAX(") + expressao + u"))\n" + origem +
           QStringLiteral(", '0') END ") + coluna + u",\n";
}

} // namespace

// Returns the text with every criteria block still active. :HOJE should be a day without a time,
// because it is compared with truncated due dates: with a time of 10:00, a title due that same day
// would already count as past due. Several parameters are also selected as columns, so they need a
// value even when the filter that uses them has been removed.
QString SQLTituloPagar()
{
    // T.* brings every stored column of the title, so a column added to the table appears here
    // without a change. Each piece appended up to the FROM clause ends its last column with a
    // comma and relies on the next piece to continue the list.
    QString s = QStringLiteral("SELECT /*PRG #4043*/ T.*,\n"
                               "       E.CODIGO_ESPECIE, E.DESCRICAO DESCRICAO_ESPECIE_TITULO,\n"
                               "       I.MASCARA, I.CIFRA, I.DESCRICAO DESCRICAO_INDICE,\n");
    // For origin 'T' the rate of the title's exchange contract wins, with today's rate as fallback
    // when the left join finds no contract or its rate is null. Other origins use today's rate
    // even if a contract exists. With a contract at 5.20 and today at 5.40, a title of 1000
    // becomes 5200 for origin 'T' and 5400 otherwise.
    const QString cambio = u"DECODE(T.ORIGEM, 'T', NVL(CC.VALOR_CAMBIO, "_s + t(CotacaoHoje) + u"), "_s +
                           t(CotacaoHoje) + u")"_s;
    s += u"       "_s + cambio + u" VALOR_CAMBIO,\n"_s;
    // Only a title in a foreign index is multiplied; one in the national currency shows its stored
    // value unchanged.
    s += u"       DECODE("_s + t(Estrangeira) + u", 1, T.VALOR * "_s + cambio +
         u", T.VALOR) VALOR_TITULO,\n"_s;
    s += u"       "_s + t(CotacaoHoje) + u" COTACAO_HOJE,\n"_s;
    // Display text only. The format keeps three decimals, so 5.4321 shows as 5.432 with the
    // session's decimal sign, and it has room for four digits before it; a larger rate prints as #
    // signs.
    s += u"       TO_CHAR(:HOJE, 'DD/MM/YYYY') || ' - ' || TO_CHAR("_s + t(CotacaoHoje) +
         u", 'FM9990D000') COTACAO_DIA,\n"_s;
    s += u"       "_s + t(Atualizado) + u" VALOR_LIQUIDO,\n"_s;
    // A foreign title is valued by what is still open, at today's rate and not at the contract's:
    // 1000 less 400 settled, at 5.40, gives 3240. A national title takes the package's updated
    // value instead.
    s += u"       DECODE("_s + t(Estrangeira) + u", 1, (T.VALOR - "_s + t(Liquidado) + u") * "_s +
         t(CotacaoHoje) + u", "_s + t(Atualizado) + u") VALOR_ATUALIZADO,\n"_s;
    // The same open amount without conversion: 1000 less 400 gives 600 for a foreign title. For a
    // national one the updated value is divided by the rate of its index, which therefore must not
    // be zero.
    s += u"       DECODE("_s + t(Estrangeira) + u", 1, T.VALOR - "_s + t(Liquidado) + u", "_s +
         t(Atualizado) + u" / "_s + t(CotacaoHoje) + u") VALOR_ATUALIZADO_DOLAR,\n"_s;
    s += u"       "_s + t(Liquidado) + u" VALOR_LIQUIDO_DOLAR,\n"_s;
    // A title with a client shows the client's data, otherwise the supplier's. For the payee, the
    // chosen account (CCE) comes before the bank data on the payee's own record: the joined
    // display columns switch as a whole on the account's presence, while the plain NVL columns
    // fall back one by one. In the approval subqueries MIN(USUARIO) reduces two entries with the
    // same latest date to one row, since a scalar subquery returning two would fail. RETORNO is 1
    // for an unsettled title with an electronic payment item still awaiting its return, the same
    // test as CRITERIO-R.
    s += QStringLiteral(
        "       KORDA_FIN.PKG_TITULO_PAGAR.VALOR_ABERTO(T.SEQUENCIAL_TITULO_PAGAR, :HOJE) VALOR_ABERTO,\n"
        "       T.VALOR VALOR_TOTAL,\n"
        "       NVL2(T.CODIGO_CLIENTE, L.CGC, F.CGC) CGC_FORNECEDOR,\n"
        "       NVL2(T.CODIGO_CLIENTE, L.RAZAO_SOCIAL, F.RAZAO_SOCIAL) RAZAO_SOCIAL_FORNECEDOR,\n"
        "       NVL2(T.CODIGO_CLIENTE, L.TIPO_PESSOA, F.TIPO_PESSOA) TIPO_PESSOA_FORNECEDOR,\n"
        "       NVL(T.CODIGO_CLIENTE, T.CODIGO_FORNECEDOR) CODIGO_CLIENTE_FORNECEDOR,\n"
        "       F.RAZAO_SOCIAL FAVORECIDO,\n"
        "       F.NOME_FANTASIA NOME_FANTASIA_FORNECEDOR,\n"
        "       F.CODIGO_BANCO CODIGO_BANCO_F, F.CODIGO_AGENCIA CODIGO_AGENCIA_F, F.DIGITO_AGENCIA "
        "DIGITO_AGENCIA_F,\n"
        "       F.CONTA_CORRENTE CONTA_CORRENTE_F, F.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_F,\n"
        "       FAVORECIDO.RAZAO_SOCIAL RAZAO_FAVORECIDO,\n"
        "       NVL2(CCE.ID_CONTA_CORRENTE_ENTIDADE, F_FAV_CCE.CGC, FAVORECIDO.CGC) CGC_FAVORECIDO,\n"
        "       NVL2(CCE.ID_CONTA_CORRENTE_ENTIDADE, CCE.CODIGO_BANCO || '-' || BFAV_CCE.NOME,\n"
        "            NVL2(FAVORECIDO.CODIGO_BANCO, FAVORECIDO.CODIGO_BANCO || '-' || BFAV.NOME, NULL)) "
        "BANCO_FAV,\n"
        "       NVL2(CCE.ID_CONTA_CORRENTE_ENTIDADE, CCE.AGENCIA || '-' || CCE.DIGITO_AGENCIA,\n"
        "            NVL2(FAVORECIDO.CODIGO_AGENCIA, FAVORECIDO.CODIGO_AGENCIA || '-' || "
        "FAVORECIDO.DIGITO_AGENCIA, NULL)) CODIGO_AGENCIA_FAV,\n"
        "       NVL2(CCE.ID_CONTA_CORRENTE_ENTIDADE, CCE.CONTA || '-' || CCE.DIGITO_CONTA,\n"
        "            NVL2(FAVORECIDO.CONTA_CORRENTE, FAVORECIDO.CONTA_CORRENTE || '-' || "
        "FAVORECIDO.DIGITO_CONTA_CORRENTE, NULL)) CONTA_CORRENTE_FAV,\n"
        "       NVL(CCE.TIPO_PESSOA_FAVORECIDO, FAVORECIDO.TIPO_PESSOA) TIPO_PESSOA_FAVORECIDO_CCE,\n"
        "       NVL(CCE.CODIGO_BANCO, FAVORECIDO.CODIGO_BANCO) CODIGO_BANCO_FAVORECIDO_CCE,\n"
        "       NVL(CCE.AGENCIA, FAVORECIDO.CODIGO_AGENCIA) AGENCIA_FAVORECIDO_CCE,\n"
        "       NVL(CCE.DIGITO_AGENCIA, FAVORECIDO.DIGITO_AGENCIA) DIGITO_AGENCIA_CCE,\n"
        "       NVL(CCE.CONTA, FAVORECIDO.CONTA_CORRENTE) CONTA_FAVORECIDO_CCE,\n"
        "       NVL(CCE.DIGITO_CONTA, FAVORECIDO.DIGITO_CONTA_CORRENTE) DIGITO_CONTA_FAVORECIDO_CCE,\n"
        "       P.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, LOCAL.RAZAO_SOCIAL RAZAO_SOCIAL_LOCAL,\n"
        "       B.NOME NOME_BANCO,\n"
        "       DECODE(T.SITUACAO_APROVACAO, 'N', 'Pendente', 'V', 'Vistado', 'A', 'Aprovado', 'R', "
        "'Não Aprovado') SITUACAO,\n"
        "       (SELECT MIN(AV.USUARIO) FROM KORDA_FIN.TITULO_PAGAR_APROVACAO AV\n"
        "         WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AV.TIPO = 'V'\n"
        "           AND AV.DATA = (SELECT MAX(AV2.DATA) FROM KORDA_FIN.TITULO_PAGAR_APROVACAO AV2\n"
        "                           WHERE AV2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND "
        "AV2.TIPO = 'V')) USUARIO_VISTO,\n"
        "       (SELECT TO_CHAR(MAX(AV.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_FIN.TITULO_PAGAR_APROVACAO "
        "AV\n"
        "         WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AV.TIPO = 'V') "
        "DATA_VISTO,\n"
        "       (SELECT MIN(AA.USUARIO) FROM KORDA_FIN.TITULO_PAGAR_APROVACAO AA\n"
        "         WHERE AA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AA.TIPO = 'A'\n"
        "           AND AA.DATA = (SELECT MAX(AA2.DATA) FROM KORDA_FIN.TITULO_PAGAR_APROVACAO AA2\n"
        "                           WHERE AA2.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND "
        "AA2.TIPO = 'A')) USUARIO_APROVACAO,\n"
        "       (SELECT TO_CHAR(MAX(AA.DATA), 'DD/MM/YYYY HH24:MI:SS') FROM KORDA_FIN.TITULO_PAGAR_APROVACAO "
        "AA\n"
        "         WHERE AA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AA.TIPO = 'A') "
        "DATA_APROVACAO,\n"
        "       (SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR_APROVACAO AA\n"
        "         WHERE AA.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AA.TIPO = 'A') "
        "EXISTE_APROVACAO,\n"
        "       (SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR_APROVACAO AV\n"
        "         WHERE AV.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND AV.TIPO = 'V') "
        "EXISTE_VISTO,\n"
        "       CASE WHEN T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM KORDA_FIN.ITEM_PAGAMENTO_ELETRONICO "
        "IR\n"
        "                  WHERE IR.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IR.RETORNO IS "
        "NULL)\n"
        "            THEN 1 ELSE 0 END RETORNO,\n"
        "       TO_CHAR(T.DATA_REDIRECIONAMENTO, 'DD/MM/YYYY HH24:MI:SS') DATA_HORA_REDIRECIONAMENTO,\n"
        "       DECODE(T.TIPO_DESCONTO, 'P', '%', 'V', '$', NULL) DESC_TIPO_DESCONTO,\n"
        "       CASE WHEN (SELECT COUNT(DISTINCT TM.DESCRICAO_MODALIDADE) FROM "
        "KORDA_FIN.TITULO_PAGAR_MODALIDADE TM\n"
        "                   WHERE TM.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) > 1 THEN "
        "'DIVERSAS'\n"
        "            ELSE (SELECT MAX(TM.DESCRICAO_MODALIDADE) FROM KORDA_FIN.TITULO_PAGAR_MODALIDADE TM\n"
        "                   WHERE TM.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) END "
        "DESCRICAO_MODALIDADE_PAGAMENTO,\n");
    // Each column is judged separately: payments from two accounts of one agency show that
    // agency's code but DIVERSAS for the account number.
    s += DadoPagamento(u"AG.CODIGO_BANCO"_s, u"DIVERSOS"_s, u"CODIGO_BANCO_PAGAMENTO"_s);
    s += DadoPagamento(u"AG.CODIGO_AGENCIA"_s, u"DIVERSAS"_s, u"CODIGO_AGENCIA_PAGAMENTO"_s);
    s += DadoPagamento(u"CO.NUMERO_CONTA"_s, u"DIVERSAS"_s, u"NUMERO_CONTA_PAGAMENTO"_s);
    // The inner NVLs keep this expression from being null, so a payment without a bank movement
    // counts as the value "(0) 0". A bare "0" thus means that the title has no payment at all.
    s += DadoPagamento(u"'(' || NVL(MB.TIPO_MOVIMENTO, '0') || ') ' || NVL(MB.DOCUMENTO, '0')"_s,
                       u"DIVERSOS"_s, u"DOCUMENTO_PAGAMENTO"_s);
    // The inner joins drop a title whose index, kind, company or local company has no matching
    // row; supplier, client, bank and payee may be absent. CFG is an aggregate without GROUP BY
    // and so yields exactly one row, which lets the cross join neither lose nor repeat titles. If
    // it held no national currency, every title would be treated as foreign.
    s += QStringLiteral(
        "       (SELECT COUNT(*) FROM KORDA_FIN.CONTRATO_CAMBIO CX\n"
        "         WHERE CX.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR) CONTRATO_CAMBIO,\n"
        "       OV.NUMERO_ORDEM_VENDA, OV.NUMERO_REFERENCIA_FRIGORIFICO, OV.NUMERO_REFERENCIA_CLIENTE,\n"
        "       :USUARIO USUARIO, :ABERTO P_ABERTO, :VENCIDO P_VENCIDO, :LIQUIDADO P_LIQUIDADO, :CHAVE "
        "P_CHAVE,\n"
        "       :HOJE P_HOJE, :EMPRESA P_EMPRESA, :RETORNO_PAGFOR P_RETORNO_PAGFOR\n"
        "  FROM KORDA_FIN.TITULO_PAGAR T\n"
        "  JOIN KORDA_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE\n"
        "  JOIN KORDA_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "  JOIN KORDA_FIS.EMPRESA P ON P.CODIGO_EMPRESA = T.CODIGO_EMPRESA\n"
        "  JOIN KORDA_FIS.EMPRESA LOCAL ON LOCAL.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL\n"
        "  CROSS JOIN (SELECT MAX(MOEDA_NACIONAL) MOEDA_NACIONAL FROM KORDA.CONFIG_KORDA) CFG\n"
        "  LEFT JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR\n"
        "  LEFT JOIN KORDA_FIN.CLIENTE L ON L.CODIGO_CLIENTE = T.CODIGO_CLIENTE\n"
        "  LEFT JOIN KORDA_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO\n"
        "  LEFT JOIN KORDA_MAT.FORNECEDOR FAVORECIDO ON FAVORECIDO.CODIGO_FORNECEDOR = T.CODIGO_FAVORECIDO\n"
        "  LEFT JOIN KORDA_FIN.BANCO BFAV ON BFAV.CODIGO_BANCO = FAVORECIDO.CODIGO_BANCO\n"
        "  LEFT JOIN KORDA_FIN.CONTA_CORRENTE_ENTIDADE CCE ON CCE.ID_CONTA_CORRENTE_ENTIDADE = "
        "T.ID_CONTA_CORRENTE_ENTIDADE\n"
        "  LEFT JOIN KORDA_FIN.BANCO BFAV_CCE ON BFAV_CCE.CODIGO_BANCO = CCE.CODIGO_BANCO\n"
        "  LEFT JOIN KORDA_MAT.FORNECEDOR F_FAV_CCE ON F_FAV_CCE.ID_ENTIDADE = CCE.ID_ENTIDADE_FAVORECIDO\n"
        "  LEFT JOIN KORDA_FIN.CONTRATO_CAMBIO CC ON CC.SEQUENCIAL_TITULO_PAGAR = "
        "T.SEQUENCIAL_TITULO_PAGAR\n");
    // Has to stand after the other joins and before WHERE. It defines the alias OV that the select
    // list has already used for the order and reference numbers.
    s += ResumoOrdemVenda();
    // The two company conditions carry no markers and so stay in force. Each block begins with its
    // own AND, which lets them be removed in any combination. Some exclude each other: A wants
    // unsettled titles and D settled ones, B those due from today on and C those past due, so
    // leaving both of a pair returns no rows. Blocks E and 01 also occur inside the sales order
    // join and should be switched in both places; a filter left only there would blank the order
    // numbers of the other titles.
    s += QStringLiteral(
        " WHERE T.CODIGO_EMPRESA IN (SELECT EP.CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS EP)\n"
        "   AND T.CODIGO_EMPRESA_LOCAL IN (SELECT EP.CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS EP)\n"
        "   /*CRITERIO-A(I)*/ AND T.DATA_BAIXA IS NULL /*CRITERIO-A(F)*/\n"
        "   /*CRITERIO-B(I)*/ AND TRUNC(T.DATA_VENCIMENTO) >= :HOJE /*CRITERIO-B(F)*/\n"
        "   /*CRITERIO-C(I)*/ AND TRUNC(T.DATA_VENCIMENTO) < :HOJE /*CRITERIO-C(F)*/\n"
        "   /*CRITERIO-D(I)*/ AND T.DATA_BAIXA > TO_DATE('01/01/1500', 'DD/MM/YYYY') /*CRITERIO-D(F)*/\n"
        "   /*CRITERIO-E(I)*/ AND T.CODIGO_EMPRESA = :EMPRESA /*CRITERIO-E(F)*/\n"
        "   /*CRITERIO-F(I)*/ AND (TRUNC(T.DATA_VENCIMENTO) >= :HOJE OR T.DATA_BAIXA IS NOT NULL) "
        "/*CRITERIO-F(F)*/\n"
        "   /*CRITERIO-U(I)*/ AND T.USUARIO_CRIACAO = :USUARIO /*CRITERIO-U(F)*/\n"
        "   /*CRITERIO-U2(I)*/ AND EXISTS (SELECT 1 FROM KORDA_FIN.ESPECIE_TITULO_USUARIO EU\n"
        "                                   WHERE EU.ID_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO\n"
        "                                     AND EU.USUARIO = UPPER(:USUARIO)) /*CRITERIO-U2(F)*/\n"
        "   /*CRITERIO-R(I)*/ AND T.DATA_BAIXA IS NULL AND EXISTS (SELECT 1 FROM "
        "KORDA_FIN.ITEM_PAGAMENTO_ELETRONICO IPE\n"
        "                      WHERE IPE.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR AND IPE.RETORNO "
        "IS "
        "NULL) /*CRITERIO-R(F)*/\n"
        "   /*CRITERIO-01(I)*/ AND T.SEQUENCIAL_TITULO_PAGAR = :CHAVE /*CRITERIO-01(F)*/");
    return s;
}

namespace {

// How each column is written: its value, a day, 0 or "." when empty.
enum class Escrita { Valor, Dia, ZeroSeVazio, PontoSeVazio, ZeroSeVazioNaInclusao, ZeroSeVazioNaAlteracao };

// One row of the table that drives both write statements. The name serves twice, as the column
// and, with a colon in front, as its parameter, so the two must be spelled alike.
struct Coluna {
    const char16_t* nome;
    bool alteracao; // also written by the update (else only on insert)
    // The default lets a row that writes its parameter unchanged leave this out.
    Escrita escrita = Escrita::Valor;
};

// The client of a title taken from a client's invoice is stored with it, so
// that the title keeps whom it is owed to.
const Coluna Colunas[] = {
    {u"SEQUENCIAL_TITULO_PAGAR", false},
    {u"CODIGO_EMPRESA", true},
    {u"CODIGO_EMPRESA_LOCAL", true},
    {u"CODIGO_FORNECEDOR", true},
    {u"CODIGO_CLIENTE", true},
    {u"CODIGO_FAVORECIDO", true},
    {u"ID_CONTA_CORRENTE_ENTIDADE", true},
    {u"RAZAO_SOCIAL_FAVORECIDO", true},
    {u"TIPO_PESSOA_FAVORECIDO", true},
    {u"CNPJ_CPF_FAVORECIDO", true},
    {u"SEQUENCIAL_ESPECIE_TITULO", true},
    {u"NUMERO_TITULO", true},
    {u"NUMERO_TITULO_BANCO", true, Escrita::PontoSeVazio},
    {u"DOCUMENTO", true},
    {u"ORIGEM", true},
    {u"DATA_EMISSAO", true, Escrita::Dia},
    {u"DATA_VENCIMENTO_ORIGINAL", true, Escrita::Dia},
    {u"DATA_VENCIMENTO", true, Escrita::Dia},
    {u"VALOR", true},
    {u"CODIGO_INDICE", true},
    {u"MULTA", true, Escrita::ZeroSeVazio},
    {u"MORA_DIARIA", true, Escrita::ZeroSeVazio},
    {u"JUROS_MULTA", true, Escrita::ZeroSeVazio},
    {u"JUROS_MORA", true, Escrita::ZeroSeVazio},
    {u"VALOR_JUROS", true, Escrita::ZeroSeVazio},
    {u"DESCONTO", true},
    {u"TIPO_DESCONTO", true},
    {u"DATA_DESCONTO", true, Escrita::Dia},
    {u"DESCONTO_DIARIO", true, Escrita::ZeroSeVazio},
    {u"ABATIMENTO", true, Escrita::ZeroSeVazio},
    {u"DESPESAS", true, Escrita::ZeroSeVazio},
    {u"VALOR_DOCUMENTO", true, Escrita::ZeroSeVazioNaInclusao},
    {u"VALOR_CARTEIRA", true},
    {u"TAXA_BOLETO", true},
    {u"MODALIDADE_PAGAMENTO", true},
    {u"CODIGO_BANCO", true},
    {u"CODIGO_BANCO_FORNECEDOR", true},
    {u"CODIGO_AGENCIA_FORNECEDOR", true},
    {u"DIGITO_AGENCIA_FORNECEDOR", true},
    {u"CONTA_CORRENTE_FORNECEDOR", true},
    {u"DIGITO_CONTA_FORNECEDOR", true},
    {u"TIPO_CONTA", true},
    {u"CAMPO_LIVRE", true},
    {u"FATOR_VENCIMENTO", true},
    {u"DIGITO_CODIGO_BARRA", true},
    {u"NOSSO_NUMERO", true},
    {u"CARTEIRA", true},
    {u"TIPO_DOCUMENTO", true},
    {u"FINALIDADE_DOC", true},
    {u"INSTRUCAO", true},
    {u"OBSERVACAO", true},
    {u"OBSERVACAO_PAGFOR", true},
    {u"CODIGO_OBJETO_CUSTO", true},
    {u"CODIGO_EMPENHO", true},
    {u"SEQUENCIAL_NOTA_ENTRADA", false},
    {u"ID_CONTRATO", true},
    {u"ID_CONTRATO_CAMBIO", true},
    {u"DATA_FECHAMENTO_CAMBIO", true},
    {u"VALOR_FECHAMENTO_CAMBIO", true, Escrita::ZeroSeVazioNaAlteracao},
    {u"ID_ADIANTAMENTO_FORNECEDOR", false},
    {u"SEQUENCIAL_ROMANEIO", false},
    {u"ID_ORDEM_VENDA", true},
    {u"ID_CTE_VIAGEM", true},
    {u"SEQUENCIAL_TRIBUTACAO_ENTRADA", true},
    {u"ID_BOLETIM_OCORRENCIA_DEV", true},
    {u"ID_BOLETIM_OCORRENCIA_GNRE", true},
    {u"COMPRA_GADO_APROVADA", true},
    {u"CODIGO_USUARIO", false},
    {u"USUARIO_CRIACAO", true},
};

// Gives the SQL that stands for one column's value, for example NVL(:MULTA, 0). Empty values are
// replaced by the database when the statement runs, so the parameter itself may stay null.
QString Expressao(const Coluna& c, bool inclusao)
{
    const QString p = u":"_s + QString::fromUtf16(c.nome);
    switch (c.escrita) {
    case Escrita::Dia:
        // Drops the time of day, so that the stored date compares equal to a plain day. A null
        // date stays null.
        return u"TRUNC("_s + p + u")"_s;
    case Escrita::ZeroSeVazio:
        return u"NVL("_s + p + u", 0)"_s;
    case Escrita::PontoSeVazio:
        // Oracle treats an empty string as null, and TRIM of blanks gives null too, so null, ''
        // and '   ' all end with length 0 and are stored as '.'. Other text is written untrimmed.
        // The parameter appears twice here, and both places need the same value.
        return u"CASE WHEN NVL(LENGTH(TRIM("_s + p + u")), 0) = 0 THEN '.' ELSE "_s + p + u" END"_s;
    case Escrita::ZeroSeVazioNaInclusao:
        // An empty value becomes 0 in a new title, but an update writes the null as it is, so the
        // field can be cleared later.
        return inclusao ? u"NVL("_s + p + u", 0)"_s : p;
    case Escrita::ZeroSeVazioNaAlteracao:
        // The mirror case: a new title may keep null, while the first update with an empty value
        // stores 0.
        return inclusao ? p : u"NVL("_s + p + u", 0)"_s;
    case Escrita::Valor:
        // Leaves the switch for the plain parameter below. A new kind of writing without a case of
        // its own would end there too.
        break;
    }
    return p;
}

} // namespace

// Sets the insert, update and delete texts of Upd, replacing what they held. A further column
// needs just one row in Colunas to reach both insert and update.
void PreparaUpdateSQL1(db::UpdateSql& Upd)
{
    // The invoice closing reads the kind by ID_ESPECIE_TITULO: it is kept
    // equal to SEQUENCIAL_ESPECIE_TITULO.
    QStringList nomes{u"ID_ESPECIE_TITULO"_s};
    // First value for the first name: the two lists must start and grow in step, since INSERT
    // matches them by position. The parameter occurs again when the loop reaches
    // SEQUENCIAL_ESPECIE_TITULO, so one value feeds both columns.
    QStringList valores{u":SEQUENCIAL_ESPECIE_TITULO"_s};
    // Repeated for the update, or changing the kind of an existing title would leave the two
    // columns different.
    QStringList sets{u"  ID_ESPECIE_TITULO = :SEQUENCIAL_ESPECIE_TITULO"_s};
    for (const Coluna& c : Colunas) {
        nomes << QString::fromUtf16(c.nome);
        valores << Expressao(c, true);
        // Columns marked false are fixed at insertion: the title's key, its links to the incoming
        // invoice, supplier advance and packing list, and CODIGO_USUARIO. A changed value in one
        // of them is not saved by the update.
        if (c.alteracao)
            sets << u"  "_s + QString::fromUtf16(c.nome) + u" = "_s + Expressao(c, false);
    }
    // join puts commas only between entries, so the lists close without a stray one, and the
    // entries set before the loop keep them from being empty.
    Upd.InsertSQL.SetText(u"INSERT INTO KORDA_FIN.TITULO_PAGAR (\n  "_s + nomes.join(u",\n  "_s) +
                          u")\nVALUES (\n  "_s + valores.join(u",\n  "_s) + u")"_s);
    // The row is found by its key alone, through an OLD_ parameter separate from the one the
    // insert uses for the same column.
    Upd.ModifySQL.SetText(u"UPDATE KORDA_FIN.TITULO_PAGAR SET\n"_s + sets.join(u",\n"_s) +
                          u"\n WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"_s);
    // Names only the title's own table; rows elsewhere that refer to the title are not mentioned
    // in this statement.
    Upd.DeleteSQL.SetText(
        u"DELETE FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :OLD_SEQUENCIAL_TITULO_PAGAR"_s);
}
