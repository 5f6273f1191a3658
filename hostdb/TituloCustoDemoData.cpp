#include "hostdb/TituloCustoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillTituloCustoDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES "
           "(1, 101, 'PAGAMENTO A FORNECEDORES'), (2, 102, 'SERVIÇOS CONTRATADOS'), "
           "(3, 103, 'MATERIAL DE CONSUMO')");
    run(d, "INSERT INTO KORDA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES "
           "('p$_visualiza_historico_titulo_pagar', 1)");
    // Third-party services: an account either cost object may take.
    run(d, "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
           "ID_GRUPO_EMPENHO) VALUES (31030, 'SERVIÇOS DE TERCEIROS', 1, 1, 1)");
    run(d, "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
           "DESCRICAO, POSSUI_CENTRO_CUSTO, CLASSIFICACAO) VALUES "
           "(4, 1, 31030, 310, 'SERVIÇOS DE TERCEIROS', 1, '3.1.31030')");
    run(d, "INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
           "VALUES (4, 1), (4, 2)");
    // Commitment mode: what each commitment books to per cost object.
    run(d, "INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA, "
           "CODIGO_CONTA_CONTABIL) VALUES (31010, 1, 1, 2), (31030, 1, 1, 4), (31030, 2, 1, 4)");
    run(d, "UPDATE KORDA_GER.EMPENHO_CONTA SET CODIGO_CONTA_CONTABIL = "
           "(SELECT CC.CODIGO_CONTA_CONTABIL FROM KORDA_FIS.CONTA_CONTABIL CC "
           "WHERE CC.CONTA = KORDA_GER.EMPENHO_CONTA.CODIGO_EMPENHO AND CC.CODIGO_EMPRESA = 1) "
           "WHERE CODIGO_CONTA_CONTABIL IS NULL AND CODIGO_EMPRESA = 1");
    run(d, "INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
           "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, OBSERVACAO, ID_HISTORICO) "
           "SELECT 3, SEQUENCIAL_TITULO_PAGAR, 40, 4101, 600, 'Peças da prensa', 3 "
           "FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/1'");
}

void registerTituloCustoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillTituloCustoDemoData);
}

} // namespace hostdb
