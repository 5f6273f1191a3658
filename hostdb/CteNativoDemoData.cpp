#include "hostdb/CteNativoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/rtl/CheckDigits.h"

#include <QString>

namespace hostdb {

QString chaveDemoCteNativo(int numero)
{
    const QString chave = QStringLiteral("4126121234567800027657001") +
                          QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1") +
                          QString::number(numero).rightJustified(8, u'0');
    return chave + rtl::modulo11(chave, 9, false);
}

namespace {

void fillCteNativoDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '3.00' WHERE CODIGO_EMPRESA = 7");
    run(d,
        "INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL) VALUES (9701, "
        "'Frete de venda - filial Curitiba', 0)");
    run(d,
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CPF_CNPJ, UF, CIDADE, FORNECEDOR, "
        "ATIVA) VALUES (9701, 'Korda Demonstração - Filial Curitiba', 'Korda Curitiba', "
        "'12.345.678/0002-76', 'PR', 'Curitiba', 0, 1)");
    run(d,
        "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, FECHADO, ID_CATEGORIA_CTE, "
        "MODELO_DOCUMENTO_FISCAL, ESPECIE, SERIE, NUMERO_DOCUMENTO, CHAVE_ACESSO, VERSAO_MODAL, "
        "TIPO_AMBIENTE, "
        "TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, CFOP_DESCRICAO, MODAL, "
        "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, EMITENTE_CIDADE, "
        "REMETENTE_ID_ENTIDADE, REMETENTE_CNPJ, REMETENTE_RAZAO_SOCIAL, DESTINATARIO_ID_ENTIDADE, "
        "DESTINATARIO_CNPJ, DESTINATARIO_RAZAO_SOCIAL, TOMADOR_PAPEL, CIDADE_INI_UF, CIDADE_FIM_UF, "
        "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA, PRODUTO_PREDOMINANTE, ICMS_CST, "
        "ICMS_BASE_CALCULO, "
        "ICMS_ALIQUOTA, ICMS_VALOR, USUARIO_CRIACAO) "
        "VALUES (:id, 7, 'D', 1, 9701, '57', 'CTE', 1, :numero, :chave, '3.00', 2, 0, 0, 1, TRUNC(SYSDATE), "
        "5353, 'Prestação de serviço de transporte', '01', 9701, '12345678000276', "
        "'Korda Demonstração - Filial Curitiba', 'PR', 'Curitiba', 101, '04252011000110', "
        "'Aço Forte Distribuidora de Metais Ltda', 102, '33000167000101', 'Plásticos Serrano S.A.', 0, 'PR', "
        "'SC', 1240.00, 26500.00, 'Bobinas de aço', '00', 1240.00, 12, 148.80, 'DEMO')",
        {DemoCteNativo, 7801, chaveDemoCteNativo(7801)});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VEICULO (ID_CTE_VEICULO, ID_CTE, PLACA_VEICULO, CAPACIDADE_KG, UF, "
        "TIPO_PROPRIEDADE_VEICULO, TIPO_RODADO) VALUES (:v, :c, 'KRD7C01', 27000, 'PR', 'P', '03')",
        {DemoCteNativo, DemoCteNativo});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_MOTORISTA (ID_CTE_MOTORISTA, ID_CTE, NOME, CPF) VALUES (:m, :c, "
        "'João Demonstração', '987.654.321-00')",
        {DemoCteNativo, DemoCteNativo});
}

} // namespace

void registerCteNativoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillCteNativoDemoData);
}

} // namespace hostdb
