#include "hostdb/OrdemCompraDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "hostdb/TitulosDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

struct Ordem {
    int numero;
    const char* documento;
    int empresa;
    int fornecedor;
    int diasEmissao; // days before today
    int indice;
    double descontos, ipi, acrescimos;
};

struct LinhaOrdem {
    int numero;
    int id;
    int material;
    double quantidade, recebida, unitario;
};

} // namespace

void fillOrdemCompraDemoData(db::Database& d)
{
    // A branch of the supplier 102 (same head office) and a service material.
    run(d, "UPDATE KORDA_MAT.FORNECEDOR SET CGC_MATRIZ = CGC WHERE CODIGO_FORNECEDOR = 102");
    run(d,
        "INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, CGC_MATRIZ, UF, SITUACAO) "
        "SELECT 150, 'EMBALAGENS PANTANAL S/A - FILIAL CAMPINAS', '60746948000293', CGC, 'SP', 'A' "
        "FROM KORDA_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = 102");
    run(d, "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, TIPO_MATERIAL) "
           "VALUES (1901, 'Manutenção preventiva de extrusora', 'SV', 'S')");
    run(d, "INSERT INTO KORDA_MAT.PROCESSO_COMPRA (ANO_PROCESSO, NUMERO_PROCESSO, DESCRICAO) "
           "VALUES (2026, 31, 'Reposição de matéria-prima plástica')");
    run(d, "INSERT INTO KORDA_MAT.COTACAO_COMPRA (ID_COTACAO_COMPRA, ANO_PROCESSO, NUMERO_PROCESSO) "
           "VALUES (1, 2026, 31)");
    run(d, "INSERT INTO KORDA_MAT.CONDICAO_PAGAMENTO_COMPRA (ID_CONDICAO_PAGAMENTO_COMPRA, DESCRICAO) "
           "VALUES (1, '28 DIAS FORA A DEZENA')");
    run(d, "INSERT INTO KORDA_MAT.COTACAO_COMPRA_FORNECEDOR (ID_COTACAO_COMPRA_FORNECEDOR, "
           "ID_COTACAO_COMPRA, CODIGO_FORNECEDOR, ID_CONDICAO_PAGAMENTO_COMPRA) VALUES (1, 1, 102, 1)");

    const LinhaOrdem linhas[] = {
        {7001, 1, 1004, 500, 0, 9.80}, {7001, 2, 1005, 200, 50, 3.25}, {7002, 3, 1901, 1, 0, 1850.00},
        {7003, 4, 1004, 100, 0, 9.50}, {7004, 5, 1003, 1000, 0, 0.12}, {7005, 6, 1004, 80, 80, 9.90},
        {7006, 7, 1005, 300, 0, 3.10},
    };
    const Ordem ordens[] = {
        {7001, "OC-7001", 1, 102, 20, 1, 0, 150, 0}, // goods, quotation condition
        {7002, "OC-7002", 1, 102, 18, 1, 0, 0, 40},  // services only
        {7003, "OC-7003", 1, 150, 15, 1, 25, 0, 0},  // of the branch
        {7004, "OC-7004", 1, 102, 12, 2, 0, 0, 0},   // in dollars
        {7005, "OC-7005", 1, 102, 40, 1, 0, 0, 0},   // fully received
        {7006, "OC-7006", 2, 102, 10, 1, 0, 0, 0},   // of company 2
    };
    for (const Ordem& o : ordens) {
        db::Params p;
        const auto param = [&p](const char* nome, const rtl::Variant& valor) {
            p.CreateParam(QString::fromUtf8(nome)).SetValue(valor);
        };
        param("N", o.numero);
        param("DOC", QString::fromUtf8(o.documento));
        param("E", o.empresa);
        param("F", o.fornecedor);
        param("D", o.diasEmissao);
        param("D2", o.diasEmissao);
        param("I", o.indice);
        param("DESC", o.descontos);
        param("IPI", o.ipi);
        param("ACR", o.acrescimos);
        const rtl::Variant processo = o.numero == 7001 ? rtl::Variant(31) : rtl::Variant();
        param("ANO_PROC", o.numero == 7001 ? rtl::Variant(2026) : rtl::Variant());
        param("PROC", processo);
        param("NIMBI", QStringLiteral("NB-%1").arg(o.numero));
        double total = 0;
        for (const LinhaOrdem& l : linhas)
            if (l.numero == o.numero)
                total += l.quantidade * l.unitario;
        param("TOTAL", total);
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
                           "NUMERO_ORDEM, CODIGO_EMPRESA, CODIGO_FORNECEDOR, DATA_EMISSAO, "
                           "PREVISAO_ENTREGA, CODIGO_INDICE, ENVIADA, APROVADO, VALOR_DESCONTOS, IPI, "
                           "VALOR_ACRESCIMOS, ANO_PROCESSO, NUMERO_PROCESSO, CODIGO_EMPENHO, "
                           "ID_INTEGRACAO, VALOR_TOTAL) VALUES (2026, :N, :DOC, :E, :F, TRUNC(SYSDATE) - :D, "
                           "TRUNC(SYSDATE) - :D2 + 10, :I, 1, 'S', :DESC, :IPI, :ACR, :ANO_PROC, :PROC, "
                           "4101, :NIMBI, ROUND(:TOTAL, 2))"),
            p);
    }

    for (const LinhaOrdem& l : linhas) {
        db::Params p;
        p.CreateParam(QStringLiteral("N")).SetAsInteger(l.numero);
        p.CreateParam(QStringLiteral("ID")).SetAsInteger(l.id);
        p.CreateParam(QStringLiteral("M")).SetAsInteger(l.material);
        p.CreateParam(QStringLiteral("Q")).SetAsFloat(l.quantidade);
        p.CreateParam(QStringLiteral("R")).SetAsFloat(l.recebida);
        p.CreateParam(QStringLiteral("U")).SetAsFloat(l.unitario);
        p.CreateParam(QStringLiteral("T")).SetAsFloat(l.quantidade * l.unitario);
        p.CreateParam(QStringLiteral("M2")).SetAsInteger(l.material);
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.ITEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
                           "ID_ITEM_COMPRA, CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, "
                           "VALOR_UNITARIO, VALOR_TOTAL, APROVADO, CODIGO_UNIDADE_MEDIDA) "
                           "SELECT 2026, :N, :ID, :M, :Q, :R, :U, ROUND(:T, 2), 1, CODIGO_UNIDADE_MEDIDA "
                           "FROM KORDA_MAT.MATERIAL WHERE CODIGO_MATERIAL = :M2"),
            p);
    }
    run(d, "INSERT INTO KORDA_MAT.ORDEM_COMPRA_FORMA_PAGAMENTO (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, "
           "PARCELA, DIAS) VALUES (2026, 7002, 1, 0), (2026, 7003, 1, 30), (2026, 7003, 2, 60), "
           "(2026, 7004, 1, 45)");
    // The closed invoice 87990 of the supplier delivered part of OC-7001.
    run(d, "INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA, "
           "NUMERO_ORDEM_COMPRA) SELECT SEQUENCIAL_NOTA_ENTRADA, 2026, 7001 FROM KORDA_MAT.NOTA_ENTRADA "
           "WHERE CODIGO_FORNECEDOR = 102 AND NOTA_ENTRADA = 87990");
    // The orders' discounts reach the invoices of company 1.
    run(d, "UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET CONSIDERA_DESC_OC_NE = 1 WHERE CODIGO_EMPRESA = 1");
}

void registerOrdemCompraDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerInvoiceDemoData();
    registerTitulosDemoData();
    addDemoDataFiller(fillOrdemCompraDemoData);
}

} // namespace hostdb
