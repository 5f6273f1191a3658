/*
 * Builds the SQL text for reading, storing, totalling and checking an invoice's financial
 * distribution, along with the account and commitment conditions that other queries embed. Nothing
 * is executed here: callers receive a string and must bind its named parameters before opening it.
 * The Condicao functions return bare boolean fragments that are spliced in after WHERE or AND,
 * with the caller supplying the table alias. Row values never enter the text by concatenation;
 * only aliases, column names and fixed fragments do.
 */
#include "module/invoice_editor/U_Nota_Entrada_Custo_SQL.h"

using namespace Qt::StringLiterals;

QString SQLDistribuicaoCusto()
{
    // The LEFT JOINs keep a row in the list when its commitment, cost object or account is null;
    // an inner join would hide it while its amount still counted in SQLTotalCusto. CONTA and the
    // descriptions come from the joined tables, so the insert and update below don't store them.
    return u"SELECT C.ID_NOTA_ENTRADA_CUSTO, C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_EMPENHO, "
           u"C.CODIGO_OBJETO_CUSTO,\n"
           u"       C.CODIGO_CONTA_CONTABIL, C.VALOR, C.ORIGEM, E.DESCRICAO DESCRICAO_EMPENHO,\n"
           u"       O.DESCRICAO DESCRICAO_OBJETO_CUSTO, CC.DESCRICAO DESCRICAO_CONTA_CONTABIL, CC.CONTA\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_CUSTO C\n"
           u"  LEFT JOIN KORDA_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO\n"
           u"  LEFT JOIN KORDA_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO\n"
           u"  LEFT JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL\n"
           u" WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u" ORDER BY C.ID_NOTA_ENTRADA_CUSTO"_s;
}

QString SQLInsereDistribuicaoCusto()
{
    // The statement generates no key: ID_NOTA_ENTRADA_CUSTO must already have its value when the
    // row is inserted.
    return u"INSERT INTO KORDA_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA,\n"
           u"  CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM)\n"
           u"VALUES (:ID_NOTA_ENTRADA_CUSTO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPENHO, "
           u":CODIGO_OBJETO_CUSTO,\n"
           u"  :CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)"_s;
}

QString SQLAlteraDistribuicaoCusto()
{
    // The row is found by the key it had when read, hence the OLD_ parameter.
    // SEQUENCIAL_NOTA_ENTRADA and ORIGEM are left out, so an edit can neither move a row to
    // another invoice nor change its origin.
    return u"UPDATE KORDA_MAT.NOTA_ENTRADA_CUSTO SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,\n"
           u"       CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR "
           u"= :VALOR\n"
           u" WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"_s;
}

QString SQLExcluiDistribuicaoCusto()
{
    return u"DELETE FROM KORDA_MAT.NOTA_ENTRADA_CUSTO WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"_s;
}

// The amounts are NUMBER(15,2) on the server: the sums are kept to the cent
// so that a complete distribution leaves exactly 0.
QString SQLTotalCusto()
{
    // ALVO is the amount to distribute: the invoice total or, when that is zero or null and the
    // category has NOTA_TRANSFERENCIA_ICMS = 1, the sum of the positive credited taxes selected
    // below. With a total of 1000.00 and rows of 600.00 and 250.00 the result is 850.00
    // distributed and 150.00 left; rows adding up to 1100.00 leave -100.00. NVL makes an invoice
    // without rows count as 0 distributed instead of null.
    return u"SELECT X.VALOR_DISTRIBUIDO, ROUND(X.ALVO - X.VALOR_DISTRIBUIDO, 2) A_DISTRIBUIR\n"
           u"  FROM (SELECT ROUND((SELECT NVL(SUM(C.VALOR), 0) FROM KORDA_MAT.NOTA_ENTRADA_CUSTO C\n"
           u"                       WHERE C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 2) "
           u"VALOR_DISTRIBUIDO,\n"
           u"               CASE WHEN NVL(N.VALOR_TOTAL, 0) = 0 AND NVL(CAT.NOTA_TRANSFERENCIA_ICMS, 0) = 1\n"
           u"                    THEN (SELECT NVL(SUM(T.IMPOSTO_CREDITADO), 0) FROM "
           u"KORDA_MAT.TRIBUTACAO_ENTRADA T\n"
           u"                           WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA\n"
           u"                             AND T.CODIGO_TIPO_IMPOSTO = 1 AND T.CODIGO_TIPO_TRIBUTACAO <> 2\n"
           u"                             AND T.IMPOSTO_CREDITADO > 0)\n"
           u"                    ELSE NVL(N.VALOR_TOTAL, 0) END ALVO\n"
           u"          FROM KORDA_MAT.NOTA_ENTRADA N\n"
           u"          LEFT JOIN KORDA_MAT.CATEGORIA_NOTA_ENTRADA CAT\n"
           u"            ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
           u"         WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X"_s;
}

QString SQLValidaAlteracaoDistribuicao()
{
    // EXISTS demands the same invoice and the same commitment in the items' distribution, so an
    // empty result means that no item uses this commitment, even if the invoice has rows for it.
    return u"SELECT C.ID_NOTA_ENTRADA_CUSTO\n"
           u"  FROM KORDA_MAT.NOTA_ENTRADA_CUSTO C\n"
           u" WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
           u"   AND C.CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
           u"   AND EXISTS (SELECT 1 FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA I\n"
           u"                WHERE I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA\n"
           u"                  AND I.CODIGO_EMPENHO = C.CODIGO_EMPENHO)"_s;
}

QString SQLVerificaNotasReferenciadas()
{
    return u"SELECT KORDA_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:SEQUENCIAL_NOTA_ENTRADA) "
           u"REFERENCIADA\n"
           u"  FROM DUAL"_s;
}

QString CondicaoEmpresaConta(const QString& cc)
{
    // The outer parentheses are required: callers join this fragment with AND, and a bare OR would
    // let accounts of the company past their other conditions. If company 5 is registered as a
    // branch of company 1, binding 5 accepts the accounts of both 5 and 1; binding 1 does not
    // accept those of 5 through this link.
    return u"("_s + cc + u".CODIGO_EMPRESA = :CODIGO_EMPRESA OR "_s + cc +
           u".CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM KORDA_FIS.FILIAL FI\n"
           u"                                    WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"_s;
}

// The chart's routine takes the account number, as the header's lookups pass it.
QString CondicaoContaAnalitica(const QString& cc)
{
    return u"KORDA_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS("_s + cc + u".CONTA) = 0"_s;
}

QString CondicaoReferencia(const QString& cc, bool matriz)
{
    // Matriz widens only the company filter on the stock groups' expense accounts, so it makes a
    // difference for reference kind 2 alone.
    const QString empresaGrupo =
        matriz ? u"(GC.CODIGO_EMPRESA = :CODIGO_EMPRESA OR GC.CODIGO_EMPRESA IN (SELECT FM.CODIGO_EMPRESA\n"
                 u"   FROM KORDA_FIS.FILIAL FM WHERE FM.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA))"_s
               : u"GC.CODIGO_EMPRESA = :CODIGO_EMPRESA"_s;
    // Kind 1 accepts the accounts already used in the distribution of the related invoices, kind 2
    // the expense accounts of the groups of the invoice's materials, and other kinds accept every
    // account. NVL matters for a null kind: NULL NOT IN (1, 2) is not true, so without it every
    // account would be rejected instead of accepted. The whole is in parentheses so that it can
    // follow an AND.
    return u"(NVL(:REFERENCIADA, 0) NOT IN (1, 2)\n"
           u"  OR (:REFERENCIADA = 1 AND "_s +
           cc +
           u".CODIGO_CONTA_CONTABIL IN (SELECT RC.CODIGO_CONTA_CONTABIL\n"
           u"        FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS RD\n"
           u"        JOIN KORDA_MAT.NOTA_ENTRADA_CUSTO RC ON RC.SEQUENCIAL_NOTA_ENTRADA = "
           u"RD.NOTA_ENTRADA_RELACIONADA\n"
           u"       WHERE RD.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA))\n"
           u"  OR (:REFERENCIADA = 2 AND "_s +
           cc +
           u".CODIGO_CONTA_CONTABIL IN (SELECT GC.CONTA_DESPESA_ESTOQUE\n"
           u"        FROM KORDA_MAT.ITEM_ENTRADA IE\n"
           u"        JOIN KORDA_MAT.MATERIAL MA ON MA.CODIGO_MATERIAL = IE.CODIGO_MATERIAL\n"
           u"        JOIN KORDA_MAT.GRUPO GR ON GR.CODIGO_FAMILIA = MA.CODIGO_FAMILIA AND GR.CODIGO_GRUPO = "
           u"MA.CODIGO_GRUPO\n"
           u"        JOIN KORDA_MAT.GRUPO_CONTA_CONTABIL GC\n"
           u"          ON GC.CODIGO_FAMILIA = GR.CODIGO_FAMILIA AND GC.CODIGO_GRUPO = GR.CODIGO_GRUPO\n"
           u"       WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND "_s +
           empresaGrupo + u")))"_s;
}

QString CondicaoEmpenhoPermitido(const QString& e)
{
    // A null in ATIVO, TIPO_EMPENHO_FINANCEIRO or the group fails the test, so an incompletely
    // registered commitment is not offered.
    return e + u".ATIVO = 1 AND "_s + e + u".TIPO_EMPENHO_FINANCEIRO = 1 AND "_s + e +
           u".ID_GRUPO_EMPENHO IN (SELECT GE.ID_GRUPO_EMPENHO FROM KORDA_GER.GRUPO_EMPENHO GE\n"
           u"                                WHERE GE.TIPO IN ('D', 'I'))"_s;
}

QString CondicaoObjetoUsuario(const QString& coluna)
{
    // Unlike the other conditions, this one takes the full column with its alias, such as
    // O.CODIGO_OBJETO_CUSTO, because the cost object is read from different tables.
    return coluna + u" IN (SELECT OU.CODIGO_OBJETO_CUSTO FROM KORDA_GER.OBJETO_CUSTO_FUNCIONARIO OU\n"
                    u"        JOIN KORDA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OU.CODIGO_FUNCIONARIO\n"
                    u"       WHERE FU.USERNAME = :USUARIO)"_s;
}

QString SQLContaContabilCusto()
{
    // The code is looked up both as a commitment and as an account number, so there is no row
    // unless both exist and the account fits the company. POSSUI_OBJETO_CUSTO is a count of linked
    // cost objects, not a flag. The object and its description are returned only when that count
    // is 1, where MAX simply yields the single one; with 3 linked objects both are null, since
    // none can be chosen for the user.
    return u"SELECT A.POSSUI_CENTRO_CUSTO, A.POSSUI_OBJETO_CUSTO,\n"
           u"       CASE WHEN A.POSSUI_OBJETO_CUSTO = 1 THEN A.OBJETO END CODIGO_OBJETO_CUSTO,\n"
           u"       CASE WHEN A.POSSUI_OBJETO_CUSTO = 1 THEN (SELECT O.DESCRICAO FROM KORDA_GER.OBJETO_CUSTO "
           u"O\n"
           u"                                                  WHERE O.CODIGO_OBJETO_CUSTO = A.OBJETO) END "
           u"DESCRICAO,\n"
           u"       A.CODIGO_CONTA_CONTABIL, A.CONTA\n"
           u"  FROM (SELECT NVL(CC.POSSUI_CENTRO_CUSTO, 0) POSSUI_CENTRO_CUSTO,\n"
           u"               (SELECT COUNT(*) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
           u"                 WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) "
           u"POSSUI_OBJETO_CUSTO,\n"
           u"               (SELECT MAX(X.CODIGO_OBJETO_CUSTO) FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO X\n"
           u"                 WHERE X.CODIGO_CONTA_CONTABIL = CC.CODIGO_CONTA_CONTABIL) OBJETO,\n"
           u"               CC.CODIGO_CONTA_CONTABIL, CC.CONTA\n"
           u"          FROM KORDA_GER.EMPENHO E\n"
           u"          JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO\n"
           u"         WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO\n"
           u"           AND "_s +
           CondicaoEmpresaConta() + u") A"_s;
}

namespace {

// Gathers account candidates in order of preference: the account set on the commitment itself,
// then the one registered for commitment, company and cost object, then the account whose number
// equals the commitment code. The second source requires the first to be null, so those two
// exclude each other, but the third can add a row after either. Readers should take the first row
// as the best candidate.
QString ConsultaConta(bool referenciada)
{
    // The rule carries its own leading AND, so an empty string leaves each branch valid. It has to
    // be added to all three branches, or a source would propose accounts that the reference rule
    // excludes.
    const QString regra = referenciada ? u"\n   AND "_s + CondicaoReferencia() : QString();
    return u"SELECT P.CONTA, P.CODIGO_CONTA_CONTABIL FROM (\n"
           u"SELECT 1 ORDEM, CC.CONTA, CC.CODIGO_CONTA_CONTABIL\n"
           u"  FROM KORDA_GER.EMPENHO E\n"
           u"  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL\n"
           u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO"_s +
           regra +
           u"\nUNION ALL\n"
           u"SELECT 2 ORDEM, CC.CONTA, CC.CODIGO_CONTA_CONTABIL\n"
           u"  FROM KORDA_GER.EMPENHO E\n"
           u"  JOIN KORDA_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO\n"
           u"  JOIN KORDA_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = EC.CODIGO_CONTA_CONTABIL\n"
           u" WHERE E.CODIGO_EMPENHO = :CODIGO_EMPENHO AND E.CODIGO_CONTA_CONTABIL IS NULL\n"
           u"   AND EC.CODIGO_EMPRESA = :CODIGO_EMPRESA AND EC.CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO"_s +
           regra +
           u"\nUNION ALL\n"
           u"SELECT 3 ORDEM, CC.CONTA, CC.CODIGO_CONTA_CONTABIL\n"
           u"  FROM KORDA_FIS.CONTA_CONTABIL CC\n"
           u" WHERE CC.CONTA = :CODIGO_EMPENHO"_s +
           regra + u") P\n ORDER BY P.ORDEM"_s;
}

} // namespace

QString SQLConsultaConta()
{
    return ConsultaConta(false);
}

QString SQLConsultaContaReferenciada()
{
    // This variant also needs :REFERENCIADA and :SEQUENCIAL_NOTA_ENTRADA bound, which the plain
    // one does not contain.
    return ConsultaConta(true);
}
