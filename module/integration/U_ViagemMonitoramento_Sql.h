#pragma once

// The queries that build a Ravex SOAP trip from a load manifest.
namespace viagemmonitoramentosql {

// One row for the manifest with its company, the company's postal code and
// city, its sales parameters and sales region (inner joins); the driver,
// the driver's entity and the weighing may be missing.
inline constexpr char Viagem[] =
    "SELECT R.SEQUENCIAL_ROMANEIO, R.SEQUENCIAL_TRANSPORTADORA, R.SEQUENCIAL_REGIAO_VENDA,\n"
    "       R.PLACA_VEICULO, E.CGC, CI.CODIGO_MUNICIPIO_IBGE, RV.DESCRICAO DESTINO,\n"
    "       PA.TEMPERATURA_MINIMA, PA.TEMPERATURA_MAXIMA, PA.TIPO_MONITORAMENTO,\n"
    "       F.NOME MOTORISTA, EN.TELEFONE FONE_MOTORISTA, PE.PESO_BRUTO\n"
    "  FROM KORDA_VEN.ROMANEIO R\n"
    "  JOIN KORDA_FIS.EMPRESA E ON E.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "  JOIN KORDA_VEN.PARAMETROS PA ON PA.CODIGO_EMPRESA = R.CODIGO_EMPRESA\n"
    "  JOIN KORDA_FIN.CEP CE ON CE.CEP = E.CEP\n"
    "  JOIN KORDA_FIN.CIDADE CI ON CI.ID_CIDADE = CE.CODIGO_CIDADE\n"
    "  JOIN KORDA_FIN.REGIAO_VENDA RV ON RV.SEQUENCIAL_REGIAO_VENDA = R.SEQUENCIAL_REGIAO_VENDA\n"
    "  LEFT JOIN KORDA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA\n"
    "  LEFT JOIN KORDA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE\n"
    "  LEFT JOIN KORDA_PEC.PESAGEM PE ON PE.ID_PESAGEM = R.ID_PESAGEM\n"
    " WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio";

// The manifests a trip covers: the manifest itself unless it has
// transshipments, and the transshipped manifests whose master it is.
#define VIAGEM_MONITORAMENTO_ROMANEIOS                                                                       \
    "   AND ((RO.SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND NVL(RO.POSSUI_ROMANEIO_TRANSBORDO, 0) = "    \
    "0)\n"                                                                                                   \
    "     OR (RO.SEQUENCIAL_ROMANEIO_MESTRE = :sequencial_romaneio AND RO.TRANSBORDO_CARGA = 1))\n"

// One row per delivery: a delivery place, or a customer's own address for
// the orders that name no place, in ascending loading order. Both estimates
// are the latest delivery date (or, without one, the invoice's exit date) of
// the whole trip.
inline constexpr char Entregas[] =
    "SELECT D.*, COUNT(*) OVER () QTDE_REG FROM (\n"
    "SELECT MAX(S.SEQUENCIA) SEQUENCIA, MAX(S.CODIGO) CODIGO, MAX(S.REFERENCIA) REFERENCIA,\n"
    "       MAX(S.LATITUDE) LATITUDE, MAX(S.LONGITUDE) LONGITUDE,\n"
    "       MAX(S.ESTIMATIVA) ESTIMATIVA_INICIO, MAX(S.ESTIMATIVA) ESTIMATIVA_FIM,\n"
    "       MAX(S.ENDERECO) ENDERECO, MAX(S.BAIRRO) BAIRRO, MAX(S.CIDADE) CIDADE,\n"
    "       MAX(S.CODIGO_CLIENTE) CODIGO_CLIENTE, MAX(S.SEQUENCIAL_LOCAL_ENTREGA) SEQUENCIAL_LOCAL_ENTREGA\n"
    "  FROM (SELECT CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN 'C' || P.CODIGO_CLIENTE\n"
    "                    ELSE TO_CHAR(P.SEQUENCIAL_LOCAL_ENTREGA) END CHAVE,\n"
    "               P.ORDEM_CARREGAMENTO SEQUENCIA,\n"
    "               CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CGC ELSE L.CODIGO_LOCAL END CODIGO,\n"
    "               C.RAZAO_SOCIAL REFERENCIA,\n"
    "               NVL(CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LATITUDE ELSE L.LATITUDE END, "
    "'0')\n"
    "                 LATITUDE,\n"
    "               NVL(CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.LONGITUDE ELSE L.LONGITUDE END, "
    "'0')\n"
    "                 LONGITUDE,\n"
    "               MAX(NVL(P.DATA_ENTREGA, N.DATA_SAIDA)) OVER () ESTIMATIVA,\n"
    "               CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.ENDERECO || ' ' || C.NUMERO\n"
    "                    ELSE L.ENDERECO || ' ' || L.NUMERO END ENDERECO,\n"
    "               CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.BAIRRO ELSE L.BAIRRO END BAIRRO,\n"
    "               CASE WHEN P.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN CC.DESCRICAO ELSE CL.DESCRICAO END "
    "CIDADE,\n"
    "               P.CODIGO_CLIENTE, NVL(P.SEQUENCIAL_LOCAL_ENTREGA, 0) SEQUENCIAL_LOCAL_ENTREGA\n"
    "          FROM KORDA_MAT.NOTA_SAIDA N\n"
    "          JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
    "          JOIN KORDA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "          JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    "          LEFT JOIN KORDA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = "
    "P.SEQUENCIAL_LOCAL_ENTREGA\n"
    "          LEFT JOIN KORDA_FIN.CIDADE CC ON CC.ID_CIDADE = C.ID_CIDADE\n"
    "          LEFT JOIN KORDA_FIN.CIDADE CL ON CL.ID_CIDADE = L.ID_CIDADE\n"
    "         WHERE N.SITUACAO = 'I'\n" VIAGEM_MONITORAMENTO_ROMANEIOS "       ) S\n"
    " GROUP BY S.CHAVE) D\n"
    " ORDER BY D.SEQUENCIA";

// The invoices of one delivery: of its place, or of its customer's orders
// that name no place. An invoice whose order has no sales representative
// stays in its delivery.
inline constexpr char NotasFiscais[] =
    "SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.SERIE, N.OBSERVACOES_CORPO, N.OBSERVACOES_ADICIONAIS,\n"
    "       N.PESO_BRUTO, N.PESO_LIQUIDO, N.VALOR_TOTAL, N.PESO_BRUTO PESO, N.VALOR_TOTAL VALOR,\n"
    "       P.CODIGO_REPRESENTANTE, P.ORDEM_CARREGAMENTO, C.RAZAO_SOCIAL,\n"
    "       RP.RAZAO_SOCIAL NOME_VENDEDOR, RP.FONE FONE_VENDEDOR, RP.E_MAIL EMAIL_VENDEDOR,\n"
    "       MAX(NVL(P.DATA_ENTREGA, N.DATA_SAIDA)) OVER () ESTIMATIVA,\n"
    "       COUNT(*) OVER () QTDE_REG\n"
    "  FROM KORDA_MAT.NOTA_SAIDA N\n"
    "  JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO\n"
    "  JOIN KORDA_VEN.ROMANEIO RO ON RO.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO\n"
    "  JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE\n"
    "  LEFT JOIN KORDA_FIN.REPRESENTANTE RP ON RP.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE\n"
    " WHERE N.SITUACAO = 'I'\n" VIAGEM_MONITORAMENTO_ROMANEIOS
    "   AND ((:sequencial_local_entrega <> 0 AND P.SEQUENCIAL_LOCAL_ENTREGA = :sequencial_local_entrega)\n"
    "     OR (:sequencial_local_entrega = 0 AND P.SEQUENCIAL_LOCAL_ENTREGA IS NULL\n"
    "         AND P.CODIGO_CLIENTE = :codigo_cliente))\n"
    " ORDER BY N.SEQUENCIAL_NOTA_SAIDA";

// The items of one invoice in situation "I", with a batch summary of the
// invoice's order per ordered product: one row per batch link, or one for
// an order item without link.
inline constexpr char Itens[] =
    "SELECT PR.CODIGO_PRODUTO, PR.DESCRICAO, I.PESO, I.QUANTIDADE, I.VALOR_UNITARIO, U.DESCRICAO UNIDADE,\n"
    "       L.DATA_PRODUCAO, L.DATA_VALIDADE, NVL(L.PESO_VINCULADO, 0) PESO_VINCULADO,\n"
    "       NVL(L.PESO_EMBARCADO, 0) PESO_EMBARCADO, L.TARA1, L.TARA2, SYSDATE AGORA,\n"
    "       COUNT(*) OVER () QTDE_REG\n"
    "  FROM KORDA_VEN.ITEM_SAIDA_PRODUTO I\n"
    "  JOIN KORDA_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA\n"
    "  JOIN KORDA_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    "  LEFT JOIN KORDA_MAT.UNIDADE_MEDIDA U\n"
    "    ON U.CODIGO_UNIDADE_MEDIDA = NVL(I.CODIGO_UNIDADE_MEDIDA, PR.CODIGO_UNIDADE_MEDIDA)\n"
    "  LEFT JOIN (SELECT IP.SEQUENCIAL_PRODUTO,\n"
    "                    MIN(LE.DATA_PRODUCAO) DATA_PRODUCAO, MIN(LE.DATA_VALIDADE) DATA_VALIDADE,\n"
    "                    SUM(NVL(IL.PESO, 0)) PESO_VINCULADO,\n"
    "                    SUM(CASE WHEN IP.MODO_EMBARQUE = 'B' THEN IP.QUANTIDADE_PESO_BRUTO\n"
    "                             WHEN NVL(PP.TIPO_CLASSIFICACAO, ' ') = 'CCO' THEN NVL(IP.QUANTIDADE_PESO, "
    "0)\n"
    "                             ELSE NVL(IP.QUANTIDADE_PESO, 0)\n"
    "                                  + (NVL(PP.EMBALAGEM_INDIVIDUAL, 0) * NVL(PP.QUANTIDADE_EMBALAGEM, 0)\n"
    "                                     + NVL(EM.PESO, 0) + NVL(PP.TARA_PRODUCAO, 0)) * "
    "IP.QUANTIDADE_FATURAR\n"
    "                        END) PESO_EMBARCADO,\n"
    "                    SUM(LE.TARA_TOTAL) TARA1,\n"
    "                    SUM(NVL(IL.QUANTIDADE, 0) * NVL(PP.EMBALAGEM_INDIVIDUAL, 0) + NVL(EM.PESO, 0)\n"
    "                        + NVL(PP.EMBALAGEM_COLETIVA, 0)) TARA2\n"
    "               FROM KORDA_MAT.NOTA_SAIDA NS\n"
    "               JOIN KORDA_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    "               JOIN KORDA_VEN.PRODUTO PP ON PP.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO\n"
    "               LEFT JOIN KORDA_VEN.ITEM_PEDIDO_LOTE IL ON IL.SEQUENCIAL_ITEM_PEDIDO = "
    "IP.SEQUENCIAL_ITEM_PEDIDO\n"
    "               LEFT JOIN KORDA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = IL.ID_LOTE_ENTRADA\n"
    "               LEFT JOIN KORDA_VEN.EMBALAGEM EM ON EM.ID_EMBALAGEM = PP.ID_EMBALAGEM\n"
    "              WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\n"
    "              GROUP BY IP.SEQUENCIAL_PRODUTO) L ON L.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO\n"
    " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA\n"
    "   AND N.SITUACAO = 'I'\n"
    " ORDER BY I.SEQUENCIAL_ITEM_SAIDA";

#undef VIAGEM_MONITORAMENTO_ROMANEIOS

} // namespace viagemmonitoramentosql
