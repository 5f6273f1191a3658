#include "hostdb/ItemFormDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/ItensPeriferiaDemoData.h"
#include "platform/db/Database.h"

namespace hostdb {

void fillItemFormDemoData(db::Database& d)
{
    d.Execute(QStringLiteral("INSERT INTO KORDA_FIS.VW_FORMATO_ICMS_ST_RETIDO (CODIGO, DESCRICAO) VALUES "
                             "(1, 'VALOR RETIDO INFORMADO NO DOCUMENTO'), "
                             "(2, 'BASE E ALÍQUOTA DA RETENÇÃO INFORMADAS'), "
                             "(3, 'RETENÇÃO SEM VALOR NO DOCUMENTO')"));
    d.Execute(QStringLiteral("UPDATE KORDA_FIS.CONTA_CONTABIL SET ID_GRUPO_EMPENHO =\n"
                             "  (SELECT E.ID_GRUPO_EMPENHO FROM KORDA_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = "
                             "CONTA)\n"
                             " WHERE ID_GRUPO_EMPENHO IS NULL"));
}

void fillItemFormDemoInvoice(db::Database& d)
{
    // The steel sheet of invoice 2 (asset 5001) back from repair: an invoice
    // of a return category, whose item refers to that asset of the register.
    d.Execute(QStringLiteral(
        "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
        "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, LIVRO_FISCAL, ESTOQUE, CONTROLE_PATRIMONIAL, "
        "OPERACAO_CONTROLE_PATRIMONIAL) VALUES (41, 'RETORNO DE CONSERTO DE ATIVO', 1, 0, 1, 1, 1, 1, 'R')"));
    d.Execute(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
        "NOTA_ENTRADA, SERIE, ESPECIE, DATA_EMISSAO, DATA_ENTRADA, TOTAL_PRODUTOS, VALOR_SERVICO, "
        "VALOR_TOTAL, SENHA, CONFERIDA, SITUACAO, ORIGEM, SEQUENCIAL_CATEGORIA_ENTRADA, "
        "ID_MODELO_DOCUMENTO_EFD, IMPORTADA, TIPO_FRETE, CODIGO_INDICE, TIPO_DOCUMENTOS_RELACIONADOS) "
        "VALUES (KORDA_MAT.SQ_NOTA_ENTRADA.NEXTVAL, 1, 101, 1777, '1', 'NFE', TRUNC(SYSDATE) - 2, "
        "TRUNC(SYSDATE) - 1, 6.6, 0, 6.6, KORDA_MAT.SQ_SENHA_NOTA.NEXTVAL, 'N', 'A', 'M', 41, 1, 0, 'C', 1, "
        "'NE')"));
    d.Execute(QStringLiteral("CREATE TEMP TABLE ITEM_RETORNO AS SELECT * FROM KORDA_MAT.ITEM_ENTRADA "
                             "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002"));
    d.Execute(QStringLiteral(
        "UPDATE ITEM_RETORNO SET SEQUENCIAL_ITEM_ENTRADA = 800041, SEQUENCIAL_NOTA_ENTRADA = "
        "(SELECT MAX(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA "
        "= "
        "41), QUANTIDADE = 1, QUANTIDADE_CONVERSAO = 1, QUANTIDADE_UND = 1, VALOR_MERCADORIA = 6.6, "
        "VALOR_TOTAL = 6.6, APLICACAO_DIRETA = 0, ID_BEM = 940001, CODIGO_BEM_INICIAL = NULL, "
        "GERAR_CIAP_BEM = 0, VALOR_BASE_CIAP_BEM = 0, NUMERO_PARCELA_CIAP_BEM = NULL, "
        "VALOR_DEPRECIACAO_ACUMULADA = 132, ID_LOCAL_BEM = 2, RESPONSAVEL_BEM = '1'"));
    d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA SELECT * FROM ITEM_RETORNO"));
    d.Execute(QStringLiteral("DROP TABLE ITEM_RETORNO"));
}

void registerItemFormDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerItensPeriferiaDemoData();
    addDemoDataFiller(fillItemFormDemoData);
    addDemoDataFiller(fillItemFormDemoInvoice);
}

} // namespace hostdb
