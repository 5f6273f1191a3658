/*
 * Checks what the list shows for each type of related document, and which type and links a row
 * receives when a freight invoice is given new documents. The fixture adds a cattle order, its
 * reception, a producer invoice and a CT-e to the shared data. The first test inserts the related
 * rows by SQL and reads them back through the list query. The second adds them through the detail
 * screen and checks the table.
 */
#include "tests/invoice_docrel/DocumentosFixture.h"

using namespace Qt::StringLiterals;

namespace {

// A producer invoice of a cattle order with freight on its reception, and a
// CT-e whose payer is supplier 102.
class ListaTest : public DocumentosTest {
protected:
    void SetUp() override
    {
        // The shared data comes first, since the CT-e and the tests below build on its invoices,
        // carriers and manifests.
        DocumentosTest::SetUp();
        Executa("INSERT INTO KORDA_PEC.ORDEM_COMPRA_GADO (ID_ORDEM_COMPRA_GADO, CODIGO_EMPRESA, ID_ENTIDADE, "
                "TIPO_FRETE) VALUES (1, 1, 9101, 'C')");
        // The producer invoice has no freight of its own. The 350 here is reached through cattle
        // order 1, which both the reception and the invoice point to.
        Executa("INSERT INTO KORDA_PEC.RECEBIMENTO_GADO (ID_RECEBIMENTO_GADO, ID_ORDEM_COMPRA_GADO, "
                "DATA_EMISSAO, VALOR_FRETE) VALUES (11, 1, TRUNC(SYSDATE), 350)");
        Executa("INSERT INTO KORDA_PEC.NOTA_FISCAL_PRODUTOR (ID_NOTA_FISCAL_PRODUTOR, ID_ORDEM_COMPRA_GADO, "
                "ID_ENTIDADE, NUMERO_NOTA_FISCAL_PRODUTOR, ESPECIE, SERIE, DATA_EMISSAO, VALOR_TOTAL) "
                "VALUES (21, 1, 9101, '4455', 'NFP', '1', TRUNC(SYSDATE) - 3, 15000)");
        Executa(
            "INSERT INTO KORDA_FIS.CTE (ID_CTE, CODIGO_EMPRESA, SITUACAO, NUMERO_DOCUMENTO, SERIE, ESPECIE, "
            "DATA_EMISSAO, CHAVE_ACESSO, VALOR_PRESTACAO_SERVICO_TOTAL, TOMADOR_ID_ENTIDADE) VALUES "
            "(31, 1, 'A', 8800, 1, 'CTE', TRUNC(SYSDATE) - 1, "
            "'50261233000167000101570010000088001000088001', "
            "780, 9102)");
    }
};

TEST_F(ListaTest, ListaCadaTipoComOsDadosDoDocumentoENaoListaLinhaSemTipo)
{
    // Invoices 1 and 4 deliver orders 5001 (freight 120) and 5002 (80).
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET FRETE = 120 WHERE NUMERO_ORDEM_COMPRA = 5001");
    // Order 5002 is new and is linked to invoice 4 by the delivery row below; order 5001 just has
    // its freight set.
    Executa(
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, FRETE) "
        "VALUES (5002, 1, 101, 80)");
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (ID_ORDEM_COMPRA_ENTREGUE, NUMERO_ORDEM_COMPRA, "
            "SEQUENCIAL_NOTA_ENTRADA, QUANTIDADE) VALUES (2, 5002, 4, 1)");
    Relaciona(901, "E", "1", "NULL");
    Relaciona(902, "E", "4", "NULL");
    Relaciona(903, "S", "NULL", "7001");
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
        "TIPO, ID_NOTA_FISCAL_PRODUTOR) VALUES (904, 2, 'R', 21)");
    // An unresolved reference has no link to any document and carries its model, number and series
    // itself.
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
        "TIPO, MODELO, NUMERO_DOCUMENTO, SERIE) VALUES (905, 2, 'I', 'NFP', '777', '2')");
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
        "TIPO, ID_CTE, VALOR_RATEIO) VALUES (906, 2, 'C', 31, 5)");
    // A row with a manifest but no type, which the list has to leave out.
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
        "TIPO, SEQUENCIAL_ROMANEIO) VALUES (907, 2, NULL, 50)");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        db::Query& q = d.q_DocumentosRelacionados;
        // Seven rows are stored and six are listed, the missing one being 907.
        ASSERT_EQ(q.RecordCount(), 6);
        // Moves the query to the row with this id and returns a reader for its fields. The reader
        // looks at the current row, so it is valid only until the next call moves the query.
        const auto linha = [&](int id) {
            EXPECT_TRUE(q.Locate(u"ID_NOTA_ENTRADA_DOCUMENTOS"_s, {rtl::Variant(id)}));
            return [&q](const char* campo) { return q.FieldByName(QString::fromUtf8(campo)).AsString(); };
        };
        // Both incoming rows expect a freight of 200, the 120 and 80 of the two orders together,
        // not the amount of their own order. Row 905 has no document behind it, so its partner is
        // blank and its amounts are 0.
        const struct {
            int id;
            const char* tipo;
            const char* numero;
            const char* parceiro;
            const char* total;
            const char* frete;
        } casos[] = {
            {901, "Entrada", "1520", "FRIGOSUL CARNES E DERIVADOS LTDA", "18450,75", "200"},
            {902, "Entrada", "1533", "FRIGOSUL CARNES E DERIVADOS LTDA", "22010", "200"},
            {903, "Saída", "301", "SUPERMERCADO CENTRAL LTDA", "100", "0"},
            {904, "Recebimento", "4455", "FRIGOSUL CARNES E DERIVADOS LTDA", "15000", "350"},
            {905, "Inconsistência", "777", "", "0", "0"},
            {906, "CT-e", "8800", "EMBALAGENS PANTANAL S/A", "780", "0"},
        };
        for (const auto& c : casos) {
            SCOPED_TRACE(c.id);
            const auto campo = linha(c.id);
            EXPECT_EQ(campo("TIPO"), QString::fromUtf8(c.tipo));
            EXPECT_EQ(campo("NUMERO_DOCUMENTO"), QString::fromUtf8(c.numero));
            EXPECT_EQ(campo("CLIENTE_FORNECEDOR"), QString::fromUtf8(c.parceiro));
            EXPECT_EQ(campo("VALOR_TOTAL"), QString::fromUtf8(c.total));
            EXPECT_EQ(campo("VALOR_FRETE"), QString::fromUtf8(c.frete));
        }
        EXPECT_EQ(linha(904)("ID_RECEBIMENTO_GADO"), u"11"_s);
        EXPECT_EQ(linha(905)("DESCRICAO_FORNECEDOR"), u"NFP não encontrada"_s);
        // For a CT-e the partner columns describe the payer: entity 9102, shown with its tax
        // number.
        EXPECT_EQ(linha(906)("CODIGO_FORNECEDOR"), u"60746948000112"_s);
        EXPECT_EQ(q.FieldByName(u"VALOR_RATEIO"_s).DisplayFormat, u"0.00"_s);
        // The footer adds up the totals of the listed rows: 18450.75 + 22010 + 100 + 15000 + 0 +
        // 780 = 56340.75. The column is found by counting from the end, so adding or moving grid
        // columns affects this check.
        EXPECT_EQ(d.grd_DocRelacionados->footerText(d.grd_DocRelacionados->ColumnCount() - 3),
                  u" 56.340,75"_s);
    });
}

// An outgoing invoice may be referenced by one freight invoice only, while a CT-e and a producer
// invoice with its reception are accepted and stored with types C and R.
TEST_F(ListaTest, NotaDeFreteNaoReferenciaNotaDeSaidaDeOutroFreteECTeERecebimentoGanhamSeuTipo)
{
    // Makes the category a freight one, which the editor reports as vNF_Frete = 1. The assertion
    // below guards this, because the refusal depends on it.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET FRETE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    // Invoice 4 already references outgoing invoice 7001, so invoice 2 must not take it as well.
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS, SEQUENCIAL_NOTA_ENTRADA, "
        "TIPO, NOTA_SAIDA_RELACIONADA) VALUES (950, 4, 'S', 7001)");
    // The refusal quotes the entry date of invoice 4, so the date is read from the database
    // instead of being written into the test.
    const QString dia = Valor("SELECT TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY') FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                              "SEQUENCIAL_NOTA_ENTRADA = 4")
                            .toString();
    // Rows saved in one pass remain for the next: the RG pass opens with the CT-e row already
    // stored. The type is set by SQL, so the page still changes.
    for (const char* tipo : {"NS", "CT", "RG"}) {
        SCOPED_TRACE(tipo);
        Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = '%1' WHERE "
                               "SEQUENCIAL_NOTA_ENTRADA = 2")
                    .arg(QString::fromUtf8(tipo))
                    .toUtf8()
                    .constData());
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Documentos& d) {
            ASSERT_EQ(f.vNF_Frete, 1);
            NaTela(script, [&](Tela& t) {
                if (t.PaginaAtiva() == t.ts_nota_saida) {
                    Digita(t.edt_numero_nota_ns, u"301"_s);
                    Recusado(script,
                             u"Não é permitido referenciar esta nota de saída neste documento de frete pois "
                             u"ela está sendo referenciada no documento NFE-1533-1 do dia "_s +
                                 dia + u"!"_s);
                    t.B_Grava->click();
                    t.B_Sair->click();
                    // This pass ends with a refusal and a closed screen, so it must not reach the
                    // shared save below.
                    return;
                }
                if (t.PaginaAtiva() == t.TabCTe) {
                    // The field takes the CT-e's id, 31, not its document number 8800, and leaving
                    // it fills in the access key.
                    Digita(t.edtNumeroCTe, 31);
                    EXPECT_EQ(t.edt_chave_cte->Field()->AsString(),
                              u"50261233000167000101570010000088001000088001"_s);
                } else {
                    Digita(t.edtforn, QString());
                    EXPECT_EQ(t.edt_descricao_fornecedor->Field()->AsString(), u"<Todos>"_s);
                    Digita(t.EDTnfp, 21);
                    // Reception 11 and its freight of 350 are found from producer invoice 21
                    // through their common cattle order.
                    EXPECT_EQ(t.edtRecebimento->Field()->AsInteger(), 11);
                    EXPECT_EQ(t.edt_valor_frete->Field()->AsFloat(), 350);
                }
                t.B_Grava->click();
            });
            d.b_addDocumentosRelacionados->click();
        });
    }
    // Documentos counts rows of invoice 2 only, so row 950 on invoice 4 does not disturb the
    // expected 0.
    EXPECT_EQ(Documentos("TIPO = 'S'"), 0);
    EXPECT_EQ(Documentos("TIPO = 'C' AND ID_CTE = 31"), 1);
    EXPECT_EQ(Documentos("TIPO = 'R' AND ID_NOTA_FISCAL_PRODUTOR = 21 AND ID_RECEBIMENTO_GADO = 11"), 1);
}

} // namespace
