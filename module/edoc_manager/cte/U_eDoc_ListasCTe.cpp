/*
 * Supplies the Oracle SELECT texts behind the CT-e grids and the selection that the operations
 * work on; nothing is run or bound here. Shared expressions are macros because adjacent string
 * literals are joined at compile time, and they rely on each query using the aliases C, E, CAT and
 * S for the same tables. Three of the queries take their ids from KORDA.CLAUSULA_IN under a fixed
 * key number, so that key list has to be filled before they are opened; the load-list query takes
 * a parameter instead. Column aliases such as SEL, MODO and ID_CTE are read by name in the window,
 * so renaming one breaks the grids or the ticking.
 */
#include "module/edoc_manager/cte/U_eDoc_ListasCTe.h"

namespace lista_cte_sql {

namespace {

// Category comes from an outer join, so NVL makes a missing category count as not manual: a CT-e
// in 'P' without category gives 1, one in 'P' with DOCUMENTO_MANUAL 1 gives 0, and any letter
// other than P or D gives 0.
#define LISTA_CTE_SEL                                                                                        \
    "CASE WHEN C.SITUACAO IN ('P', 'D') AND NVL(CAT.DOCUMENTO_MANUAL, 0) = 0 THEN 1 ELSE 0 END SEL"
// A PL/SQL function returns text of no declared length, which Oracle describes at the maximum
// size; SUBSTR limits the column to 100 characters.
#define LISTA_CTE_MODO "SUBSTR(KORDA_FIS.PKG_CTE.DESCRICAO_FORMA_EMISSAO(C.FORMA_EMISSAO), 1, 100) MODO"
// The CT-e's first insurance row of the issuer's own insurance.
#define LISTA_CTE_SEGURO                                                                                     \
    "  LEFT JOIN KORDA_FIS.CTE_SEGURO S ON S.ID_CTE_SEGURO = (SELECT MIN(S2.ID_CTE_SEGURO) FROM "            \
    "KORDA_FIS.CTE_SEGURO S2\n"                                                                              \
    "                                        WHERE S2.ID_CTE = C.ID_CTE AND S2.RESPONSAVEL_SEGURO = 4)\n"
// DECODE has no default here, so another letter, or a CT-e without a matching insurance row, gives
// null and the grid cell stays blank.
#define LISTA_CTE_AVERBACAO                                                                                  \
    "S.NUMERO_AVERBACAO, DECODE(S.SITUACAO_AVERBACAO, 'A', 'Aut', 'P', 'Proc', 'C', 'Canc') "                \
    "SITUACAO_AVERBACAO"

// The trip lists' columns up to ID_CTE.
#define LISTA_VIAGEM_COLUNAS                                                                                 \
    LISTA_CTE_SEL                                                                                            \
        ", C.MODELO_DOCUMENTO_FISCAL, C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO,\n"                             \
        "       SUBSTR(KORDA_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) SITUACAO, "                 \
        "C.ID_CATEGORIA_CTE,\n"                                                                              \
        "       C.DESTINATARIO_ID_ENTIDADE, C.DESTINATARIO_RAZAO_SOCIAL, C.DATA_EMISSAO, "                   \
        "C.VALOR_TOTAL_CARGA,\n"                                                                             \
        "       NVL(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) VALOR_PRESTACAO_SERVICO_TOTAL, "                     \
        "C.USUARIO_CRIACAO,\n"                                                                               \
        "       C.FORMA_EMISSAO, KORDA.SO_NUMERO(E.CPF_CNPJ) CNPJ, C.CODIGO_EMPRESA, " LISTA_CTE_MODO        \
        ", C.ID_CTE,\n"

} // namespace

// One row per closed CT-e (FECHADO = 1) in key list 15. Issuer, category and insurance are outer
// joins, so a CT-e lacking any of them is still listed, and the insurance join picks a single row
// so that it cannot multiply the CT-e.
QString Cte()
{
    // C.* already brings SITUACAO and CTE_IMPORTADO_TERCEIRO, hence the different aliases
    // SITUACAO_NOTA and CTE_IMPORTADO_TERCEIRO_NVL for the derived values. Oracle concatenates
    // null as empty text, so a CT-e with neither protocol nor date shows just " - " in PROTOCOLO,
    // not null. A TIPO_CTE outside 0 to 3 has no description.
    return QStringLiteral(
        "SELECT " LISTA_CTE_SEL ", C.*, C.ID_CTE ID_NOTA_FISCAL,\n"
        "       SUBSTR(KORDA_FIS.PKG_CTE.DESCRICAO_SITUACAO(C.SITUACAO), 1, 100) "
        "SITUACAO_NOTA, " LISTA_CTE_MODO ",\n"
        "       DECODE(C.TIPO_CTE, 0, 'Normal', 1, 'Complemento de Valores', 2, 'Anulação de Valores', 3, "
        "'Substitutivo') DESCRICAO_TIPO_CTE,\n"
        "       C.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(C.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') "
        "PROTOCOLO,\n"
        "       C.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' || TO_CHAR(C.DATA_CANCELAMENTO, 'dd/mm/yyyy "
        "HH24:MI:SS') PROTOCOLO_CANCELAMENTO,\n"
        "       KORDA.SO_NUMERO(E.CPF_CNPJ) CNPJ, E.NOME, NVL(C.VALOR_PRESTACAO_SERVICO_TOTAL, 0) "
        "VALOR_PREST_SERVICO_TOTAL,\n"
        "       CAT.DOCUMENTO_MANUAL, " LISTA_CTE_AVERBACAO ", '' LINHA_DIGITAVEL,\n"
        "       NVL(C.CTE_IMPORTADO_TERCEIRO, 0) CTE_IMPORTADO_TERCEIRO_NVL\n"
        "  FROM KORDA_FIS.CTE C\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE\n"
        "  LEFT JOIN KORDA_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = "
        "C.ID_CATEGORIA_CTE\n" LISTA_CTE_SEGURO
        " WHERE C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 15)\n"
        "   AND C.FECHADO = 1\n"
        " ORDER BY C.NUMERO_DOCUMENTO, C.ID_CTE");
}

// A CT-e reaches its trip in one of two ways. If it has ID_CTE_VIAGEM_PEDIDO, that order must
// belong to the trip; only when the link is null is it looked up by the ID_CTE stored on the
// trip's orders. Say trip 7 has orders 70 and 71: a CT-e linked to 70 is listed, and so is an
// unlinked CT-e 500 if order 71 names it, but a CT-e linked to another trip's order is not.
QString Viagem()
{
    // IN subqueries keep a CT-e named by several orders of one trip to a single row for that trip.
    // The inner join on CPF_CNPJ restricts the list to CT-e whose issuer has the same number as
    // the trip's issuer, even when the two are separate entity records. SITUACAO is the
    // description here, not the letter.
    return QStringLiteral(
        "SELECT " LISTA_VIAGEM_COLUNAS "       V.ID_CTE_VIAGEM, CAT.DOCUMENTO_MANUAL, " LISTA_CTE_AVERBACAO
        ", C.CHAVE_ACESSO,\n"
        "       C.ID_CTE ID_NOTA_FISCAL\n"
        "  FROM KORDA_FIS.CTE_VIAGEM V\n"
        "  JOIN KORDA_VEN.ENTIDADE EV ON EV.ID_ENTIDADE = V.EMITENTE_ID_ENTIDADE\n"
        "  JOIN KORDA_FIS.CTE C ON (C.ID_CTE_VIAGEM_PEDIDO IN (SELECT VP.ID_CTE_VIAGEM_PEDIDO FROM "
        "KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
        "                                                  WHERE VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM)\n"
        "                       OR (C.ID_CTE_VIAGEM_PEDIDO IS NULL AND C.ID_CTE IN (SELECT VP.ID_CTE FROM "
        "KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
        "                                                  WHERE VP.ID_CTE_VIAGEM = V.ID_CTE_VIAGEM)))\n"
        "  JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE AND E.CPF_CNPJ = EV.CPF_CNPJ\n"
        "  LEFT JOIN KORDA_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = "
        "C.ID_CATEGORIA_CTE\n" LISTA_CTE_SEGURO
        " WHERE V.ID_CTE_VIAGEM IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 14)\n"
        "   AND C.FECHADO = 1\n"
        " ORDER BY C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO");
}

// Starts from the load list's invoices: their trip orders give the CT-e ids. It filters neither on
// FECHADO nor on the trip's issuer, unlike Viagem(). A null parameter matches nothing and gives an
// empty list.
QString ViagemCteNfe()
{
    // MIN keeps the scalar subquery to one value, since Oracle raises an error when one returns
    // several rows: a CT-e on trips 7 and 9 of the load shows 7. The parameter name occurs twice
    // and both places need the same value.
    return QStringLiteral(
        "SELECT " LISTA_VIAGEM_COLUNAS
        "       (SELECT MIN(VP.ID_CTE_VIAGEM) FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
        "          JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = VP.SEQUENCIAL_NOTA_SAIDA\n"
        "         WHERE VP.ID_CTE = C.ID_CTE AND NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO) "
        "ID_CTE_VIAGEM,\n"
        "       CAT.DOCUMENTO_MANUAL, " LISTA_CTE_AVERBACAO ", C.CHAVE_ACESSO, C.ID_CTE ID_NOTA_FISCAL\n"
        "  FROM KORDA_FIS.CTE C\n"
        "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.EMITENTE_ID_ENTIDADE\n"
        "  LEFT JOIN KORDA_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = "
        "C.ID_CATEGORIA_CTE\n" LISTA_CTE_SEGURO
        " WHERE C.ID_CTE IN (SELECT VP.ID_CTE FROM KORDA_FIS.CTE_VIAGEM_PEDIDO VP\n"
        "                     JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = "
        "VP.SEQUENCIAL_NOTA_SAIDA\n"
        "                    WHERE NS.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO)\n"
        " ORDER BY C.ESPECIE, C.SERIE, C.NUMERO_DOCUMENTO");
}

// Reads the rows that selecionarCTe put in key list 1, ordered by series and number whatever the
// order of insertion. SITUACAO is the raw letter here, whereas the trip lists return its
// description under the same name. The company is an inner join, so a CT-e without a matching
// company is left out.
QString CTeSelecionado()
{
    // The e-mail entity follows the payer's role: TOMADOR_PAPEL 0 takes the sender, 1 the
    // dispatcher, 2 the receiver, 3 the recipient; any other value, null included, falls to
    // TOMADOR_ID_ENTIDADE. EXISTS only tests for a printed freight letter, so several printings do
    // not repeat the CT-e.
    return QStringLiteral(
        "SELECT C.ID_CTE, C.NUMERO_DOCUMENTO, C.SERIE, C.ESPECIE, C.SITUACAO, C.CHAVE_ACESSO, "
        "C.FORMA_EMISSAO,\n"
        "       C.CODIGO_EMPRESA, EMP.RAZAO_SOCIAL NOME_EMPRESA,\n"
        "       DECODE(C.TOMADOR_PAPEL, 0, C.REMETENTE_ID_ENTIDADE, 1, C.EXPEDIDOR_ID_ENTIDADE, 2, "
        "C.RECEBEDOR_ID_ENTIDADE,\n"
        "              3, C.DESTINATARIO_ID_ENTIDADE, C.TOMADOR_ID_ENTIDADE) ID_ENTIDADE_EMAIL,\n"
        "       '' LINHA_DIGITAVEL, NVL(C.CTE_IMPORTADO_TERCEIRO, 0) CTE_IMPORTADO_TERCEIRO,\n"
        "       NVL(CAT.DOCUMENTO_MANUAL, 0) DOCUMENTO_MANUAL,\n"
        "       NVL(CAT.DOCUMENTO_EMITIDO_FORA_SISTEMA, 0) DOCUMENTO_EMITIDO_FORA_SISTEMA,\n"
        "       C.TOMADOR_PAPEL, C.REMETENTE_ID_ENTIDADE, C.REMETENTE_RAZAO_SOCIAL, "
        "C.EXPEDIDOR_ID_ENTIDADE,\n"
        "       C.EXPEDIDOR_RAZAO_SOCIAL, C.RECEBEDOR_ID_ENTIDADE, C.RECEBEDOR_RAZAO_SOCIAL,\n"
        "       C.DESTINATARIO_ID_ENTIDADE, C.DESTINATARIO_RAZAO_SOCIAL, C.TOMADOR_ID_ENTIDADE, "
        "C.TOMADOR_RAZAO_SOCIAL,\n"
        // Whether the CT-e's freight letter has been printed before.
        "       CASE WHEN EXISTS (SELECT 1 FROM KORDA_FIS.CTE_CARTA_FRETE CF\n"
        "                           JOIN KORDA_FIS.CTE_CARTA_FRETE_EMISSAO CE\n"
        "                             ON CE.ID_CTE_CARTA_FRETE = CF.SEQUENCIAL_CARTA_FRETE\n"
        "                          WHERE CF.ID_CTE = C.ID_CTE) THEN 1 ELSE 0 END IMPRESSA\n"
        "  FROM KORDA_FIS.CTE C\n"
        "  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = C.CODIGO_EMPRESA\n"
        "  LEFT JOIN KORDA_FIS.CATEGORIA_CTE CAT ON CAT.ID_CATEGORIA_CTE = C.ID_CATEGORIA_CTE\n"
        " WHERE C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)\n"
        " ORDER BY C.SERIE, C.NUMERO_DOCUMENTO, C.ID_CTE");
}

} // namespace lista_cte_sql
