#include "hostdb/PartesDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/standins/PartesStandIns.h"
#include "platform/db/Database.h"

namespace hostdb {

namespace {

void fillPartners(db::Database& d)
{
    run(d, "UPDATE KORDA_VEN.ENTIDADE SET ID_PAIS = 1 WHERE ID_PAIS IS NULL");
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CPF_CNPJ, UF, FORNECEDOR, "
           "ATIVA, TIPO_ENTIDADE, ID_PAIS) VALUES "
           "(9301, 301, 'COOPERATIVA AGRO SUL - MATRIZ', '11.444.777/0001-61', 'MS', 1, 1, 'J', 1), "
           "(9302, 302, 'COOPERATIVA AGRO SUL - DEPOSITO', '11.444.777/0001-61', 'PR', 1, 1, 'J', 1), "
           "(9303, 303, 'JOAO PEREIRA DA SILVA', '529.982.247-25', 'SP', 1, 1, 'F', 1), "
           "(9304, 304, 'METALURGICA ANTIGA LTDA', '07.526.557/0001-00', 'MS', 1, 0, 'J', 1), "
           "(9305, 305, 'IMPORTADORA DEL ESTE S.A.', NULL, NULL, 1, 1, 'E', 2)");
    run(d, "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, NOME_FANTASIA, CGC, UF, "
           "SITUACAO, ID_ENTIDADE) VALUES "
           "(301, 'COOPERATIVA AGRO SUL - MATRIZ', 'AGRO SUL', '11444777000161', 'MS', 'A', 9301), "
           "(302, 'COOPERATIVA AGRO SUL - DEPOSITO', 'AGRO SUL DEP', '11444777000161', 'PR', 'A', 9302), "
           "(303, 'JOAO PEREIRA DA SILVA', 'SITIO BOA ESPERANCA', '52998224725', 'SP', 'A', 9303), "
           "(304, 'METALURGICA ANTIGA LTDA', 'ANTIGA', '07526557000100', 'MS', 'I', 9304), "
           "(305, 'IMPORTADORA DEL ESTE S.A.', 'DEL ESTE', NULL, NULL, 'A', 9305)");
    run(d, "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (5003702, 'DOURADOS', 'MS')");
    run(d, "INSERT INTO KORDA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) VALUES "
           "('79800000', 'ESTRADA VICINAL DOURADOS-ITAHUM', 5003702)");
    run(d, "INSERT INTO KORDA_VEN.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, INSCRICAO_PRODUTOR, "
           "DESCRICAO, ENDERECO, CEP) VALUES (1, 9303, '28.123.456-7', 'SITIO BOA ESPERANCA', "
           "'ESTRADA VICINAL DOURADOS-ITAHUM, KM 12', '79800000')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, ID_ENTIDADE, "
           "PLACA_VEICULO, UF_PLACA) VALUES "
           "(2, 'COOPERATIVA AGRO SUL - MATRIZ', '11444777000161', 9301, 'HQW4B21', 'MS')");
    run(d, "UPDATE KORDA_VEN.TRANSPORTADORA SET PLACA_VEICULO = 'BRA2E19', UF_PLACA = 'PR' "
           "WHERE SEQUENCIAL_TRANSPORTADORA = 1");
}

void fillReferences(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIS.MODALIDADE_FRETE_NFE (CODIGO_MODALIDADE_FRETE, DESCRICAO) VALUES "
           "(0, 'Contratação do Frete por conta do Remetente (CIF)'), "
           "(1, 'Contratação do Frete por conta do Destinatário (FOB)'), "
           "(2, 'Contratação do Frete por conta de Terceiros'), "
           "(3, 'Transporte Próprio por conta do Remetente'), "
           "(4, 'Transporte Próprio por conta do Destinatário'), "
           "(9, 'Sem Ocorrência de Transporte')");
    run(d, "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO) VALUES "
           "(10, 'MANUTENCAO PREDIAL', 1, 1), (11, 'OBRAS DA FILIAL (ENCERRADO)', 0, 1), "
           "(12, 'PROVISAO DE FERIAS', 1, 0), "
           "(31010, 'MATERIAL DE EXPEDIENTE', 1, 1), (31020, 'BRINDES (CONTA DESATIVADA)', 0, 1)");
    run(d, "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
           "(1, 'ADMINISTRACAO', 1), (2, 'PRODUCAO', 1), (3, 'FILIAL ENCERRADA', 0)");
    run(d, "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
           "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES "
           "(1, 1, 310, NULL, 'DESPESAS ADMINISTRATIVAS', 0), "
           "(2, 1, 31010, 310, 'MATERIAL DE EXPEDIENTE', 1), "
           "(3, 1, 31020, 310, 'BRINDES', 1)");
    run(d, "INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
           "VALUES (2, 1), (3, 1), (3, 2)");
    run(d, "INSERT INTO KORDA_FIS.FILIAL (CODIGO_EMPRESA, CODIGO_EMPRESA_FILIAL) VALUES (1, 2)");
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET VERSAO_XML_NFE = '4.00' WHERE VERSAO_XML_NFE IS NULL");
}

} // namespace

void fillPartesDemoData(db::Database& database)
{
    fillPartners(database);
    fillReferences(database);
}

void registerPartesDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerPartesStandIns();
    addDemoDataFiller(fillPartesDemoData);
}

} // namespace hostdb
