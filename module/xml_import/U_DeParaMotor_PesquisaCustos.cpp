#include "module/framework/U_RotinasGlobais_SQL.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DePara_Auxiliares.h"
#include "platform/rtl/Conversions.h"

#include <cmath>

// The lookups of the linked orders' materials, of the accounts a material may
// be charged to and of the user's cost objects. The lookup dialog takes a
// statement without parameters: the linked orders reach it as a key list and
// the codes of the form only as whole numbers formatted here.

namespace {

// The key list of the linked orders ("year/number") read by the material lookup.
constexpr int kChaveOrdens = 41;

} // namespace

QString TDeParaMotor::SQLPesquisaMaterialOrdens()
{
    LimpaClausulaIn(kChaveOrdens);
    for (const QString& chave : Memo_OrdemCompra)
        InsereClausulaIn(kChaveOrdens, chave);
    return QStringLiteral(
               "SELECT I.CODIGO_MATERIAL \"Código\",\n"
               "       SUBSTR(I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA, 1, 15) \"Ordem Compra\",\n"
               "       M.NOME \"Descrição\"\n"
               "  FROM KORDA_MAT.ITEM_COMPRA I\n"
               "  JOIN KORDA_MAT.V_MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL\n"
               " WHERE M.SITUACAO = 'D'\n"
               "   AND I.ANO_ORDEM_COMPRA || '/' || I.NUMERO_ORDEM_COMPRA IN\n"
               "       (SELECT K.CARACTER FROM KORDA.CLAUSULA_IN K WHERE K.CHAVE = ") +
           QString::number(kChaveOrdens) +
           QStringLiteral(
               ")\n"
               "UNION ALL\n"
               "SELECT M.CODIGO_MATERIAL, NULL, M.NOME FROM KORDA_MAT.V_MATERIAL M WHERE M.SITUACAO = 'D'\n"
               " ORDER BY 2, 1");
}

QString TDeParaMotor::SQLPesquisaConta()
{
    const QString material = Inteiro(rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0));
    const QString grupo =
        QStringLiteral("  FROM KORDA_MAT.MATERIAL M\n"
                       "  JOIN KORDA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND "
                       "G.CODIGO_GRUPO = M.CODIGO_GRUPO\n") +
        QStringLiteral(" WHERE M.CODIGO_MATERIAL = ") + material;
    return QStringLiteral("SELECT E.CODIGO_EMPENHO \"Conta Contábil\", E.DESCRICAO \"Descrição\"\n"
                          "  FROM KORDA_GER.EMPENHO E\n"
                          "  JOIN KORDA_GER.GRUPO_EMPENHO GE ON GE.ID_GRUPO_EMPENHO = E.ID_GRUPO_EMPENHO\n"
                          " WHERE NVL(E.ATIVO, 0) = 1 AND GE.TIPO IN ('D', 'I')\n"
                          "   AND (E.CODIGO_EMPENHO IN (SELECT G.CODIGO_EMPENHO\n") +
           grupo +
           QStringLiteral(
               ")\n"
               "        OR E.CODIGO_EMPENHO IN (SELECT O.CODIGO_EMPENHO\n"
               "  FROM KORDA_MAT.MATERIAL M\n"
               "  JOIN KORDA_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = "
               "M.CODIGO_GRUPO\n"
               "  JOIN KORDA_MAT.GRUPO_OBJETO_EMPENHO O\n"
               "    ON O.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND O.CODIGO_GRUPO = G.CODIGO_GRUPO\n"
               " WHERE G.CODIGO_EMPENHO IS NULL AND M.CODIGO_MATERIAL = ") +
           material + QStringLiteral(")\n        OR EXISTS (SELECT 1\n") + grupo +
           QStringLiteral(" AND NVL(G.TODAS_CONTAS_CONSUMO, 0) = 1))\n ORDER BY 2");
}

QString TDeParaMotor::SQLPesquisaObjetoCusto()
{
    const QString conta =
        Inteiro(RxMDistribuicaoCusto.IsEmpty()
                    ? 0
                    : RxMDistribuicaoCusto.FieldByName(QStringLiteral("CodigoContaContabil")).AsFloat());
    const QString empresa = Inteiro(CodigoEmpresa);
    const QString daConta =
        QStringLiteral("SELECT CO.CODIGO_OBJETO_CUSTO FROM KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO\n"
                       "  JOIN KORDA_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = "
                       "CO.CODIGO_CONTA_CONTABIL\n"
                       " WHERE C.CONTA = ") +
        conta + QStringLiteral(" AND C.CODIGO_EMPRESA = ") + empresa;
    return QStringLiteral(
               "SELECT O.CODIGO_OBJETO_CUSTO \"Código\", O.DESCRICAO \"Descrição\"\n"
               "  FROM KORDA_GER.OBJETO_CUSTO O\n"
               " WHERE NVL(O.ATIVO, 0) = 1\n"
               "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT F.CODIGO_OBJETO_CUSTO\n"
               "         FROM KORDA_GER.OBJETO_CUSTO_FUNCIONARIO F\n"
               "         JOIN KORDA_RH.FUNCIONARIO R ON R.CODIGO_FUNCIONARIO = F.CODIGO_FUNCIONARIO\n"
               "        WHERE UPPER(R.USERNAME) = USER)\n"
               "   AND ((SELECT COUNT(*) FROM (") +
           daConta + QStringLiteral(")) <= 1 OR O.CODIGO_OBJETO_CUSTO IN (") + daConta +
           QStringLiteral("))\n ORDER BY 2");
}
