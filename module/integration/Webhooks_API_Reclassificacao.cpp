#include "module/integration/Webhooks_API_Reclassificacao.h"

#include "module/framework/Excecao.h"
#include "module/framework/U_DataModule_Library.h"
#include "module/integration/Webhooks_API_Conn.h"

#include "platform/db/DbError.h"
#include "platform/db/Query.h"

namespace {

const QString NomeApi = QStringLiteral("KolvarinWebhooks");
const QString NomeRecurso = QStringLiteral("Reclassificacao");

void abre(db::Query& q, const QStringList& sql, const QString& tipo, double id)
{
    for (const QString& linha : sql)
        q.SQL.Add(linha);
    q.ParamByName(QStringLiteral("tipo")).SetAsString(tipo);
    q.ParamByName(QStringLiteral("id_reclassificacao")).SetAsFloat(id);
    q.Open();
}

} // namespace

// FAT: each order of the load list whose items were taken from a stock
// entry of a material with an EFD item type and have batches.
// NF: the invoice, when a reception of it (number, series, the supplier's
// entity) received a product that is a part or the whole of a composition
// whose composite product's material is an item of the invoice.
QStringList TReclassificacao::SQLReclassificacao()
{
    return {
        QStringLiteral("SELECT NE.CODIGO_EMPRESA codigo_empresa, NE.DATA_ENTRADA data,"),
        QStringLiteral("       'NE' || TO_CHAR(NE.SEQUENCIAL_NOTA_ENTRADA) documento"),
        QStringLiteral("  FROM KORDA_MAT.NOTA_ENTRADA NE, KORDA_MAT.FORNECEDOR F"),
        QStringLiteral(" WHERE :tipo = 'NF'"),
        QStringLiteral("   AND NE.SEQUENCIAL_NOTA_ENTRADA = :id_reclassificacao"),
        QStringLiteral("   AND F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"),
        QStringLiteral("   AND EXISTS (SELECT 1"),
        QStringLiteral(
            "                 FROM KORDA_VEN.RECEPCAO_PRODUTO RP, KORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP,"),
        QStringLiteral(
            "                      KORDA_VEN.COMPOSICAO C, KORDA_VEN.PRODUTO PC, KORDA_MAT.ITEM_ENTRADA IE"),
        QStringLiteral("                WHERE RP.NUMERO_NOTA_ENTRADA = NE.NOTA_ENTRADA"),
        QStringLiteral("                  AND RP.SERIE = NE.SERIE"),
        QStringLiteral("                  AND RP.ID_ENTIDADE = F.ID_ENTIDADE"),
        QStringLiteral("                  AND IRP.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO"),
        QStringLiteral("                  AND (C.SEQUENCIAL_PRODUTO_COMPOSICAO = IRP.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                       OR C.SEQUENCIAL_PRODUTO = IRP.SEQUENCIAL_PRODUTO)"),
        QStringLiteral("                  AND PC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                  AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral("                  AND IE.CODIGO_MATERIAL = PC.CODIGO_MATERIAL)"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT P.CODIGO_EMPRESA codigo_empresa, P.DATA_EMISSAO data,"),
        QStringLiteral("       'ROM' || TO_CHAR(:id_reclassificacao) documento"),
        QStringLiteral("  FROM KORDA_VEN.PEDIDO P"),
        QStringLiteral(" WHERE :tipo = 'FAT'"),
        QStringLiteral("   AND P.SEQUENCIAL_ROMANEIO = :id_reclassificacao"),
        QStringLiteral("   AND EXISTS (SELECT 1"),
        QStringLiteral(
            "                 FROM KORDA_VEN.ITEM_PEDIDO IP, KORDA_VEN.CONTA_CORRENTE_PRODUTO CC,"),
        QStringLiteral(
            "                      KORDA_VEN.PRODUTO PE, KORDA_MAT.MATERIAL M, KORDA_FIS.TIPO_ITEM_EFD T,"),
        QStringLiteral("                      KORDA_VEN.ITEM_PEDIDO_LOTE L"),
        QStringLiteral("                WHERE IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
        QStringLiteral("                  AND CC.SEQUENCIAL_CONTA_CORRENTE = IP.SEQ_CONTA_CORRENTE_ENTRADA"),
        QStringLiteral("                  AND PE.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                  AND M.CODIGO_MATERIAL = PE.CODIGO_MATERIAL"),
        QStringLiteral("                  AND T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD"),
        QStringLiteral("                  AND L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO)"),
        QStringLiteral(" ORDER BY 2, 3"),
    };
}

// FAT: per batch of those items, the origin is the batch's product and the
// destination the stock entry's, by their materials (the codes the other
// kinds send); each batch counts one.
// NF: per reception item, the origin is the largest material of a composite
// product on the invoice among the compositions the received product is a
// part or the whole of; the destination is the received product's material.
QStringList TReclassificacao::SQLItemReclassificacao()
{
    return {
        QStringLiteral("SELECT X.CODIGO_PRODUTO_ORIGEM codigo_produto_origem,"),
        QStringLiteral("       X.CODIGO_ALMOXARIFADO codigo_almoxarifado_origem,"),
        QStringLiteral("       ' ' id_endereco_origem,"),
        QStringLiteral("       X.CODIGO_PRODUTO_DESTINO codigo_produto_destino,"),
        QStringLiteral("       X.CODIGO_ALMOXARIFADO codigo_almoxarifado_destino,"),
        QStringLiteral("       ' ' id_endereco_destino,"),
        QStringLiteral("       SUM(X.QUANTIDADE) quantidade,"),
        QStringLiteral("       SUM(X.PESO) peso"),
        QStringLiteral("  FROM (SELECT (SELECT MAX(PC.CODIGO_MATERIAL)"),
        QStringLiteral(
            "                  FROM KORDA_VEN.COMPOSICAO C, KORDA_VEN.PRODUTO PC, KORDA_MAT.ITEM_ENTRADA IE"),
        QStringLiteral("                 WHERE (C.SEQUENCIAL_PRODUTO_COMPOSICAO = IRP.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                        OR C.SEQUENCIAL_PRODUTO = IRP.SEQUENCIAL_PRODUTO)"),
        QStringLiteral("                   AND PC.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO"),
        QStringLiteral("                   AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA"),
        QStringLiteral(
            "                   AND IE.CODIGO_MATERIAL = PC.CODIGO_MATERIAL) CODIGO_PRODUTO_ORIGEM,"),
        QStringLiteral("               PR.CODIGO_MATERIAL CODIGO_PRODUTO_DESTINO,"),
        QStringLiteral("               IRP.CODIGO_ALMOXARIFADO,"),
        QStringLiteral("               IRP.PESO,"),
        QStringLiteral("               CASE WHEN PR.ROMANEIO_COMPOSICAO = 1"),
        QStringLiteral(
            "                    THEN (SELECT NVL(SUM(CT.QUANTIDADE), 0) FROM KORDA_VEN.COMPOSICAO CT"),
        QStringLiteral("                           WHERE CT.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO)"),
        QStringLiteral("                    WHEN NVL(PR.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 THEN 1"),
        QStringLiteral("                    WHEN NVL(IRP.QUANTIDADE, 0) = 0 THEN 1"),
        QStringLiteral("                    ELSE IRP.QUANTIDADE END QUANTIDADE"),
        QStringLiteral("          FROM KORDA_MAT.NOTA_ENTRADA NE, KORDA_MAT.FORNECEDOR F,"),
        QStringLiteral("               KORDA_VEN.RECEPCAO_PRODUTO RP, KORDA_VEN.ITEM_RECEPCAO_PRODUTO IRP,"),
        QStringLiteral("               KORDA_VEN.PRODUTO PR"),
        QStringLiteral("         WHERE :tipo = 'NF'"),
        QStringLiteral("           AND NE.SEQUENCIAL_NOTA_ENTRADA = :id_reclassificacao"),
        QStringLiteral("           AND F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"),
        QStringLiteral("           AND RP.NUMERO_NOTA_ENTRADA = NE.NOTA_ENTRADA"),
        QStringLiteral("           AND RP.SERIE = NE.SERIE"),
        QStringLiteral("           AND RP.ID_ENTIDADE = F.ID_ENTIDADE"),
        QStringLiteral("           AND IRP.ID_RECEPCAO_PRODUTO = RP.ID_RECEPCAO_PRODUTO"),
        QStringLiteral("           AND PR.SEQUENCIAL_PRODUTO = IRP.SEQUENCIAL_PRODUTO"),
        QStringLiteral("        UNION ALL"),
        QStringLiteral("        SELECT PL.CODIGO_MATERIAL CODIGO_PRODUTO_ORIGEM, PE.CODIGO_MATERIAL "
                       "CODIGO_PRODUTO_DESTINO,"),
        QStringLiteral("               L.CODIGO_ALMOXARIFADO, L.PESO, 1 QUANTIDADE"),
        QStringLiteral("          FROM KORDA_VEN.PEDIDO P, KORDA_VEN.ITEM_PEDIDO IP, "
                       "KORDA_VEN.CONTA_CORRENTE_PRODUTO CC,"),
        QStringLiteral(
            "               KORDA_VEN.PRODUTO PE, KORDA_MAT.MATERIAL M, KORDA_FIS.TIPO_ITEM_EFD T,"),
        QStringLiteral("               KORDA_VEN.ITEM_PEDIDO_LOTE L, KORDA_VEN.PRODUTO PL"),
        QStringLiteral("         WHERE :tipo = 'FAT'"),
        QStringLiteral("           AND P.SEQUENCIAL_ROMANEIO = :id_reclassificacao"),
        QStringLiteral("           AND IP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"),
        QStringLiteral("           AND CC.SEQUENCIAL_CONTA_CORRENTE = IP.SEQ_CONTA_CORRENTE_ENTRADA"),
        QStringLiteral("           AND PE.SEQUENCIAL_PRODUTO = CC.SEQUENCIAL_PRODUTO"),
        QStringLiteral("           AND M.CODIGO_MATERIAL = PE.CODIGO_MATERIAL"),
        QStringLiteral("           AND T.ID_TIPO_ITEM_EFD = M.ID_TIPO_ITEM_EFD"),
        QStringLiteral("           AND L.SEQUENCIAL_ITEM_PEDIDO = IP.SEQUENCIAL_ITEM_PEDIDO"),
        QStringLiteral("           AND PL.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO) X"),
        QStringLiteral(" WHERE X.CODIGO_PRODUTO_ORIGEM <> X.CODIGO_PRODUTO_DESTINO"),
        QStringLiteral(" GROUP BY X.CODIGO_PRODUTO_ORIGEM, X.CODIGO_PRODUTO_DESTINO, X.CODIGO_ALMOXARIFADO"),
        QStringLiteral(" ORDER BY 1, 4"),
    };
}

QString TReclassificacao::Post_Reclassificacao(const QString& Id, const QString& Operacao,
                                               const QString& Tipo, const QString& RetornaJson)
{
    try {
        TConexao conexao;
        if (!conexao.RecursoHabilitado(NomeApi, NomeRecurso))
            return QStringLiteral("OK");
        const QString tipo = Tipo.trimmed().toUpper();
        if (tipo == u"OP" || tipo == u"EP")
            return QStringLiteral("Reclassificação do tipo %1 não disponível neste módulo.").arg(tipo);

        bool numero = false;
        double id = Id.trimmed().toDouble(&numero);
        if (!numero)
            id = 0;
        db::Database& banco = BancoPorAlias(QString::fromUtf16(AliasBancoDados));
        db::Query cabecalho(&banco);
        abre(cabecalho, SQLReclassificacao(), tipo, id);
        if (cabecalho.IsEmpty())
            return QStringLiteral("OK");
        db::Query itens(&banco);
        abre(itens, SQLItemReclassificacao(), tipo, id);
        if (itens.IsEmpty())
            throw Excecao(QStringLiteral("Não foi encontrado o item para a Reclassificacao informada: ") +
                          Id);

        QList<TJsonOrdenado> linhas;
        for (itens.First(); !itens.Eof(); itens.Next())
            linhas.append(RegistroParaJson(itens));
        cabecalho.First();
        TJsonOrdenado dados = RegistroParaJson(cabecalho);
        dados.AddArray(QStringLiteral("itens"), linhas);

        TJsonOrdenado documento;
        documento.AddString(QStringLiteral("documento"), QStringLiteral("Reclassificacao"));
        documento.AddString(QStringLiteral("operacao"), TConexao::RetornaOperacao(Operacao));
        documento.AddNumeroTexto(QStringLiteral("id_integracao"), JsonNumeroDoTexto(Id));
        documento.AddObjeto(QStringLiteral("dados"), dados);

        const QString servico = conexao.RetornaNomeServico(NomeApi, NomeRecurso);
        int status = 0;
        return conexao.RequestJson(NomeApi, QStringLiteral("I"), servico, Id, documento, status, Operacao,
                                   RetornaJson);
    } catch (const std::exception& e) {
        return MensagemDe(e);
    }
}
