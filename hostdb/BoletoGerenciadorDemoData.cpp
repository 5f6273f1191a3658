#include "hostdb/BoletoGerenciadorDemoData.h"

#include "hostdb/BoletoGeracaoDemoData.h"
#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosFaturamentoDemoData.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/GerenciadorWebDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillBoletoGerenciadorDemoData(db::Database& d)
{
    // Itaú's collection of NF-e 5511, a kind of its own: only this kind is in
    // homologation on Itaú's account.
    run(d, "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO, CODIGO_CARTEIRA, "
           "MULTA, "
           "PERCENTUAL_MORA_DIARIA) VALUES (964, 'COBRANÇA ITAÚ (HOMOLOGAÇÃO)', 'CO', '109', 2, 0.033)");
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, "
        "CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO, DATA_SAIDA, VALOR_TOTAL, ID_ESPECIE_COBRANCA) VALUES "
        "(96104, 1, :numero, '1', 'NFE', 201, 'I', TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) - 2, 1840.00, 964)",
        {DemoNFeBoletosNumero});
    insereNFeDemoWeb(d, {DemoNFeBoletos, 1, DemoNFeBoletosNumero, u"D", 9201, 1840.00, 96104},
                     QString::fromUtf16(DemoEdocCnpj));
    run(d, "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
           "ID_ESPECIE_COBRANCA, "
           "CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
           "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA) VALUES "
           "(96117, '5511/1', 964, 201, 1, 1, 341, 3, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 28, 920.00, 2, "
           "0.30), "
           "(96118, '5511/2', 964, 201, 1, 1, 341, 3, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 58, 920.00, 2, "
           "0.30)");
    run(d, "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
           "SEQUENCIAL_NOTA_SAIDA) VALUES (96117, 96104), (96118, 96104)");
    // Itaú's account takes boletos of this kind in homologation: each boleto
    // stores the parameters' fingerprint and says so.
    run(d, "INSERT INTO KORDA_FIN.HOMOLOGACAO_BOLETO (ID_HOMOLOGACAO_BOLETO, ID_ESPECIE_COBRANCA, "
           "SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (9621, 964, 3, 0)");

    run(d,
        "INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA, "
        "DIGITO, NOME, CODIGO_EMPRESA, NOME_CEDENTE, NOSSO_NUMERO_INI, NOSSO_NUMERO_FIM, "
        "ID_CONTA_PLUGBOLETO, "
        "OBSERVACAO_BOLETO, UTILIZA_OBSERVACAO_BOLETO) VALUES (:conta, 2, '31780', '2', 'COBRANCA "
        "BRADESCO REGISTRADA', 1, 'KORDA DEMONSTRACAO IND. E COM. LTDA', 1, 9999999, 'PB-237-31780', "
        "'Após o vencimento cobrar multa de 2%.', 1)",
        {DemoContaServicoBoleto});
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, "
        "CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO, DATA_SAIDA, VALOR_TOTAL, ID_ESPECIE_COBRANCA) VALUES "
        "(96105, 1, :numero, '1', 'NFE', 201, 'I', TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) - 2, 2400.00, 961)",
        {DemoNFeBoletosServicoNumero});
    insereNFeDemoWeb(d, {DemoNFeBoletosServico, 1, DemoNFeBoletosServicoNumero, u"D", 9201, 2400.00, 96105},
                     QString::fromUtf16(DemoEdocCnpj));
    run(d,
        "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
        "ID_ESPECIE_COBRANCA, "
        "CODIGO_CLIENTE, CODIGO_EMPRESA, CODIGO_EMPRESA_LOCAL, CODIGO_BANCO, SEQUENCIAL_CONTA_CORRENTE, "
        "DATA_EMISSAO, DATA_VENCIMENTO, VALOR, MULTA, MORA_DIARIA) VALUES "
        "(96119, '5512/1', 961, 201, 1, 1, 237, :conta, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 28, 1200.00, 2, "
        "0.40), "
        "(96120, '5512/2', 961, 201, 1, 1, 237, :conta2, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 58, 1200.00, "
        "2, 0.40)",
        {DemoContaServicoBoleto, DemoContaServicoBoleto});
    run(d, "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
           "SEQUENCIAL_NOTA_SAIDA) VALUES (96119, 96105), (96120, 96105)");

    run(d,
        "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, NOME_FANTASIA, CNPJ_CPF, UF, CIDADE, FORNECEDOR, "
        "ATIVA) VALUES (9611, 'CASA DE CARNES BOA MESA LTDA', 'BOA MESA', '45.723.174/0001-10', 'SP', "
        "'Campinas', 0, 1)");
    run(d,
        "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, NOME, RAZAO_SOCIAL, CGC, UF, CIDADE, ENDERECO, "
        "NUMERO, "
        "BAIRRO, CEP, INSCRICAO_ESTADUAL, ID_ENTIDADE) VALUES (9611, 'CASA DE CARNES BOA MESA LTDA', "
        "'CASA DE CARNES BOA MESA LTDA', '45723174000110', 'SP', 'CAMPINAS', 'RUA BARÃO DE JAGUARA', '1200', "
        "'CENTRO', '13015-002', '244.123.456.118', 9611)");
    run(d,
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "ESPECIE, "
        "CODIGO_CLIENTE, SITUACAO, DATA_EMISSAO, DATA_SAIDA, VALOR_TOTAL, ID_ESPECIE_COBRANCA) VALUES "
        "(96106, 1, :numero, '1', 'NFE', 9611, 'I', TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) - 2, 1960.00, 9301)",
        {DemoNFeDuplicatasNumero});
    insereNFeDemoWeb(
        d, {DemoNFeDuplicatas, 1, DemoNFeDuplicatasNumero, u"A", 9611, 1960.00, 96106, u"135260000055130"},
        QString::fromUtf16(DemoEdocCnpj));
    run(d, "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
           "ID_ESPECIE_COBRANCA, "
           "CODIGO_CLIENTE, CODIGO_EMPRESA, DATA_EMISSAO, DATA_VENCIMENTO, VALOR) VALUES "
           "(96121, '5513/1', 9301, 9611, 1, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 30, 980.00), "
           "(96122, '5513/2', 9301, 9611, 1, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) + 60, 980.00)");
    run(d, "INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, "
           "SEQUENCIAL_NOTA_SAIDA) VALUES (96121, 96106), (96122, 96106)");
}

void registerBoletoGerenciadorDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerGerenciadorDemoData();
    registerBoletoGeracaoDemoData();
    registerDocumentosFaturamentoDemoData();
    addDemoDataFiller(fillBoletoGerenciadorDemoData);
}

} // namespace hostdb
