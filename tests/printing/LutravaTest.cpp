/*
 * Checks the wide invoice form of 68 rows by 137 columns together with the numbering that its
 * first print carries out. A test stores an unnumbered invoice, prints it, then compares the
 * sheets cell by cell and reads the company's sequence, the invoice's number and mark, and the
 * document of its movements. Numbering and printing are tested as one operation: a failure while
 * numbering must leave no stored change and no page, and a reprint must only read. The layout
 * tests pin down how items break over sheets, where totals are carried, and where each recipient
 * field comes from. The last test covers a variant of the form with tax columns added.
 */
#include "NumeracaoFixture.h"

#include "module/framework/Excecao.h"
#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Numeracao_Nota_Entrada.h"

namespace {

using namespace Qt::StringLiterals;

using LutravaTest = NumeracaoTest;

// The alias above gives the suite its own name on the unchanged fixture. No test in this file
// scripts a dialog answer around this call.
void imprimeLutrava(charprint::Printer& rd, double seq)
{
    ex_imprime_nota_entrada_lutrava(nullptr, &rd, seq);
}

TEST_F(LutravaTest, TheFirstPrintNumbersTheInvoiceInOneGo)
{
    // The second invoice is there as a bystander: its mark and its documents must stay untouched
    // when the first one is numbered.
    NotaSemNumero(1, 3);
    NotaSemNumero(2, 2);
    imprimeLutrava(rd, 1);
    EXPECT_EQ(rd.lines, 68);
    EXPECT_EQ(rd.columns, 137);
    EXPECT_EQ(rd.pitch, charprint::Pitch::Cpi17);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::EightPerInch);
    EXPECT_EQ(rd.jobsSent(), 1);
    EXPECT_EQ(rd.dropped(), QStringList());
    // 999999 + 1 ends in six zeros: the next one is taken.
    EXPECT_EQ(At(3, 130, 6), u"000001");
    // The number stands on the form twice, at the top in row 3 and at the bottom in row 64, and
    // both must agree.
    EXPECT_EQ(At(64, 124, 6), u"000001");
    EXPECT_EQ(Sequencia(), u"1000001");
    EXPECT_EQ(Numero(1), u"1000001");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(Documentos(1), u"1000001/1000001");
    // Another invoice's movements and an unrelated one keep their document.
    EXPECT_EQ(Documentos(2), u"-1/-1");
    EXPECT_EQ(OutroDocumento(), u"555");
    EXPECT_EQ(Uso(2), u"-");
    EXPECT_FALSE(banco->InTransaction());

    // The reprint prints the stored number and writes nothing.
    exec(u"UPDATE KORDA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = 4520 WHERE CODIGO_EMPRESA = 1"_s);
    // The sequence was moved to 4520 so that a second numbering would show: it would store 4521.
    // Sequence and invoice number both stay, because an invoice marked 'I' is printed with the
    // number it has.
    imprimeLutrava(rd, 1);
    EXPECT_EQ(At(3, 130, 6), u"000001");
    EXPECT_EQ(Sequencia(), u"4520");
    EXPECT_EQ(Numero(1), u"1000001");
    EXPECT_EQ(rd.jobsSent(), 2);
}

TEST_F(LutravaTest, TheNumberRuleAndThePrintedNumber)
{
    struct Caso {
        int maximo;
        const char* numero;
        const char16_t* impresso;
    };
    // Each case gives the stored sequence, the number that must follow and its printed form. The
    // successor is the sequence plus one, and one more if that ends in six zeros: 1999999 gives
    // 2000000, so 2000001 is taken. Print shows the last six characters of the number, which turns
    // 1234567 into 234567 and keeps the zeros of 000001, while a shorter number such as 4521 is
    // printed without padding zeros.
    const Caso casos[] = {
        {999999, "1000001", u"000001"}, {1234566, "1234567", u"234567"}, {4520, "4521", u"4521"},
        {999998, "999999", u"999999"},  {1999999, "2000001", u"000001"}, {0, "1", u"1"},
    };
    int seq = 10;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.numero);
        exec(u"UPDATE KORDA_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = %1 WHERE CODIGO_EMPRESA = 1"_s.arg(
            c.maximo));
        NotaSemNumero(++seq, 1);
        imprimeLutrava(rd, seq);
        EXPECT_EQ(Numero(seq), QString::fromLatin1(c.numero));
        EXPECT_EQ(Sequencia(), QString::fromLatin1(c.numero));
        // The field is six columns wide, so a short number leaves blanks that have to be trimmed
        // before comparing.
        EXPECT_EQ(Em(1, 3, 130, 6).trimmed(), QString::fromUtf16(c.impresso));
        EXPECT_EQ(Em(1, 64, 124, 6).trimmed(), QString::fromUtf16(c.impresso));
    }
    // The function takes the number already raised by one and corrects only the six-zero case:
    // 1000000 becomes 1000001, while 999999 comes back as it is.
    EXPECT_EQ(ProximoNumeroNotaEntrada(1000000), 1000001);
    EXPECT_EQ(ProximoNumeroNotaEntrada(999999), 999999);
    EXPECT_EQ(NumeroImpressoNotaEntrada(4521), u"4521");
    EXPECT_EQ(NumeroImpressoNotaEntrada(1234567), u"234567");
}

TEST_F(LutravaTest, AFailingWriterLeavesEverythingAsItWasAndPrintsNothing)
{
    NotaSemNumero(1, 3);
    FalhaNoGravador();
    EXPECT_THROW(imprimeLutrava(rd, 1), db::DbError);
    // Sequence, mark, number and movement documents are written as one unit, so all four must show
    // their old values after the error. A partly kept change would use up a number or mark an
    // invoice that never got one.
    EXPECT_EQ(Sequencia(), u"999999");
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(Numero(1), QString());
    EXPECT_EQ(Documentos(1), u"-1/-1");
    EXPECT_FALSE(banco->InTransaction());
    // The error must also leave the printer closed with no page and no job, so that it can be used
    // for the next print.
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_FALSE(rd.isOpen());
}

TEST_F(LutravaTest, ACompanyWithoutSequenceIsRefusedWithAMessage)
{
    // The third argument places the invoice in company 5, for which no sequence row exists.
    NotaSemNumero(1, 3, 5);
    // A try block replaces EXPECT_THROW here because the exact message, including the company
    // code, is compared. ADD_FAILURE catches the case where nothing is thrown.
    try {
        imprimeLutrava(rd, 1);
        ADD_FAILURE() << "a nota foi impressa";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(),
                  u"A empresa 5 não possui sequência de notas cadastrada (KORDA_MAT.NOTA_SAIDA_SEQUENCIA). A "
                  u"nota não foi numerada nem impressa.");
    }
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(Numero(1), QString());
    EXPECT_EQ(Documentos(1), u"-1/-1");
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_FALSE(banco->InTransaction());
}

// Inside a transaction someone else opened, the numbering joins it: its owner
// commits or rolls back, and a failure undoes the numbering alone.
TEST_F(LutravaTest, TheNumberingJoinsAnOpenTransaction)
{
    NotaSemNumero(1, 3);
    banco->StartTransaction();
    // An unrelated change by the transaction's owner, used below to tell the owner's work from
    // that of the numbering.
    exec(u"UPDATE KORDA_FIS.EMPRESA SET RAZAO_SOCIAL = 'ALTERADA' WHERE CODIGO_EMPRESA = 4"_s);
    imprimeLutrava(rd, 1);
    // The print must not commit a transaction it did not open. The rollback that follows takes the
    // number back along with the owner's change, and the sequence returns to 999999.
    EXPECT_TRUE(banco->InTransaction());
    EXPECT_EQ(Numero(1), u"1000001");
    banco->Rollback();
    EXPECT_EQ(Numero(1), QString());
    EXPECT_EQ(Sequencia(), u"999999");

    banco->StartTransaction();
    exec(u"UPDATE KORDA_FIS.EMPRESA SET RAZAO_SOCIAL = 'ALTERADA' WHERE CODIGO_EMPRESA = 4"_s);
    FalhaNoGravador();
    EXPECT_THROW(imprimeLutrava(rd, 1), db::DbError);
    // An assertion that stops the test, since the Commit below needs the transaction to be still
    // open. The owner's change survives the failed numbering and can be committed, while the
    // sequence and the mark are back to their old values.
    ASSERT_TRUE(banco->InTransaction());
    EXPECT_EQ(Valor(u"SELECT RAZAO_SOCIAL FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 4"_s), u"ALTERADA");
    EXPECT_EQ(Sequencia(), u"999999");
    EXPECT_EQ(Uso(1), u"-");
    banco->Commit();
    EXPECT_EQ(Valor(u"SELECT RAZAO_SOCIAL FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 4"_s), u"ALTERADA");
}

TEST_F(LutravaTest, TwentyOneItemsGoOnToASecondSheet)
{
    // Twenty-one is the smallest count that needs a second sheet: up to twenty items fit on one,
    // as the sheet-count test below shows.
    NotaSemNumero(1, 21, 1, u"DEVOLUCAO DE CARGA"_s);
    imprimeLutrava(rd, 1);
    ASSERT_EQ(rd.pages().size(), 2u);
    // Sheet 1: the header, 19 items, the carry line and the cross-out.
    EXPECT_EQ(Em(1, 3, 112, 1), u"X");
    // The recipient is printed with the client code 10 in front, not with the entity's own code
    // 42, and the CNPJ in the next check has lost its punctuation.
    EXPECT_EQ(Em(1, 11, 24, 28), u"10- FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(Em(1, 11, 101, 14), u"04252011000110");
    EXPECT_EQ(Em(1, 11, 126, 10), u"02/12/2026");
    EXPECT_EQ(Em(1, 13, 24, 9), u"RUA A 10 ");
    EXPECT_EQ(Em(1, 13, 81, 9), u"VILA NOVA");
    EXPECT_EQ(Em(1, 13, 109, 9), u"79000-000");
    EXPECT_EQ(Em(1, 13, 126, 10), u"03/12/2026");
    EXPECT_EQ(Em(1, 15, 24, 12), u"CAMPO GRANDE");
    EXPECT_EQ(Em(1, 15, 75, 9), u"3321-4455");
    EXPECT_EQ(Em(1, 15, 92, 2), u"MS");
    EXPECT_EQ(Em(1, 15, 102, 9), u"283441019");
    EXPECT_EQ(LinhasDeItens(1, 24, 7),
              (std::vector<int>{19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37}));
    EXPECT_EQ(Em(1, 19, 24, 7), u"      1");
    EXPECT_EQ(Em(1, 19, 33, 11), u"MATERIAL 01");
    EXPECT_EQ(Em(1, 19, 93, 2), u"KG");
    EXPECT_EQ(Em(1, 19, 95, 10), u"     1,000");
    EXPECT_EQ(Em(1, 19, 107, 10), u"      2,50");
    EXPECT_EQ(Em(1, 19, 122, 11), u"       2,50");
    EXPECT_EQ(Em(1, 19, 133, 5), u"  12%");
    EXPECT_EQ(Em(1, 37, 24, 7), u"     19");
    // Items 1 to 19 have quantities that add up to 190, which at 2,50 each gives the carried
    // 475,00. The line takes row 38, right below the last item. mid counts from 0, so the text
    // starts in column 32.
    EXPECT_EQ(LinhaDe(1, 38).mid(31), u"A TRANSPORTAR....    475,00");
    // On a sheet that is not the last, the totals boxes are crossed out with asterisks so that
    // nobody reads them as totals.
    for (int c : {24, 52, 72, 94, 114})
        EXPECT_EQ(Em(1, 41, c, 6), u"******");
    EXPECT_EQ(Em(1, 46, 24, 16), QString(16, u'*'));
    EXPECT_EQ(Em(1, 48, 114, 9), QString(9, u'*'));
    EXPECT_EQ(Em(1, 50, 64, 8), u"DIVERSAS");
    EXPECT_EQ(Em(1, 50, 119, 7), u"*******");
    EXPECT_EQ(Em(1, 53, 78, 29), u"CODIGO DO POSTO FISCAL: 521-6");
    EXPECT_EQ(Em(1, 64, 124, 6), u"000001");
    // No closing block on sheet 1.
    EXPECT_EQ(LinhaDe(1, 36).indexOf(u"DEVOLUCAO"), -1);
    // Comparing the whole row shows that nothing else is printed on it. The gaps put the asterisks
    // in columns 24, 52, 94 and 114; unlike row 41, this row has none in column 72.
    EXPECT_EQ(LinhaDe(1, 43), QString(23, u' ') + u"******" + QString(22, u' ') + u"******" +
                                  QString(36, u' ') + u"******" + QString(14, u' ') + u"******");

    // Sheet 2: the header again (the postal code from its digits, stored
    // with its dash), the carried total, two items and the closing block.
    EXPECT_EQ(Em(2, 3, 130, 6), u"000001");
    EXPECT_EQ(Em(2, 11, 24, 28), u"10- FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(Em(2, 13, 109, 9), u"79000-000");
    // The carried amount takes the first item row, 19, so the two remaining items move to rows 20
    // and 21.
    EXPECT_EQ(LinhaDe(2, 19).mid(31), u"DE TRANSPORTE .....  475,00");
    EXPECT_EQ(LinhasDeItens(2, 24, 7), (std::vector<int>{20, 21}));
    EXPECT_EQ(Em(2, 20, 24, 7), u"     20");
    EXPECT_EQ(Em(2, 21, 33, 11), u"MATERIAL 21");
    EXPECT_EQ(Em(2, 36, 33, 18), u"DEVOLUCAO DE CARGA");
    EXPECT_EQ(Em(2, 41, 72, 4), u"0,00");
    EXPECT_EQ(Em(2, 41, 105, 21), u"             1.810,50");
    EXPECT_EQ(Em(2, 43, 24, 15), u"          80,00");
    EXPECT_EQ(Em(2, 43, 105, 21), u"             1.890,50");
    EXPECT_EQ(Em(2, 46, 24, 7), u"O Mesmo");
    EXPECT_EQ(Em(2, 46, 91, 1), u"2");
    // The sum of the item quantities: 1 + 2 + ... + 21 = 231.
    EXPECT_EQ(Em(2, 50, 30, 3), u"231");
    EXPECT_EQ(Em(2, 50, 46, 2), u"CX");
    EXPECT_EQ(Em(2, 50, 102, 9), u"1.250,400");
    EXPECT_EQ(Em(2, 50, 119, 9), u"1.200,000");
    EXPECT_EQ(Em(2, 53, 78, 29), u"CODIGO DO POSTO FISCAL: 521-6");
    EXPECT_EQ(Em(2, 64, 124, 6), u"000001");
    EXPECT_EQ(LinhaDe(2, 41).indexOf(u"*"), -1);
}

TEST_F(LutravaTest, SheetsFollowTheItemCount)
{
    struct Caso {
        int itens;
        std::vector<std::vector<int>> linhas; // item rows of each sheet
    };
    std::vector<int> cheia, continua, vinte;
    for (int l = 19; l <= 37; ++l)
        cheia.push_back(l);
    for (int l = 20; l <= 37; ++l)
        continua.push_back(l);
    for (int l = 19; l <= 38; ++l)
        vinte.push_back(l);
    // Twenty items fill rows 19 to 38, because a single sheet needs no carry line. From 21 on the
    // first sheet stops at 19 items and later ones hold 18. So 37 = 19 + 18 fills two sheets
    // exactly and the closing block moves to a third without items, while a 38th item lands there
    // in row 20. The double braces of the first case mean one sheet without item rows.
    const Caso casos[] = {
        {0, {{}}},
        {20, {vinte}},
        {37, {cheia, continua, {}}},
        {38, {cheia, continua, {20}}},
    };
    int seq = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.itens);
        NotaSemNumero(++seq, c.itens);
        imprimeLutrava(rd, seq);
        ASSERT_EQ(rd.pages().size(), c.linhas.size());
        for (std::size_t p = 0; p < c.linhas.size(); ++p) {
            EXPECT_EQ(LinhasDeItens(int(p) + 1, 24, 7), c.linhas[p]) << "folha " << p + 1;
            const bool ultima = p + 1 == c.linhas.size();
            // The cross-out has to appear on each sheet but the last, where the real totals stand.
            // The equality checks both directions at once.
            EXPECT_EQ(Em(int(p) + 1, 41, 24, 6) == u"******", !ultima) << "folha " << p + 1;
            EXPECT_EQ(Em(int(p) + 1, 53, 78, 29), u"CODIGO DO POSTO FISCAL: 521-6");
            EXPECT_EQ(Em(int(p) + 1, 3, 130, 6), Em(1, 64, 124, 6));
        }
    }
    // 37 items: the third sheet has no carry line.
    exec(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET USO_INTERNO = 'I', NOTA_ENTRADA = 4521"_s);
    // The update above marks all invoices as numbered, so this is a reprint with 4521. Invoice 3
    // is the one with 37 items, whose quantities add up to 703; at 2,50 that is the 1.757,50
    // carried from sheet 2.
    imprimeLutrava(rd, 3);
    EXPECT_EQ(LinhaDe(3, 19), QString());
    EXPECT_EQ(LinhaDe(2, 38).mid(31), u"A TRANSPORTAR....    1.757,50");
    EXPECT_EQ(Em(3, 3, 130, 6), u"4521  ");
}

// The form's own run stopped adding sheets after the item count over 20 and
// printed the rest over the closing block: every sheet now holds at most 19
// item lines and the closing block prints alone on the last one.
TEST_F(LutravaTest, TwoHundredItemsNeverOverprintTheClosingBlock)
{
    // 199 = 19 + 10 * 18, so the last item falls exactly on the end of the eleventh sheet.
    NotaSemNumero(1, 199);
    imprimeLutrava(rd, 1);
    // 19 on the first sheet, 18 on each of ten more; the last one full, so a
    // twelfth sheet carries the closing block alone.
    ASSERT_EQ(rd.pages().size(), 12u);
    int itens = 0;
    for (int p = 1; p <= 12; ++p) {
        const std::vector<int> linhas = LinhasDeItens(p, 24, 7);
        itens += int(linhas.size());
        EXPECT_EQ(int(linhas.size()), p == 1 ? 19 : p == 12 ? 0 : 18) << "folha " << p;
        // Row 37 is the limit for items, since row 38 belongs to the carry line.
        EXPECT_LE(linhas.empty() ? 0 : linhas.back(), 37) << "folha " << p;
    }
    EXPECT_EQ(itens, 199);
}

TEST_F(LutravaTest, TheRuralPropertyOfTheInvoiceIsTheRecipient)
{
    // Property 7 has its own CNPJ but no district, city, state or state registration, so the
    // producer registration 1234567 has to step in. Property 8 further down is the reverse: it has
    // both registrations, where the state one wins, and no CNPJ.
    exec(u"INSERT INTO KORDA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, CEP, CNPJ, "
         u"INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR) VALUES (7, 'SITIO BOA ESPERANCA', '79100000', "
         u"'99888777000166', NULL, '1234567')"_s);
    exec(
        u"INSERT INTO KORDA_COOP.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ENDERECO, BAIRRO, CIDADE, UF, CEP, "
        u"INSCRICAO_ESTADUAL, INSCRICAO_PRODUTOR) VALUES (8, 'FAZENDA RIO', 'RURAL', 'DOURADOS', 'MS', "
        u"'79800000', '28111222', '999')"_s);
    NotaSemNumero(1, 21);
    Altera(1, u"ID_PROPRIEDADE_RURAL = 7"_s);
    imprimeLutrava(rd, 1);
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Em(p, 13, 24, 20), u"SITIO BOA ESPERANCA ");
        // District, city and state the property lacks print nothing.
        EXPECT_EQ(Em(p, 13, 81, 10), QString(10, u' '));
        EXPECT_EQ(Em(p, 15, 24, 10), QString(10, u' '));
        EXPECT_EQ(Em(p, 15, 92, 4), QString(4, u' '));
        EXPECT_EQ(Em(p, 15, 102, 8), u"1234567 ");
        EXPECT_EQ(Em(p, 11, 101, 14), u"99888777000166");
    }
    // The first sheet prints the postal code as it is stored, while the following sheet builds it
    // from the digits and puts in the dash.
    EXPECT_EQ(Em(1, 13, 109, 9), u"79100000 ");
    EXPECT_EQ(Em(2, 13, 109, 9), u"79100-000");
    EXPECT_EQ(
        Valor(u"SELECT ID_PROPRIEDADE_RURAL FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s),
        u"7");
    EXPECT_EQ(Uso(1), u"I");

    // A property without CNPJ shows the client's; its own registration
    // comes before the producer's.
    NotaSemNumero(2, 1);
    Altera(2, u"ID_PROPRIEDADE_RURAL = 8"_s);
    imprimeLutrava(rd, 2);
    EXPECT_EQ(At(11, 101, 14), u"04252011000110");
    EXPECT_EQ(At(13, 81, 5), u"RURAL");
    EXPECT_EQ(At(15, 24, 8), u"DOURADOS");
    EXPECT_EQ(At(15, 92, 2), u"MS");
    EXPECT_EQ(At(15, 102, 8), u"28111222");

    // A property that is gone: the client's own address.
    NotaSemNumero(3, 1);
    Altera(3, u"ID_PROPRIEDADE_RURAL = 99"_s);
    imprimeLutrava(rd, 3);
    EXPECT_EQ(At(13, 24, 9), u"RUA A 10 ");
    // The print falls back to the client's address but leaves the dangling reference in the
    // invoice as it was.
    EXPECT_EQ(
        Valor(u"SELECT ID_PROPRIEDADE_RURAL FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 3"_s),
        u"99");
}

TEST_F(LutravaTest, ForeignClientCarrierAndEntryTime)
{
    exec(u"UPDATE KORDA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 10"_s);
    Transportadora(30, u"TRANSPORTES PANTANAL"_s);
    NotaSemNumero(1, 1);
    Altera(1, u"SEQUENCIAL_TRANSPORTADORA = 30, DATA_ENTRADA = TO_DATE('03/12/2026 14:30:00', "
              u"'DD/MM/YYYY HH24:MI:SS')"_s);
    imprimeLutrava(rd, 1);
    // With 'EX' as the client's state, registration, postal code and state stay blank, although
    // the entity has values for all three.
    EXPECT_EQ(At(15, 102, 9), QString(9, u' '));
    EXPECT_EQ(At(13, 109, 9), QString(9, u' '));
    EXPECT_EQ(At(15, 92, 2), u"  ");
    EXPECT_EQ(At(13, 126, 10), u"03/12/2026");
    EXPECT_EQ(At(15, 126, 9), u" 14:30:00");
    // A carrier takes the place of the words "O Mesmo", which are printed when the invoice has
    // none, and brings its own state, CNPJ and address.
    EXPECT_EQ(At(46, 24, 20), u"TRANSPORTES PANTANAL");
    EXPECT_EQ(At(46, 109, 2), u"MS");
    EXPECT_EQ(At(46, 114, 14), u"11222333000181");
    EXPECT_EQ(At(48, 24, 9), u"AV B 20  ");
    EXPECT_EQ(At(48, 81, 8), u"DOURADOS");

    // At midnight the date-time text holds the date alone.
    NotaSemNumero(2, 1);
    imprimeLutrava(rd, 2);
    EXPECT_EQ(At(15, 126, 9), QString(9, u' '));
}

TEST_F(LutravaTest, AnInvoiceThatIsNotThereDiscardsTheJob)
{
    imprimeLutrava(rd, 404);
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_FALSE(rd.isOpen());
    // The sequence is unchanged, so a missing invoice uses up no number.
    EXPECT_EQ(Sequencia(), u"999999");
}

TEST_F(LutravaTest, TheLaterFormCarriesTheIpiColumns)
{
    NotaSemNumero(1, 3);
    // Items 101 to 103 are the first three of invoice 1. Rate and amount are set independently: a
    // rate with amount zero, an amount without a rate, and both together.
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET IPI = 7, VALOR_IPI = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 101"_s);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET IPI = NULL, VALOR_IPI = 1234.5, ICMS = NULL "
         u"WHERE SEQUENCIAL_ITEM_ENTRADA = 102"_s);
    exec(
        u"UPDATE KORDA_MAT.ITEM_ENTRADA SET IPI = 12, VALOR_IPI = 3.1 WHERE SEQUENCIAL_ITEM_ENTRADA = 103"_s);
    ex_ImprimeNotaEntradaLutravaNovo(nullptr, &rd, 1);
    EXPECT_EQ(rd.dropped(), QStringList());
    EXPECT_EQ(At(3, 130, 6), u"000001");
    EXPECT_EQ(Numero(1), u"1000001");
    // Item 1: rate 7, value 0.
    EXPECT_EQ(At(19, 24, 7), u"      1");
    EXPECT_EQ(At(19, 88, 2), u"KG");
    // The window starts one column early on purpose: its G is the end of "KG" in columns 88 and
    // 89. It shows that quantity follows the unit without shifting it. The next check overlaps the
    // decimals of the quantity in the same way.
    EXPECT_EQ(At(19, 89, 10), u"G    1,000");
    EXPECT_EQ(At(19, 96, 10), u"000   2,50");
    EXPECT_EQ(At(19, 111, 11), u"       2,50");
    EXPECT_EQ(At(19, 123, 3), u"12%");
    EXPECT_EQ(At(19, 127, 3), u" 7%");
    EXPECT_EQ(At(19, 129, 9), u"%    0,00");
    // The tax amount ends in column 137, the last of the form, so a longer line would run off the
    // paper.
    EXPECT_EQ(Linha(19).size(), 137);
    // Item 2: no rates, a lone percent sign at the end of each field.
    EXPECT_EQ(At(20, 123, 3), u"  %");
    EXPECT_EQ(At(20, 127, 3), u"  %");
    // 1.234,50 fills all eight columns of the field and stands directly against the percent sign.
    EXPECT_EQ(At(20, 129, 9), u"%1.234,50");
    // Item 3: rate 12.
    EXPECT_EQ(At(21, 127, 3), u"12%");
    EXPECT_EQ(At(21, 130, 8), u"    3,10");
    EXPECT_EQ(At(38, 33, 1), u" ");
    EXPECT_EQ(At(64, 124, 6), u"000001");
}

} // namespace
