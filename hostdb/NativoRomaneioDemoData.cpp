#include "hostdb/NativoRomaneioDemoData.h"

#include "hostdb/CteNativoDemoData.h"
#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/NativoDemoData.h"
#include "hostdb/NativoMDFeDemoData.h"
#include "hostdb/NativoRomaneioVendaDemoData.h"

namespace hostdb {

namespace {

void cteDaViagem(db::Database& d, int id, int numero, const char* situacao, int pedido)
{
    run(d,
        "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ID_CATEGORIA_CTE, "
        "MODELO_DOCUMENTO_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, "
        "TIPO_AMBIENTE, TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, CFOP_DESCRICAO, MODAL, "
        "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, EMITENTE_CIDADE, "
        "REMETENTE_ID_ENTIDADE, REMETENTE_CNPJ, REMETENTE_RAZAO_SOCIAL, DESTINATARIO_ID_ENTIDADE, "
        "DESTINATARIO_CNPJ, DESTINATARIO_RAZAO_SOCIAL, TOMADOR_PAPEL, CIDADE_INI_UF, CIDADE_FIM_UF, "
        "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA, PRODUTO_PREDOMINANTE, USUARIO_CRIACAO) "
        "VALUES (:id, 7, :situacao, 1, 9701, '57', 'CTE', 1, :numero, :chave, '3.00', 2, 0, 0, 1, "
        "TRUNC(SYSDATE), 5353, 'Prestação de serviço de transporte', '01', 9701, '12345678000276', "
        "'Korda Demonstração - Filial Curitiba', 'PR', 'Curitiba', 101, '04252011000110', "
        "'Aço Forte Distribuidora de Metais Ltda', 102, '33000167000101', 'Plásticos Serrano S.A.', 0, "
        "'PR', 'SC', 480.00, 612.35, 'Carnes bovinas resfriadas', 'DEMO')",
        {id, QString::fromLatin1(situacao), numero, chaveDemoCteNativo(numero)});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) VALUES (:m, :c, "
        "'Pedro Demonstração', '123.456.789-09')",
        {id, id});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA_VEICULO, CAPACIDADE_KG, UF, "
        "TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO) VALUES (:v, :c, 'SRV9E76', 12000, 'PR', 'T', '01')",
        {id, id});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
        "SEQUENCIAL_NOTA_SAIDA) VALUES (:p, :v, :c, :ns)",
        {pedido, DemoRomaneioNativo, id, DemoRomaneioNativo * 10 + 2});
}

} // namespace

void fillNativoRomaneioDemoData(db::Database& d)
{
    // NF-e 7102 (its items and totals are the branch's, 15 kg of beef) on the load list.
    run(d,
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, PLACA_VEICULO, UF_PLACA) "
        "VALUES (:r, 7, 'SRV9E76', 'PR')",
        {DemoRomaneioNativo});
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, CODIGO_CLIENTE, ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SITUACAO, DATA_EMISSAO, DATA_SAIDA, "
        "VALOR_TOTAL) VALUES (:ns, 7, 7102, '1', 'NFE', 201, 9102, :r, 'D', TRUNC(SYSDATE) - 1, "
        "TRUNC(SYSDATE) - 1, 612.35)",
        {DemoRomaneioNativo * 10 + 2, DemoRomaneioNativo});

    // Trip 9760: CT-e 7803 authorised, run by a hired carrier whose freight
    // letter waits to be printed; CT-e 7804 in typing.
    run(d,
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, ENDERECO, CIDADE, UF, "
        "TELEFONE) VALUES (9761, 9761, 'Transportes Serra Verde Ltda', '76543210000198', "
        "'Rod. BR-277, km 85', 'Curitiba', 'PR', '(41) 3333-0277')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE) "
           "VALUES (9761, 'Transportes Serra Verde Ltda', '76543210000198', 9761)");
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, EMITENTE_ID_ENTIDADE, "
        "DATA_EMISSAO, SUBCONTRATACAO) VALUES (:v, 7, 9701, TRUNC(SYSDATE), 1)",
        {DemoRomaneioNativo});
    cteDaViagem(d, 9761, 7803, "A", 97601);
    cteDaViagem(d, 9762, 7804, "D", 97602);
    run(d, "UPDATE KORDA_FIS.CTE SET SUBCONTRATADO_ID_ENTIDADE = 9761, NUMERO_PROTOCOLO = '141260000078031', "
           "DATA_AUTORIZACAO = SYSDATE - 0.5 WHERE ID_CTE = 9761");
    run(d, "INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, VALOR_SUBCONTRATACAO, "
           "TOTAL_SUBCONTRATACAO, QUANTIDADE_ENTREGUE, PERCENTUAL_TOLERANCIA, TIPO_TOLERANCIA, "
           "OUTROS_DESCONTOS, SUBCONTRATADO_ADIANTAMENTO) VALUES (9761, 9761, 420.00, 420.00, 15.000, 0.5, "
           "'P', 0, 150.00)");

    // MDF-e 7202 (typing) of the load list.
    insereMDFeDemoNativo(d, {9202, 7202, 612.35, 15.000, DemoRomaneioNativo, 9102});
}

void registerNativoRomaneioDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // After the branch, its CT-e category and emitter, and its first manifest.
    registerNativoDemoData();
    registerCteNativoDemoData();
    registerNativoMDFeDemoData();
    addDemoDataFiller(fillNativoRomaneioDemoData);
    addDemoDataFiller(fillNativoRomaneioVendaDemoData);
}

} // namespace hostdb
