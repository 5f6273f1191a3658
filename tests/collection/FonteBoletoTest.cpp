// The two title sources of the boleto run, read column by column.
#include "tests/collection/GeracaoFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"

#include <memory>

// Opens the form's two SQL texts on key list 9 and compares single columns with worked values.
// SetUp adds charge instructions for title 501; a test then changes rows and calls abre, which
// builds, binds and opens a new query, so later changes are looked at through another abre. Both
// texts go through the same steps, and differences between their results are therefore those of
// the SQL itself.
class FonteBoletoTest : public GeracaoTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, as the form already reads the configuration from the
        // database when it is created.
        GeracaoTest::SetUp();
        form = std::make_unique<TF_eDocImpressaoBoleto>();
        exec(QStringLiteral("INSERT INTO KORDA_FIN.INSTRUCAO_COBRANCA (CODIGO_INSTRUCAO, CAMPO_MODIFICACAO, "
                            "TIPO_COMPLEMENTO, TIPO_MODIFICACAO) VALUES (1, 'A', 'N', 'A'), (2, 'A', 'N', 'S'), "
                            "(3, 'A', 'T', 'A')"));
        // For bank 237 the first variant gives 12.5: the padded text is read as a number, 2 is
        // held back by the bank row below, 3 is of type T and the blank adds nothing. The second
        // variant also takes 2, whose type S subtracts: 12.5 - 2.5 = 10.
        exec(QStringLiteral("INSERT INTO KORDA_FIN.INSTRUCAO_TITULO (SEQUENCIAL_TITULO_RECEBER, CODIGO_INSTRUCAO, "
                            "COMPLEMENTO) VALUES (501, 1, ' 12.50 '), (501, 2, '2.5'), (501, 3, '99'), "
                            "(501, 1, '')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.INSTRUCAO_BANCO (CODIGO_INSTRUCAO, CODIGO_BANCO, NAO_ENVIAR) "
                            "VALUES (2, 237, 1)"));
    }
    void TearDown() override
    {
        form.reset();
        GeracaoTest::TearDown();
    }
    // The source opened on key list 9 (avulsa: the second variant).
    db::Query& abre(bool avulsa, int opcaoValor = 0, double dataBase = rtl::EncodeDate(2026, 5, 10))
    {
        // Replacing the query destroys the one before it, so a reference from an earlier call must
        // not be used any more.
        fonte = std::make_unique<db::Query>(banco.get());
        fonte->SQL.SetText(avulsa ? form->sql_boleto_avulso : form->sql_boleto_laser);
        AtivaBlocosSQL(*fonte, {QStringLiteral("CRITERIO-01")}, true);
        fonte->SQL.Add(QStringLiteral(" ORDER BY t.nota_saida, t.sequencial_titulo_receber "));
        fonte->ParamByName(QStringLiteral("DATA_BASE")).SetAsDateTime(dataBase);
        fonte->ParamByName(QStringLiteral("OPCAO_VALOR")).SetAsInteger(opcaoValor);
        fonte->Open();
        return *fonte;
    }
    static QString col(const db::Dataset& d, const char* nome)
    {
        return d.FieldByName(QString::fromLatin1(nome)).AsString();
    }

    std::unique_ptr<TF_eDocImpressaoBoleto> form;
    std::unique_ptr<db::Query> fonte;
};

TEST_F(FonteBoletoTest, ColunasDaPrimeiraVariante)
{
    exec(QStringLiteral("UPDATE KORDA_FIN.CARTEIRA SET DIAS_PROTESTO = 5"));
    // Both are percentages of the 1000 value: 10 gives a discount of 100, 2 a fine of 20.
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET DESCONTO = 10, MULTA = 2 "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 501"));
    db::Query& f = abre(false);
    ASSERT_FALSE(f.Eof());
    // The due date is 1 April 2026: 5 protest days lead to 6 April, and day 91 of a year ending in
    // 6 gives 0916. The account 22045 and its digit 7 join to 220457.
    const std::pair<const char*, const char*> esperadas[] = {
        {"SEQUENCIAL_TITULO_RECEBER", "501"},
        {"SITUACAO_APROVACAO", "A"},
        {"NUMERO_TITULO", "123/501"},
        {"VALOR", "1000"},
        {"CNPJ_CLIENTE", "12345678000195"},
        {"ENDERECO", "RUA DAS FLORES, 10"},
        {"BAIRRO", "JARDIM"},
        {"CEP", "79800100"},
        {"CIDADE", "DOURADOS"},
        {"UF", "MS"},
        {"TIPO_INSCRICAO", "J"},
        {"CODIGO_CLIENTE_REPRESENTANTE", "77/"},
        {"CODIGO_BANCO", "237"},
        {"CARTEIRA", "09"},
        {"CONTA_CORRENTE_DEFAULT", "22045"},
        {"SEQ_CONTA_CORRENTE_DEFAULT", "20"},
        {"CODIGO_CEDENTE", "22045"},
        {"CIP", "000"},
        {"BOLETO_RESPONSABILIDADE", "B"},
        {"SACADOR_AVALISTA_CNPJ", "01.234.567/0001-89"},
        {"ENDERECO_CEDENTE", "AV. INDUSTRIAL, 500 DISTRITO"},
        {"COMPLEMENTO_CEDENTE", "79100-000 CAMPO GRANDE MS"},
        {"NOTA_SAIDA", "123"},
        {"DESCONTO_ABATIMENTO", "12,5"},
        {"TIPO_IDENTIFICADOR_BOLETO", "4"},
        {"COBRANCA_REGISTRADA", "1"},
        {"PARCELA", "001"},
        {"NUMERO_DOCUMENTO", "123/501"},
        {"VALOR_MULTA", "20"},
        {"VALOR_DESCONTO", "100"},
        {"DATA_PROTESTO", "06/04/2026"},
        {"VENCIMENTO_JULIANO", "0916"},
        {"CODIGO_CEDENTE_FORMATADO", "220457"},
        {"NAO_EMITE_BOLETO_FATURAMENTO", "0"},
    };
    for (const auto& [coluna, valorEsperado] : esperadas)
        EXPECT_EQ(col(f, coluna), QString::fromUtf8(valorEsperado)) << coluna;
    f.Next();
    EXPECT_EQ(col(f, "SEQUENCIAL_TITULO_RECEBER"), QStringLiteral("502"));
    EXPECT_EQ(col(f, "PARCELA"), QStringLiteral("002"));
    EXPECT_EQ(col(f, "DATA_PROTESTO"), QStringLiteral("06/04/2026"));
    f.Next();
    EXPECT_TRUE(f.Eof());
}

TEST_F(FonteBoletoTest, SegundaVarianteSoComNotaEBanco)
{
    // A title without a bank stays in the first variant, which counts 3 rows, and falls out of the
    // second.
    titulo(503, 80, QStringLiteral("CODIGO_BANCO = NULL"));
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_REPRESENTANTE = 8"));
    db::Query& laser = abre(false);
    EXPECT_EQ(laser.RecordCount(), 3);
    db::Query& f = abre(true);
    EXPECT_EQ(f.RecordCount(), 2) << "503 has no bank";
    EXPECT_EQ(col(f, "CNPJ_CLIENTE"), QStringLiteral("12.345.678/0001-95"));
    EXPECT_EQ(col(f, "CODIGO_CLIENTE_REPRESENTANTE"), QStringLiteral("77/8"));
    EXPECT_EQ(col(f, "DESCONTO_ABATIMENTO"), QStringLiteral("10")) << "keeps the instruction not sent to the bank";
}

TEST_F(FonteBoletoTest, EnderecoPrincipalSemCobranca)
{
    // A null street and a number of blanks both count as missing, and the district and postal code
    // then switch to the main address as well.
    exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET ENDERECO_COBRANCA = NULL, NUMERO_COBRANCA = '  '"));
    db::Query& f = abre(false);
    EXPECT_EQ(col(f, "ENDERECO"), QStringLiteral("RUA A, 1"));
    EXPECT_EQ(col(f, "BAIRRO"), QStringLiteral("CENTRO"));
    EXPECT_EQ(col(f, "CEP"), QStringLiteral("79000000"));
}

TEST_F(FonteBoletoTest, OpcoesDeValorEVencimento)
{
    // The receipt of 5 April takes 300 off 1000 and leaves 700 open, while at 1 April it does not
    // count yet.
    exec(QStringLiteral("INSERT INTO KORDA_FIN.RECEBIMENTO_FATURA (ID_RECEBIMENTO_FATURA, SEQUENCIAL_TITULO_RECEBER, "
                        "DATA_RECEBIMENTO, VALOR_LIQUIDO) VALUES (1, 501, TO_DATE('05/04/2026', 'DD/MM/YYYY'), 300)"));
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET MULTA = 2, MORA_DIARIA = 1.5 "
                        "WHERE SEQUENCIAL_TITULO_RECEBER = 501"));
    EXPECT_EQ(col(abre(false, 1), "VALOR"), QStringLiteral("700")) << "open value today";
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET CODIGO_INDICE = 2 WHERE SEQUENCIAL_TITULO_RECEBER = 501"));
    EXPECT_EQ(col(abre(false, 1, rtl::EncodeDate(2026, 4, 1)), "VALOR"), QStringLiteral("1000"))
        << "open value at the date, before the receipt";
    // Updated: open 700, fine 2% of 1.000 and 1,50 a day for 9 days late.
    db::Query& f = abre(false, 2, rtl::EncodeDate(2026, 4, 10));
    // The fine stays 20 after the receipt; on the open 700 it would be 14 and the sum 727.5.
    EXPECT_EQ(col(f, "VALOR"), QStringLiteral("733,5"));
    // The updated value is due on the base date, so the due date moves along with it.
    EXPECT_EQ(f.FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime(), rtl::EncodeDate(2026, 4, 10));
    // O makes the due date come from the original one, 20 March, instead of the current 1 April.
    exec(QStringLiteral("UPDATE KORDA_FIN.ESPECIE_COBRANCA SET IMPRESSAO_VENCIMENTO_FAT = 'O'"));
    exec(QStringLiteral("UPDATE KORDA_FIN.TITULO_RECEBER SET DATA_VENCIMENTO_ORIGINAL = "
                        "TO_DATE('20/03/2026', 'DD/MM/YYYY')"));
    EXPECT_EQ(abre(false).FieldByName(QStringLiteral("DATA_VENCIMENTO")).AsDateTime(), rtl::EncodeDate(2026, 3, 20));
}

TEST_F(FonteBoletoTest, NumeroPeloDocumentoDoBanco)
{
    exec(QStringLiteral("UPDATE KORDA_FIN.BANCO SET NUMERO_DOCUMENTO_BOLETO = 'N'"));
    EXPECT_EQ(col(abre(false), "NUMERO_TITULO"), QStringLiteral("123"));
    EXPECT_EQ(col(*fonte, "NUMERO_DOCUMENTO"), QStringLiteral("123"));
}
