#include "hostdb/CteViagemDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

namespace hostdb {

namespace {

void fillCteViagemDemoData(db::Database& d)
{
    run(d,
        "UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO SET SEQUENCIAL_NOTA_SAIDA = 97000 + ID_CTE_VIAGEM_PEDIDO - 9150 "
        "WHERE ID_CTE_VIAGEM_PEDIDO BETWEEN 9151 AND 9153");
    run(d,
        "UPDATE KORDA_VEN.ENTIDADE SET ENDERECO = 'Av. das Indústrias', NUMERO = '1500', BAIRRO = 'Distrito "
        "Industrial', TELEFONE = '(19) 3200-1500', RG_INSCRICAO = '110.042.490.114' WHERE ID_ENTIDADE = "
        "9150");
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ, UF, CIDADE) VALUES "
           "(9175, 'Maria Demonstração', '12345678909', 'SP', 'Campinas'), "
           "(9176, 'Paulo Gerente de Frota', NULL, 'SP', 'Campinas')");
    run(d, "INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, ID_ENTIDADE, NOME) VALUES (9174, 9175, "
           "'Maria Demonstração')");
    run(d, "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (9173, 'ÓLEO DIESEL S10')");
    run(d, "INSERT INTO KORDA_FRO.EQUIPAMENTO (ID_EQUIPAMENTO, PLACA, ATIVO_INATIVO, CODIGO_MATERIAL) VALUES "
           "(9171, 'KRD2A50', 'A', 9173)");
    run(d, "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CIDADE, UF, SITUACAO) VALUES "
           "(9172, 'Auto Posto Rodovia Demo Ltda', 'Limeira', 'SP', 'A')");
    run(d, "UPDATE KORDA_FIS.CTE_VIAGEM SET CODIGO_VEICULO = 9171 WHERE ID_CTE_VIAGEM = 9150");
    run(d, "UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO SET GERENTE_ID_ENTIDADE = 9176 WHERE ID_CTE_VIAGEM = 9150");
    run(d, "INSERT INTO KORDA_FIS.CTE_VIAGEM_MOTORISTA (ID_CTE_VIAGEM_MOTORISTA, ID_CTE_VIAGEM, "
           "CODIGO_FUNCIONARIO) VALUES (9150, 9150, 9174)");
    run(d, "INSERT INTO KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, "
           "CODIGO_ORDEM_ABASTECIMENTO, CODIGO_FORNECEDOR, QUANTIDADE, COMPLETAR_TANQUE) VALUES "
           "(9151, 9150, 1201, 9172, 0, 1), (9152, 9150, 1202, 9172, 150, 0)");
    run(d, "INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, "
           "BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO) VALUES (9150, 'Seguradora Demo (averbação em "
           "papel)', "
           "0, 0, 0)");
    run(d, "INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, RESPONSAVEL_SEGURO, "
           "SITUACAO_AVERBACAO, NUMERO_AVERBACAO) VALUES (9103, 9103, 9150, 4, 'A', '0612345')");
}

} // namespace

void registerCteViagemDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillCteViagemDemoData);
}

} // namespace hostdb
