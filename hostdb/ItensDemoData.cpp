#include "hostdb/ItensDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

void fillItemRegisters(db::Database& d)
{
    run(d, "INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES "
           "('KG', 'QUILOGRAMA'), ('BR', 'BARRA'), ('UN', 'UNIDADE'), ('CX', 'CAIXA COM 100')");
    run(d,
        "INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
        "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1003, 'CX', 'UN', 100), (1003, 'UN', 'UN', 1), "
        "(1001, 'KG', 'KG', 1), (1004, 'KG', 'KG', 1)");
    run(d, "INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
           "(10, 1, 'ALMOXARIFADO CENTRAL'), (20, 1, 'DEPÓSITO DE MATÉRIA-PRIMA')");
    run(d, "INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, "
           "UNIDADE_TRIBUTAVEL) "
           "VALUES (501, '72085100', 'KG'), (502, '73181500', 'UN'), (503, '39021020', 'KG')");
    run(d, "UPDATE KORDA_MAT.MATERIAL SET TIPO_MATERIAL = 'M', APLICACAO_DIRETA = 0, UTILIZA_LOTE_VALIDADE = "
           "'N', "
           "ID_CLASSIFICACAO_FISCAL = DECODE(CODIGO_MATERIAL, 1001, 501, 1002, 501, 1003, 502, 1004, 503, "
           "NULL), "
           "CODIGO_ALMOXARIFADO = 20 "
           "WHERE CODIGO_MATERIAL BETWEEN 1001 AND 1005");

    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '000', 'TRIBUTADA INTEGRALMENTE', 0, 0, 1 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '000')");
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '020', 'COM REDUÇÃO DE BASE DE CÁLCULO', 0, 0, 1 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '020')");
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '040', 'ISENTA', 0, 0, 2 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '040')");
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '090', 'OUTRAS', 0, 0, 3 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '090')");
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, "
           "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES "
           "('00', 'ENTRADA COM RECUPERAÇÃO DE CRÉDITO', 'E', 1, 0), ('03', 'ENTRADA NÃO TRIBUTADA', 'E', 2, "
           "0), "
           "('49', 'OUTRAS ENTRADAS', 'E', 3, 0), ('50', 'SAÍDA TRIBUTADA', 'S', 1, 0), "
           "('003', 'OUTRAS ENTRADAS DO EXTERIOR', 'E', 3, 0)");
    run(d,
        "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, "
        "OPERACAO, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO, PERMITE_PESSOA_FISICA) VALUES "
        "('50', 'OPERAÇÃO COM DIREITO A CRÉDITO', 'E', 1, 0, 0), "
        "('70', 'OPERAÇÃO DE AQUISIÇÃO SEM DIREITO A CRÉDITO', 'E', 2, 0, 1), "
        "('98', 'OUTRAS OPERAÇÕES DE ENTRADA', 'E', 4, 0, 1), ('01', 'OPERAÇÃO TRIBUTÁVEL', 'S', 1, 0, 1)");
    run(d, "INSERT INTO KORDA_FIS.TIPO_CREDITO_PIS_COFINS (CODIGO_TIPO_CREDITO, DESCRICAO) VALUES "
           "(101, 'ALÍQUOTA BÁSICA - MERCADO INTERNO')");
    run(d, "INSERT INTO KORDA_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_BASE_CREDITO, DESCRICAO) VALUES "
           "(1, 'AQUISIÇÃO DE BENS PARA REVENDA'), (2, 'AQUISIÇÃO DE BENS UTILIZADOS COMO INSUMO')");
    run(d, "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, "
           "OPERACAO) VALUES (1101, 'DE', 'COMPRA PARA INDUSTRIALIZAÇÃO', 'E'), "
           "(1556, 'DE', 'COMPRA DE MATERIAL PARA USO OU CONSUMO', 'E'), "
           "(2101, 'FE', 'COMPRA PARA INDUSTRIALIZAÇÃO', 'E'), "
           "(2556, 'FE', 'COMPRA DE MATERIAL PARA USO OU CONSUMO', 'E'), "
           "(5101, 'DS', 'VENDA DE PRODUÇÃO DO ESTABELECIMENTO', 'S')");
    run(d, "INSERT INTO KORDA_FIS.TIPO_CREDITO_CFOP (CODIGO_TIPO_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES "
           "(101, 1101), (101, 2101)");
    run(d, "INSERT INTO KORDA_FIS.BASE_CREDITO_CFOP (CODIGO_BASE_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES "
           "(2, 1101), (2, 2101)");
}

// Rules of category 1 in force for a year: for RS a general one and a
// reduced one of the polypropylene's classification; for SP and MG a
// general one each, and one from SP into MS (the demo company's state); IPI
// of the steel classification for any supplier and a general one; one
// general PIS/COFINS rule.
void fillRules(db::Database& d)
{
    run(d, "UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) - 365");
    const char* icms =
        "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
        "SEQUENCIAL_CATEGORIA_ENTRADA, "
        "UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO, ENQUADRAMENTO_ESTABELECIMENTO, DATA_INICIAL, "
        "DATA_FINAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, ALIQUOTA_REDUCAO, "
        "USUARIO_CRIACAO, DATA_CRIACAO, ID_CLASSIFICACAO_FISCAL, CREDITA_ICMS, DIFAL_FORMA_CALCULO) VALUES ";
    d.Execute(
        QString::fromUtf8(icms) %
        QStringLiteral("(1, 1, 'RS', 'SP', 0, 0, TRUNC(SYSDATE) - 365, NULL, 2101, '000', 12, 0, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, NULL, 1, 'U'), "
                       "(2, 1, 'RS', 'SP', 0, 0, TRUNC(SYSDATE) - 365, NULL, 2101, '020', 12, 33.33, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, 503, 1, 'U'), "
                       "(3, 1, 'SP', 'SP', 0, 0, TRUNC(SYSDATE) - 365, NULL, 1101, '000', 18, 0, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, NULL, 1, 'U'), "
                       "(4, 1, 'MG', 'SP', 0, 0, TRUNC(SYSDATE) - 365, NULL, 2101, '000', 12, 0, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, NULL, 1, 'D'), "
                       "(5, 1, 'SP', 'MS', 0, 0, TRUNC(SYSDATE) - 365, NULL, 2101, '000', 12, 0, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, NULL, 1, 'U')"));
    run(d, "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, "
           "SEQUENCIAL_CATEGORIA_ENTRADA, "
           "ID_ENTIDADE, DATA_INICIAL, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, USUARIO_CRIACAO, DATA_CRIACAO, "
           "ID_CLASSIFICACAO_FISCAL, CREDITA_IPI, DEBITA_IPI) VALUES "
           "(1, 1, NULL, TRUNC(SYSDATE) - 365, '00', 5, 'DEMO', TRUNC(SYSDATE) - 365, 501, 1, 0), "
           "(2, 1, NULL, TRUNC(SYSDATE) - 365, '49', 0, 'DEMO', TRUNC(SYSDATE) - 365, NULL, 0, 0)");
    run(d,
        "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, "
        "SEQUENCIAL_CATEGORIA_ENTRADA, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE, DATA_INICIAL, "
        "CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, "
        "ALIQUOTA_COFINS, CREDITO_PRESUMIDO, USUARIO_CRIACAO, DATA_CRIACAO, ID_CLASSIFICACAO_FISCAL, "
        "CREDITA_PIS, CREDITA_COFINS) VALUES "
        "(1, 1, NULL, NULL, TRUNC(SYSDATE) - 365, 2, 101, '50', 1.65, 7.6, 0, 'DEMO', TRUNC(SYSDATE) - 365, "
        "NULL, 1, 1)");
}

} // namespace

void fillDemoItem(db::Database& d, int item, int nota, int material, const char* unidade, double quantidade,
                  double unitario, int regraIcms, int regraIpi)
{
    db::Params p;
    p.CreateParam(QStringLiteral("I")).SetAsInteger(item);
    p.CreateParam(QStringLiteral("N")).SetAsInteger(nota);
    p.CreateParam(QStringLiteral("M")).SetAsInteger(material);
    p.CreateParam(QStringLiteral("U")).SetAsString(QString::fromUtf8(unidade));
    p.CreateParam(QStringLiteral("Q")).SetAsFloat(quantidade);
    p.CreateParam(QStringLiteral("V")).SetAsFloat(unitario);
    p.CreateParam(QStringLiteral("RI")).SetAsInteger(regraIcms);
    p.CreateParam(QStringLiteral("RP")).SetAsInteger(regraIpi);
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_MATERIAL, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, UTILIZACAO, APLICACAO_DIRETA, "
            "CODIGO_UNIDADE_MEDIDA, UNIDADE_ENTRADA, QUANTIDADE_CONVERSAO, QUANTIDADE_UND, QUANTIDADE, "
            "VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL, VALOR_UNITARIO, CODIGO_NATUREZA_OPERACAO, "
            "CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_ICMS, ICMS, ALIQUOTA_ICMS_NFE, REDUCAO_ICMS, "
            "BASE_CALCULO_ICMS, VALOR_ICMS_NFE, CREDITA_ICMS, SITUACAO_TRIBUTARIA_IPI, IPI, "
            "ALIQUOTA_IPI_NFE, "
            "BASE_CALCULO_IPI, VALOR_IPI_NFE, VALOR_IPI, CREDITA_IPI, SITUACAO_TRIBUTARIA_PIS, "
            "SITUACAO_TRIBUTARIA_COFINS, CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO, ALIQUOTA_PERCENTUAL_PIS, "
            "ALIQUOTA_PERCENTUAL_COFINS, BASE_CALCULO_PIS, BASE_CALCULO_COFINS, VALOR_PIS_NFE, "
            "VALOR_COFINS_NFE, "
            "CREDITA_PIS, CREDITA_COFINS, MOTREDADREM, ID_PARAMETRO_IMP_ENT_ICMS, ID_PARAMETRO_IMP_ENT_IPI, "
            "ID_PARAMETRO_IMP_ENT_PISCOFINS)\n"
            "SELECT :I, :N, 1, :M, 20, 'C', 0, :U, :U, :Q, :Q, :Q, :V, ROUND(:Q * :V, 2), ROUND(:Q * :V, 2), "
            ":V,\n"
            "       R.CODIGO_NATUREZA_OPERACAO, R.CODIGO_SITUACAO_TRIBUTARIA, R.CODIGO_SITUACAO_TRIBUTARIA,\n"
            "       R.ALIQUOTA, R.ALIQUOTA, R.ALIQUOTA_REDUCAO,\n"
            "       ROUND(:Q * :V * (100 - R.ALIQUOTA_REDUCAO) / 100, 2),\n"
            "       ROUND(:Q * :V * (100 - R.ALIQUOTA_REDUCAO) / 100 * R.ALIQUOTA / 100, 2), "
            "R.CREDITA_ICMS,\n"
            "       P.CODIGO_SITUACAO_TRIBUTARIA, P.ALIQUOTA, P.ALIQUOTA, ROUND(:Q * :V, 2),\n"
            "       ROUND(:Q * :V * P.ALIQUOTA / 100, 2), ROUND(:Q * :V * P.ALIQUOTA / 100, 2), "
            "P.CREDITA_IPI,\n"
            "       C.CODIGO_SITUACAO_TRIBUTARIA, C.CODIGO_SITUACAO_TRIBUTARIA, C.CODIGO_BASE_CREDITO,\n"
            "       C.CODIGO_TIPO_CREDITO, C.ALIQUOTA_PIS, C.ALIQUOTA_COFINS, ROUND(:Q * :V, 2), ROUND(:Q * "
            ":V, 2),\n"
            "       ROUND(:Q * :V * C.ALIQUOTA_PIS / 100, 2), ROUND(:Q * :V * C.ALIQUOTA_COFINS / 100, 2),\n"
            "       C.CREDITA_PIS, C.CREDITA_COFINS, 9, R.ID_PARAMETRO_IMP_ENT_ICMS, "
            "P.ID_PARAMETRO_IMP_ENT_IPI,\n"
            "       C.ID_PARAMETRO_IMP_ENT_PISCOFINS\n"
            "  FROM KORDA_FIS.PARAMETRO_IMP_ENT_ICMS R, KORDA_FIS.PARAMETRO_IMP_ENT_IPI P,\n"
            "       KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS C\n"
            " WHERE R.ID_PARAMETRO_IMP_ENT_ICMS = :RI AND P.ID_PARAMETRO_IMP_ENT_IPI = :RP\n"
            "   AND C.ID_PARAMETRO_IMP_ENT_PISCOFINS = 1"),
        p);
}

void fillItensDemoData(db::Database& d)
{
    fillItemRegisters(d);
    fillRules(d);
    // Invoice 2 (open, RS): the polypropylene takes the reduced rule of its
    // classification, the steel sheet the general one and the steel IPI.
    fillDemoItem(d, 800001, 2, 1004, "KG", 1500, 1.2, 2, 2);
    fillDemoItem(d, 800002, 2, 1001, "KG", 200, 6.6, 1, 1);
    // Invoice 7 (closed, SP): the screws in boxes.
    fillDemoItem(d, 800003, 7, 1003, "UN", 5000, 0.35, 3, 2);
}

void registerItensDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerInvoiceDemoData();
    addDemoDataFiller(fillItensDemoData);
}

} // namespace hostdb
