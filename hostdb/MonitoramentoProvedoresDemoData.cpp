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

} // namespace

void fillMonitoramentoProvedoresDemoData(db::Database& d)
{
    filial(d, DemoEmpresaTrafegus, u"Filial Dourados", u"12.345.678/0031-40");
    run(d,
        "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, LAYOUT_INTEGRACAO, ID_API_CARGA_TRAFEGUS, "
        "CODIGO_PGR_PADRAO) VALUES (:empresa, 'T', 75302, '1')",
        {DemoEmpresaTrafegus});
    romaneio(d, DemoEmpresaTrafegus, DemoRomaneioTrafegus, 9870.40);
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
