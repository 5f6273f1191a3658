#include "hostdb/VinculosDemoData.h"

#include "hostdb/DemoSql.h"
#include "hostdb/HostDb.h"
#include "hostdb/ItensDemoData.h"
#include "hostdb/TitulosDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QByteArray>

namespace hostdb {

namespace {

// A small one-page PDF whose page reads the text.
QByteArray pdf(const char* texto)
{
    const QByteArray conteudo = QByteArray("BT /F1 18 Tf 72 720 Td (") + texto + ") Tj ET";
    return QByteArray("%PDF-1.4\n"
                      "1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n"
                      "2 0 obj << /Type /Pages /Kids [3 0 R] /Count 1 >> endobj\n"
                      "3 0 obj << /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R\n"
                      "  /Resources << /Font << /F1 5 0 R >> >> >> endobj\n"
                      "4 0 obj << /Length ") +
           QByteArray::number(conteudo.size()) + " >> stream\n" + conteudo +
           "\nendstream endobj\n"
           "5 0 obj << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> endobj\n"
           "trailer << /Root 1 0 R >>\n%%EOF\n";
}

void fillCategoria(db::Database& d)
{
    run(d, "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, ATIVA, "
           "DEVOLUCAO, ID_MODELO_DOCUMENTO_EFD, SEQUENCIAL_ESPECIE_TITULO, INFORMAR_EQUIPAMENTO_ITEM, "
           "UTILIZA_INVOICE, EXIGE_ORDEM_COMPRA_ANIMAIS, EXIGE_ORDEM_ABASTECIMENTO) "
           "VALUES (60, 'INSUMOS DA PECUARIA DE EXPORTACAO', 1, 0, 1, 1, 1, 1, 1, 1)");
    run(d, "UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CATEGORIA_ENTRADA = 60 "
           "WHERE SEQUENCIAL_NOTA_ENTRADA IN (6, 7)");
}

// The assets invoice 7's screws went to, and their notes.
void fillEquipamentos(db::Database& d)
{
    run(d, "INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO) VALUES "
           "(701, 'TRATOR-01', 'TRATOR JOHN DEERE 6110J'), (702, 'CAMINHAO-03', 'CAMINHAO VOLVO FH 540'), "
           "(703, 'GERADOR-02', 'GERADOR DIESEL 150 KVA')");
    run(d, "INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
           "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, VALOR, ID_BEM, CODIGO_MATERIAL, "
           "CODIGO_ALMOXARIFADO) VALUES (9701, 7, 800003, 1000, 701, 1003, 20), "
           "(9702, 7, 800003, 750, 702, 1003, 20)");
    run(d, "INSERT INTO KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM, "
           "SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) "
           "SELECT KORDA_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO.NEXTVAL, 701, 7, "
           "'Troca dos parafusos de fixacao da cabine e do eixo dianteiro, com reaperto geral do chassi.' "
           "FROM DUAL");
    run(d, "INSERT INTO KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM, "
           "SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) "
           "SELECT KORDA_MAT.SQ_HISTORICO_NOTA_EQUIPAMENTO.NEXTVAL, 702, 7, "
           "'Reposicao dos parafusos da carroceria.' FROM DUAL");
}

// Export invoices and the expense rows of invoices 6 and 7 (each summing to its total).
void fillInvoices(db::Database& d)
{
    run(d, "INSERT INTO KORDA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, CODIGO_EMPRESA) VALUES "
           "(4101, 'EXPORTACAO CARNE BOVINA - HONG KONG', 1), (4102, 'EXPORTACAO MIUDOS - CHILE', 1)");
    run(d, "INSERT INTO KORDA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES "
           "(5101, 4101, 'INV-118/2026'), (5102, 4101, 'INV-119/2026'), (5103, 4102, 'INV-120/2026')");
    const struct {
        int nota, invoice;
        double valor;
    } linhas[] = {{7, 5101, 9599.94}, {7, 5103, 6399.96}, {6, 5102, 42720.00}, {6, 5103, 28480.00}};
    for (const auto& l : linhas) {
        db::Params p;
        p.CreateParam(QStringLiteral("N")).SetAsInteger(l.nota);
        p.CreateParam(QStringLiteral("I")).SetAsInteger(l.invoice);
        p.CreateParam(QStringLiteral("V")).SetAsFloat(l.valor);
        d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, "
                                 "SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR) "
                                 "SELECT KORDA_MAT.SQ_NOTA_ENTRADA_INVOICE.NEXTVAL, :N, :I, :V FROM DUAL"),
                  p);
    }
}

// Ranchers with their cattle orders (one without a total, one of total 0),
// and the fuel orders of two suppliers' trips.
void fillOrdens(db::Database& d)
{
    run(d, "INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, NOME, UF, FORNECEDOR, ATIVA) VALUES "
           "(9501, 'JOAO PEREIRA DA SILVA', 'MS', 1, 1), (9502, 'AGROPECUARIA SANTA FE LTDA', 'MT', 1, 1)");
    run(d, "INSERT INTO KORDA_PEC.PECUARISTA (ID_PECUARISTA, ID_ENTIDADE) VALUES (81, 9501), (82, 9502)");
    run(d, "INSERT INTO KORDA_PEC.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, DESCRICAO, ID_PECUARISTA) VALUES "
           "(71, 'FAZENDA BOA ESPERANCA', 81), (72, 'ESTANCIA SANTA FE', 82)");
    run(d,
        "INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, ID_PROPRIEDADE_RURAL, DATA_EMISSAO, "
        "VALOR_TOTAL) VALUES "
        "(3101, 71, TRUNC(SYSDATE) - 5, 84500.00), (3102, 72, TRUNC(SYSDATE) - 2, 52300.50), "
        "(3103, 71, TRUNC(SYSDATE) - 1, 0), (3104, 72, TRUNC(SYSDATE) - 1, NULL), "
        "(3105, 72, TRUNC(SYSDATE) - 20, 71200.00)");
    for (const char* link : {"3105, 6", "3101, 7"}) {
        d.Execute(
            QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO "
                           "(ID_NOTA_ENTRADA_ORD_COMP_GADO, ID_ORDEM_COMPRA_GADO, SEQUENCIAL_NOTA_ENTRADA) "
                           "SELECT KORDA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.NEXTVAL, %1 FROM DUAL")
                .arg(QString::fromUtf8(link)));
    }
    run(d, "INSERT INTO KORDA_FIS.CTE_VIAGEM (ID_CTE_VIAGEM, CODIGO_EMPRESA, DATA_EMISSAO) VALUES "
           "(501, 1, TRUNC(SYSDATE) - 6), (502, 1, TRUNC(SYSDATE) - 3)");
    run(d, "INSERT INTO KORDA_FIS.CTE_VIAGEM_ABASTECIMENTO (ID_CTE_VIAGEM_ABASTECIMENTO, ID_CTE_VIAGEM, "
           "CODIGO_ORDEM_ABASTECIMENTO, CODIGO_FORNECEDOR, QUANTIDADE, VALOR, DATA_CANCELAMENTO, "
           "SEQUENCIAL_NOTA_ENTRADA) VALUES "
           "(1, 501, 1201, 104, 420, 2478.00, NULL, 6), (2, 502, 1202, 104, 380, 2242.00, NULL, NULL), "
           "(3, 502, 1203, 104, 150, 885.00, TRUNC(SYSDATE) - 1, NULL), "
           "(4, 501, 1204, 101, 200, 1180.00, NULL, NULL), (5, 501, 1205, 101, 310, 1829.00, NULL, 7)");
}

// The carrier's CT-e invoice 9: its freight over invoices 1 and 7 and the
// freight letter of its subcontracted CT-e (series 1, number 234).
void fillFrete(db::Database& d)
{
    for (int goods : {1, 7}) {
        db::Params p;
        p.CreateParam(QStringLiteral("G")).SetAsInteger(goods);
        d.Execute(QStringLiteral("INSERT INTO KORDA_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, "
                                 "SEQUENCIAL_NOTA_FRETE, SEQUENCIAL_NOTA_ENTRADA) "
                                 "SELECT KORDA_MAT.SQ_FRETE_NOTA_ENTRADA.NEXTVAL, 9, :G FROM DUAL"),
                  p);
    }
    run(d, "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, SERIE, "
           "VALOR_PRESTACAO_SERVICO_TOTAL) VALUES (9001, 1, 'A', 234, 1, 2300.00)");
    run(d, "INSERT INTO KORDA_FIS.CTE_CARTA_FRETE (SEQUENCIAL_CARTA_FRETE, ID_CTE, VALOR_SUBCONTRATACAO) "
           "VALUES (1, 9001, 1850.00)");
    run(d, "UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_CARTA_FRETE = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 9");
}

void fillAnexosVinculos(db::Database& d)
{
    insertDemoAttachment(d, "KORDA_MAT.NOTA_ENTRADA_ANEXOS", "ID_NOTA_ENTRADA_ANEXOS",
                         "KORDA_MAT.SQ_NOTA_ENTRADA_ANEXOS", "SEQUENCIAL_NOTA_ENTRADA", "SELECT 7 FROM DUAL",
                         "Nota fiscal digitalizada", "nf-1490.pdf", "Nota fiscal 1490");
    insertDemoAttachment(d, "KORDA_MAT.NOTA_ENTRADA_ANEXOS", "ID_NOTA_ENTRADA_ANEXOS",
                         "KORDA_MAT.SQ_NOTA_ENTRADA_ANEXOS", "SEQUENCIAL_NOTA_ENTRADA", "SELECT 6 FROM DUAL",
                         "Contrato de compra do gado", "contrato-415.pdf", "Contrato de compra 415");
    insertDemoAttachment(
        d, "KORDA_FIN.TITULO_PAGAR_ANEXOS", "ID_TITULO_PAGAR_ANEXOS", "KORDA_FIN.SQ_TITULO_PAGAR_ANEXOS",
        "SEQUENCIAL_TITULO_PAGAR",
        "SELECT MIN(SEQUENCIAL_TITULO_PAGAR) FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1490'",
        "Boleto do titulo", "boleto-1490.pdf", "Boleto 1490");
}

} // namespace

void insertDemoAttachment(db::Database& d, const char* tabela, const char* chave, const char* sequencia,
                          const char* dono, const char* donoValor, const char* descricao, const char* arquivo,
                          const char* texto)
{
    db::Params p;
    p.CreateParam(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf8(descricao));
    p.CreateParam(QStringLiteral("NOME")).SetAsString(QString::fromUtf8(arquivo));
    p.CreateParam(QStringLiteral("ARQUIVO")).SetAsBlob(pdf(texto));
    d.Execute(QStringLiteral("INSERT INTO %1 (%2, %3, DESCRICAO, NOME_ARQUIVO, ARQUIVO)\n"
                             "SELECT %4.NEXTVAL, (%5), :DESCRICAO, :NOME, :ARQUIVO FROM DUAL")
                  .arg(QString::fromUtf8(tabela), QString::fromUtf8(chave), QString::fromUtf8(dono),
                       QString::fromUtf8(sequencia), QString::fromUtf8(donoValor)),
              p);
}

void fillVinculosDemoData(db::Database& d)
{
    fillCategoria(d);
    fillEquipamentos(d);
    fillInvoices(d);
    fillOrdens(d);
    fillFrete(d);
    fillAnexosVinculos(d);
}

void registerVinculosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerItensDemoData();
    registerTitulosDemoData();
    addDemoDataFiller(fillVinculosDemoData);
}

} // namespace hostdb
