#include "hostdb/TituloEditorDemoData.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"

namespace hostdb {

namespace {

void run(db::Database& database, const char* sql)
{
    database.Execute(QString::fromUtf8(sql));
}

} // namespace

void fillTituloEditorDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES "
           "(1, 'DESPESAS ADMINISTRATIVAS', 'D'), (2, 'NAO OPERACIONAIS', 'I'), (3, 'PROVISOES', 'P')");
    run(d,
        "UPDATE KORDA_GER.EMPENHO SET ID_GRUPO_EMPENHO = 1 WHERE CODIGO_EMPENHO IN (10, 11, 31010, 31020)");
    run(d, "UPDATE KORDA_GER.EMPENHO SET ID_GRUPO_EMPENHO = 3 WHERE CODIGO_EMPENHO = 12");
    run(d,
        "UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_INCLUIR_DISTRIB_FIN = 1, PERMITE_ALTERAR_DISTRIB_FIN = 1, "
        "PERMITE_EXCLUIR_DISTRIB_FIN = 1, ALTERAR_DISTRIBUICAO = 0, PERMITE_EXCLUIR_OCORRENCIA = 1");
    run(d, "INSERT INTO KORDA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, COMPLEMENTO, "
           "TIPO_COMPLEMENTO, "
           "CAMPO_MODIFICACAO, ATUALIZA_TITULO) VALUES "
           "(1, 'PRORROGACAO DE VENCIMENTO', 1, 'D', NULL, 0), (2, 'ALTERACAO DO NUMERO', 1, 'C', 'U', 0), "
           "(3, 'PROTESTO', 0, 'V', NULL, 0), (4, 'INSTRUCAO AO BANCO', 1, 'U', NULL, 0)");
    run(d,
        "INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
        "CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR) "
        "SELECT 1, SEQUENCIAL_TITULO_PAGAR, 1, 10, 300 FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = "
        "'ALUGUEL-12' UNION ALL "
        "SELECT 2, SEQUENCIAL_TITULO_PAGAR, 2, 31010, 200 FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = "
        "'ALUGUEL-12'");
    run(d, "INSERT INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
           "CODIGO_OCORRENCIA, COMPLEMENTO, OBSERVACAO, DATA, USUARIO, DATA_CRIACAO) "
           "SELECT 1, SEQUENCIAL_TITULO_PAGAR, 3, '.', 'Protesto pedido ao cartório', TRUNC(SYSDATE) - 3, "
           "'DEMO', "
           "SYSDATE - 3 FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '87990'");
}

void registerTituloEditorDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillTituloEditorDemoData);
}

} // namespace hostdb
