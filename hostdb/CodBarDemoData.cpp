#include "hostdb/CodBarDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/ModalidadeDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

namespace {

// The FEBRABAN boleto layout of a barcode type, in the barcode (TIPO 0) and
// in the typed line (TIPO 1, the free field in its three pieces).
void leiauteFebraban(db::Database& d, int tipo, int primeiro)
{
    const QString sql = QStringLiteral(
        "INSERT INTO KORDA_FIN.CONFIG_BOLETO (SEQUENCIAL_CONFIG_BOLETO, ID_TIPO_CODBAR, TIPO, ORDEM, NOME_CAMPO, "
        "DESCRICAO, POSICAO, TAMANHO) VALUES "
        "(%1, %2, 0, 1, 'CODIGO_BANCO', 'Banco', 1, 3), "
        "(%1 + 1, %2, 0, 2, 'MOEDA', 'Moeda', 4, 1), "
        "(%1 + 2, %2, 0, 3, 'DIGITO_CODIGO_BARRA', 'Dígito Código Barra', 5, 1), "
        "(%1 + 3, %2, 0, 4, 'FATOR_VENCIMENTO', 'Fator Vencimento', 6, 4), "
        "(%1 + 4, %2, 0, 5, 'VALOR_DOCUMENTO', 'Valor Documento', 10, 10), "
        "(%1 + 5, %2, 0, 6, 'CAMPO_LIVRE', 'Campo Livre', 20, 25), "
        "(%1 + 6, %2, 1, 1, 'CODIGO_BANCO', 'Banco', 1, 3), "
        "(%1 + 7, %2, 1, 2, 'MOEDA', 'Moeda', 4, 1), "
        "(%1 + 8, %2, 1, 3, 'CAMPO_LIVRE', 'Campo Livre', 5, 5), "
        "(%1 + 9, %2, 1, 4, 'CAMPO_LIVRE', 'Campo Livre', 11, 10), "
        "(%1 + 10, %2, 1, 5, 'CAMPO_LIVRE', 'Campo Livre', 22, 10), "
        "(%1 + 11, %2, 1, 6, 'DIGITO_CODIGO_BARRA', 'Dígito Código Barra', 33, 1), "
        "(%1 + 12, %2, 1, 7, 'FATOR_VENCIMENTO', 'Fator Vencimento', 34, 4), "
        "(%1 + 13, %2, 1, 8, 'VALOR_DOCUMENTO', 'Valor Documento', 38, 10)");
    d.Execute(sql.arg(primeiro).arg(tipo));
}

} // namespace

void fillCodBarDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES (33, 'BANCO SANTANDER (BRASIL) S.A.')");
    run(d, "UPDATE KORDA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' WHERE CODIGO_BANCO IN (1, 33)");
    run(d, "UPDATE KORDA_FIN.BANCO SET REMESSA_PAGAMENTO_ELETRONICO = 'S' WHERE CODIGO_BANCO IN (1, 33, 237, "
           "341)");
    run(d, "INSERT INTO KORDA_FIN.TIPO_CODBAR (ID_TIPO_CODBAR, CODIGO_BANCO, DESCRICAO, CODIGO_BARRA_PADRAO) "
           "VALUES "
           "(1, 237, 'BOLETO BRADESCO', 1), (2, 341, 'BOLETO ITAÚ', 1), (3, 341, 'BOLETO ITAÚ - CARTEIRA "
           "109', 0), "
           "(4, 1, 'BOLETO BANCO DO BRASIL', 1), (5, 33, 'BOLETO SANTANDER', 1)");
    leiauteFebraban(d, 1, 1);
    leiauteFebraban(d, 2, 101);
    leiauteFebraban(d, 4, 201);
    leiauteFebraban(d, 5, 301);
    run(d, "INSERT INTO KORDA_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS, CODIGO, DESCRICAO) "
           "VALUES "
           "(1, '2100', 'Empresas em Geral CNPJ'), "
           "(2, '2631', 'Contribuição retida sobre a NF/Fatura da Empresa Prestadora de Serviço CNPJ')");
}

void fillCodBarDemoRows(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
        "VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE, "
        "RAZAO_SOCIAL_FAVORECIDO, "
        "TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, CODIGO_BANCO_FORNECEDOR, ID_TIPO_CODBAR, CODIGO_BANCO, "
        "MOEDA, DIGITO_CODIGO_BARRA, FATOR_VENCIMENTO, VALOR_DOCUMENTO, CAMPO_LIVRE, "
        "VALOR_RECEITA_BRUTA_ACUMULADA, "
        "PAGAMENTO_FGTS, VALOR_OUTRAS_ENTIDADES, CODIGO_INDICE) "
        "SELECT KORDA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL, T.SEQUENCIAL_TITULO_PAGAR, 123.45, '31', "
        "'Pagamento de Títulos de Outros Bancos', 341, F.RAZAO_SOCIAL, 'J', F.CGC, 237, 1, 237, '9', '4', "
        "'1000', 123.45, '0350090000001234567004587', 0, 0, 0, 1 "
        "FROM KORDA_FIN.TITULO_PAGAR T JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
        "T.CODIGO_FORNECEDOR "
        "WHERE T.NUMERO_TITULO = '1520/2'");
    run(d,
        "INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
        "VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE, "
        "RAZAO_SOCIAL_FAVORECIDO, "
        "TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, CODIGO_BARRA_BOLETO, LINHA_DIGITAVEL_BLOCO1, "
        "LINHA_DIGITAVEL_BLOCO2, LINHA_DIGITAVEL_BLOCO3, LINHA_DIGITAVEL_BLOCO4, LINHA_DIGITAVEL_BOLETO, "
        "DATA_VENCIMENTO_BOLETO, VALOR_DOCUMENTO, VALOR_RECEITA_BRUTA_ACUMULADA, PAGAMENTO_FGTS, "
        "VALOR_OUTRAS_ENTIDADES, CODIGO_INDICE) "
        "SELECT KORDA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL, T.SEQUENCIAL_TITULO_PAGAR, 123.45, '11', "
        "'Pagamento de Contas e Tributos com Código de Barras', 33, F.RAZAO_SOCIAL, 'J', F.CGC, "
        "'82680000001234500012027011500000000000012345', '826800000018', '234500012021', '701150000001', "
        "'000000123455', '826800000018234500012021701150000001000000123455', TO_DATE('2027-01-15', "
        "'YYYY-MM-DD'), 123.45, 0, 0, 0, 1 "
        "FROM KORDA_FIN.TITULO_PAGAR T JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
        "T.CODIGO_FORNECEDOR "
        "WHERE T.NUMERO_TITULO = '1520/2'");
    run(d, "UPDATE KORDA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = VALOR_CARTEIRA - 246.90 WHERE NUMERO_TITULO = "
           "'1520/2'");
}

void registerCodBarDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerModalidadeDemoData();
    addDemoDataFiller(fillCodBarDemoData);
    addDemoDataFiller(fillCodBarDemoRows);
}

} // namespace hostdb
