/*
 * Checks a narrower-paged invoice form of 66 rows by 166 columns that numbers the invoice on its
 * first print without showing the number. Each print runs through a set-up dialog, so the answer
 * is scripted first, and cancelling it must prevent both the numbering and the job. The remaining
 * tests fix the page breaks: items run from row 22 and totals start in row 42, and whatever does
 * not fit between them, items or observations, goes on to another page before the totals are
 * printed.
 */
#include "NumeracaoFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"

namespace {

using namespace Qt::StringLiterals;

class MabesquiTest : public NumeracaoTest {
protected:
    void Imprime(double seq)
    {
        // The dialog opens inside the print call, so its answer must be queued beforehand. Tests
        // that cancel the dialog or expect an exception call the print function directly.
        EsperaSetup();
        ex_imprime_nota_entrada_mabesqui(nullptr, &rd, seq);
    }
};

TEST_F(MabesquiTest, FifteenItemsOnOnePageAndTheNumberingUnprinted)
{
    NotaSemNumero(1, 15, 1, u"LINHA UM\nLINHA DOIS"_s);
    Imprime(1);
    EXPECT_EQ(rd.lines, 66);
    EXPECT_EQ(rd.columns, 166);
    EXPECT_EQ(rd.pitch, charprint::Pitch::Cpi12);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::SixPerInch);
    EXPECT_TRUE(rd.useSpooler);
    ASSERT_EQ(rd.pages().size(), 1u);
    EXPECT_EQ(shell.printed().size(), 1);

    EXPECT_EQ(At(2, 75, 2), u"XX");
    EXPECT_EQ(At(10, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(At(10, 63, 14), u"04252011000110");
    EXPECT_EQ(At(10, 86, 10), u"02/12/2026");
    EXPECT_EQ(At(12, 2, 9), u"RUA A 10 ");
    EXPECT_EQ(At(12, 48, 9), u"VILA NOVA");
    EXPECT_EQ(At(12, 73, 9), u"79000-000");
    EXPECT_EQ(At(12, 86, 10), u"03/12/2026");
    EXPECT_EQ(At(14, 2, 12), u"CAMPO GRANDE");
    EXPECT_EQ(At(14, 45, 9), u"3321-4455");
    EXPECT_EQ(At(14, 59, 2), u"MS");
    EXPECT_EQ(At(14, 63, 9), u"283441019");

    std::vector<int> linhas;
    // Fifteen items fit on a single page and may use row 36, which becomes the carry line as soon
    // as there is a second page.
    for (int l = 22; l <= 36; ++l)
        linhas.push_back(l);
    EXPECT_EQ(LinhasDeItens(1, 1, 5), linhas);
    EXPECT_EQ(At(22, 1, 5), u"    1");
    EXPECT_EQ(At(22, 7, 11), u"MATERIAL 01");
    EXPECT_EQ(At(22, 52, 2), u"KG");
    // Quantity is printed here as three digits with leading zeros and the unit value with four
    // decimals, unlike the other form, which shows 1,000 and 2,50.
    EXPECT_EQ(At(22, 55, 6), u"   001");
    EXPECT_EQ(At(22, 65, 10), u"    2,5000");
    EXPECT_EQ(At(22, 79, 11), u"       2,50");
    EXPECT_EQ(At(22, 91, 6), u"   12%");
    EXPECT_EQ(At(36, 1, 5), u"   15");
    // The observations from the row after the last item.
    EXPECT_EQ(At(37, 20, 8), u"LINHA UM");
    EXPECT_EQ(At(38, 20, 10), u"LINHA DOIS");
    EXPECT_EQ(rd.pageText(1).indexOf(u"TRANSPORT"), -1);
    EXPECT_EQ(rd.pageText(1).indexOf(u"*"), -1);

    EXPECT_EQ(At(42, 80, 16), u"        1.810,50");
    EXPECT_EQ(At(42, 50, 4), u"0,00");
    EXPECT_EQ(At(44, 8, 12), u"       80,00");
    EXPECT_EQ(At(44, 80, 16), u"        1.890,50");
    EXPECT_EQ(At(47, 4, 7), u"O Mesmo");
    EXPECT_EQ(At(47, 58, 1), u"2");
    EXPECT_EQ(At(51, 20, 2), u"CX");
    EXPECT_EQ(At(51, 72, 11), u"  1.250,400");
    EXPECT_EQ(At(51, 85, 11), u"  1.200,000");

    // Numbered, and the number is not on the form.
    EXPECT_EQ(Numero(1), u"1000001");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(Sequencia(), u"1000001");
    EXPECT_EQ(Documentos(1), u"1000001/1000001");
    EXPECT_EQ(OutroDocumento(), u"555");
    // 000001 is the tail of the stored 1000001, so this would find the number in either its full
    // or its six-digit form.
    EXPECT_EQ(rd.pageText(1).indexOf(u"000001"), -1);

    // The second print writes nothing and prints the same page.
    const QString pagina = rd.pageText(1);
    Imprime(1);
    // Comparing the whole page text shows that being numbered in between changes nothing on this
    // form.
    EXPECT_EQ(rd.pageText(1), pagina);
    EXPECT_EQ(Sequencia(), u"1000001");
}

TEST_F(MabesquiTest, SixteenItemsCarryOnToASecondPage)
{
    NotaSemNumero(1, 16, 1, u"OBS"_s);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    std::vector<int> linhas;
    // With a second page to come, only fourteen items go on the first, in rows 22 to 35. Their
    // quantities add up to 105, which at 2,50 gives the 262,50 carried in row 36.
    for (int l = 22; l <= 35; ++l)
        linhas.push_back(l);
    EXPECT_EQ(LinhasDeItens(1, 1, 5), linhas);
    EXPECT_EQ(LinhaDe(1, 36).mid(27), u"A TRANSPORTAR....    262,50");
    for (int l : {42, 44})
        for (int c : {8, 24, 50, 70, 82})
            EXPECT_EQ(Em(1, l, c, 6), u"******");
    EXPECT_EQ(Em(1, 47, 4, 16), QString(16, u'*'));
    EXPECT_EQ(Em(1, 47, 58, 10), u"**********");
    EXPECT_EQ(Em(1, 49, 75, 9), QString(9, u'*'));
    EXPECT_EQ(Em(1, 51, 85, 7), QString(7, u'*'));
    EXPECT_EQ(LinhaDe(1, 51), QString(9, u' ') + u"***" + QString(7, u' ') + u"*****" + QString(47, u' ') +
                                  u"*******" + QString(6, u' ') + u"*******");
    // The observations wait for the last page, so nothing follows the carry line here.
    EXPECT_EQ(LinhaDe(1, 37), QString());

    EXPECT_EQ(Em(2, 10, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(Em(2, 2, 75, 2), u"XX");
    // The carried amount takes row 23, items 15 and 16 follow in rows 24 and 25, and the
    // observation starts right after them in row 26.
    EXPECT_EQ(LinhaDe(2, 23), u"DE TRANSPORTE .....  262,50");
    EXPECT_EQ(LinhasDeItens(2, 1, 5), (std::vector<int>{24, 25}));
    EXPECT_EQ(Em(2, 25, 1, 5), u"   16");
    EXPECT_EQ(Em(2, 26, 20, 3), u"OBS");
    EXPECT_EQ(Em(2, 42, 80, 16), u"        1.810,50");
    EXPECT_EQ(Em(2, 44, 80, 16), u"        1.890,50");
    EXPECT_EQ(rd.pageText(2).indexOf(u"*"), -1);
}

TEST_F(MabesquiTest, AFullLastPageIsFollowedByTheTotalsAlone)
{
    // 27 = 14 + 13: the second page is full with its carry line in row 37, so the totals need a
    // third page.
    NotaSemNumero(1, 27, 1, u"OBS"_s);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 3u);
    EXPECT_EQ(LinhasDeItens(2, 1, 5).size(), 13u);
    EXPECT_EQ(LinhaDe(2, 37).mid(27).left(21), u"A TRANSPORTAR....    ");
    EXPECT_EQ(Em(2, 42, 8, 6), u"******");
    EXPECT_EQ(LinhasDeItens(3, 1, 5), std::vector<int>());
    // A page without items has no carried amount at the top; the observation takes row 23 instead.
    EXPECT_EQ(LinhaDe(3, 23), QString(19, u' ') + u"OBS");
    EXPECT_EQ(Em(3, 10, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(Em(3, 44, 80, 16), u"        1.890,50");
}

// Fifteen items fill rows 22 to 36: of a seven-line observation five fit
// above the totals of row 42, the other two go on a further sheet with the
// header and the totals, and the first sheet's totals boxes are crossed out.
TEST_F(MabesquiTest, ALongObservationGoesOnBeforeTheTotalsNeverOverThem)
{
    QStringList obs;
    for (int i = 1; i <= 7; ++i)
        obs << u"OBSERVACAO %1"_s.arg(i);
    NotaSemNumero(1, 15, 1, obs.join(u'\n'));
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(Em(1, 36 + i, 20, 12), u"OBSERVACAO %1"_s.arg(i));
    // The gaps put the asterisks in columns 8, 24, 50, 70 and 82, the same boxes as on a page
    // whose items are carried on. The exact row also shows that no observation line reached it.
    EXPECT_EQ(LinhaDe(1, 42), QString(7, u' ') + u"******" + QString(10, u' ') + u"******" +
                                  QString(20, u' ') + u"******" + QString(14, u' ') + u"******" +
                                  QString(6, u' ') + u"******");
    EXPECT_EQ(rd.pageText(1).indexOf(u"1.890,50"), -1);

    EXPECT_EQ(Em(2, 10, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(LinhasDeItens(2, 1, 5), std::vector<int>());
    EXPECT_EQ(LinhaDe(2, 23), QString(19, u' ') + u"OBSERVACAO 6");
    EXPECT_EQ(LinhaDe(2, 24), QString(19, u' ') + u"OBSERVACAO 7");
    EXPECT_EQ(Em(2, 42, 80, 16), u"        1.810,50");
    EXPECT_EQ(Em(2, 44, 80, 16), u"        1.890,50");
    EXPECT_EQ(rd.pageText(2).indexOf(u"*"), -1);
    // Exactly five lines still fit on the sheet of the items.
    NotaSemNumero(2, 15, 1, QStringList(obs.mid(0, 5)).join(u'\n'));
    Imprime(2);
    ASSERT_EQ(rd.pages().size(), 1u);
    EXPECT_EQ(Em(1, 41, 20, 12), u"OBSERVACAO 5");
    EXPECT_EQ(Em(1, 44, 80, 16), u"        1.890,50");
}

TEST_F(MabesquiTest, ZeroItemsGiveNoCarryLineAndEmptyRatesPrintZeroPercent)
{
    NotaSemNumero(1, 16);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_TOTAL = 0"_s);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET ICMS = NULL WHERE SEQUENCIAL_ITEM_ENTRADA = 101"_s);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 22, 91, 6), u"    0%");
    // The bottom line is printed even for an amount of zero, but the next page leaves out its
    // opening line when nothing is carried. Its items therefore start in row 23 and not in row 24.
    EXPECT_EQ(LinhaDe(1, 36).mid(27), u"A TRANSPORTAR....    0,00");
    EXPECT_EQ(LinhasDeItens(2, 1, 5), (std::vector<int>{23, 24}));
}

TEST_F(MabesquiTest, ACancelledSetupPrintsAndWritesNothing)
{
    NotaSemNumero(1, 3);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    // Cancelling ends the print with an AbortException. The invoice is still unmarked and the
    // sequence unmoved, so numbering must not happen before the dialog is confirmed.
    EXPECT_THROW(ex_imprime_nota_entrada_mabesqui(nullptr, &rd, 1), rtl::AbortException);
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(Sequencia(), u"999999");
}

TEST_F(MabesquiTest, AnInvoiceThatIsNotThereDiscardsTheJobAfterTheSetup)
{
    // The set-up still appears for an invoice that does not exist; the job is dropped only after
    // it.
    Imprime(404);
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_FALSE(rd.isOpen());
    EXPECT_EQ(Sequencia(), u"999999");
}

TEST_F(MabesquiTest, AnInvoiceMarkedOtherwiseIsNeverNumbered)
{
    NotaSemNumero(1, 3);
    // Any mark stands for an invoice already dealt with here: 'N' blocks the numbering just as 'I'
    // does, yet the page is printed and the number 321 is kept.
    Altera(1, u"USO_INTERNO = 'N', NOTA_ENTRADA = 321"_s);
    Imprime(1);
    EXPECT_EQ(rd.jobsSent(), 1);
    EXPECT_EQ(Uso(1), u"N");
    EXPECT_EQ(Numero(1), u"321");
    EXPECT_EQ(Sequencia(), u"999999");
    EXPECT_EQ(Documentos(1), u"-1/-1");
}

TEST_F(MabesquiTest, AFailingWriterLeavesTheInvoiceUnnumbered)
{
    NotaSemNumero(1, 3);
    FalhaNoGravador();
    EsperaSetup();
    // The set-up is confirmed, then the numbering fails. No page may exist at that point, and the
    // transaction must be closed again with sequence, mark and documents as before.
    EXPECT_THROW(ex_imprime_nota_entrada_mabesqui(nullptr, &rd, 1), db::DbError);
    EXPECT_EQ(Sequencia(), u"999999");
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(Documentos(1), u"-1/-1");
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace
