#include "hostdb/TituloHistoricoDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/TituloEditorDemoData.h"
#include "hostdb/VinculosDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

void fillAnexosTitulos(db::Database& d)
{
    insertDemoAttachment(d, "KORDA_MAT.NOTA_ENTRADA_ANEXOS", "ID_NOTA_ENTRADA_ANEXOS",
                         "KORDA_MAT.SQ_NOTA_ENTRADA_ANEXOS", "SEQUENCIAL_NOTA_ENTRADA",
                         "SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA "
                         "WHERE CODIGO_EMPRESA = 1 AND NOTA_ENTRADA = 1520",
                         "DANFE digitalizado", "danfe-1520.pdf", "DANFE da nota fiscal 1520");
    for (const char* parcela : {"1", "2"}) {
        const QByteArray numero = QByteArray("1520/") + parcela;
        const QByteArray dono =
            QByteArray(
                "SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '") +
            numero + "'";
        const QByteArray descricao = QByteArray("Boleto da parcela ") + parcela;
        const QByteArray arquivo = QByteArray("boleto-1520-") + parcela + ".pdf";
        const QByteArray texto = QByteArray("Boleto do titulo ") + numero;
        insertDemoAttachment(d, "KORDA_FIN.TITULO_PAGAR_ANEXOS", "ID_TITULO_PAGAR_ANEXOS",
                             "KORDA_FIN.SQ_TITULO_PAGAR_ANEXOS", "SEQUENCIAL_TITULO_PAGAR", dono.constData(),
                             descricao.constData(), arquivo.constData(), texto.constData());
    }
}

// An instruction to the bank whose note is longer than the list's column shows.
void fillOcorrencia(db::Database& d)
{
    db::Params p;
    p.CreateParam(QStringLiteral("OBSERVACAO"))
        .SetAsString(QStringLiteral(
            "Instrução confirmada por e-mail com o Banco do Brasil: pagar a parcela 1 da nota 1520 só depois "
            "da "
            "conferência das chapas de aço entregues com avaria (reclamação 4471); sem a troca até o "
            "vencimento, prorrogar por quinze dias sem multa."));
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
            "CODIGO_OCORRENCIA, COMPLEMENTO, OBSERVACAO, DATA, USUARIO, DATA_CRIACAO) "
            "SELECT KORDA_FIN.SQ_HISTORICO_OCORRENCIA.NEXTVAL, SEQUENCIAL_TITULO_PAGAR, 4, 'AGUARDAR "
            "CONFERENCIA', :OBSERVACAO, TRUNC(SYSDATE) - 1, 'DEMO', SYSDATE - 1 "
            "FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/1'"),
        p);
}

// Title 1533 in US dollars: US$ 1,000.00 paid at 5.10, and US$ 500.00 paid
// and reversed the next day.
void fillMoedaEstrangeira(db::Database& d)
{
    run(d, "UPDATE KORDA_FIN.TITULO_PAGAR SET CODIGO_INDICE = 2 WHERE NUMERO_TITULO = '1533'");
    run(d,
        "INSERT INTO KORDA_FIN.MOVIMENTO_BANCARIO (SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_CONTA_CORRENTE, "
        "TIPO_MOVIMENTO, DOCUMENTO, SITUACAO, DATA, USUARIO, DATA_CRIACAO) VALUES "
        "(31, 1, 'DEB', '000912', 'C', TRUNC(SYSDATE) - 4, 'DEMO', TRUNC(SYSDATE) - 4), "
        "(32, 1, 'DEB', '000915', NULL, TRUNC(SYSDATE) - 3, 'DEMO', TRUNC(SYSDATE) - 3), "
        "(33, 1, 'EST', '000915', NULL, TRUNC(SYSDATE) - 2, 'KORDA', TRUNC(SYSDATE) - 2)");
    run(d,
        "INSERT INTO KORDA_FIN.PAGAMENTO_TITULO (ID_PAGAMENTO_TITULO, SEQUENCIAL_TITULO_PAGAR, "
        "SEQUENCIAL_MOVIMENTO_BANCARIO, DATA_PAGAMENTO, CODIGO_TIPO_BAIXA, VALOR_BRUTO, JUROS, MULTA, "
        "DESCONTO, ABATIMENTO, VALOR_LIQUIDO, MOEDA_PAGAMENTO, VALOR_COTACAO, OBSERVACAO, USUARIO, "
        "DATA_CRIACAO) "
        "SELECT 31, SEQUENCIAL_TITULO_PAGAR, 31, TRUNC(SYSDATE) - 4, 'PG', 1000, 0, 0, 0, 0, 1000, 2, 5.10, "
        "'Primeira remessa', 'DEMO', TRUNC(SYSDATE) - 4 FROM KORDA_FIN.TITULO_PAGAR "
        "WHERE NUMERO_TITULO = '1533'");
    run(d, "INSERT INTO KORDA_FIN.ESTORNO_PAGAMENTO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_MOVIMENTO_BANCARIO, "
           "SEQUENCIAL_MOVIMENTO_ESTORNADO, DATA, USUARIO, DATA_CRIACAO) "
           "VALUES (31, 33, 32, TRUNC(SYSDATE) - 2, 'KORDA', TRUNC(SYSDATE) - 2)");
    run(d, "INSERT INTO KORDA_FIN.ESTORNO_PAGAMENTO_TITULO (ID_ESTORNO_PAGAMENTO, SEQUENCIAL_TITULO_PAGAR, "
           "CODIGO_TIPO_BAIXA, VALOR_BRUTO, ACRESCIMOS, DESCONTOS, VALOR_LIQUIDO, MOEDA_PAGAMENTO) "
           "SELECT 31, SEQUENCIAL_TITULO_PAGAR, 'PG', 500, 0, 0, 500, 2 FROM KORDA_FIN.TITULO_PAGAR "
           "WHERE NUMERO_TITULO = '1533'");
}

} // namespace

void fillTituloHistoricoDemoData(db::Database& d)
{
    fillAnexosTitulos(d);
    fillOcorrencia(d);
    fillMoedaEstrangeira(d);
}

void registerTituloHistoricoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerTituloEditorDemoData();
    registerVinculosDemoData();
    addDemoDataFiller(fillTituloHistoricoDemoData);
}

} // namespace hostdb
