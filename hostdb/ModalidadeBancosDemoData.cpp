#include "hostdb/ModalidadeBancosDemoData.h"

#include "hostdb/CodBarDemoData.h"
#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillModalidadeBancosDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO) VALUES "
           "(356, 'BANCO REAL S.A.', 'S'), (399, 'HSBC BANK BRASIL S.A.', 'S'), "
           "(409, 'UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.', 'S'), (745, 'BANCO CITIBANK S.A.', 'S'), "
           "(41, 'BANCO DO ESTADO DO RIO GRANDE DO SUL S.A.', 'S'), (422, 'BANCO SAFRA S.A.', 'S'), "
           "(637, 'BANCO SOFISA S.A.', 'S'), (756, 'BANCO COOPERATIVO SICOOB S.A.', 'S')");
    // A paying bank is found only with its remittance layout.
    run(d, "UPDATE KORDA_FIN.BANCO SET LEIAUTE_PAGFOR = 'CNAB 240' "
           "WHERE CODIGO_BANCO IN (356, 399, 409, 745, 41, 422, 637, 756)");
    run(d,
        "INSERT INTO KORDA_FIN.V_DESCRICAO_MODALIDADE_PAGTO (MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, "
        "CODIGO_BANCO) VALUES "
        "('01', 'Crédito em Conta Corrente', 41), ('03', 'DOC', 41), ('11', 'Pagamento de Contas e Tributos "
        "com Código de Barras', 41), ('16', 'Tributo - DARF Normal', 41), ('30', 'Liquidação de Títulos do "
        "Próprio Banco', 41), ('41', 'TED - Outra Titularidade', 41), ('45', 'Pix Transferência', 41), "
        "('CC', 'Crédito em Conta Corrente', 422), ('DOC', 'DOC', 422), ('TED', 'TED', 422), "
        "('CHQ', 'Cheque Administrativo', 422), ('COB', 'Liquidação de Cobrança', 422), "
        "('01', 'Crédito em Conta Corrente', 637), ('03', 'DOC', 637), ('30', 'Liquidação de Títulos do "
        "Próprio Banco', 637), ('45', 'Pix Transferência', 637), ('47', 'Pix QR-Code', 637), "
        "('01', 'Crédito em Conta Corrente', 756), ('03', 'DOC', 756), ('11', 'Pagamento de Contas e "
        "Tributos com Código de Barras', 756), ('41', 'TED - Outra Titularidade', 756)");
    run(d, "INSERT INTO KORDA_FIN.V_FINALIDADE_DOC_PAGTO (FINALIDADE_DOC, DESCRICAO_FINALIDADE_DOC, "
           "CODIGO_BANCO) "
           "VALUES ('01', 'Crédito em Conta Corrente', 41), ('07', 'Pagamento a Fornecedores', 41), "
           "('01', 'Crédito em Conta Corrente', 637), ('07', 'Pagamento a Fornecedores', 637), "
           "('01', 'Crédito em Conta Corrente', 756), ('07', 'Pagamento a Fornecedores', 756)");
    run(d, "INSERT INTO KORDA_FIN.V_COMP_TIPO_SERVICO_PAGTO (COMP_TIPO_SERVICO, DESCRICAO_COMP_TIPO_SERVICO, "
           "CODIGO_BANCO) VALUES ('01', 'Crédito em Conta', 41), ('01', 'Crédito em Conta', 637), "
           "('01', 'Crédito em Conta', 756)");
    run(d, "INSERT INTO KORDA_FIN.V_FINALIDADE_TED_PAGTO (FINALIDADE_TED, DESCRICAO_FINALIDADE_TED, "
           "CODIGO_BANCO) "
           "VALUES ('00005', 'Pagamento a Fornecedores', 41), ('00005', 'Pagamento a Fornecedores', 637), "
           "('00005', 'Pagamento a Fornecedores', 756)");
}

void fillModalidadeBancosDemoRows(db::Database& d)
{
    run(d,
        "INSERT INTO KORDA_FIN.TITULO_PAGAR_MODALIDADE (ID_TITULO_PAGAR_MODALIDADE, SEQUENCIAL_TITULO_PAGAR, "
        "VALOR, MODALIDADE_PAGAMENTO, DESCRICAO_MODALIDADE, CODIGO_BANCO_MODALIDADE, "
        "RAZAO_SOCIAL_FAVORECIDO, TIPO_PESSOA_FAVORECIDO, CNPJ_CPF_FAVORECIDO, CODIGO_BANCO_FORNECEDOR, "
        "TIPO_CONTA, FINALIDADE_DOC, CODIGO_FILIAL, CODIGO_RECEITA_TRIBUTO, VALOR_RECEITA_BRUTA_ACUMULADA, "
        "PAGAMENTO_FGTS, VALOR_OUTRAS_ENTIDADES, CODIGO_INDICE) "
        "SELECT KORDA_FIN.SQ_TITULO_PAGAR_MODALIDADE.NEXTVAL, T.SEQUENCIAL_TITULO_PAGAR, V.VALOR, "
        "V.MODALIDADE, V.DESCRICAO, V.BANCO, F.RAZAO_SOCIAL, 'J', F.CGC, V.BANCO_FORNECEDOR, V.TIPO_CONTA, "
        "V.FINALIDADE, V.FILIAL, V.RECEITA, 0, 0, 0, 1 "
        "FROM KORDA_FIN.TITULO_PAGAR T JOIN KORDA_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = "
        "T.CODIGO_FORNECEDOR, "
        "(SELECT 500 VALOR, '30' MODALIDADE, 'Liquidação de Títulos em Carteira de Cobrança no HSBC' "
        "DESCRICAO, 399 BANCO, 399 BANCO_FORNECEDOR, '1' TIPO_CONTA, '1' FINALIDADE, NULL FILIAL, "
        "NULL RECEITA FROM DUAL UNION ALL "
        "SELECT 250, '073', 'Cheque administrativo', 745, 745, NULL, NULL, '010', NULL FROM DUAL UNION ALL "
        "SELECT 150, '18', 'Tributo - DARF Simples', 1, NULL, NULL, '98', NULL, '6106' FROM DUAL) V "
        "WHERE T.NUMERO_TITULO = '1520/1'");
    run(d, "UPDATE KORDA_FIN.TITULO_PAGAR SET VALOR_CARTEIRA = VALOR_CARTEIRA - 900 WHERE NUMERO_TITULO = "
           "'1520/1'");
}

void registerModalidadeBancosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerCodBarDemoData();
    addDemoDataFiller(fillModalidadeBancosDemoData);
    addDemoDataFiller(fillModalidadeBancosDemoRows);
}

} // namespace hostdb
