/*
 * Builds the SELECT texts that list MDF-e and leaves running them to the caller. One set of
 * columns serves all three texts, so a grid or routine can read the same fields from each; they
 * differ in the initial tick, the filter and the order. Two of them take their ids from
 * KORDA.CLAUSULA_IN, which must hold the keys before the query is opened, and the third takes its
 * condition from the caller.
 */
#include "module/edoc_manager/mdfe/U_eDoc_ListasMDFe.h"

namespace lista_mdfe_sql {

namespace {

// Macros, because QStringLiteral accepts only literals, which the compiler joins. The split after
// SEL lets one list start at 1 and another at 0.
#define LISTA_MDFE_COLUNAS "SELECT 1 SEL" LISTA_MDFE_COLUNAS_APOS_SEL
// Needs the aliases M, E and V1 in the FROM. It ends without a comma, so a text may go on with
// further columns. NVL keeps one null count from making the whole total null: 3, null, 2 and null
// give 5.
#define LISTA_MDFE_COLUNAS_APOS_SEL                                                                          \
    ", M.*, 'MDF' ESPECIE, M.ID_MDFE ID_NOTA_FISCAL,\n"                                                      \
    "       SUBSTR(KORDA_FIS.PKG_MDFE.DESCRICAO_SITUACAO(M.SITUACAO_MDFE), 1, 100) DESCRICAO_SITUACAO,\n"    \
    "       SUBSTR(KORDA_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO(M.FORMA_EMISSAO), 1, 100) MODO,\n"             \
    "       SUBSTR(KORDA_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE(M.TIPO_EMITENTE), 1, 100) "                    \
    "DESCRICAO_TIPO_EMITENTE,\n"                                                                             \
    "       NVL(M.TOTAL_QUANTIDADE_CTE, 0) + NVL(M.TOTAL_QUANTIDADE_CT, 0) + NVL(M.TOTAL_QUANTIDADE_NFE, "   \
    "0) "                                                                                                    \
    "+\n"                                                                                                    \
    "         NVL(M.TOTAL_QUANTIDADE_NF, 0) TOTAL_QUANTIDADE_DOC,\n"                                         \
    "       '' LINHA_DIGITAVEL, E.NOME EMITENTE_NOME, V1.PLACA VEICULO1_PLACA"

} // namespace

// The left joins keep an MDF-e that has no issuer row or first vehicle. ORDEM = 1 belongs in the
// join: in the WHERE it would drop those without a vehicle.
QString MDFe()
{
    return QStringLiteral(LISTA_MDFE_COLUNAS
                          "\n"
                          "  FROM KORDA_FIS.MDFE M\n"
                          "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
                          "M.EMITENTE_ID_ENTIDADE\n"
                          "  LEFT JOIN KORDA_FIS.MDFE_VEICULO V1 ON V1.ID_MDFE = M.ID_MDFE "
                          "AND V1.ORDEM = 1\n"
                          " WHERE M.ID_MDFE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE "
                          "CHAVE = 16)\n"
                          "   AND M.SITUACAO_FECHAMENTO = 'F'\n"
                          " ORDER BY M.NUMERO_MDFE");
}

// Takes the MDF-e whatever its SITUACAO_FECHAMENTO, and in no promised order. DATA_HORA_EVENTO
// joins date and time with a T, as in 2024-03-05T14:07:09, without a time zone; a null
// authorisation date leaves just the T.
QString MDFeSelecionado()
{
    return QStringLiteral(LISTA_MDFE_COLUNAS
                          ",\n"
                          "       TO_CHAR(M.DATA_AUTORIZACAO, 'YYYY-MM-DD') || 'T' || "
                          "TO_CHAR(M.DATA_AUTORIZACAO, 'HH24:MI:SS') DATA_HORA_EVENTO\n"
                          "  FROM KORDA_FIS.MDFE M\n"
                          "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
                          "M.EMITENTE_ID_ENTIDADE\n"
                          "  LEFT JOIN KORDA_FIS.MDFE_VEICULO V1 ON V1.ID_MDFE = M.ID_MDFE "
                          "AND V1.ORDEM = 1\n"
                          " WHERE M.ID_MDFE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE "
                          "CHAVE = 1)");
}

// The condition is pasted as it stands after AND, so it must not be empty, and an OR in it needs
// its own parentheses or MDF-e that are not closed would pass. Parameters named in it are left for
// the caller to fill.
QString MDFeDoRomaneioOuViagem(const QString& filtro)
{
    // Nothing is ticked until the user says so.
    return QStringLiteral("SELECT 0 SEL" LISTA_MDFE_COLUNAS_APOS_SEL "\n"
                          "  FROM KORDA_FIS.MDFE M\n"
                          "  LEFT JOIN KORDA_VEN.ENTIDADE E ON E.ID_ENTIDADE = "
                          "M.EMITENTE_ID_ENTIDADE\n"
                          "  LEFT JOIN KORDA_FIS.MDFE_VEICULO V1 ON V1.ID_MDFE = M.ID_MDFE "
                          "AND V1.ORDEM = 1\n"
                          " WHERE M.SITUACAO_FECHAMENTO = 'F'\n"
                          "   AND ") +
           filtro + QStringLiteral("\n ORDER BY M.NUMERO_MDFE");
}

} // namespace lista_mdfe_sql
