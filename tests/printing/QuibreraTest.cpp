#include "ImpressaoFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Impressao_Quibrera.h"
#include "module/printing/U_Layout_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace {

class QuibreraTest : public ImpressaoTest {
protected:
    void Imprime(double seq) { ex_imprime_nota_entrada_quibrera(nullptr, &rd, seq); }
};

TEST_F(QuibreraTest, HeaderNumberMarkTaxNumbersAndCarrier)
{
    Nota(1, 1234);
    Itens(1, 2);
    EsperaSetup();
    Imprime(1);

    EXPECT_EQ(At(4, 117, 6), u"001234");
    const auto numero = rd.pages()[0].runs(4);
    ASSERT_EQ(numero.size(), 1u);
    EXPECT_EQ(numero[0].column, 117);
    EXPECT_EQ(numero[0].styles, charprint::Styles(charprint::Style::Expanded));
    EXPECT_EQ(At(6, 116, 2), u"XX");
    // The client is a company: 14 digits in the CNPJ form.
    EXPECT_EQ(At(16, 1, 36), u" 00000042 - FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(At(16, 96, 18), u"04.252.011/0001-10");
    EXPECT_EQ(At(16, 140, 10), u"02/12/2026");
    EXPECT_EQ(At(19, 1, 8), u"RUA A 10");
    EXPECT_EQ(At(19, 112, 9), u"79000-000");
    EXPECT_EQ(At(19, 140, 10), u"03/12/2026");
    EXPECT_EQ(At(21, 1, 12), u"CAMPO GRANDE");
    EXPECT_EQ(At(21, 89, 2), u"MS");
    EXPECT_EQ(At(21, 96, 9), u"283441019");
    EXPECT_TRUE(QTime::fromString(At(21, 140, 8), u"HH:mm:ss"_s).isValid()) << At(21, 140, 8).toStdString();
    // No carrier.
    EXPECT_EQ(At(63, 2, 7), u"O Mesmo");
    EXPECT_EQ(At(63, 95, 1), u"2");
    EXPECT_EQ(At(63, 100, 3), u"DVS");
    const auto placa = rd.pages()[0].runs(63);
    ASSERT_EQ(placa.size(), 4u);
    EXPECT_EQ(placa[2].column, 100);
    EXPECT_EQ(placa[2].styles, charprint::Styles(charprint::Style::Cpi12));
    // No carrier's tax number: the form of an empty text.
    EXPECT_EQ(placa[3].column, 126);
    EXPECT_EQ(placa[3].text, u"..-");
    // Tax block and volumes.
    EXPECT_EQ(At(56, 19, 4), u"0,00");
    EXPECT_EQ(At(56, 145, 10), u"  1.810,50");
    EXPECT_EQ(At(59, 19, 5), u"80,00");
    EXPECT_EQ(At(59, 145, 10), u"  1.890,50");
    EXPECT_EQ(At(68, 11, 1), u"3");
    EXPECT_EQ(At(68, 20, 2), u"CX");
    EXPECT_EQ(At(68, 120, 10), u"  1.250,40");
    EXPECT_EQ(At(68, 146, 10), u"  1.200,00");
    EXPECT_EQ(Uso(1), u"I");
    ASSERT_EQ(shell.printed().size(), 1);
}

TEST_F(QuibreraTest, ElevenDigitsPrintInTheCpfForm)
{
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = '12345678901' WHERE ID_ENTIDADE = 10"_s);
    exec(u"INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, CGC, "
         "PLACA_VEICULO, CIDADE, UF, INSCRICAO_ESTADUAL, ENDERECO, NUMERO) VALUES (3, 'PROPRIO', "
         "'60701190000104', 'ABC1D23', 'CURITIBA', 'PR', '9988', 'AV B', '5')"_s);
    Nota(1, 1234);
    exec(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET SEQUENCIAL_TRANSPORTADORA = 3"_s);
    EsperaSetup();
    Imprime(1);
    EXPECT_EQ(At(16, 96, 14), u"123.456.789-01");
    EXPECT_EQ(At(63, 2, 7), u"PROPRIO");
    EXPECT_EQ(At(63, 95, 1), u"1");
    EXPECT_EQ(At(63, 100, 7), u"ABC1D23");
    EXPECT_EQ(At(63, 126, 18), u"60.701.190/0001-04");
    EXPECT_EQ(At(65, 2, 6), u"AV B 5");
    EXPECT_EQ(At(65, 90, 8), u"CURITIBA");
    EXPECT_EQ(At(65, 120, 2), u"PR");
    EXPECT_EQ(At(65, 126, 4), u"9988");
}

TEST_F(QuibreraTest, WordsAndInstalmentsShareTheRunningRow)
{
    struct Caso {
        double total;
        const char16_t* palavras1;
        int primeiraParcela;
    };
    const Caso casos[] = {
        // One line of words: instalments on rows 27 to 29.
        {3333.33, u"TRES MIL TREZENTOS E TRINTA E TRES REAIS E TRINTA E TRES CENTAVOS", 27},
        // Two lines: 28 to 30.
        {787777777.77, nullptr, 28},
    };
    int seq = 0;
    for (const Caso& c : casos) {
        ++seq;
        SCOPED_TRACE(c.total);
        Nota(seq, 1000 + seq, 1, QString(), c.total);
        for (int i = 1; i <= 5; ++i)
            Parcela(seq, seq * 10 + i, u"T%1/%2"_s.arg(seq).arg(i),
                    u"%1/01/2027"_s.arg(i, 2, 10, QLatin1Char('0')), 100 * i);
        if (seq == 1)
            EsperaSetup();
        Imprime(seq);
        if (c.palavras1)
            EXPECT_EQ(At(27, 1, 13 + 65 + 1), u"             "_s + QString::fromUtf16(c.palavras1) + u' ');
        else {
            EXPECT_EQ(At(27, 14, 80), u"SETECENTOS E OITENTA E SETE MILHOES SETECENTOS E SETENTA E SETE MIL "
                                      u"SETECENTOS E");
            EXPECT_EQ(Linha(28).left(13), u"             ");
            EXPECT_TRUE(Linha(28).mid(13).startsWith(u" SETENTA E SETE REAIS")) << Linha(28).toStdString();
        }
        // Five titles: only three print, in due-date order.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(At(c.primeiraParcela + i, 101, 6), u"T%1/%2  "_s.arg(seq).arg(i + 1));
            EXPECT_EQ(At(c.primeiraParcela + i, 123, 10),
                      u"%1/01/2027"_s.arg(i + 1, 2, 10, QLatin1Char('0')));
            EXPECT_EQ(At(c.primeiraParcela + i, 145, 10), u"    %1,00"_s.arg((i + 1) * 100));
        }
        EXPECT_EQ(At(c.primeiraParcela + 3, 101, 6), u"      ");
    }
}

TEST_F(QuibreraTest, InstalmentsComeInDueDateOrderOfKindTitOnly)
{
    Nota(1, 1234);
    Parcela(1, 3, u"C"_s, u"10/03/2027"_s, 30);
    Parcela(1, 1, u"B"_s, u"10/02/2027"_s, 20);
    Parcela(1, 2, u"A"_s, u"10/01/2027"_s, 10);
    Parcela(1, 4, u"DUP"_s, u"01/01/2027"_s, 40, 1);
    EsperaSetup();
    Imprime(1);
    EXPECT_EQ(At(27, 101, 1), u"A");
    EXPECT_EQ(At(28, 101, 1), u"B");
    EXPECT_EQ(At(29, 101, 1), u"C");
    EXPECT_EQ(At(30, 101, 3), u"   ");
}

TEST_F(QuibreraTest, ItemsAndObservationsUpToTheLimitPrintAndMark)
{
    Nota(1, 1234, 1, QString(120, u'O'));
    Itens(1, 18);
    EsperaSetup();
    Imprime(1);
    // Items from row 33 in the order of the materials' names.
    EXPECT_EQ(At(33, 1, 1), u"1");
    EXPECT_EQ(At(33, 11, 11), u"MATERIAL 01");
    EXPECT_EQ(At(33, 84, 2), u"KG");
    EXPECT_EQ(At(33, 97, 3), u"001");
    EXPECT_EQ(At(33, 113, 10), u"      2,50");
    EXPECT_EQ(At(33, 135, 10), u"      2,50");
    EXPECT_EQ(At(33, 149, 4), u"12,0");
    EXPECT_EQ(At(50, 11, 11), u"MATERIAL 18");
    // A blank row, then two pieces of 80 and 40.
    EXPECT_EQ(Linha(51), u""_s);
    EXPECT_EQ(Linha(52), QString(10, u' ') + QString(80, u'O'));
    EXPECT_EQ(Linha(53), QString(10, u' ') + QString(40, u'O'));
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(shell.printed().size(), 1);
}

TEST_F(QuibreraTest, TooManyRowsStopWithoutPrintingOrMarking)
{
    Nota(1, 1234, 1, QString(120, u'O'));
    Itens(1, 19);
    script.expect(QString::fromUtf16(MensagemLimiteItens)).ofType(ui::mtInformation).withButtons(ui::mbOK);
    EXPECT_THROW(Imprime(1), rtl::AbortException);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_FALSE(rd.isOpen());
    EXPECT_EQ(rd.tag, 0);

    // The next print starts clean: its own page only.
    Nota(2, 77);
    EsperaSetup();
    Imprime(2);
    EXPECT_EQ(At(4, 117, 6), u"000077");
    EXPECT_EQ(Linha(33), u""_s);
    ASSERT_EQ(shell.printed().size(), 1);
    EXPECT_EQ(Uso(2), u"I");
}

TEST_F(QuibreraTest, NoInvoiceWritesAndMarksNothing)
{
    Imprime(999);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_FALSE(rd.isOpen());
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(rd.tag, 0);
}

TEST_F(QuibreraTest, SecondPrintShowsNoSetupAndTheJobSpeaksTheEpsonLanguage)
{
    Nota(1, 1234);
    Nota(2, 1235);
    script.next()
        .ofKind(ui::DialogKind::Print)
        .withTitle(u"Configuração da Impressora"_s)
        .answer(ui::mrOk, u"matricial"_s);
    Imprime(1);
    Imprime(2);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(script.dialogs().size(), 1u);
    EXPECT_EQ(rd.tag, 1);
    ASSERT_EQ(shell.printed().size(), 2);
    EXPECT_EQ(shell.printOptions()[1], (os::PrintOptions{u"matricial"_s, 1, true}));
    for (const QByteArray& job : shell.printedContents()) {
        EXPECT_TRUE(job.startsWith(QByteArray("\x1b@", 2)));
        // Eight lines per inch, 86 lines, twenty characters per inch.
        EXPECT_TRUE(job.startsWith(QByteArray("\x1b@\x1b"
                                              "0\x1b"
                                              "C\x56\x1bM\x1b\x0f",
                                              11)));
        EXPECT_EQ(job.count('\f'), 1);
        EXPECT_TRUE(job.contains(QByteArray("\x1b\x0e"
                                            "00123",
                                            7)));
        EXPECT_TRUE(job.endsWith(QByteArray("\r\n\f\x1bP\x12\x14\x1b"
                                            "5\x1b"
                                            "F\x1b-0",
                                            14)));
    }
}

TEST_F(QuibreraTest, CancelledSetupDiscardsTheJobAndTheNextPrintAsksAgain)
{
    Nota(1, 1234);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    EXPECT_THROW(Imprime(1), rtl::AbortException);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(rd.tag, 0);
    EsperaSetup();
    Imprime(1);
    EXPECT_EQ(shell.printed().size(), 1);
    EXPECT_EQ(Uso(1), u"I");
}

TEST_F(QuibreraTest, TheMarkJoinsAnOpenTransactionWithoutCommittingIt)
{
    Nota(1, 1234);
    Nota(2, 1235);
    EsperaSetup();
    banco->StartTransaction();
    exec(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'EM EDICAO' WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
    Imprime(1);
    EXPECT_TRUE(banco->InTransaction());
    EXPECT_EQ(Uso(1), u"I");
    banco->Rollback();
    // The owner of the transaction decided: neither its edit nor the mark stays.
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(
        Valor(
            u"SELECT NVL(OBSERVACOES, '-') FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s),
        u"-");
    // Alone, the mark commits its own work.
    Imprime(1);
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(Uso(1), u"I");
}

TEST_F(QuibreraTest, TaxBlockTakesTheInvoicesIcmsAndIpi)
{
    Nota(1, 1234);
    exec(
        u"INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES (1, 1, 1, 1000, 120), (2, 1, 2, 500, 55.5)"_s);
    EsperaSetup();
    Imprime(1);
    EXPECT_EQ(At(56, 19, 8), u"1.000,00");
    EXPECT_EQ(At(56, 50, 6), u"120,00");
    EXPECT_EQ(At(59, 115, 5), u"55,50");
    EXPECT_EQ(Valor(u"SELECT KORDA.EXTENSO(1234.56) FROM DUAL"_s),
              u"mil duzentos e trinta e quatro reais e cinquenta e seis centavos");
}

TEST_F(QuibreraTest, QueriesCarryTheProgramNumberAndBindTheKey)
{
    const QString cabecalho = SqlCabecalhoNotaEntrada(u"/*PRG#7783*/"_s, true, true);
    EXPECT_TRUE(cabecalho.startsWith(u"SELECT /*PRG#7783*/ NE.SEQUENCIAL_NOTA_ENTRADA"));
    EXPECT_TRUE(cabecalho.contains(u"KORDA_FIN.CLIENTE C"));
    EXPECT_TRUE(cabecalho.contains(u"HORA_ENTRADA"));
    EXPECT_TRUE(cabecalho.contains(u":SEQUENCIAL_NOTA_ENTRADA"));
    const QString fornecedor = SqlCabecalhoNotaEntrada(u"/*PRG#7783*/"_s, false, false);
    EXPECT_TRUE(fornecedor.contains(u"KORDA_MAT.FORNECEDOR C"));
    EXPECT_TRUE(fornecedor.contains(u"C.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR"));
    EXPECT_FALSE(fornecedor.contains(u"HORA_ENTRADA"));
    EXPECT_TRUE(SqlParcelasNotaEntrada(QString()).startsWith(u"SELECT TP.NUMERO_TITULO,"));
    EXPECT_TRUE(
        SqlParcelasNotaEntrada(u"/*PRG#7921*/"_s).startsWith(u"SELECT /*PRG#7921*/ TP.NUMERO_TITULO,"));
    EXPECT_FALSE(SqlItensNotaEntrada(u"/*PRG#7783*/"_s, false).contains(u"QTD_ITENS"));

    // The item count over the whole result.
    Nota(1, 1234);
    Itens(1, 4);
    db::Query q(banco.get());
    q.SQL.SetText(SqlItensNotaEntrada(u"/*PRG#7783*/"_s, true));
    q.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(1);
    q.Open();
    EXPECT_EQ(q.RecordCount(), 4);
    EXPECT_EQ(q.FieldByName(u"QTD_ITENS"_s).AsInteger(), 4);

    // The person type is the entity's, not the supplier row's.
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET TIPO_ENTIDADE = 'J' WHERE ID_ENTIDADE = 20"_s);
    db::Query cab(banco.get());
    cab.SQL.SetText(fornecedor);
    cab.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsFloat(1);
    cab.Open();
    ASSERT_FALSE(cab.IsEmpty());
    EXPECT_EQ(cab.FieldByName(u"TIPO_PESSOA"_s).AsString(), u"J"_s);
}

} // namespace
