#include "hostdb/DivergenciaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/standins/DivergenciaStandIns.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"

#include <QString>

namespace hostdb {

namespace {

// The invoice of a company and number; 0 when the invoice demo is not there.
std::int64_t nota(db::Database& d, int empresa, int numero)
{
    db::Query q(&d);
    q.SQL.Add(QStringLiteral("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA "
                             "WHERE CODIGO_EMPRESA = :E AND NOTA_ENTRADA = :N"));
    q.ParamByName(QStringLiteral("E")).SetAsInteger(empresa);
    q.ParamByName(QStringLiteral("N")).SetAsInteger(numero);
    q.Open();
    return q.Eof() ? 0 : q.Fields(0).AsInteger();
}

int proximoItem = 7100;

void item(db::Database& d, std::int64_t sequencial, int material, double quantidade, double unitario)
{
    run(d,
        "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_MATERIAL, "
        "QUANTIDADE, VALOR_UNITARIO_ITEM, VALOR_TOTAL) VALUES (:I, :N, :M, :Q, :U, ROUND(:Q2 * :U2, 2))",
        {++proximoItem, sequencial, material, quantidade, unitario, quantidade, unitario});
}

void entrega(db::Database& d, int ordem, std::int64_t sequencial, int material, double quantidade,
             double unitario)
{
    run(d,
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, NUMERO_ORDEM_COMPRA, "
        "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE, CODIGO_MATERIAL, VALOR_UNITARIO) VALUES (:I, :O, :N, :Q, :M, "
        ":U)",
        {++proximoItem, ordem, sequencial, quantidade, material, unitario});
}

void valida(db::Database& d, std::int64_t sequencial)
{
    run(d, "BEGIN KORDA_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:N); END;", {sequencial});
}

void registros(db::Database& d)
{
    run(d, "UPDATE KORDA.CONFIG_KORDA SET VERSAO_CONTROLE_ESTOQUE = 1");
    for (const auto& [empresa, forma] : {std::pair{1, 0}, std::pair{2, 1}}) {
        run(d,
            "UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET FORMA_BAIXAR_DIVERGENCIA = :F WHERE CODIGO_EMPRESA "
            "= :E",
            {forma, empresa});
        // Other fillers may have given the company its row already.
        run(d,
            "UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET PERMITE_BAIXAR_DIVERGENCIA_NE = 0, "
            "TOLERANCIA_RECEPCAO = 0.5 WHERE CODIGO_EMPRESA = :E",
            {empresa});
        run(d,
            "INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, PERMITE_BAIXAR_DIVERGENCIA_NE, "
            "TOLERANCIA_RECEPCAO) SELECT :E, 0, 0.5 FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM "
            "KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :E)",
            {empresa});
        run(d,
            "INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP (CODIGO_EMPRESA, USUARIO) VALUES (:E, "
            "'DEMO')",
            {empresa});
    }
    const char* material = "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) "
                           "SELECT :C, :N, :U FROM DUAL WHERE NOT EXISTS "
                           "(SELECT 1 FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :C2)";
    run(d, material, {7001, u"CARNE BOVINA DESOSSADA RESFRIADA", u"KG", 7001});
    run(d, material, {7002, u"CAIXA DE PAPELAO 60X40X30", u"UN", 7002});
    run(d, material, {7003, u"FILME STRETCH 500MM", u"RL", 7003});
    const char* produto = "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, "
                          "CODIGO_UNIDADE_MEDIDA) VALUES (:P, :M, :U)";
    run(d, produto, {8001, 7001, u"KG"});
    run(d, produto, {8002, 7002, u"UN"});
    run(d, "INSERT INTO KORDA_MAT.OCORRENCIAS_COMPRAS (ID_OCORRENCIAS_COMPRAS, DESCRICAO, "
           "NECESSITA_JUSTIFICATIVA, "
           "NECESSITA_APROVACAO, OPERACAO) VALUES (1, 'DIFERENCA DE PRECO ACEITA', 1, 1, 'A')");
}

void divergencias(db::Database& d)
{
    // 402 (D): 1000 kg invoiced, 1200 kg ordered, 950 kg received (beyond the 0.5 % tolerance).
    if (const std::int64_t n = nota(d, 1, 402)) {
        item(d, n, 7001, 1000, 18.5);
        entrega(d, 5101, n, 7001, 1200, 18.5);
        run(d, "INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
               "NUMERO_NOTA_ENTRADA, "
               "SERIE, TIPO_DOCUMENTO, DATA_RECEPCAO) VALUES (7501, 1, 402, '1', 'N', TRUNC(SYSDATE) - 9)");
        run(d, "INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO_ITEM (ID_RECEPCAO_PRODUTO_ITEM, ID_RECEPCAO_PRODUTO, "
               "CODIGO_MATERIAL, QUANTIDADE, PESO) VALUES (7501, 7501, 7001, 950, 950)");
        valida(d, n);
    }
    // 1533 (V): the unit price differs from the order's.
    if (const std::int64_t n = nota(d, 1, 1533)) {
        item(d, n, 7002, 500, 4.4);
        entrega(d, 5102, n, 7002, 500, 4.2);
        valida(d, n);
    }
    // 1490 (F): a price warning written off with a justification.
    if (const std::int64_t n = nota(d, 1, 1490)) {
        item(d, n, 7002, 300, 4.35);
        entrega(d, 5103, n, 7002, 300, 4.2);
        valida(d, n);
        run(d,
            "UPDATE KORDA_MAT.NOTA_ENTRADA SET USUARIO_BAIXA_DIVERGENCIA = 'SUPERVISOR', "
            "DATA_BAIXA_DIVERGENCIA = TRUNC(SYSDATE) - 24 + 0.4, "
            "JUSTIFICATIVA_BAIXA_DIVERGEN = 'Reajuste de preço acordado com o fornecedor por e-mail.' "
            "WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
            {n});
    }
    // 431 of company 2 (V, workflow): a price warning.
    if (const std::int64_t n = nota(d, 2, 431)) {
        item(d, n, 7002, 1000, 4.5);
        entrega(d, 5104, n, 7002, 1000, 4.2);
        valida(d, n);
    }
}

void boletins(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) VALUES (1, "
           "'BOLETO', 'BL')");
    run(d, "INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, DESCRICAO, TIPO) "
           "VALUES (2, 'CARTAO DE CREDITO', 'CT')");
    run(d, "UPDATE KORDA_FIN.CLIENTE SET CGC_MATRIZ = CGC WHERE CODIGO_CLIENTE = 201");
    const char* pedido = "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, CODIGO_EMPRESA, CODIGO_CLIENTE, "
                         "ID_ESPECIE_COBRANCA) VALUES (:P, 1, 201, :E)";
    const char* saida =
        "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, SERIE, "
        "SEQUENCIAL_PEDIDO, CODIGO_CLIENTE) VALUES (:S, 1, :N, '1', :P, 201)";
    const char* bo =
        "INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, DATA, "
        "SEQUENCIAL_PEDIDO, OPERACAO, CODIGO_CLIENTE, CODIGO_EMPRESA, GERA_RECEPCAO_FISICA, "
        "SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA) VALUES (:B, TRUNC(SYSDATE) - :D, :P, :O, 201, 1, :G, "
        ":N, :NE)";
    const char* item = "INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
                       "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO, QUANTIDADE, PESO, VALOR_UNITARIO, "
                       "CODIGO_UNIDADE_MEDIDA) VALUES (:I, :B, :P, :Q, :W, :U, :M)";
    run(d, pedido, {9001, 1});
    run(d, pedido, {9002, 2});
    run(d, pedido, {9003, 1});
    run(d, saida, {7601, 3301, 9001});
    run(d, saida, {7602, 3315, 9002});
    run(d, saida, {7603, 3320, 9003});
    const std::int64_t devolucao = nota(d, 1, 5012);
    run(d, bo,
        {7701, 8, 9001, u"P", 1, devolucao ? rtl::Variant(devolucao) : rtl::Variant(), devolucao ? 1 : 0});
    run(d, item, {7701, 7701, 8001, 0, 200, 21.5, u"KG"});
    run(d, bo, {7702, 4, 9002, u"I", 0, rtl::Variant(), 0});
    run(d, item, {7702, 7702, 8002, 40, 0, 4.9, u"UN"});
    run(d, bo, {7703, 2, 9003, u"P", 1, rtl::Variant(), 0});
    run(d, item, {7703, 7703, 8001, 0, 120.5, 21.5, u"KG"});
    run(d, item, {7704, 7703, 8002, 10, 0, 4.9, u"UN"});
}

} // namespace

void fillDivergenciaDemoData(db::Database& d)
{
    registerDivergenciaStandIns();
    registros(d);
    divergencias(d);
    boletins(d);
}

void registerDivergenciaDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillDivergenciaDemoData);
}

} // namespace hostdb
