/*
 * Checks how the instruction text of a boleto comes about: which stored text is chosen, how its
 * placeholders are replaced, which fixed lines a billing method adds and how the result is cut
 * into eight lines for storage. Placeholders are tested alone through substitui(), the complete
 * list through preenche() and the storage lines through LinhasInstrucaoBoleto(). Texts and related
 * records are read from the test database, so a test inserts them before the call that needs them.
 * State and source columns carry over between the fillings of one test.
 */
#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Instrucoes.h"

#include "tests/collection_boleto/BoletoFixture.h"

#include "platform/rtl/DateTime.h"

namespace {

using V = rtl::Variant;
// Adds to the fixture a direct way to the substitution and a shortcut for giving a bank its text.
class InstrucoesTest : public BoletoTest {
protected:
    // Fills only the placeholders, with the flags they set.
    QString substitui(const char* texto, int gerar = 0, int opcao = 0)
    {
        return SubstituiVariaveisObservacao(s(texto), fonte.dataset(), gerar, opcao, abatimento, protesto);
    }
    // The text is placed between single quotes in the SQL, so it must not contain an apostrophe. A
    // bank is inserted, not updated, so call this once per bank in a test.
    void observacaoDoBanco(int banco, const char* texto)
    {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_FIN.BANCO (CODIGO_BANCO, NOME, OBSERVACAO_BOLETO) VALUES (%1, 'B', '%2')")
                 .arg(banco)
                 .arg(s(texto))
                 .toUtf8()
                 .constData());
    }
    // Both start at -1, a value the tests never expect, so a 0 or 1 shows that the substitution
    // really wrote the flag.
    int abatimento = -1;
    int protesto = -1;
};

// With gerar at 1 the days become a sentence, and zero days become nothing. With gerar at 0 the
// bare number is written, even a zero.
TEST_F(InstrucoesTest, ProtestDaysAsANumberOrAsASentence)
{
    struct Caso {
        int gerar;
        double dias;
        const char* esperado;
    };
    const Caso casos[] = {{1, 5, "[Sujeito a Protesto após 5 dias do Vencimento]"},
                          {1, 0, "[]"},
                          {0, 0, "[0]"},
                          {0, 12, "[12]"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.esperado);
        fonte.set("DIAS_PROTESTO", c.dias);
        EXPECT_EQ(substitui("[<dias protesto>]", c.gerar), s(c.esperado));
        // The flag reports that the placeholder occurs in the text, not that something was
        // printed: it is 1 for the empty "[]" too.
        EXPECT_EQ(protesto, 1);
        EXPECT_EQ(abatimento, 0);
    }
    // A text without the placeholder sets the flag back to 0, so it does not remember the call
    // before.
    substitui("sem marcador");
    EXPECT_EQ(protesto, 0);
}

// As a plain value the abatement is written under option 1 too. As a sentence it needs option 0
// and an amount above zero; otherwise the placeholder simply disappears.
TEST_F(InstrucoesTest, AbatementAsAValueOrASentenceOnlyForTheFaceValue)
{
    fonte.set("DESCONTO_ABATIMENTO", 1234.5);
    EXPECT_EQ(substitui("[<valor abatimento>]", 0, 1), s("[1.234,50]"));
    EXPECT_EQ(abatimento, 1);
    EXPECT_EQ(substitui("[<valor abatimento>]", 1, 0),
              s("[ Conceder Abatimento de R$1.234,50 sobre o Valor do Título]"));
    for (int opcao : {1, 2}) {
        SCOPED_TRACE(opcao);
        EXPECT_EQ(substitui("[<valor abatimento>]", 1, opcao), s("[]"));
    }
    fonte.set("DESCONTO_ABATIMENTO", 0.0);
    EXPECT_EQ(substitui("[<valor abatimento>]", 1, 0), s("[]"));
}

// Covers both spellings of the fine and a placeholder that occurs twice. Amounts have two
// decimals, and the daily interest has no thousands separator, 1234,57, unlike the abatement's
// 1.234,50.
TEST_F(InstrucoesTest, ValuesAndDatesOfTheTitle)
{
    fonte.set("VALOR_MULTA", 20.0)
        .set("MULTA", 2.0)
        .set("MORA_DIARIA", 1234.567)
        .set("PERCENTUAL_MORA_DIARIA", 0.033)
        .set("VALOR_DESCONTO", 50.0)
        .set("DESCONTO", 5.0)
        .set("DATA_DESCONTO", V::fromDateTime(rtl::EncodeDate(2025, 2, 10)))
        .set("DATA_PROTESTO", s("15/03/2025"));
    EXPECT_EQ(substitui("<valor_multa>|<valor multa>|<multa>|<percentual multa>|<valor mora diaria>|"
                        "<percentual mora diaria>|<valor desconto>|<percentual desconto>|<data desconto>|"
                        "<data protesto>|<multa>"),
              s("20,00|20,00|2,00|2,00|1234,57|0,03|50,00|5,00|10/02/2025|15/03/2025|2,00"));
    // Null dates leave an empty text, not the placeholder and not a zero date.
    fonte.set("DATA_DESCONTO", V()).set("DATA_PROTESTO", V());
    EXPECT_EQ(substitui("[<data desconto>][<data protesto>]"), s("[][]"));
}

// A substitution that fails leaves its placeholder; the others go on.
TEST_F(InstrucoesTest, AProtestDateThatIsNoDateStaysAPlaceholder)
{
    // The column is a text, and 31 February cannot be converted to a date. The fine in the same
    // sentence must still be replaced.
    fonte.set("DATA_PROTESTO", s("31/02/2025")).set("MULTA", 2.0);
    EXPECT_EQ(substitui("<multa> até <data protesto>"), s("2,00 até <data protesto>"));
}

// Client and agent come straight from the title's record; invoice and order are reached through
// the relationship table.
TEST_F(InstrucoesTest, InvoiceOrderClientAndAgentOfTheTitle)
{
    exec("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_CLIENTE, "
         "CODIGO_REPRESENTANTE) "
         "VALUES (501, 88, 7)");
    // The title has two relationship rows, one with the invoice and one with the order, so each
    // lookup has to pass over a row where its own key is null.
    exec("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER VALUES (501, 9001, NULL)");
    exec("INSERT INTO KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER VALUES (501, NULL, 9100)");
    // The internal key 9001 and the number 4321 differ on purpose, as do 9100 and 777 below: the
    // text must show the numbers.
    exec("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA) VALUES (9001, 4321)");
    exec("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO) VALUES (9100, 777)");
    EXPECT_EQ(
        substitui(
            "NF <numero nota>, pedido <numero pedido>, cliente <codigo cliente>, agente <codigo agente>."),
        s("NF 4321, pedido 777, cliente 88, agente 7."));
    // Title 502 has no records at all. Its placeholders are replaced by nothing and do not stay in
    // the text.
    fonte.set("SEQUENCIAL_TITULO_RECEBER", 502.0);
    EXPECT_EQ(substitui("NF <numero nota>, pedido <numero pedido>, cliente <codigo cliente>."),
              s("NF , pedido , cliente ."));
}

// The account's text counts only when its use flag is 1, and its sentence option goes with it.
TEST_F(InstrucoesTest, TheAccountsTextReplacesTheBanksWhenItIsUsed)
{
    observacaoDoBanco(237, "Texto do banco <dias protesto>.");
    exec("INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, OBSERVACAO_BOLETO, "
         "UTILIZA_OBSERVACAO_BOLETO, GERAR_OBS_PADRAO_VARIAVEIS) VALUES (10, 'Texto da conta <dias "
         "protesto>.', 0, 1)");
    fonte.set("DIAS_PROTESTO", 5.0);
    preenche();
    // The account asks for sentences, but since its text is not used the bank's text gets the bare
    // number 5.
    EXPECT_EQ(gbBoleto.Instrucoes, (QStringList{s("  "), s("Texto do banco 5.")}));
    EXPECT_EQ(gbBoleto.GeraObsevacaoPadraoVariaveis, 0);
    EXPECT_EQ(estado.V_ObservacaoBoleto, s("Texto do banco <dias protesto>."));

    // Nothing but the use flag changes, and with it the text, the form of the protest days and the
    // component's flag.
    exec("UPDATE KORDA_FIN.CONTA_CORRENTE SET UTILIZA_OBSERVACAO_BOLETO = 1");
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes,
              (QStringList{s("  "), s("Texto da conta Sujeito a Protesto após 5 dias do Vencimento.")}));
    EXPECT_EQ(gbBoleto.GeraObsevacaoPadraoVariaveis, 1);
    EXPECT_EQ(estado.ObservacaoDiasProtesto, 1);
    // The state keeps the chosen text as stored, with its placeholder, while the instructions hold
    // the replaced one.
    EXPECT_EQ(estado.V_ObservacaoBoleto, s("Texto da conta <dias protesto>."));
}

// The title is still of bank 237, but the text is looked up under the correspondent. For 320 the
// list starts with the text itself, without the blank entry seen in the other tests.
TEST_F(InstrucoesTest, TheCorrespondentBanksTextWithoutTheBlankEntryFor320)
{
    observacaoDoBanco(320, "Texto do correspondente.");
    fonte.set("BANCO_CORRESPONDENTE", 320.0);
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes, QStringList{s("Texto do correspondente.")});
    EXPECT_TRUE(estado.PossuiObservacao);
}

// The limit belongs to the lower band: 300.00 gives 20 days and 300.01 already gives 5.
TEST_F(InstrucoesTest, MethodBProtestLinesByValue)
{
    estado.Metodo_Faturamento = s("METODO_B");
    fonte.set("CODIGO_CLIENTE_REPRESENTANTE", s("12/3")).set("VALOR", 300.0);
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes, (QStringList{s("  "), s("PROTESTAR APOS 20 DIAS CORRIDOS DO VENCIMENTO"),
                                                s("  "), s("C.N.P.J./CEDENTE - 01.234.567/0001-89"), s("  "),
                                                s("  "), s("  "), s("(12/3) (NF: 4321)")}));
    fonte.set("VALOR", 300.01);
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes.at(1), s("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"));
    // With an observation text, two blank entries fewer.
    observacaoDoBanco(237, "Obs.");
    preenche();
    EXPECT_EQ(
        gbBoleto.Instrucoes,
        (QStringList{s("  "), s("Obs."), s("  "), s("PROTESTAR APOS 05 DIAS CORRIDOS DO VENCIMENTO"), s("  "),
                     s("C.N.P.J./CEDENTE - 01.234.567/0001-89"), s("  "), s("(12/3) (NF: 4321)")}));
    // For a company that is not local the method's lines are dropped and the observation text
    // alone remains.
    fonte.set("EMPRESA_LOCAL", 0.0);
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes, (QStringList{s("  "), s("Obs.")}));
}

// Bank, correspondent and value option together decide the lines and the document kind.
TEST_F(InstrucoesTest, MethodELinesByBankAndTheInvoiceKind)
{
    estado.Metodo_Faturamento = s("METODO_E");
    fonte.set("MULTA", 2.5).set("ESPECIE_BOLETO", s("DM"));
    struct Caso {
        double banco;
        V correspondente;
        int opcao;
        QStringList linhas;
        TEspecieDocumento especie;
    };
    const QString multa = s("Apos o vencimento cobrar 2,5%");
    const QString ordem = s("***Ordem de pagamento nao quita o boleto***");
    const QString p3 = s("Sujeito a protesto apos 03 dias do vencimento");
    const QString p5 = s("Sujeito a protesto apos 05 dias do vencimento");
    const QString l1 =
        s("ESTE BOLETO DESTINA-SE A PAGAMENTO EXCLUSIVO ATÉ A DATA EXPRESSA NO CAMPO VENCIMENTO.");
    const QString l2 = s("VALOR COBRADO ATUALIZADO COM JUROS, MULTA E DEDUÇÕES DEVIDOS.");
    // Option 2 drops the fine and appends the two sentences on the updated value. Correspondent
    // 320 silences the lines for 237 but not for 453, and in that 237 case alone the row's kind DM
    // survives. Bank 1 gets no lines but is still an invoice.
    const Caso casos[] = {
        {453, V(), 0, {multa, p5}, edFatura},         {453, V(320.0), 2, {p5, l1, l2}, edFatura},
        {237, V(), 0, {multa, ordem, p3}, edFatura},  {237, V(), 2, {ordem, p3, l1, l2}, edFatura},
        {237, V(320.0), 0, {}, edDuplicataMercantil}, {1, V(), 0, {}, edFatura},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.banco);
        fonte.set("CODIGO_BANCO", c.banco).set("BANCO_CORRESPONDENTE", c.correspondente);
        estado.OpcaoValor = c.opcao;
        preenche();
        EXPECT_EQ(gbBoleto.Instrucoes, c.linhas);
        EXPECT_EQ(gbBoleto.EspecieDocumento, c.especie);
    }
}

// The fine is a percentage: 2 % of 1.000,00 is 20,00.
TEST_F(InstrucoesTest, MethodHBank107ChargesTheFineAsAPercentage)
{
    estado.Metodo_Faturamento = s("METODO_H");
    fonte.set("CODIGO_BANCO", 107.0).set("MULTA", 2.0).set("VALOR", 1000.0);
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes,
              (QStringList{
                  s("Após o vencimento cobrar R$20,00 diários, referentes a mora."),
                  s("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto.")}));
    EXPECT_EQ(gbBoleto.EspecieDocumento, edFatura);
    // With option 2 the fine sentence is gone, so the credit sentence moves to the front and two
    // further entries follow it.
    estado.OpcaoValor = 2;
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes.size(), 3);
    EXPECT_EQ(gbBoleto.Instrucoes.at(0),
              s("Crédito empenhado ao banco BBM o pagamento somente pode ser feito por este boleto."));
}

// The text is cut after each full stop, the pieces are trimmed, and the list is filled up to eight
// entries. The instruction entries passed along are ignored while there is a text.
TEST_F(InstrucoesTest, StoredLinesAreTheSentencesOfTheText)
{
    const QString noventa = s("Nao receber apos o vencimento sem cobranca da multa e dos juros previstos no "
                              "contrato, ok.");
    // The case below relies on a sentence longer than 70 characters.
    ASSERT_EQ(noventa.size(), 90);
    struct Caso {
        QString texto;
        QStringList linhas;
    };
    // A last piece without a full stop still counts as a sentence, one sentence of 90 characters
    // is cut to 70 without running on into the next line, and a ninth sentence is lost.
    const Caso casos[] = {
        {s(" Primeira frase.\r\n  Segunda frase. Terceira sem ponto "),
         {s("Primeira frase."), s("Segunda frase."), s("Terceira sem ponto"), {}, {}, {}, {}, {}}},
        {s("Texto sem ponto algum"), {s("Texto sem ponto algum"), {}, {}, {}, {}, {}, {}, {}}},
        {noventa, {noventa.left(70), {}, {}, {}, {}, {}, {}, {}}},
        {s("1.2.3.4.5.6.7.8.9."), {s("1."), s("2."), s("3."), s("4."), s("5."), s("6."), s("7."), s("8.")}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(LinhasInstrucaoBoleto(c.texto, {s("ignorada")}), c.linhas);
    }
}

// A text of spaces counts as no text, and the instruction entries take its place under the same
// limits: nine entries of 75 characters become eight of 70.
TEST_F(InstrucoesTest, WithoutTextTheStoredLinesAreTheInstructionEntries)
{
    QStringList entradas;
    for (int i = 1; i <= 9; ++i)
        entradas << QString(75, QChar(u'0' + i));
    const QStringList linhas = LinhasInstrucaoBoleto(s("   "), entradas);
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_EQ(linhas.at(0), QString(70, u'1'));
    EXPECT_EQ(linhas.at(7), QString(70, u'8'));
    // Entries are not trimmed, so the blank one keeps its line, and the list is again filled up to
    // eight.
    EXPECT_EQ(LinhasInstrucaoBoleto(QString(), {s("  "), s("Uma")}),
              (QStringList{s("  "), s("Uma"), {}, {}, {}, {}, {}, {}}));
}

// The component's list keeps the whole sentence; only the stored line is cut.
TEST_F(InstrucoesTest, ALongSentenceIsPrintedWhole)
{
    // The full stop is at the very end, so the 90 characters form a single sentence.
    const QString noventa = QString(89, u'x') + u'.';
    observacaoDoBanco(237, noventa.toUtf8().constData());
    preenche();
    EXPECT_EQ(gbBoleto.Instrucoes, (QStringList{s("  "), noventa}));
    // The storage lines are made from the text after substitution, which the filling leaves in the
    // state.
    EXPECT_EQ(LinhasInstrucaoBoleto(estado.ObservacaoSubstituida, gbBoleto.Instrucoes).at(0),
              noventa.left(70));
}

} // namespace
