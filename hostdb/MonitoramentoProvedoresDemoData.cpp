#include "hostdb/MonitoramentoProvedoresDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/MonitoramentoDemoData.h"
#include "platform/db/Database.h"

#include <QString>

namespace hostdb {

namespace {

// A branch of its own for a provider: the provider is chosen by company.
void filial(db::Database& d, int empresa, const char16_t* nome, const char16_t* cnpj)
{
    run(d,
        "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, UF, CIDADE, "
        "ENDERECO, NUMERO, BAIRRO, CEP, ID_PAIS) VALUES (:empresa, :razao, :nome, :cnpj, 'MS', 'DOURADOS', "
        "'RODOVIA BR 163', 'KM 268', 'DISTRITO INDUSTRIAL', '79840-970', 1058)",
        {empresa, QString(QStringLiteral("Korda Demonstração ") + QString::fromUtf16(nome)),
         QString::fromUtf16(nome), QString::fromUtf16(cnpj)});
}

// A manifest of the branch: one order of the butcher's shop, invoiced.
void romaneio(db::Database& d, int empresa, int romaneio, double valor)
{
    run(d,
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_MOTORISTA, "
        "PLACA_VEICULO, UF_PLACA, CODIGO_VEICULO, SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO) VALUES "
        "(:romaneio, :empresa, 75301, 'KRD7E53', 'MS', 75301, 75301, '0')",
        {romaneio, empresa});
    run(d,
        "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "SEQUENCIAL_ROMANEIO, "
        "ORDEM_CARREGAMENTO) VALUES (:pedido, :empresa, 75301, :romaneio, 1)",
        {romaneio * 100 + 1, empresa, romaneio});
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, VALOR_TOTAL) VALUES (:nota, :empresa, "
        ":numero, '1', 75301, :pedido, :romaneio, :valor)",
        {romaneio * 100 + 1, empresa, romaneio * 10 + 1, romaneio * 100 + 1, romaneio, valor});
}

// Ravex follows the trip down to the invoices and their items.
void notaRavex(db::Database& d)
{
    const int nota = DemoRomaneioRavex * 100 + 1;
    run(d,
        "UPDATE KORDA_VEN.ROMANEIO SET DATA_SAIDA = TRUNC(SYSDATE), KM_FINAL = 326.4 WHERE "
        "SEQUENCIAL_ROMANEIO = :romaneio",
        {DemoRomaneioRavex});
    run(d, "UPDATE KORDA_FIN.CLIENTE SET ID_INTEGRACAO_RAVEX = 'PR-75301' WHERE CODIGO_CLIENTE = 75301");
    run(d,
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, "
        "SERIE, "
        "PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL, QUANTIDADE_VOLUMES) VALUES (:nota, :empresa, 'A', 753211, "
        "'1', 412.8, 398.6, 12640.90, 16)",
        {nota, DemoEmpresaRavex});
    run(d, "UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = :nota WHERE SEQUENCIAL_NOTA_SAIDA = :saida",
        {nota, nota});
    run(d,
        "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, UNIDADE_MEDIDA_INDEA, "
        "PESO_BRUTO, PESO_LIQUIDO) VALUES (75321, '75321', 'PICANHA BOVINA RESFRIADA', 'KG', 25.8, 24.9)");
    run(d,
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, "
        "DESCRICAO, UNIDADE_MEDIDA, VALOR_UNITARIO, QUANTIDADE, QUANTIDADE_VOLUMES) VALUES (:item, :nota, "
        "75321, '75321', 'PICANHA BOVINA RESFRIADA', 'KG', 31.71, 398.6, 16)",
        {nota * 10 + 1, nota});
}

// ApisulLog's trip-risk request: the operation, the departure and the
// truck's tracker.
void apisul(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_MAT.INTEGRACAO_API (ID_INTEGRACAO_API, NOME, URL, USUARIO, SENHA, TOKEN) VALUES "
        "(75304, 'ApisulLog SMP', NULL, 'korda.demo', 'demo-senha-apisul', '753304')");
    run(d,
        "INSERT INTO KORDA_MAT.INTEGRACAO_RECURSO (ID_INTEGRACAO_RECURSO, ID_INTEGRACAO_API, NOME_RECURSO, "
        "STORED_PROCEDURE) VALUES (7530401, 75304, 'SMP', '')");
    run(d, "UPDATE KORDA_MAT.ESTADO SET FUSO_HORARIO = '-04:00' WHERE UF = 'MS'");
    run(d, "INSERT INTO KORDA_FRO.TIPO_FROTA (CODIGO_TIPO, DESCRICAO) VALUES (75301, 'CAMINHAO TRUCK')");
    run(d,
        "UPDATE KORDA_FRO.EQUIPAMENTO SET CODIGO_TIPO = 75301, RASTREADOR = 'RST-75301', ID_FABRICANTE = 12, "
        "ID_TIPO_COMUNICACAO = 3 WHERE ID_EQUIPAMENTO = 75301");
    run(d, "INSERT INTO KORDA_VEN.TIPO_OPERACAO_TRANSP (ID_TIPO_OPERACAO_TRANSP, DESCRICAO, "
           "CODIGO_INTEGRACAO_APISULLOG) VALUES (75301, 'DISTRIBUICAO', 41)");
    run(d,
        "UPDATE KORDA_VEN.ROMANEIO SET DATA_SAIDA = TRUNC(SYSDATE), HORARIO_SAIDA = TO_DATE('30/12/1899 "
        "06:30:00', 'DD/MM/YYYY HH24:MI:SS'), OBSERVACOES = 'CARGA RESFRIADA', ID_TIPO_OPERACAO_TRANSP = "
        "75301 "
        "WHERE SEQUENCIAL_ROMANEIO = :romaneio",
        {DemoRomaneioApisul});
    run(d, "UPDATE KORDA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'F' WHERE ID_ENTIDADE = 75301");
}

} // namespace

void fillMonitoramentoProvedoresDemoData(db::Database& d)
{
    filial(d, DemoEmpresaTrafegus, u"Filial Dourados", u"12.345.678/0031-40");
    run(d,
        "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_CARGA_TRAFEGUS, "
        "CODIGO_PGR_PADRAO) VALUES (:empresa, 'T', 75302, '1')",
        {DemoEmpresaTrafegus});
    romaneio(d, DemoEmpresaTrafegus, DemoRomaneioTrafegus, 9870.40);

    filial(d, DemoEmpresaRavex, u"Filial Três Lagoas", u"12.345.678/0032-21");
    run(d,
        "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_RAVEX, "
        "ID_EMPRESA_RAVEX, "
        "ID_EMBARCADOR_RAVEX) VALUES (:empresa, 'X', 75303, 7531, 7532)",
        {DemoEmpresaRavex});
    romaneio(d, DemoEmpresaRavex, DemoRomaneioRavex, 12640.90);
    notaRavex(d);

    filial(d, DemoEmpresaApisul, u"Filial Naviraí", u"12.345.678/0033-02");
    run(d,
        "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_APISUL, "
        "CNPJ_EMBARCADOR_APISULLOG) VALUES (:empresa, 'A', 75304, '12345678003302')",
        {DemoEmpresaApisul});
    romaneio(d, DemoEmpresaApisul, DemoRomaneioApisul, 15320.00);
    apisul(d);
}

void registerMonitoramentoProvedoresDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerMonitoramentoDemoData();
    addDemoDataFiller(fillMonitoramentoProvedoresDemoData);
}

} // namespace hostdb
