#pragma once

// The statements of the trip-risk requests (ApisulLog SMP) of the
// trip-monitoring form (Oracle dialect). The manifest's queries take the
// company and the manifest as :empresa and :romaneio.
namespace apisulsql {

// The manifest with its company, carrier and the company state's time zone.
inline constexpr const char* RomaneioApisul =
    "SELECT R.DATA_SAIDA, R.HORARIO_SAIDA, EM.UF, T.CGC TRANSPORTADORA_CNPJ, R.OBSERVACOES,"
    "       R.ID_TIPO_OPERACAO_TRANSP, ES.FUSO_HORARIO"
    "  FROM KORDA_VEN.ROMANEIO R"
    "  JOIN KORDA_FIS.EMPRESA EM ON EM.CODIGO_EMPRESA = R.CODIGO_EMPRESA"
    "  LEFT JOIN KORDA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA"
    "  LEFT JOIN KORDA_MAT.ESTADO ES ON ES.UF = EM.UF"
    " WHERE R.CODIGO_EMPRESA = :empresa AND R.SEQUENCIAL_ROMANEIO = :romaneio";

inline constexpr const char* TipoOPeracaoApisul =
    "SELECT CODIGO_INTEGRACAO_APISULLOG FROM KORDA_VEN.TIPO_OPERACAO_TRANSP"
    " WHERE ID_TIPO_OPERACAO_TRANSP = :id";

// One row per plate the manifest names (tractor, first and second
// trailer), each with the vehicle's fleet kind, carrier and tracker.
inline constexpr const char* VeiculoApisul =
    "SELECT X.TIPO, REPLACE(REPLACE(X.PLACA, ' ', ''), '-', '') PLACA, TF.DESCRICAO TIPOFROTA,"
    "       T.CGC TRANSPORTADORA_CNPJ, E.RASTREADOR, E.ID_FABRICANTE, E.ID_TIPO_COMUNICACAO"
    "  FROM (SELECT 1 ORDEM, 'PLACA_VEICULO' TIPO, R.PLACA_VEICULO PLACA, R.CODIGO_EMPRESA,"
    "               R.SEQUENCIAL_ROMANEIO, R.CODIGO_VEICULO, R.SEQUENCIAL_TRANSPORTADORA"
    "          FROM KORDA_VEN.ROMANEIO R"
    "        UNION ALL"
    "        SELECT 2, 'PLACA_CARRETA', R.PLACA_CARRETA, R.CODIGO_EMPRESA, R.SEQUENCIAL_ROMANEIO,"
    "               R.CODIGO_VEICULO, R.SEQUENCIAL_TRANSPORTADORA"
    "          FROM KORDA_VEN.ROMANEIO R"
    "        UNION ALL"
    "        SELECT 3, 'PLACA_CARRETA2', R.PLACA_CARRETA2, R.CODIGO_EMPRESA, R.SEQUENCIAL_ROMANEIO,"
    "               R.CODIGO_VEICULO, R.SEQUENCIAL_TRANSPORTADORA"
    "          FROM KORDA_VEN.ROMANEIO R) X"
    "  JOIN KORDA_FRO.EQUIPAMENTO E ON E.ID_EQUIPAMENTO = X.CODIGO_VEICULO"
    "  LEFT JOIN KORDA_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = E.CODIGO_TIPO"
    "  LEFT JOIN KORDA_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = X.SEQUENCIAL_TRANSPORTADORA"
    " WHERE X.CODIGO_EMPRESA = :empresa AND X.SEQUENCIAL_ROMANEIO = :romaneio AND X.PLACA IS NOT NULL"
    " ORDER BY X.ORDEM";

inline constexpr const char* MotoristaApisul =
    "SELECT F.NOME, EN.CPF_CNPJ, EN.TIPO_ENTIDADE"
    "  FROM KORDA_VEN.ROMANEIO R"
    "  JOIN KORDA_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA"
    "  LEFT JOIN KORDA_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = F.ID_ENTIDADE"
    " WHERE R.CODIGO_EMPRESA = :empresa AND R.SEQUENCIAL_ROMANEIO = :romaneio";

// The company first, then each customer and delivery place of the
// manifest's orders (the shipment customer, else the buyer; a place's
// address replaces the customer's whole, so a place without a number has
// none; none abroad), with the total of the orders' outgoing invoices.
inline constexpr const char* LocalEntregaApisul =
    "SELECT 0 ORDEM, EM.CODIGO_EMPRESA CODIGO, EM.RAZAO_SOCIAL NOME, EM.ENDERECO, EM.NUMERO, EM.CIDADE,"
    "       EM.UF ESTADO, EM.CEP, NULL VALOR, 'DEMAIS PERCURSOS' PROJETO, 'DIVERSOS' TIPO_CARGA"
    "  FROM KORDA_FIS.EMPRESA EM"
    " WHERE EM.CODIGO_EMPRESA = :empresa"
    " UNION ALL "
    "SELECT 1, D.CODIGO, D.NOME, D.ENDERECO, D.NUMERO, D.CIDADE, D.ESTADO, D.CEP, SUM(NS.VALOR_TOTAL),"
    "       'DEMAIS PERCURSOS', 'DIVERSOS'"
    "  FROM (SELECT P.SEQUENCIAL_PEDIDO, C.CODIGO_CLIENTE CODIGO, P.SEQUENCIAL_LOCAL_ENTREGA LOCAL,"
    "               SUBSTR(REPLACE(REPLACE(REPLACE(C.NOME_FANTAZIA, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O'), 1, 30) "
    "NOME,"
    "               REPLACE(REPLACE(REPLACE(CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.ENDERECO"
    "                                            ELSE L.ENDERECO END, 'Ç', 'C'), 'Ã', 'A'), 'Õ', 'O') "
    "ENDERECO,"
    "               CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.NUMERO ELSE L.NUMERO END NUMERO,"
    "               SUBSTR(CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN NVL(CI.DESCRICAO, C.CIDADE)"
    "                           ELSE CI.DESCRICAO END, 1, 30) CIDADE,"
    "               CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN NVL(CI.UF, C.UF) ELSE CI.UF END ESTADO,"
    "               KORDA.SO_NUMERO(CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.CEP ELSE L.CEP END)"
    "                 CEP"
    "          FROM KORDA_VEN.PEDIDO P"
    "          JOIN KORDA_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(P.CODIGO_CLIENTE_REMESSA, P.CODIGO_CLIENTE)"
    "          LEFT JOIN KORDA_FIN.LOCAL_ENTREGA L ON L.SEQUENCIAL_LOCAL_ENTREGA = P.SEQUENCIAL_LOCAL_ENTREGA"
    "          LEFT JOIN KORDA_FIN.CIDADE CI"
    "                 ON CI.ID_CIDADE = CASE WHEN L.SEQUENCIAL_LOCAL_ENTREGA IS NULL THEN C.ID_CIDADE"
    "                                        ELSE L.ID_CIDADE END"
    "         WHERE P.CODIGO_EMPRESA = :empresa AND P.SEQUENCIAL_ROMANEIO = :romaneio) D"
    "  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO"
    " WHERE NVL(D.ESTADO, ' ') <> 'EX'"
    " GROUP BY D.CODIGO, D.LOCAL, D.NOME, D.ENDERECO, D.NUMERO, D.CIDADE, D.ESTADO, D.CEP"
    " ORDER BY 1, 2";

// The manifest's SMP, stored or cleared (the manifest number is its key).
inline constexpr const char* GravaSMP =
    "UPDATE KORDA_VEN.ROMANEIO SET STATUS_MONITORAMENTO = :status, ID_INTEGRACAO_APISUL = :smp"
    " WHERE SEQUENCIAL_ROMANEIO = :romaneio";

} // namespace apisulsql
