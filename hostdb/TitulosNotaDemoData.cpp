#include "hostdb/TitulosNotaDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

struct Titulo {
    const char* numero;
    double valor;
    int dias; // due this many days after the invoice's entry
    const char* origem;
    bool liquidado;
    int contrato;
    bool daNota; // linked to the invoice by its key
};

// One payable of supplier 102 in company 1, as the title rules leave it.
void titulo(db::Database& d, const Titulo& t)
{
    db::Params p;
    p.CreateParam(QStringLiteral("NUMERO")).SetAsString(QString::fromUtf8(t.numero));
    p.CreateParam(QStringLiteral("VALOR")).SetAsFloat(t.valor);
    p.CreateParam(QStringLiteral("DIAS")).SetAsInteger(t.dias);
    p.CreateParam(QStringLiteral("ORIGEM")).SetAsString(QString::fromUtf8(t.origem));
    p.CreateParam(QStringLiteral("LIQUIDADO")).SetAsInteger(t.liquidado ? 1 : 0);
    p.CreateParam(QStringLiteral("CONTRATO"))
        .SetValue(t.contrato ? rtl::Variant(t.contrato) : rtl::Variant());
    p.CreateParam(QStringLiteral("DA_NOTA")).SetAsInteger(t.daNota ? 1 : 0);
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
            "ID_ESPECIE_TITULO, SEQUENCIAL_ESPECIE_TITULO, SITUACAO_APROVACAO, ORIGEM, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, MULTA, MORA_DIARIA, "
            "JUROS_MULTA, JUROS_MORA, VALOR_JUROS, DESCONTO, TIPO_DESCONTO, DESCONTO_DIARIO, "
            "ABATIMENTO, DESPESAS, VALOR_DOCUMENTO, VALOR_CARTEIRA, TAXA_BOLETO, MODALIDADE_PAGAMENTO, "
            "VALOR_FECHAMENTO_CAMBIO, CODIGO_USUARIO, USUARIO_CRIACAO, DATA_CRIACAO, DATA_BAIXA, "
            "VALOR_PAGO, USUARIO_BAIXA, ID_CONTRATO) "
            "SELECT KORDA_FIN.SQ_TITULO_PAGAR.NEXTVAL, DECODE(:DA_NOTA, 1, N.SEQUENCIAL_NOTA_ENTRADA, "
            "NULL), 1, 1, 'N', :ORIGEM, 1, 1, 102, :NUMERO, :NUMERO, N.DATA_ENTRADA, "
            "N.DATA_ENTRADA + :DIAS, N.DATA_ENTRADA + :DIAS, :VALOR, 1, 0, 0, 0, 0, 0, 0, 'P', 0, 0, 0, "
            ":VALOR, :VALOR, 0, '00', 0, 100, 'DEMO', N.DATA_ENTRADA, "
            "DECODE(:LIQUIDADO, 1, N.DATA_ENTRADA - 20, NULL), DECODE(:LIQUIDADO, 1, :VALOR, 0), "
            "DECODE(:LIQUIDADO, 1, 'DEMO', NULL), :CONTRATO "
            "  FROM KORDA_MAT.NOTA_ENTRADA N WHERE N.CODIGO_EMPRESA = 1 AND N.NOTA_ENTRADA = 88231"),
        p);
}

} // namespace

void fillTitulosNotaDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA) SELECT 1 FROM DUAL WHERE NOT EXISTS "
           "(SELECT 1 FROM KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 1)");
    run(d, "UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET SEQUENCIAL_ESPECIE_DEFAULT = 1, COMPLEMENTO_TITULO = 1 "
           "WHERE CODIGO_EMPRESA = 1");
    // The invoices' own titles that earlier fillers recorded as instalments
    // of their invoices are applied at their value.
    run(d, "UPDATE KORDA_MAT.VENCIMENTOS_NOTA SET VALOR_PAGO = (SELECT T.VALOR FROM KORDA_FIN.TITULO_PAGAR T "
           "WHERE T.SEQUENCIAL_TITULO_PAGAR = KORDA_MAT.VENCIMENTOS_NOTA.SEQUENCIAL_TITULO_PAGAR) "
           "WHERE NVL(VALOR_PAGO, 0) = 0 AND EXISTS (SELECT 1 FROM KORDA_FIN.TITULO_PAGAR T "
           "WHERE T.SEQUENCIAL_TITULO_PAGAR = KORDA_MAT.VENCIMENTOS_NOTA.SEQUENCIAL_TITULO_PAGAR "
           "AND T.ORIGEM = 'M')");
    // Invoice 88231: two instalments of its own and an advance paid earlier
    // that settles 1,200.00 of it.
    titulo(d, {"88231/1", 960.00, 30, "M", false, 0, true});
    titulo(d, {"88231/2", 960.00, 60, "M", false, 0, true});
    titulo(d, {"ADT-0042", 5000.00, -25, "A", true, 0, true});
    run(d, "INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, "
           "VENCIMENTO, VALOR_PAGO, CODIGO_FORNECEDOR) "
           "SELECT SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO, 1200, 102 "
           "FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'ADT-0042'");

    // A contract of expenses of supplier 102 with two open instalments and
    // the category whose invoices it settles.
    run(d, "INSERT INTO KORDA_FIN.TIPO_CONTRATO (ID_TIPO_CONTRATO, TIPO, DESCRICAO) "
           "VALUES (1, 'DP', 'DESPESAS')");
    run(d, "INSERT INTO KORDA_FIN.CONTRATO (ID_CONTRATO, DESCRICAO, ID_TIPO_CONTRATO, CODIGO_EMPRESA, "
           "CODIGO_FORNECEDOR, DATA, VALOR) "
           "VALUES (701, 'Locação de empilhadeiras', 1, 1, 102, TRUNC(SYSDATE) - 90, 3000)");
    titulo(d, {"CT701/1", 1500.00, 20, "T", false, 701, false});
    titulo(d, {"CT701/2", 1500.00, 50, "T", false, 701, false});
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, CONTRATO_DESPESA, OBRIGATORIO_ORDEM_COMPRA, ID_MODELO_DOCUMENTO_EFD) "
           "VALUES (21, 'DESPESAS DE CONTRATO', 1, 0, 1, 0, 2)");
}

void registerTitulosNotaDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillTitulosNotaDemoData);
}

} // namespace hostdb
