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

void completeDemoCteNativo(db::Database& d, int id, int numero)
{
    // What every CT-e of the branch carries whole: its identification, the
    // branch and the sender (Aço Forte, Curitiba) with their addresses, the sender's
    // contributor flag, the road modal's carrier registration, the cargo
    // measured in kilograms and the NF-e it carries.
    run(d,
        "UPDATE KORDA_FIS.CTE SET CCT = SUBSTR(CHAVE_ACESSO, 36, 8), FUSO_HORARIO = '-03:00', "
        "TIPO_IMPRESSAO = 1, PROCESSO_EMISSAO_CTE = 0, PROCESSO_EMISSAO_CTE_VERSAO = 'KORDA 1.0', "
        "CFOP_DESCRICAO = 'Prestação de serviço de transporte', "
        "EMITENTE_UF_CODIGO_IBGE = 41, EMITENTE_INSCRICAO_ESTADUAL = '9044016688', "
        "EMITENTE_NOME_FANTASIA = 'Korda Curitiba', EMITENTE_LOGRADOURO = 'Rua XV de Novembro', "
        "EMITENTE_NUMERO = '1500', EMITENTE_BAIRRO = 'Centro', EMITENTE_CIDADE_CODIGO_IBGE = 4106902, "
        "EMITENTE_CIDADE = 'Curitiba', EMITENTE_CEP = '80020310', EMITENTE_FONE = '4133221100', "
        "REGIME_TRIBUTARIO = 3, "
        "REMETENTE_CNPJ = '04252011000110', REMETENTE_INSCRICAO_ESTADUAL = '9087654321', "
        "REMETENTE_LOGRADOURO = 'Rua Eduardo Sprada', REMETENTE_NUMERO = '6400', "
        "REMETENTE_BAIRRO = 'Cidade Industrial', REMETENTE_CIDADE_CODIGO_IBGE = 4106902, "
        "REMETENTE_CIDADE = 'Curitiba', REMETENTE_CEP = '81290110', REMETENTE_UF = 'PR', "
        "REMETENTE_PAIS_CODIGO_IBGE = 1058, REMETENTE_PAIS = 'BRASIL', REM_NAOCONTRIBUINTE_ICMS = 0, "
        "CIDADE_INI_CMUN = 4106902, CIDADE_INI_XMUN = 'Curitiba', CIDADE_INI_UF = 'PR', "
        "CIDADE_FIM_CMUN = 4209102, CIDADE_FIM_XMUN = 'Joinville', CIDADE_FIM_UF = 'SC', RETIRA = 1, "
        "VALOR_PRESTACAO_SERV_RECEBER = VALOR_PRESTACAO_SERVICO_TOTAL, MRODO_RNTRC = '45102030' "
        "WHERE ID_CTE = :id",
        {id});
    run(d,
        "INSERT INTO KORDA_FIS.CTE_CARGA (ID_CTE_CARGA, ID_CTE, CODIGO_UNIDADE_MEDIDA, TIPO_MEDIDA, "
        "QUANTIDADE) VALUES (:c, :id, '01', 'PESO BRUTO', 12500)",
        {id, id});
    QString nfe = QStringLiteral("4126120425201100011055001") +
                  QString::number(numero + 1000).rightJustified(9, u'0') + QStringLiteral("1") +
                  QString::number(numero).rightJustified(8, u'0');
    nfe += rtl::modulo11(nfe, 9, false);
    run(d,
        "INSERT INTO KORDA_FIS.CTE_DOCUMENTO (ID_CTE_DOCUMENTO, ID_CTE, MODELO_DOCUMENTO, SERIE, NUMERO, "
        "NFE_CHAVE_ACESSO) VALUES (:d, :id, 55, '1', :numero, :chave)",
        {id, id, numero + 1000, nfe});
}

namespace {

void fillCteNativoDemoData(db::Database& d)
{
    run(d, "UPDATE KORDA_NFE.PARAMETROS SET VERSAO_CTE_MODAL = '4.00' WHERE CODIGO_EMPRESA = 7");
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
        "TIPO_CTE, TIPO_SERVICO, FORMA_EMISSAO, DATA_EMISSAO, CFOP, MODAL, "
        "EMITENTE_ID_ENTIDADE, EMITENTE_CNPJ, EMITENTE_RAZAO_SOCIAL, EMITENTE_UF, "
        "REMETENTE_ID_ENTIDADE, REMETENTE_RAZAO_SOCIAL, DESTINATARIO_ID_ENTIDADE, "
        "DESTINATARIO_CNPJ, DESTINATARIO_RAZAO_SOCIAL, DESTINATARIO_INSCRI_ESTADUAL, "
        "DESTINATARIO_LOGRADOURO, DESTINATARIO_NUMERO, DESTINATARIO_BAIRRO, DESTINATARIO_CIDADE_COD_IBGE, "
        "DESTINATARIO_CIDADE, DESTINATARIO_CEP, DESTINATARIO_UF, DESTINATARIO_PAIS_CODIGO_IBGE, "
        "DESTINATARIO_PAIS, TOMADOR_PAPEL, "
        "VALOR_PRESTACAO_SERVICO_TOTAL, VALOR_TOTAL_CARGA, PRODUTO_PREDOMINANTE, ICMS_CST, "
        "ICMS_BASE_CALCULO, "
        "ICMS_ALIQUOTA, ICMS_VALOR, USUARIO_CRIACAO) "
        "VALUES (:id, 7, 'D', 1, 9701, '57', 'CTE', 1, :numero, :chave, '4.00', 2, 0, 0, 1, SYSDATE, "
        "5353, '01', 9701, '12345678000276', "
        "'Korda Demonstração - Filial Curitiba', 'PR', 101, "
        "'Aço Forte Distribuidora de Metais Ltda', 102, '33000167000101', 'Plásticos Serrano S.A.', "
        "'254136850', 'Rua Dona Francisca', '8300', 'Distrito Industrial', 4209102, 'Joinville', "
        "'89219600', 'SC', 1058, 'BRASIL', 0, "
        "1240.00, 26500.00, 'Bobinas de aço', '00', 1240.00, 12, 148.80, 'DEMO')",
        {DemoCteNativo, 7801, chaveDemoCteNativo(7801)});
    completeDemoCteNativo(d, DemoCteNativo, 7801);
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
