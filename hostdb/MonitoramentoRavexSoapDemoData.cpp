/*
 * Fills the demo database with one more branch, its settings and a loaded manifest, so that a trip
 * for Ravex's SOAP service can be built from them. Registering puts this filler behind the two it
 * builds on; the filler then writes the rows others refer to first: branch and parameters, region
 * and carrier, manifest, order, outgoing invoice, item and lastly the electronic invoice. Literal
 * ids tie the rows together, and the driver, vehicle, customer and city 75301 have to be there
 * from earlier fillers.
 */
#include "hostdb/MonitoramentoRavexSoapDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/GerenciadorWebDemoData.h"
#include "hostdb/HostDb.h"
#include "hostdb/MonitoramentoProvedoresDemoData.h"
#include "platform/db/Database.h"

#include <QString>

namespace hostdb {

// Apart from the postal code and the unit KG, the inserts don't look for existing rows, so a
// second run on the same database would repeat them. The document service settings are selected
// from company 1's row: if that is absent, the branch gets no row and no error tells of it.
void fillMonitoramentoRavexSoapDemoData(db::Database& d)
{
    const int empresa = DemoEmpresaRavexSoap;
    // The CGC has the same digits as DemoEdocCnpjRavexSoap, here with punctuation, so the two
    // change together.
    run(d,
        "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, UF, CIDADE, "
        "ENDERECO, NUMERO, BAIRRO, CEP, ID_PAIS) VALUES (:empresa, 'Korda Demonstração Filial Campo Grande', "
        "'Filial Campo Grande', '12.345.678/0034-93', 'MS', 'CAMPO GRANDE', 'AVENIDA DOS CAFEZAIS', '1200', "
        "'CENTRO', '79100000', 1058)",
        {empresa});
    // The manager talks to the same document service as company 1.
    run(d,
        "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, IDENTIFICACAO_AMBIENTE_NFE, "
        "EDOC_HOST, "
        "EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR, EDOC_MOTIVOS_CONTINGENCIA, "
        "IMPRESSORAS_EDOC) SELECT :empresa, MENSAGEIRO, IDENTIFICACAO_AMBIENTE_NFE, EDOC_HOST, EDOC_PORTA, "
        "EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR, EDOC_MOTIVOS_CONTINGENCIA, IMPRESSORAS_EDOC "
        "FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1",
        {empresa});
    // Read while filling, so the variable must be set before then. Unset and empty look alike
    // here, and both store NULL as the address.
    const QString url = qEnvironmentVariable("KORDA_RAVEX_SOAP_DEMO_URL");
    run(d,
        "INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, UTILIZA_MONITORAMENTO_VIAGEM, "
        "LAYOUT_INTEGRACAO, WEB_SERVICE_URL, WEB_SERVICE_USUARIO, WEB_SERVICE_SENHA, CODIGO_CANCELAMENTO, "
        "TEMPERATURA_MINIMA, TEMPERATURA_MAXIMA, TIPO_MONITORAMENTO) VALUES (:empresa, 1, 1, 'R', :url, "
        "'korda.demo', 'demo-senha-ravex-soap', '17', 0, 7, 'FRIO')",
        {empresa, url.isEmpty() ? rtl::Variant() : rtl::Variant(url)});
    // The postal code may already be there from another filler, hence the NOT EXISTS: an existing
    // row stays as it is.
    run(d,
        "INSERT INTO KORDA_FIN.CEP (CEP, LOGRADOURO, CODIGO_CIDADE) SELECT '79100000', 'AVENIDA DOS "
        "CAFEZAIS', 75301 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA_FIN.CEP WHERE CEP = '79100000')");
    // This changes a shared city row, so whatever else refers to city 75301 sees the new code too.
    run(d, "UPDATE KORDA_FIN.CIDADE SET CODIGO_MUNICIPIO_IBGE = 5002704 WHERE ID_CIDADE = 75301");
    run(d, "INSERT INTO KORDA_FIN.REGIAO_VENDA (SEQUENCIAL_REGIAO_VENDA, DESCRICAO) VALUES (75341, 'REGIÃO "
           "CENTRO-OESTE')");
    run(d, "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, "
           "UTILIZA_SISTEMA_MONITORAMENTO) VALUES (75341, 'TRANSPORTES MONITORADOS DEMONSTRAÇÃO LTDA', "
           "'07.534.100/0001-08', 1)");
    // Values are listed in the order their placeholders appear in the SQL: the manifest comes
    // before the branch here, but after it in the order and the invoice below.
    run(d,
        "INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, CODIGO_MOTORISTA, "
        "PLACA_VEICULO, "
        "CODIGO_VEICULO, SEQUENCIAL_TRANSPORTADORA, SEQUENCIAL_REGIAO_VENDA, DATA_ROMANEIO, "
        "POSSUI_ROMANEIO_TRANSBORDO) VALUES (:romaneio, :empresa, 75301, 'KRD7E53', 75301, 75341, 75341, "
        "TRUNC(SYSDATE), 0)",
        {DemoRomaneioRavexSoap, empresa});
    run(d,
        "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
        "SEQUENCIAL_ROMANEIO, "
        "ORDEM_CARREGAMENTO, DATA_ENTREGA) VALUES (907001, :empresa, 75301, :romaneio, 1, TRUNC(SYSDATE) + "
        "1)",
        {empresa, DemoRomaneioRavexSoap});
    // The number 5531 and the total 12640.90 are repeated in the electronic invoice at the end and
    // must agree with it.
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, CODIGO_CLIENTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_ROMANEIO, SITUACAO, DATA_EMISSAO, "
        "DATA_SAIDA, "
        "PESO_BRUTO, PESO_LIQUIDO, VALOR_TOTAL) VALUES (907001, :empresa, 5531, '1', 'NFE', 75301, 907001, "
        ":romaneio, 'I', TRUNC(SYSDATE), TRUNC(SYSDATE), 412.8, 398.6, 12640.90)",
        {empresa, DemoRomaneioRavexSoap});
    // The invoice's item the trip carries.
    run(d,
        "INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) SELECT 'KG', 'QUILOGRAMA' "
        "FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM KORDA_MAT.UNIDADE_MEDIDA WHERE CODIGO_UNIDADE_MEDIDA = "
        "'KG')");
    run(d, "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_PRODUTO, DESCRICAO, "
           "CODIGO_UNIDADE_MEDIDA) "
           "VALUES (75341, '75341', 'COSTELA BOVINA RESFRIADA', 'KG')");
    // The price goes with the weight, not with the 16 of QUANTIDADE: 398.6 x 31.71 is 12639.61,
    // the invoice's total but for the rounding of the price.
    run(d, "INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
           "SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO) VALUES (9070011, 907001, 75341, 16, 398.6, "
           "31.71)");
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, CPF_CNPJ) VALUES (75342, 'AÇOUGUE "
           "DEMONSTRAÇÃO LTDA', '07.530.101/0001-34')");
    insereNFeDemoWeb(d, {9071, empresa, 5531, u"D", 75342, 12640.90, 907001},
                     QString::fromUtf16(DemoEdocCnpjRavexSoap), 50);
}

void registerMonitoramentoRavexSoapDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls below, so that a repeated call returns at once and the filler is added
    // a single time.
    registered = true;
    registerGerenciadorDemoData();
    registerMonitoramentoProvedoresDemoData();
    addDemoDataFiller(fillMonitoramentoRavexSoapDemoData);
}

} // namespace hostdb
