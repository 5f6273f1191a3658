#include "hostdb/BancoCadastroDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/ModalidadeBancosDemoData.h"
#include "hostdb/TitulosDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

namespace {

void runBancoCadastro(db::Database& database, const char* sql)
{
    database.Execute(QString::fromUtf8(sql));
}

} // namespace

void fillBancoCadastroDemoData(db::Database& d)
{
    runBancoCadastro(d, "UPDATE KORDA_FIN.BANCO SET BANCO_CORRESPONDENTE = 0, ANO_QUANTIDADE_CASAS = 4, "
                        "DESCRICAO_VENCIMENTO = 'BOM PARA ', TIPO_NUMERACAO_BOLETO = 'B', "
                        "NUMERO_DOCUMENTO_BOLETO = 'T', NUMERO_INICIAL_REMESSA_PAGFOR = '1'");
    runBancoCadastro(d, "UPDATE KORDA_FIN.BANCO SET HOME_PAGE = 'www.bb.com.br', CODIGO_ISPB = '00000000', "
                        "QUANTIDADE_CHEQUES = 1, QUANTIDADE_LINHAS = 22, LARGURA = 80, LINHA_VALOR = 2, "
                        "COLUNA_VALOR = 60, LINHA_EXTENSO1 = 4, COLUNA_EXTENSO1 = 12, LINHA_EXTENSO2 = 5, "
                        "COLUNA_EXTENSO2 = 2, LINHA_NOMINAL = 7, COLUNA_NOMINAL = 6, LINHA_DATA = 9, "
                        "COLUNA_DATA = 30, LINHA_ANO = 9, COLUNA_ANO = 58 WHERE CODIGO_BANCO = 1");
    runBancoCadastro(d,
                     "UPDATE KORDA_FIN.BANCO SET HOME_PAGE = 'www.bradesco.com.br' WHERE CODIGO_BANCO = 237");
    runBancoCadastro(d, "UPDATE KORDA_FIN.BANCO SET HOME_PAGE = 'www.itau.com.br' WHERE CODIGO_BANCO = 341");
    runBancoCadastro(d, "UPDATE KORDA_FIN.CONTA_CORRENTE SET NOME = 'CONTA MOVIMENTO BB' "
                        "WHERE SEQUENCIAL_CONTA_CORRENTE = 1");
    runBancoCadastro(d, "UPDATE KORDA_FIN.BANCO SET SEQUENCIAL_CONTA_CORRENTE = 1 WHERE CODIGO_BANCO = 1");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) "
                        "VALUES (2, 237, '3391'), (3, 341, '0350')");
    runBancoCadastro(d,
                     "INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, "
                     "NUMERO_CONTA, NOME, SEQ_CONTA_CORRESPONDENTE) VALUES "
                     "(2, 2, '22045-7', 'COBRANCA BRADESCO', 3), (3, 3, '09000-1', 'CORRESPONDENTE ITAU', "
                     "NULL)");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.HOMOLOGACAO_BOLETO (ID_ESPECIE_COBRANCA, "
                        "SEQUENCIAL_CONTA_CORRENTE, HOMOLOGADO) VALUES (1, 2, 1)");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.ESPECIE_MOVIMENTO (CODIGO_ESPECIE_MOVIMENTO, DESCRICAO, TIPO) "
                        "VALUES (1, 'ENTRADAS', 'C'), (2, 'SAÍDAS', 'D')");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.HISTORICO_BANCARIO (CODIGO_HISTORICO_BANCARIO, DESCRICAO, "
                        "CODIGO_ESPECIE_MOVIMENTO) VALUES "
                        "(10, 'DEPÓSITO EM DINHEIRO', 1), (11, 'TED RECEBIDA', 1), "
                        "(20, 'TARIFA BANCÁRIA', 2), (21, 'PAGAMENTO DE TÍTULO', 2)");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.HISTORICO_CONCILIACAO_EXTRATO (ID_HISTOR_CONCILIACAO_EXTRATO, "
                        "CODIGO_BANCO, HISTORICO_CORRESPONDENTE, CODIGO_HISTORICO_BANCARIO, "
                        "CODIGO_HISTORICO_BANCARIO_DEB, ATUALIZA_EXTRATO, FORMA_BUSCA_HIST_BANCARIO) VALUES "
                        "(1, 1, 'DEP DINHEIRO', 10, NULL, 1, 0), (2, 1, 'TAR PACOTE', NULL, 20, 1, 1)");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.PRODUTO_FINANCEIRO (ID_PRODUTO_FINANCEIRO, DESCRICAO) VALUES "
                        "(1, 'COBRANÇA REGISTRADA'), (2, 'CONTA GARANTIDA'), (3, 'APLICAÇÃO CDB'), "
                        "(4, 'PAGAMENTO A FORNECEDORES')");
    runBancoCadastro(d, "INSERT INTO KORDA_FIN.BANCO_PRODUTO_FINANCEIRO (ID_BANCO_PRODUTO_FINANCEIRO, "
                        "ID_PRODUTO_FINANCEIRO, CODIGO_BANCO) VALUES (1, 1, 1), (2, 4, 1)");
}

void registerBancoCadastroDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerTitulosDemoData();
    registerModalidadeBancosDemoData();
    addDemoDataFiller(fillBancoCadastroDemoData);
}

} // namespace hostdb
