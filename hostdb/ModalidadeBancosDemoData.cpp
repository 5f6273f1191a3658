#include "hostdb/ModalidadeBancosDemoData.h"

#include "hostdb/CodBarDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

namespace {

void run(db::Database& database, const char* sql)
{
    database.Execute(QString::fromUtf8(sql));
}

} // namespace

void fillModalidadeBancosDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, REMESSA_PAGAMENTO_ELETRONICO) VALUES "
           "(356, 'BANCO REAL S.A.', 'S'), (399, 'HSBC BANK BRASIL S.A.', 'S'), "
           "(409, 'UNIBANCO - UNIAO DE BANCOS BRASILEIROS S.A.', 'S'), (745, 'BANCO CITIBANK S.A.', 'S')");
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
