#include "hostdb/TitulosDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

void fillTituloRegisters(db::Database& d)
{
    // The national currency is named by its index code, as the titles compare it.
    run(d, "UPDATE KORDA.CONFIG_KORDA SET MOEDA_NACIONAL = '1', MOEDA_ESTRANGEIRA1 = 2, "
           "CONTA_MOEDA_INTERNACIONAL = 0, UTILIZA_ACADEMICO = 0, UTILIZA_REPLICACAO_DADOS = 0");
    run(d, "UPDATE KORDA_FIN.INDICE SET CIFRA = 'R$', MASCARA = ',0.00' WHERE CODIGO_INDICE = 1");
    run(d, "INSERT INTO KORDA_FIN.INDICE (CODIGO_INDICE, DESCRICAO, CIFRA, MASCARA) "
           "VALUES (2, 'DÓLAR AMERICANO', 'US$', ',0.00')");
    run(d, "INSERT INTO KORDA_FIN.VALOR_INDICE_DIA (CODIGO_INDICE, DATA, VALOR) VALUES "
           "(1, TRUNC(SYSDATE) - 365, 1), (2, TRUNC(SYSDATE) - 365, 5.2)");
    run(d, "UPDATE KORDA_FIS.EMPRESA SET CODIGO_INDICE = 1");
    run(d, "INSERT INTO KORDA_FIN.ESPECIE_TITULO (ID_ESPECIE_TITULO, SEQUENCIAL_ESPECIE_TITULO, "
           "CODIGO_ESPECIE, DESCRICAO, NECESSITA_APROVACAO) VALUES "
           "(1, 1, 'DUP', 'DUPLICATA', 1), (2, 2, 'TIT', 'TÍTULO', 0), (3, 3, 'BOL', 'BOLETO', 0)");
    for (const char* usuario : {"DEMO", "KORDA"})
        for (int especie : {1, 2, 3}) {
            db::Params p;
            p.CreateParam(QStringLiteral("E")).SetAsInteger(especie);
            p.CreateParam(QStringLiteral("U")).SetAsString(QString::fromUtf8(usuario));
            d.Execute(
                QStringLiteral("INSERT INTO KORDA_FIN.ESPECIE_TITULO_USUARIO (ID_ESPECIE_TITULO, USUARIO) "
                               "VALUES (:E, :U)"),
                p);
        }
    run(d, "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET SEQUENCIAL_ESPECIE_TITULO = 1 "
           "WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    run(d, "INSERT INTO KORDA_FIN.PARAMETROS (CODIGO_EMPRESA, ID_PARAMETRO, CODIGO_EMPRESA_LOCAL_TIT_PAGAR, "
           "ALTERA_TITULO_PAGAR, DIAS_VENCIMENTO_FUTURO_PAGAR, DIAS_MINIMO_VENCIMENTO, "
           "QTDE_APROVACAO_FINANCEIRA) "
           "VALUES (1, 1, 1, 0, 180, 0, 1), (2, 2, 2, 1, 180, 0, 1)");
    run(d, "INSERT INTO KORDA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES ('p$dias_emissao_titulo_avulso', "
           "5)");
    run(d, "INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME) VALUES "
           "(1, 'BANCO DO BRASIL S.A.'), (237, 'BANCO BRADESCO S.A.'), (341, 'ITAÚ UNIBANCO S.A.')");
    run(d, "INSERT INTO KORDA_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA) VALUES (1, 1, "
           "'3072')");
    run(d,
        "INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, SEQUENCIAL_AGENCIA, NUMERO_CONTA) "
        "VALUES (1, 1, '104455-X')");
}

// One title of the invoice numbered `nota` of company 1 (or none), written
// as the title rules and the settlement would have left it.
void titulo(db::Database& d, int nota, int fornecedor, const char* numero, double valor, int vencimento,
            const char* origem, const char* aprovacao, bool liquidado)
{
    db::Params p;
    p.CreateParam(QStringLiteral("NOTA")).SetValue(nota ? rtl::Variant(nota) : rtl::Variant());
    p.CreateParam(QStringLiteral("FORNECEDOR")).SetAsInteger(fornecedor);
    p.CreateParam(QStringLiteral("NUMERO")).SetAsString(QString::fromUtf8(numero));
    p.CreateParam(QStringLiteral("VALOR")).SetAsFloat(valor);
    p.CreateParam(QStringLiteral("VENCIMENTO")).SetAsInteger(vencimento);
    p.CreateParam(QStringLiteral("ORIGEM")).SetAsString(QString::fromUtf8(origem));
    p.CreateParam(QStringLiteral("APROVACAO")).SetAsString(QString::fromUtf8(aprovacao));
    p.CreateParam(QStringLiteral("LIQUIDADO")).SetAsInteger(liquidado ? 1 : 0);
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
            "ID_ESPECIE_TITULO, SEQUENCIAL_ESPECIE_TITULO, SITUACAO_APROVACAO, ORIGEM, CODIGO_EMPRESA, "
            "CODIGO_EMPRESA_LOCAL, CODIGO_FORNECEDOR, NUMERO_TITULO, NUMERO_TITULO_BANCO, DATA_EMISSAO, "
            "DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, CODIGO_INDICE, MULTA, MORA_DIARIA, "
            "JUROS_MULTA, JUROS_MORA, VALOR_JUROS, DESCONTO, TIPO_DESCONTO, DESCONTO_DIARIO, ABATIMENTO, "
            "DESPESAS, VALOR_DOCUMENTO, VALOR_CARTEIRA, TAXA_BOLETO, MODALIDADE_PAGAMENTO, CODIGO_BANCO, "
            "VALOR_FECHAMENTO_CAMBIO, CODIGO_USUARIO, USUARIO_CRIACAO, DATA_CRIACAO, DATA_BAIXA, VALOR_PAGO, "
            "USUARIO_BAIXA) "
            "SELECT KORDA_FIN.SQ_TITULO_PAGAR.NEXTVAL, "
            "(SELECT MIN(N.SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA N "
            "  WHERE N.CODIGO_EMPRESA = 1 AND N.NOTA_ENTRADA = :NOTA), "
            "1, 1, :APROVACAO, :ORIGEM, 1, 1, :FORNECEDOR, :NUMERO, :NUMERO, TRUNC(SYSDATE) - 30, "
            "TRUNC(SYSDATE) + :VENCIMENTO, TRUNC(SYSDATE) + :VENCIMENTO, :VALOR, 1, :VALOR * 0.02, "
            ":VALOR * 0.00033, 2, 0.033, 0, 0, 'P', 0, 0, 0, :VALOR, :VALOR, 0, '00', 1, 0, 100, 'DEMO', "
            "TRUNC(SYSDATE) - 30, DECODE(:LIQUIDADO, 1, TRUNC(SYSDATE) + :VENCIMENTO, NULL), "
            "DECODE(:LIQUIDADO, 1, :VALOR, 0), DECODE(:LIQUIDADO, 1, 'DEMO', NULL) FROM DUAL"),
        p);
    if (nota)
        d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.VENCIMENTOS_NOTA (SEQUENCIAL_NOTA_ENTRADA, "
                                 "SEQUENCIAL_TITULO_PAGAR, VENCIMENTO, VALOR_PAGO) "
                                 "SELECT SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_TITULO_PAGAR, DATA_VENCIMENTO, "
                                 "VALOR_PAGO FROM KORDA_FIN.TITULO_PAGAR "
                                 "WHERE SEQUENCIAL_TITULO_PAGAR = KORDA_FIN.SQ_TITULO_PAGAR.CURRVAL"));
}

void fillTitles(db::Database& d)
{
    titulo(d, 1520, 101, "1520/1", 9225.38, 10, "M", "N", false);
    titulo(d, 1520, 101, "1520/2", 9225.37, 40, "M", "N", false);
    titulo(d, 1490, 101, "1490", 15999.90, -5, "M", "A", true);
    run(d,
        "INSERT INTO KORDA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
        "TIPO_MOVIMENTO, DOCUMENTO, SITUACAO, DATA, USUARIO, DATA_CRIACAO) "
        "VALUES (1, 1, 'DEB', '000871', 'C', TRUNC(SYSDATE) - 5, 'DEMO', TRUNC(SYSDATE) - 5)");
    run(d, "INSERT INTO KORDA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
           "SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_PAGAMENTO, CODIGO_TIPO_BAIXA, VALOR_BRUTO, JUROS, MULTA, "
           "DESCONTO, ABATIMENTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, VALOR_COTACAO, USUARIO, DATA_CRIACAO) "
           "SELECT 1, SEQUENCIAL_TITULO_PAGAR, 1, TRUNC(SYSDATE) - 5, 'PG', VALOR, 0, 0, 0, 0, VALOR, 1, 1, "
           "'DEMO', TRUNC(SYSDATE) - 5 FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1490'");
    titulo(d, 87990, 102, "87990", 980.00, -3, "M", "N", false);
    titulo(d, 1533, 101, "1533", 22010.00, 20, "M", "A", false);
    run(d, "INSERT INTO KORDA_FIN.TITULO_PAGAR_APROVACAO (SEQUENCIAL_TITULO_PAGAR, TIPO, USUARIO, DATA) "
           "SELECT SEQUENCIAL_TITULO_PAGAR, 'V', 'KORDA', TRUNC(SYSDATE) - 2 FROM KORDA_FIN.TITULO_PAGAR "
           "WHERE NUMERO_TITULO IN ('1533', '1490') "
           "UNION ALL SELECT SEQUENCIAL_TITULO_PAGAR, 'A', 'KORDA', TRUNC(SYSDATE) - 1 FROM "
           "KORDA_FIN.TITULO_PAGAR "
           "WHERE NUMERO_TITULO IN ('1533', '1490')");
    titulo(d, 0, 102, "ALUGUEL-12", 500.00, 15, "D", "N", false);
}

} // namespace

void fillTitulosDemoData(db::Database& database)
{
    fillTituloRegisters(database);
    fillTitles(database);
}

void registerTitulosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillTitulosDemoData);
}

} // namespace hostdb
