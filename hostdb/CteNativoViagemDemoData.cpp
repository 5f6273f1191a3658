#include "hostdb/CteNativoViagemDemoData.h"

#include "hostdb/CteNativoDemoData.h"
#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"

namespace hostdb {

namespace {

void fillCteNativoViagemDemoData(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ID_CATEGORIA_CTE, "
        "MODELO_DOCUMENTO_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, "
        "TIPO_AMBIENTE, "
        "TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, MODAL, EMITENTE_ID_ENTIDADE, "
        "EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, REMETENTE_ID_ENTIDADE, REMETENTE_RAZAO_SOCIAL, "
        "TOMADOR_PAPEL, CIDADE_INI_UF, CIDADE_FIM_UF, VALOR_PRESTACAO_SERVICO_TOTAL, OBSERVACOES_GERAIS, "
        "VALOR_TOTAL_CARGA, PRODUTO_PREDOMINANTE, ICMS_CST, ICMS_BASE_CALCULO, ICMS_ALIQUOTA, ICMS_VALOR, "
        "DESTINATARIO_CNPJ, DESTINATARIO_RAZAO_SOCIAL, DESTINATARIO_INSCRI_ESTADUAL, "
        "DESTINATARIO_LOGRADOURO, "
        "DESTINATARIO_NUMERO, DESTINATARIO_BAIRRO, DESTINATARIO_CIDADE_COD_IBGE, DESTINATARIO_CIDADE, "
        "DESTINATARIO_CEP, DESTINATARIO_UF, USUARIO_CRIACAO) "
        "VALUES (:id, 7, 'D', 1, 9701, '57', 'CTE', 1, :numero, :chave, '4.00', 2, 0, 0, 1, SYSDATE, "
        "5353, '01', 9701, '12345678000276', 'Korda Demonstração - Filial Curitiba', 'PR', 101, "
        "'Aço Forte Distribuidora de Metais Ltda', 0, 'PR', 'SC', 860.00, "
        "'Descarga somente no período da manhã.', 18400.00, 'Perfis de aço', '00', 860.00, 12, 103.20, "
        "'82901000000127', 'Metalúrgica Vale do Itapocu Ltda', '253987410', 'Rua Ottokar Doerffel', '1100', "
        "'Atiradores', 4209102, 'Joinville', '89203001', 'SC', 'DEMO')",
        {DemoViagemNativo, 7802, chaveDemoCteNativo(7802)});
    completeDemoCteNativo(d, DemoViagemNativo, 7802);
    run(d,
        "INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) VALUES (:m, :c, "
        "'João Demonstração', '987.654.321-00')",
        {DemoViagemNativo, DemoViagemNativo});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, EMITENTE_ID_ENTIDADE, "
        "DATA_EMISSAO) "
        "VALUES (:v, 7, 9701, TRUNC(SYSDATE))",
        {DemoViagemNativo});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, ID_CTE, "
        "SEQUENCIAL_NOTA_SAIDA) VALUES (:p, :v, :c, 0)",
        {DemoViagemNativo, DemoViagemNativo, DemoViagemNativo});
}

} // namespace

void registerCteNativoViagemDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillCteNativoViagemDemoData);
}

} // namespace hostdb
