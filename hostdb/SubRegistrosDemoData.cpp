#include "hostdb/SubRegistrosDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/ItensDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace hostdb {

namespace {

// The invoice of company 1 with that number; 0 when it is not there.
int notaDaEmpresa1(db::Database& d, int numero)
{
    db::Query q(&d);
    q.SQL.Add(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA "
                             "WHERE CODIGO_EMPRESA = 1 AND NOTA_ENTRADA = :N"));
    q.ParamByName(QStringLiteral("N")).SetAsInteger(numero);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

} // namespace

void fillSubRegistrosDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES "
           "(40, 'DESPESAS COM MANUTENÇÃO', 'D')");
    run(d, "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
           "ID_GRUPO_EMPENHO, CODIGO_CONTA_CONTABIL) VALUES "
           "(4101, 'MATERIAL DE MANUTENÇÃO', 1, 1, 40, 40), (4102, 'COMBUSTÍVEIS E FRETES', 1, 1, 40, 41)");
    run(d, "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
           "(40, 'MANUTENÇÃO INDUSTRIAL', 1), (41, 'FROTA PRÓPRIA', 1)");
    run(d,
        "INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
        "DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES "
        "(40, 1, 4101, NULL, 'MATERIAL DE MANUTENÇÃO', 1), (41, 1, 4102, NULL, 'COMBUSTÍVEIS E FRETES', 1)");
    run(d, "INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) VALUES "
           "(4101, 40, 1), (4102, 41, 1)");
    run(d, "INSERT INTO KORDA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) "
           "SELECT O.CODIGO_OBJETO_CUSTO, F.CODIGO_FUNCIONARIO FROM KORDA_GER.OBJETO_CUSTO O, "
           "KORDA_RH.FUNCIONARIO F "
           " WHERE O.CODIGO_OBJETO_CUSTO IN (40, 41)");

    // The steel sheet goes straight to maintenance, as an asset of the register.
    run(d,
        "INSERT INTO KORDA_FIS.CATEGORIA (ID_CATEGORIA, DESCRICAO, CALCULAR_DEPRECIACAO, TAXA_DEPRECIACAO, "
        "VIDA_UTIL) VALUES (40, 'MÁQUINAS E EQUIPAMENTOS', 1, 10, 10)");
    run(d,
        "INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA, SEQUENCIAL_ITEM_ENTRADA, "
        "ID_CATEGORIA, CODIGO_OBJETO_CUSTO, VALOR_AQUISICAO) VALUES "
        "(940001, '5001', 'CHAPA DE AÇO - REFORÇO DA ESTRUTURA DA CÂMARA FRIA', 1, 800002, 40, 40, 1320)");
    run(d, "UPDATE KORDA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = 1, CODIGO_BEM_INICIAL = '5001', "
           "DESCRICAO_BEM = 'CHAPA DE AÇO - REFORÇO DA ESTRUTURA DA CÂMARA FRIA', ID_CATEGORIA_BEM = 40, "
           "CODIGO_OBJETO_CUSTO_BEM = 40 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    run(d, "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET CONTROLE_PATRIMONIAL = 1, "
           "OPERACAO_CONTROLE_PATRIMONIAL = 'A' WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
           "(SELECT SEQUENCIAL_CATEGORIA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "
           "2)");
    run(d,
        "INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
        "SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, "
        "VALOR, ID_BEM) "
        "SELECT 940001, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, "
        "CODIGO_ALMOXARIFADO, "
        "40, 4101, VALOR_TOTAL, 940001 "
        "FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");

    // What the asset tab's lookups offer: brands with their models and the plant's locations.
    run(d, "INSERT INTO KORDA_FIS.MARCA_BEM (ID_MARCA_BEM, CODIGO_MARCA_BEM, DESCRICAO) VALUES "
           "(70, 7, 'WEG'), (71, 8, 'SIEMENS')");
    run(d, "INSERT INTO KORDA_FIS.MODELO_BEM (ID_MODELO_BEM, CODIGO_MODELO_BEM, ID_MARCA_BEM, DESCRICAO) "
           "VALUES (80, 1, 70, 'W22'), (81, 2, 71, 'SIMOTICS')");
    run(d, "INSERT INTO KORDA_FIS.LOCAL (ID_LOCAL, DESCRICAO, CODIGO_OBJETO_CUSTO) VALUES "
           "(1, 'ALMOXARIFADO CENTRAL', NULL), (2, 'OFICINA', 40), (3, 'GARAGEM', 41)");

    // Where the items' assets stand: all in maintenance.
    run(d, "INSERT INTO KORDA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA, "
           "CODIGO_OBJETO_CUSTO, "
           "QUANTIDADE) SELECT SEQUENCIAL_ITEM_ENTRADA + 140000, SEQUENCIAL_ITEM_ENTRADA, 40, "
           "QUANTIDADE_CONVERSAO "
           "FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");

    // The polypropylene by batch, one batch of the whole quantity.
    run(d, "UPDATE KORDA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 1004");
    run(d, "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
           "CODIGO_PRODUTO, DESCRICAO, QUANTIDADE_CAIXA) VALUES (940001, 1004, 'KG', 'PP-KG', "
           "'POLIPROPILENO GRANULADO KG', 1)");
    run(d,
        "INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA, DOCUMENTO) VALUES "
        "(940001, 800001, 940001, 1500, TRUNC(SYSDATE) + 180, 'PP-2026-118', 'CQ-4471')");

    // Two trip expenses of invoice 2's supplier to distribute.
    run(d,
        "INSERT INTO KORDA_FIS.CTE_VIAGEM_DESPESA (ID_CTE_VIAGEM_DESPESA, ID_CTE_VIAGEM, CODIGO_FORNECEDOR, "
        "ID_BEM, CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO, QUANTIDADE, VALOR) "
        "SELECT 940001, 7001, CODIGO_FORNECEDOR, 940001, 41, 41, 120, 35.50 FROM KORDA_MAT.NOTA_ENTRADA "
        " WHERE SEQUENCIAL_NOTA_ENTRADA = 2 "
        "UNION ALL SELECT 940002, 7001, CODIGO_FORNECEDOR, 940001, 41, 41, 0, 18.00 FROM "
        "KORDA_MAT.NOTA_ENTRADA "
        " WHERE SEQUENCIAL_NOTA_ENTRADA = 2");

    run(d, "INSERT INTO KORDA_FIS.V_REINF_TIPO_PROCESSO (CODIGO, DESCRICAO) VALUES (1, 'Administrativo'), "
           "(2, 'Judicial')");
    run(d, "INSERT INTO KORDA_FIS.V_REINF_INDICATIVO_SUSPENSAO (CODIGO, DESCRICAO) VALUES "
           "('01', 'Liminar em Mandado de Segurança'), ('92', 'Sem suspensão da exigibilidade')");
    run(d, "INSERT INTO KORDA_FIS.REINF_PROCESSO (ID_REINF_PROCESSO, CODIGO_EMPRESA, NUMERO_PROCESSO, "
           "CODIGO_TIPO_PROCESSO, INICIO_VALIDADE) VALUES (940001, 1, '50012345620264036000', 2, "
           "TRUNC(SYSDATE) - 90)");
    run(d, "INSERT INTO KORDA_FIS.REINF_PROCESSO_SUSPENSAO (ID_REINF_PROCESSO_SUSPENSAO, ID_REINF_PROCESSO, "
           "CODIGO_SUSPENSAO, CODIGO_INDICATIVO_SUSPENSAO, DATA_DECISAO) VALUES "
           "(940001, 940001, '1', '01', TRUNC(SYSDATE) - 60)");
}

void fillPatrimonioOperacaoDemoData(db::Database& d)
{
    const int transferencia = notaDaEmpresa1(d, 88300);
    const int retorno = notaDaEmpresa1(d, 380);
    if (!transferencia || !retorno)
        return;
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, ESTOQUE, OBRIGATORIO_ORDEM_COMPRA, "
           "CONTROLE_PATRIMONIAL, OPERACAO_CONTROLE_PATRIMONIAL) VALUES "
           "(70, 'TRANSFERENCIA DE ATIVO ENTRE FILIAIS', 1, 0, 1, 1, 0, 0, 1, 'T'), "
           "(71, 'RETORNO DE CONSERTO DE ATIVO', 1, 0, 1, 1, 0, 0, 1, 'R')");
    db::Params p;
    p.CreateParam(QStringLiteral("T")).SetAsInteger(transferencia);
    p.CreateParam(QStringLiteral("R")).SetAsInteger(retorno);
    d.Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = "
                             "CASE SEQUENCIAL_NOTA_ENTRADA WHEN :T THEN 70 ELSE 71 END "
                             "WHERE SEQUENCIAL_NOTA_ENTRADA IN (:T, :R)"),
              p);
    // Two round bars come from another branch as assets, with what they
    // have already depreciated there.
    fillDemoItem(d, 800004, transferencia, 1002, "BR", 2, 95, 1, 1);
    run(d,
        "UPDATE KORDA_MAT.ITEM_ENTRADA SET DESCRICAO_BEM = 'BARRA REDONDA DE AÇO - ESTRUTURA DO MEZANINO', "
        "ID_CATEGORIA_BEM = 40, CODIGO_OBJETO_CUSTO_BEM = 40, VALOR_DEPRECIACAO_ACUMULADA = 12.5 "
        "WHERE SEQUENCIAL_ITEM_ENTRADA = 800004");
    // The asset 5001 comes back from repair to the workshop.
    fillDemoItem(d, 800005, retorno, 1001, "KG", 1, 6.6, 1, 1);
    run(d, "UPDATE KORDA_MAT.ITEM_ENTRADA SET ID_BEM = 940001, "
           "DESCRICAO_BEM = 'CHAPA DE AÇO - REFORÇO DA ESTRUTURA DA CÂMARA FRIA', ID_CATEGORIA_BEM = 40, "
           "CODIGO_OBJETO_CUSTO_BEM = 40, ID_LOCAL_BEM = 2 WHERE SEQUENCIAL_ITEM_ENTRADA = 800005");
}

void registerSubRegistrosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerItensDemoData();
    addDemoDataFiller(fillSubRegistrosDemoData);
    addDemoDataFiller(fillPatrimonioOperacaoDemoData);
}

} // namespace hostdb
