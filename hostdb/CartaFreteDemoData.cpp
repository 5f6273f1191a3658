#include "hostdb/CartaFreteDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

namespace hostdb {

namespace {

void fillCartaFreteDemoData(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ENDERECO, CIDADE, UF, "
        "TELEFONE, RG_INSCRICAO) VALUES (9177, 9177, 'Transportes Parceiro Demo Ltda', '45987654000120', "
        "'Rod. Anhanguera, km 130', 'Limeira', 'SP', '(19) 3451-0130', '417.556.332.118')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE) "
           "VALUES (9177, 'Transportes Parceiro Demo Ltda', '45987654000120', 9177)");
    run(d, "UPDATE KORDA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 9177, EMITENTE_LOGRADOURO = 'Av. das "
           "Indústrias', EMITENTE_NUMERO = '1500', EMITENTE_CEP = '13069000', EXPEDIDOR_RAZAO_SOCIAL = "
           "'Aço Forte Distribuidora de Metais Ltda', EXPEDIDOR_ENDERECO = 'Rua do Aço, 40', "
           "RECEBEDOR_RAZAO_SOCIAL = 'Plásticos Serrano S.A.', RECEBEDOR_ENDERECO = 'Av. Serrana, 900' "
           "WHERE ID_CTE = 9103");
    run(d, "UPDATE KORDA_FIS.CTE_VIAGEM SET SUBCONTRATACAO = 1 WHERE ID_CTE_VIAGEM = 9150");
    run(d, "UPDATE KORDA_FRO.EQUIPAMENTO SET DESCRICAO = 'Cavalo mecânico 6x4', CIDADE_PLACA = 'Campinas', "
           "UF_PLACA = 'SP' WHERE ID_EQUIPAMENTO = 9171");
    run(d, "UPDATE KORDA_FIS.CTE_MOTORISTA SET CODIGO_FUNCIONARIO = 9174 WHERE ID_CTE = 9103");
    run(d, "UPDATE KORDA_RH.FUNCIONARIO SET NUMERO_CNH = '04512378901', VALIDADE_CNH = TRUNC(SYSDATE) + 400, "
           "NUMERO_PIS = '120.54321.99-1' WHERE CODIGO_FUNCIONARIO = 9174");
    run(d, "UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO SET VALOR_SEGURO = 23.10, VALOR_PEDAGIO = 86.40, "
           "VALOR_INSS_SUBCONTRATADO = 41.58, VALOR_SEST_SENAT_SUBCONTRATADO = 5.54, "
           "VALOR_IRRF_SUBCONTRATADO = 0 WHERE ID_CTE = 9103");
    run(d,
        "INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, VALOR_SUBCONTRATACAO, "
        "TOTAL_SUBCONTRATACAO, QUANTIDADE_ENTREGUE, PERCENTUAL_TOLERANCIA, TIPO_TOLERANCIA, "
        "OUTROS_DESCONTOS, "
        "SUBCONTRATADO_ADIANTAMENTO) VALUES (9103, 9103, 1900.00, 1900.00, 27000, 0.5, 'P', 15.00, 600.00)");
    run(d, "INSERT INTO KORDA_FIS.PARAMETROS_USUARIO_2VIA (USUARIO) VALUES ('DEMO')");
}

} // namespace

void registerCartaFreteDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillCartaFreteDemoData);
}

} // namespace hostdb
