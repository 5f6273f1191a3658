/*
 * Fills the registers, tax rules and three invoice items of the demo database. Registration queues
 * one filler, which writes the registers first, then the rules, then the items, because each stage
 * reads rows of the one before: the rule lookup needs a material's classification, and an item
 * copies its codes and rates from the rules. The rules carry fixed ids that the item calls and the
 * item SQL repeat, so renumbering one means changing both. Invoices, suppliers and materials are
 * expected to be there already, since this code only reads or updates them.
 */
#include "hostdb/ItensDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

namespace hostdb {

namespace {

// Writes the code tables that rules and items refer to. Most inserts are unconditional with fixed
// keys, so the function is meant for a database that doesn't hold these rows yet.
void fillItemRegisters(db::Database& d)
{
    run(d, "INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES "
           "('KG', 'QUILOGRAMA'), ('BR', 'BARRA'), ('UN', 'UNIDADE'), ('CX', 'CAIXA COM 100')");
    // For material 1003 one CX counts as 100 UN, so 5000 UN equal 50 boxes. The rows from a unit
    // to itself give factor 1, so a lookup with equal units also finds a row.
    run(d,
        "INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
        "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1003, 'CX', 'UN', 100), (1003, 'UN', 'UN', 1), "
        "(1001, 'KG', 'KG', 1), (1004, 'KG', 'KG', 1)");
    // Warehouse 20 is the one that both the material update below and the item insert use.
    run(d, "INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
           "(10, 1, 'ALMOXARIFADO CENTRAL'), (20, 1, 'DEPÓSITO DE MATÉRIA-PRIMA')");
    // Ids 501 to 503 are what the tax rules compare with a material's classification, so they must
    // match the DECODE below and the ids in fillRules.
    run(d, "INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, "
           "UNIDADE_TRIBUTAVEL) "
           "VALUES (501, '72085100', 'KG'), (502, '73181500', 'UN'), (503, '39021020', 'KG')");
    // This changes existing materials only. 1001 and 1002 share 501, 1003 gets 502 and 1004 gets
    // 503, while 1005 falls through to NULL and can therefore match only general tax rules.
    run(d, "UPDATE KORDA_MAT.MATERIAL SET TIPO_MATERIAL = 'M', APLICACAO_DIRETA = 0, UTILIZA_LOTE_VALIDADE = "
           "'N', "
           "ID_CLASSIFICACAO_FISCAL = DECODE(CODIGO_MATERIAL, 1001, 501, 1002, 501, 1003, 502, 1004, 503, "
           "NULL), "
           "CODIGO_ALMOXARIFADO = 20 "
           "WHERE CODIGO_MATERIAL BETWEEN 1001 AND 1005");

    // Each of the four ICMS codes is inserted only when absent, so a row already there keeps its
    // own values and its key isn't duplicated. The IPI and PIS/COFINS inserts further down have no
    // such check.
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '000', 'TRIBUTADA INTEGRALMENTE', 0, 0, 1 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '000')");
    // "020" reduces the base: its reduction kind lets the item keep its rate of reduction.
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO, CODIGO_TIPO_REDUCAO) "
           "SELECT '020', 'COM REDUÇÃO DE BASE DE CÁLCULO', 0, 0, 1, 1 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '020')");
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '040', 'ISENTA', 0, 0, 2 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '040')");
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
           "TRIBUTACAO_MONOFASICA, DIFERIMENTO, CODIGO_TIPO_TRIBUTACAO) "
           "SELECT '090', 'OUTRAS', 0, 0, 3 FROM KORDA.DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = '090')");
    // Entry and exit codes share the table, so a reader that wants entries has to filter on
    // OPERACAO. The IPI rules use '00' and '49'.
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI, DESCRICAO, OPERACAO, "
           "CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO) VALUES "
           "('00', 'ENTRADA COM RECUPERAÇÃO DE CRÉDITO', 'E', 1, 0), ('03', 'ENTRADA NÃO TRIBUTADA', 'E', 2, "
           "0), "
           "('49', 'OUTRAS ENTRADAS', 'E', 3, 0), ('50', 'SAÍDA TRIBUTADA', 'S', 1, 0), "
           "('003', 'OUTRAS ENTRADAS DO EXTERIOR', 'E', 3, 0)");
    // Code '50' is the one the single PIS/COFINS rule names. It means a credited entry here,
    // whereas '50' in the IPI table above is an exit code.
    run(d, "INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS (CODIGO_SITUACAO_PIS_COFINS, DESCRICAO, "
           "OPERACAO, CODIGO_TIPO_TRIBUTACAO, TRIBUTADO_ALIQUOTA_ZERO, PERMITE_PESSOA_FISICA, "
           "INCIDE_CUSTO_MEDIO) "
           "VALUES ('50', 'OPERAÇÃO COM DIREITO A CRÉDITO', 'E', 1, 0, 0, 1), "
           "('70', 'OPERAÇÃO DE AQUISIÇÃO SEM DIREITO A CRÉDITO', 'E', 2, 0, 1, 0), "
           "('98', 'OUTRAS OPERAÇÕES DE ENTRADA', 'E', 4, 0, 1, 0), ('01', 'OPERAÇÃO TRIBUTÁVEL', 'S', 1, 0, "
           "1, 0)");
    run(d, "INSERT INTO KORDA_FIS.TIPO_CREDITO_PIS_COFINS (CODIGO_TIPO_CREDITO, DESCRICAO) VALUES "
           "(101, 'ALÍQUOTA BÁSICA - MERCADO INTERNO')");
    // Base 2, together with credit type 101 above, is what the PIS/COFINS rule stores and each
    // demo item copies.
    run(d, "INSERT INTO KORDA_FIS.BASE_CREDITO_PIS_COFINS (CODIGO_BASE_CREDITO, DESCRICAO) VALUES "
           "(1, 'AQUISIÇÃO DE BENS PARA REVENDA'), (2, 'AQUISIÇÃO DE BENS UTILIZADOS COMO INSUMO')");
    run(d, "INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, DESCRICAO, "
           "OPERACAO) VALUES (1101, 'DE', 'COMPRA PARA INDUSTRIALIZAÇÃO', 'E'), "
           "(1556, 'DE', 'COMPRA DE MATERIAL PARA USO OU CONSUMO', 'E'), "
           "(2101, 'FE', 'COMPRA PARA INDUSTRIALIZAÇÃO', 'E'), "
           "(2556, 'FE', 'COMPRA DE MATERIAL PARA USO OU CONSUMO', 'E'), "
           "(5101, 'DS', 'VENDA DE PRODUÇÃO DO ESTABELECIMENTO', 'S')");
    // Credit type 101 and base 2 are tied to 1101 and 2101, the only two CFOPs the ICMS rules
    // assign; 1556 and 2556 get no link here.
    run(d, "INSERT INTO KORDA_FIS.TIPO_CREDITO_CFOP (CODIGO_TIPO_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES "
           "(101, 1101), (101, 2101)");
    run(d, "INSERT INTO KORDA_FIS.BASE_CREDITO_CFOP (CODIGO_BASE_CREDITO, CODIGO_NATUREZA_OPERACAO) VALUES "
           "(2, 1101), (2, 2101)");
}

// Rules of category 1 in force for a year: from RS, from SP within SP and
// from SP into MS (the company's state where the invoices' rows stand
// alone) a general one and a reduced one of the polypropylene's
// classification each; from MG a general one; IPI of the steel
// classification for any supplier and a general one; one general PIS/COFINS
// rule.
void fillRules(db::Database& d)
{
    // There is no WHERE, so every configuration row changes. The date is the same relative day on
    // which the rules below start, which keeps the automatic tax and its rules in step whenever
    // the database is filled.
    run(d, "UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) - 365");
    // Shared head of the ICMS insert. It must end in "VALUES " because the rows are appended
    // directly to it.
    const char* icms =
        "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_ICMS (ID_PARAMETRO_IMP_ENT_ICMS, "
        "SEQUENCIAL_CATEGORIA_ENTRADA, "
        "UF_ORIGEM, UF_DESTINO, NATUREZA_ESTABELECIMENTO, ENQUADRAMENTO_ESTABELECIMENTO, DATA_INICIAL, "
        "DATA_FINAL, CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, ALIQUOTA_REDUCAO, "
        "USUARIO_CRIACAO, DATA_CRIACAO, ID_CLASSIFICACAO_FISCAL, CREDITA_ICMS, DIFAL_FORMA_CALCULO) VALUES ";
    // Rules 2, 6 and 7 are the reduced versions, for classification 503, of the general rules 1, 3
    // and 5. Within SP, for example, material 1004 matches both 3 and 6, and the lookup has to
    // prefer 6. The rate stays the same within a pair; only the situation code and the 33.33
    // reduction differ. Rule 4 has no reduced partner and is the only one with 'D' as its DIFAL
    // form.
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
                       "TRUNC(SYSDATE) - 365, NULL, 1, 'U'), "
                       "(6, 1, 'SP', 'SP', 0, 0, TRUNC(SYSDATE) - 365, NULL, 1101, '020', 18, 33.33, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, 503, 1, 'U'), "
                       "(7, 1, 'SP', 'MS', 0, 0, TRUNC(SYSDATE) - 365, NULL, 2101, '020', 12, 33.33, 'DEMO', "
                       "TRUNC(SYSDATE) - 365, 503, 1, 'U')"));
    // Rule 1 charges 5 percent on classification 501 and credits it; rule 2 is the general one, at
    // zero and without credit. Callers of fillDemoItem choose between them by id.
    run(d, "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_IPI (ID_PARAMETRO_IMP_ENT_IPI, "
           "SEQUENCIAL_CATEGORIA_ENTRADA, "
           "ID_ENTIDADE, DATA_INICIAL, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA, USUARIO_CRIACAO, DATA_CRIACAO, "
           "ID_CLASSIFICACAO_FISCAL, CREDITA_IPI, DEBITA_IPI) VALUES "
           "(1, 1, NULL, TRUNC(SYSDATE) - 365, '00', 5, 'DEMO', TRUNC(SYSDATE) - 365, 501, 1, 0), "
           "(2, 1, NULL, TRUNC(SYSDATE) - 365, '49', 0, 'DEMO', TRUNC(SYSDATE) - 365, NULL, 0, 0)");
    // The id must stay 1, because the item insert looks this rule up by that literal.
    run(d,
        "INSERT INTO KORDA_FIS.PARAMETRO_IMP_ENT_PISCOFINS (ID_PARAMETRO_IMP_ENT_PISCOFINS, "
        "SEQUENCIAL_CATEGORIA_ENTRADA, ENQUADRAMENTO_ESTABELECIMENTO, ID_ENTIDADE, DATA_INICIAL, "
        "CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO, CODIGO_SITUACAO_TRIBUTARIA, ALIQUOTA_PIS, "
        "ALIQUOTA_COFINS, CREDITO_PRESUMIDO, USUARIO_CRIACAO, DATA_CRIACAO, ID_CLASSIFICACAO_FISCAL, "
        "CREDITA_PIS, CREDITA_COFINS) VALUES "
        "(1, 1, NULL, NULL, TRUNC(SYSDATE) - 365, 2, 101, '50', 1.65, 7.6, 0, 'DEMO', TRUNC(SYSDATE) - 365, "
        "NULL, 1, 1)");
}

// The ICMS rule the entry-tax lookup finds for a material on an invoice:
// from the supplier's state into the company's, of the invoice's category,
// the material's classification before the general rule.
int regraIcmsDaNota(db::Database& d, int nota, int material)
{
    // Joins the invoice to its supplier's and company's states and keeps the rules for that pair
    // and category. A classified rule sorts by its id and a general one by 0, so descending order
    // puts the classified rule first: for material 1004 inside SP, 503 comes before 0 and rule 6
    // wins over rule 3. A material without classification matches only general rules, since
    // comparing with NULL is never true.
    db::Query q(&d);
    q.SQL.SetText(
        QStringLiteral("SELECT R.ID_PARAMETRO_IMP_ENT_ICMS\n"
                       "  FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.FORNECEDOR F, KORDA_FIS.EMPRESA E, "
                       "KORDA_MAT.MATERIAL M,\n"
                       "       KORDA_FIS.PARAMETRO_IMP_ENT_ICMS R\n"
                       " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :N AND F.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR\n"
                       "   AND E.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND M.CODIGO_MATERIAL = :M\n"
                       "   AND R.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA\n"
                       "   AND R.UF_ORIGEM = F.UF AND R.UF_DESTINO = E.UF\n"
                       "   AND (R.ID_CLASSIFICACAO_FISCAL = M.ID_CLASSIFICACAO_FISCAL OR "
                       "R.ID_CLASSIFICACAO_FISCAL IS NULL)\n"
                       " ORDER BY NVL(R.ID_CLASSIFICACAO_FISCAL, 0) DESC"));
    q.ParamByName(QStringLiteral("N")).SetAsInteger(nota);
    q.ParamByName(QStringLiteral("M")).SetAsInteger(material);
    q.Open();
    // Zero means no rule matched. No rule has that id, so fillDemoItem would then insert nothing
    // and its updates would touch no row, all without an error.
    return q.IsEmpty() ? 0 : int(q.Fields(0).AsInteger());
}

} // namespace

// Works in three statements: insert the item from its rules, derive the net cost and zero the
// unused fields, then set the depreciation base. The last one can't be merged into the second,
// because within one UPDATE the right-hand sides read the old row and VALOR_UNITARIO would still
// be the plain price. The item id must be new, and quantidade must not be zero, as the net cost is
// divided by it.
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
    // The three rule tables are joined by id alone, giving one row when all three exist and none
    // otherwise. Amounts are rounded to cents only at the end. 1500 at 1.2 gives 1800.00; a 33.33
    // reduction leaves a base of 1200.06, and 18 percent of it is 216.01. IPI, PIS and COFINS use
    // the full 1800.00. For the cost update that follows, 200 at 6.6 gives 1320.00 plus 66.00 IPI,
    // less credits of 66.00 IPI, 237.60 ICMS, 21.78 PIS and 100.32 COFINS: 960.30, or 4.8015 a
    // unit.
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
    // The row as the item form stores it: the average unit cost is what the
    // item costs net of the taxes it credits, the tax fields it leaves
    // untouched are zero, the stated ICMS is the computed one and the
    // differential-rate base the ICMS base.
    d.Execute(
        QStringLiteral(
            "UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = ROUND(VALOR_MERCADORIA + VALOR_IPI - "
            "DECODE(CREDITA_IPI, 1, VALOR_IPI_NFE, 0) - DECODE(CREDITA_ICMS, 1, VALOR_ICMS_NFE, 0) - "
            "DECODE(CREDITA_PIS, 1, VALOR_PIS_NFE, 0) - DECODE(CREDITA_COFINS, 1, VALOR_COFINS_NFE, 0), 2) / "
            "QUANTIDADE_UND,\n"
            "       VALOR_ICMS_DESTACADO_NFE = VALOR_ICMS_NFE, BASE_DIFERENCIAL_ALIQUOTA = "
            "BASE_CALCULO_ICMS,\n"
            "       FORMA_CALCULO_DIFAL = (SELECT R.DIFAL_FORMA_CALCULO FROM "
            "KORDA_FIS.PARAMETRO_IMP_ENT_ICMS R\n"
            "                               WHERE R.ID_PARAMETRO_IMP_ENT_ICMS = :RI),\n"
            "       ALIQUOTA_PIS = ALIQUOTA_PERCENTUAL_PIS, ALIQUOTA_COFINS = ALIQUOTA_PERCENTUAL_COFINS,\n"
            "       NCM = (SELECT C.CODIGO_NCM FROM KORDA_MAT.MATERIAL M, KORDA_FIS.CLASSIFICACAO_FISCAL C\n"
            "               WHERE M.CODIGO_MATERIAL = :M AND C.ID_CLASSIFICACAO_FISCAL = "
            "M.ID_CLASSIFICACAO_FISCAL),\n"
            "       DESCONTO_NOTA = 0, DESPESAS_ACESSORIAS = 0, VALOR_ICMS_ST = 0, QUANTIDADE_CONFERIDA = "
            "0,\n"
            "       PERCENTUAL_DESCONTO = 0, PERCENTUAL_ACRESCIMO = 0, VALOR_DESCONTO = 0, VALOR_ACRESCIMO = "
            "0,\n"
            "       ICMS_DIFERIDO = 0, TRIBUTACAO_ALTERADA_MANUAL = 0, DIFERENCIAL_ALIQUOTA = 0,\n"
            "       VALOR_DIFERENCIAL_ALIQUOTA = 0, CREDITA_DIFERENCIAL_ALIQUOTA = 0, IMPRIME_OBS_LIVROS = "
            "0,\n"
            "       IMPRIME_OBS_ALIQUOTA_ICMS = 0, IMPRIME_OBS_VALOR_ICMS = 0, IMPRIME_OBS_BASE_CALCULO_ICMS "
            "= 0,\n"
            "       IMPRIME_OBS_ALIQUOTA_REDUCAO = 0, ALIQUOTA_DESONERACAO = 0, VALOR_DESONERACAO = 0,\n"
            "       LIBERA_VALOR_DESONERACAO = 0, BASE_CALCULO_ICMS_ST = 0, ALIQUOTA_ICMS_ST = 0,\n"
            "       ALIQUOTA_REDUCAO_ICMS_ST = 0, CREDITA_ICMS_ST = 0, QBCMONORETEN = 0, VICMSMONORETEN = "
            "0,\n"
            "       LIBERA_QBCMONORETEN = 0, LIBERA_VICMSMONORETEN = 0, LIBERA_QBCMONORET = 0,\n"
            "       LIBERA_VICMSMONORET = 0, PERCENTUAL_INDICE_MISTURA = 0, VALOR_ISS = 0,\n"
            "       LIBERADO_VALOR_ICMS_NFE = 0, LIBERADO_VALOR_IPI_NFE = 0, LIBERADO_VALOR_PIS_NFE = 0,\n"
            "       LIBERADO_VALOR_COFINS_NFE = 0, LIBERADO_VALOR_ISS = 0, POSSUI_EXCECAO_BASE_PIS_COFINS = "
            "0,\n"
            "       DEDUZ_ICMS_BASE_PIS = 0, DEDUZ_ICMS_BASE_COFINS = 0, DEDUZ_FECP_BASE_PIS = 0,\n"
            "       DEDUZ_FECP_BASE_COFINS = 0, VALOR_BASE_CIAP_BEM = 0, VALOR_ORIGINAL_CIAP_BEM = 0\n"
            " WHERE SEQUENCIAL_ITEM_ENTRADA = :I"),
        p);
    // Under asset control the asset's code starts at 1 and its depreciation
    // base is the unit cost less the CIAP credit of a unit.
    d.Execute(
        QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_BEM_INICIAL = 1, "
                       "VALOR_BASE_DEPRECIACAO_BEM = VALOR_UNITARIO WHERE SEQUENCIAL_ITEM_ENTRADA = :I"),
        p);
}

// Needs invoices 2 and 7 and the materials in place. The item ids 800001 to 800003 are fixed, so
// later fillers can address the items directly, and a second run would insert the same ids again.
void fillItensDemoData(db::Database& d)
{
    // Must come first: it sets the classifications that the rule lookup compares.
    fillItemRegisters(d);
    // Must precede the items, whose insert selects from these rules and would otherwise add
    // nothing.
    fillRules(d);
    // Invoice 2 (open, supplier from SP): the polypropylene takes the reduced
    // rule of its classification, the steel sheet the general one and the
    // steel IPI; both of the company's state, as the item form finds them.
    fillDemoItem(d, 800001, 2, 1004, "KG", 1500, 1.2, regraIcmsDaNota(d, 2, 1004), 2);
    // The ICMS rule is looked up rather than fixed, so it follows the states stored for the
    // supplier and the company. From SP into SP the sheet gets rule 3 at 18 percent; into MS it
    // would get rule 5 at 12 percent. Classification 501 has no ICMS rule of its own, so the
    // general one applies. IPI rule 1 is passed by id and does fit 501.
    fillDemoItem(d, 800002, 2, 1001, "KG", 200, 6.6, regraIcmsDaNota(d, 2, 1001), 1);
    // The header's totals the items' save recomputes.
    run(d, "UPDATE KORDA_MAT.NOTA_ENTRADA SET VALOR_IMPOSTO_IMPORTACAO = 0, QBCMONORETEN = 0, "
           "VICMSMONORETEN = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // Invoice 7 (closed, SP): the screws in boxes.
    fillDemoItem(d, 800003, 7, 1003, "UN", 5000, 0.35, 3, 2);
}

// Safe to call from several registrations that depend on these items, because only the first call
// has an effect.
void registerItensDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    // Set before the calls below, so a registration that leads back here returns at once instead
    // of adding the filler twice.
    registered = true;
    // The invoice filler is registered ahead of this one, since the items are read from and
    // attached to invoice rows.
    registerInvoiceDemoData();
    addDemoDataFiller(fillItensDemoData);
}

} // namespace hostdb
