#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "module/xml_import/U_DePara_Auxiliares.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Conversions.h"

#include <cmath>

namespace {

// The company's warehouses that stock the material, named by the column given.
QString SQLAlmoxarifadosDoMaterial(const QString& nome, const QString& material, const QString& empresa)
{
    return QStringLiteral("SELECT A.CODIGO_ALMOXARIFADO \"Código\", A.") + nome +
           QStringLiteral(" \"Descrição\"\n"
                          "  FROM KORDA_MAT.V_ALMOXARIFADO A\n"
                          " WHERE A.CODIGO_EMPRESA = ") +
           empresa +
           QStringLiteral("\n   AND EXISTS (SELECT 1 FROM KORDA_MAT.ESTOQUE E\n"
                          "                WHERE E.CODIGO_ALMOXARIFADO = A.CODIGO_ALMOXARIFADO\n"
                          "                  AND E.CODIGO_MATERIAL = ") +
           material + u')';
}

} // namespace

// The lookup dialog takes a statement and no parameters, so the form's values
// enter it only as whole numbers formatted here (codes of the company,
// supplier, material, report); no text of the document or of the user is
// ever written into it.
TDeParaMotor::Pesquisa TDeParaMotor::SQLPesquisaCodigo(int Tipo)
{
    const QString material = Inteiro(rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0));
    const QString empresa = Inteiro(CodigoEmpresa);
    return m_regras.ListasPorCodigo ? SQLPesquisaPorCodigo(Tipo, material, empresa)
                                    : SQLPesquisaAtual(Tipo, material, empresa);
}

// The earlier forms' lists: the current form's sources, each ordered by its
// code; the materials without orders and the warehouses as the earlier
// forms name them, and no remittance notes.
TDeParaMotor::Pesquisa TDeParaMotor::SQLPesquisaPorCodigo(int Tipo, const QString& material,
                                                          const QString& empresa)
{
    const QString porCodigo = QStringLiteral("\n ORDER BY 1");
    switch (Tipo) {
    case 0:
        if (!Memo_OrdemCompra.isEmpty())
            return {SQLPesquisaMaterialOrdens(), 2};
        return {QStringLiteral("SELECT CODIGO_MATERIAL \"Código\", NOME \"Descrição\"\n"
                               "  FROM KORDA_MAT.V_MATERIAL\n"
                               " WHERE SITUACAO = 'D'") +
                    porCodigo,
                2};
    case 1:
        // The first form knows no rule list: its own CFOPs are those of
        // the supplier's and the company's states.
        if (m_regras.CFOPPorTipoNatureza)
            ExisteRegraNFE = false;
        else
            montaRegraCFOP();
        return {SQLNaturezasPermitidas() + porCodigo, 2};
    case 5:
        return {SQLAlmoxarifadosDoMaterial(QStringLiteral("NOME"), material, empresa) + porCodigo, 2};
    case 2:
    case 3:
    case 4:
    case 6:
    case 7: {
        Pesquisa p = SQLPesquisaAtual(Tipo, material, empresa);
        p.SQL += porCodigo;
        return p;
    }
    case 8:
    case 9:
        return SQLPesquisaAtual(Tipo, material, empresa);
    default:
        return {};
    }
}

TDeParaMotor::Pesquisa TDeParaMotor::SQLPesquisaAtual(int Tipo, const QString& material,
                                                      const QString& empresa)
{
    switch (Tipo) {
    case 0: {
        if (!Memo_OrdemCompra.isEmpty())
            return {SQLPesquisaMaterialOrdens(), 2};
        QString sql = QStringLiteral("SELECT CODIGO_MATERIAL \"Código Material\", CODIGO_PRODUTO_IMPORTACAO "
                                     "\"Código Produto\", NOME \"Descrição\"\n"
                                     "  FROM KORDA_MAT.V_MATERIAL\n"
                                     " WHERE SITUACAO = 'D'");
        if (solicita_boletim_ocorrencia == 1 && !RxMemoryBO.IsEmpty()) {
            RxMemoryBO.First();
            const double bo = RxMemoryBO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).AsFloat();
            if (bo > 0)
                sql += QStringLiteral(
                           "\n   AND CODIGO_MATERIAL IN (SELECT P.CODIGO_MATERIAL\n"
                           "        FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM B\n"
                           "        JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = B.SEQUENCIAL_PRODUTO\n"
                           "       WHERE B.ID_BOLETIM_OCORRENCIA_DEV = ") +
                       Inteiro(bo) + u')';
        }
        return {sql + QStringLiteral("\n ORDER BY 1"), 3};
    }
    case 1:
        montaRegraCFOP();
        return {SQLNaturezasPermitidas(), 2};
    case 2:
        return {QStringLiteral("SELECT CODIGO_SITUACAO_TRIBUTARIA \"Código\", DESCRICAO \"Descrição\"\n"
                               "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA"),
                2};
    case 3:
        return {QStringLiteral("SELECT CODIGO_SITUACAO_IPI \"Código\", DESCRICAO \"Descrição\"\n"
                               "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_IPI\n"
                               " WHERE OPERACAO = 'E'"),
                2};
    case 4:
        return {QStringLiteral("SELECT CODIGO_SITUACAO_PIS_COFINS \"Código\", DESCRICAO \"Descrição\"\n"
                               "  FROM KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS\n"
                               " WHERE OPERACAO = 'E'"),
                2};
    case 5:
        return {SQLAlmoxarifadosDoMaterial(QStringLiteral("DESCRICAO"), material, empresa), 2};
    case 6:
        return {QStringLiteral("SELECT CODIGO_FORNECEDOR \"Código\", RAZAO_SOCIAL \"Razão Social\"\n"
                               "  FROM KORDA_MAT.FORNECEDOR"),
                2};
    case 7:
        return {QStringLiteral("SELECT U.CODIGO_UNIDADE_MEDIDA \"Código\", U.DESCRICAO \"Descrição\"\n"
                               "  FROM KORDA_MAT.UNIDADE_MEDIDA U\n"
                               " WHERE EXISTS (SELECT 1 FROM KORDA_MAT.CONVERSAO_UNIDADE C\n"
                               "                WHERE C.UNIDADE_MEDIDA_CONVERSAO = U.CODIGO_UNIDADE_MEDIDA\n"
                               "                  AND C.CODIGO_MATERIAL = ") +
                    material + u')',
                2};
    case 8:
        return {SQLPesquisaConta(), 2};
    case 9:
        return {SQLPesquisaObjetoCusto(), 2};
    case 10:
        return {
            QStringLiteral("SELECT NS.NOTA_SAIDA \"Nota Saída\", NS.DATA_SAIDA \"Data Saída\"\n"
                           "  FROM KORDA_MAT.NOTA_SAIDA NS\n"
                           "  JOIN KORDA_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = "
                           "NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                           "  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE\n"
                           " WHERE NS.SITUACAO = 'I' AND NVL(CP.REMESSA_ARMAZENAGEM, 0) = 1\n"
                           "   AND C.ID_ENTIDADE = (SELECT F.ID_ENTIDADE FROM KORDA_MAT.FORNECEDOR F\n"
                           "                         WHERE F.CODIGO_FORNECEDOR = ") +
                Inteiro(codigo_fornecedor) +
                QStringLiteral(")\n"
                               "   AND EXISTS (SELECT 1 FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I\n"
                               "                 JOIN KORDA_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = "
                               "I.SEQUENCIAL_PRODUTO\n"
                               "                WHERE I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
                               "                  AND P.CODIGO_MATERIAL = ") +
                material + QStringLiteral(")\n ORDER BY NS.DATA_SAIDA"),
            2};
    default:
        return {};
    }
}

void TDeParaMotor::ConfereFornecedorUnico()
{
    // On the server the lookup's subquery refuses a tax number of several
    // suppliers; the embedded database would take the first, so the count
    // stands in for it.
    if (PrimeiroValor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.FORNECEDOR WHERE CGC = :CGC"),
                      {{"CGC", CNPJEmitente}})
            .toInt() > 1)
        throw db::DbError(1427, QStringLiteral("ORA-01427: a subconsulta de uma única linha retorna mais de "
                                               "uma linha"));
}

QString TDeParaMotor::pesquisaCodigo(int Tipo)
{
    const Pesquisa p = SQLPesquisaCodigo(Tipo);
    if (p.SQL.isEmpty() || !abrePesquisa)
        return {};
    return abrePesquisa(p.SQL, p.ColunaPadrao);
}

// Buttons ------------------------------------------------------------------------

void TDeParaMotor::BotaoPara(int Tipo, const QString& Campo_)
{
    if (vImpostoEntradaAutomatico)
        return;
    const QString codigo = pesquisaCodigo(Tipo);
    if (codigo.isEmpty())
        return;
    Atribui(Campo_.toUtf8().constData(), codigo);
    RxMemoryData.Post();
}

void TDeParaMotor::BotaoUnidadeMaterial()
{
    const QString unidade = pesquisaCodigo(7);
    if (unidade.isEmpty())
        return;
    Atribui("UnidadeMaterial", unidade);
    const QString material = Campo("ProdutoPara").AsString();
    if (!material.trimmed().isEmpty())
        AtualizaFatorConversao(material, unidade);
    if (RxMemoryData.State() != db::DataSetState::Browse)
        RxMemoryData.Post();
}

void TDeParaMotor::BotaoAlmoxarifado()
{
    const QString almoxarifado = pesquisaCodigo(5);
    if (!almoxarifado.isEmpty())
        Atribui("CodigoAlmoxarifado", rtl::StrToFloat(almoxarifado));
}

void TDeParaMotor::BotaoMaterial()
{
    const QString codigo = pesquisaCodigo(0);
    if (codigo.isEmpty())
        return;
    Atribui("ProdutoPara", codigo);
    AplicacaoDiretaSolicitacao();
    // A direct-application material shows its own cost rows, orders linked
    // or not.
    MostraDistribuicaoItem();
}

void TDeParaMotor::BotaoNotaRemessa()
{
    const QString nota = pesquisaCodigo(10);
    if (nota.isEmpty())
        return;
    Atribui("NotaRemessa", rtl::StrToInt(nota));
    RxMemoryData.Post();
}
