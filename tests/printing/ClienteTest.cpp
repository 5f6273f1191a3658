/*
 * Fills a test database with an invoice, its customer, items and carrier, prints it through the
 * suvrila or tarnicor routine, and reads the page back by row, column and width. Data goes in
 * through the fixture's helpers and plain SQL before the print call, and a later change shows only
 * in a print made after it. Every test calls EsperaSetup before its first print; further prints on
 * the same rd follow without another call. Besides the text, some tests check styles, form size,
 * the number of jobs and the mark that Uso returns.
 */
#include "EsquemaFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace {

using ClienteTest = EsquemaTest;

TEST_F(ClienteTest, SuvrilaElevenItemsAndTheObservationLinesBelowThem)
{
    // The empty line in the middle of the observation has to keep its own row: LINHA UM lands on
    // row 36, row 37 stays empty and LINHA TRES is on row 38.
    Nota(1, 501, 1, u"LINHA UM\n\nLINHA TRES"_s);
    Itens(1, 11);
    // Key 102 is the invoice's second item, which prints on row 26.
    exec(
        u"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 1234.56 WHERE SEQUENCIAL_ITEM_ENTRADA = 102"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 1);
    // 72 lines at six per inch make a form 12 inches long; the tarnicor form reaches the same
    // length with 96 lines at eight per inch.
    EXPECT_EQ(rd.lines, 72);
    EXPECT_EQ(rd.columns, 83);
    EXPECT_EQ(rd.pitch, charprint::Pitch::Cpi10);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::SixPerInch);
    EXPECT_TRUE(rd.preview);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(shell.printed().size(), 1);

    EXPECT_EQ(At(6, 61, 2), u"XX");
    // The number 501 is padded with zeros to six digits, and it appears again near the foot of the
    // form, on row 69.
    EXPECT_EQ(At(6, 70, 6), u"000501");
    EXPECT_EQ(Estilo(6, 70), expandido);
    EXPECT_EQ(At(14, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(Estilo(14, 2), comp17);
    EXPECT_EQ(At(14, 53, 18), u"04.252.011/0001-10");
    EXPECT_EQ(At(14, 73, 10), u"02/12/2026");
    EXPECT_EQ(At(16, 2, 9), u"RUA A 10 ");
    EXPECT_EQ(At(16, 62, 9), u"79000-000");
    EXPECT_EQ(At(16, 73, 10), u"03/12/2026");
    EXPECT_EQ(At(18, 2, 12), u"CAMPO GRANDE");
    EXPECT_EQ(At(18, 49, 2), u"MS");
    EXPECT_EQ(At(18, 53, 9), u"283441019");

    // Item 1: every column, compressed.
    EXPECT_EQ(At(25, 2, 5), u"    1");
    EXPECT_EQ(At(25, 8, 11), u"MATERIAL 01");
    EXPECT_EQ(At(25, 44, 2), u"KG");
    // Amounts are aligned to the right of their boxes: four characters in a box of ten leave six
    // leading blanks.
    EXPECT_EQ(At(25, 46, 10), u"      1,00");
    // This box covers columns 57 to 63. The eight characters of 1.234,56 on the next row run to
    // column 64, just short of the total that starts at 65.
    EXPECT_EQ(At(25, 57, 7), u"   2,50");
    EXPECT_EQ(At(25, 65, 10), u"      2,50");
    EXPECT_EQ(At(25, 76, 2), u"12");
    EXPECT_EQ(Estilo(25, 8), comp12);
    // A unit value wider than its box is not cut.
    EXPECT_EQ(At(26, 57, 8), u"1.234,56");
    // Items take one row each from row 25, so the eleventh is on 25 + 10 = 35 and the observation
    // follows at once on row 36.
    EXPECT_EQ(At(35, 8, 11), u"MATERIAL 11");
    EXPECT_EQ(At(36, 8, 8), u"LINHA UM");
    EXPECT_EQ(Linha(37), QString());
    EXPECT_EQ(At(38, 8, 10), u"LINHA TRES");
    EXPECT_EQ(Linha(39), QString());

    EXPECT_EQ(At(49, 70, 10), u"  1.890,50");
    EXPECT_EQ(At(52, 50, 1), u"2");
    EXPECT_EQ(At(56, 19, 2), u"CX");
    EXPECT_EQ(At(69, 71, 6), u"000501");
    // A successful print marks the invoice with "I"; an invoice that was refused still reads "-".
    EXPECT_EQ(Uso(1), u"I");
}

// A customer abroad ("EX") has no registration, postal code or state.
TEST_F(ClienteTest, SuvrilaCustomerAbroadPrintsNoRegistrationPostalCodeOrState)
{
    // The state alone decides: the customer's other columns keep their values, so the blanks below
    // come from the routine and not from missing data.
    exec(u"UPDATE KORDA_FIN.CLIENTE SET UF = 'EX' WHERE CODIGO_CLIENTE = 10"_s);
    Nota(1, 501);
    EsperaSetup();
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 1);
    EXPECT_EQ(At(14, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    // At gives back as many characters as it is asked for, so an empty field compares equal to
    // nine blanks and not to an empty string.
    EXPECT_EQ(At(16, 62, 9), QString(9, u' '));
    EXPECT_EQ(At(18, 49, 2), u"  ");
    EXPECT_EQ(At(18, 53, 9), QString(9, u' '));
    EXPECT_EQ(At(18, 2, 12), u"CAMPO GRANDE");
}

// The invoice's own customer and carrier print, whatever row the host's list
// stands on; without a carrier the one of key 0 stands in, and without that
// one "O Mesmo".
TEST_F(ClienteTest, TheInvoicesOwnCustomerAndCarrierPrint)
{
    // Eleven digits select the 123.456.789-01 mask, while the fourteen of customer 10 select the
    // longer one.
    exec(u"INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, UF) "
         "VALUES (11, 'OUTRO CLIENTE SA', '12345678901', 'SP')"_s);
    Nota(1, 501);
    Nota(2, 502);
    Altera(2, u"CODIGO_CLIENTE = 11"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 2);
    EXPECT_EQ(At(14, 2, 16), u"OUTRO CLIENTE SA");
    EXPECT_EQ(At(14, 53, 14), u"123.456.789-01");
    EXPECT_EQ(At(52, 2, 7), u"O Mesmo");
    EXPECT_EQ(Uso(2), u"I");

    // The carriers are added only after the first print. With key 0 already in the table, that
    // print would have shown it in place of "O Mesmo".
    Transportadora(0, u"TRANSPORTADORA PADRAO"_s);
    Transportadora(7, u"TRANSPORTES SETE"_s);
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 1);
    EXPECT_EQ(At(14, 2, 24), u"FRIGORIFICO CLIENTE LTDA");
    EXPECT_EQ(At(52, 2, 21), u"TRANSPORTADORA PADRAO");
    // Carrier 0 is still in the table, so this also shows that the invoice's own carrier wins over
    // it.
    Altera(1, u"SEQUENCIAL_TRANSPORTADORA = 7"_s);
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 1);
    EXPECT_EQ(At(52, 2, 16), u"TRANSPORTES SETE");
    EXPECT_EQ(At(52, 65, 18), u"11.222.333/0001-81");
    EXPECT_EQ(At(54, 2, 7), u"AV B 20");

    // A customer code without a customer: nothing printed, nothing marked.
    Nota(3, 503);
    Altera(3, u"CODIGO_CLIENTE = 99"_s);
    // rd has served the earlier prints of this test, so its counter is compared with its own value
    // before the call and not with a fixed number.
    const int antes = rd.jobsSent();
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 3);
    EXPECT_EQ(rd.jobsSent(), antes);
    EXPECT_EQ(Uso(3), u"-");
}

// Tax numbers stored with their punctuation print in the form's mask.
TEST_F(ClienteTest, TaxNumbersStoredWithPunctuationPrintInTheMask)
{
    exec(u"UPDATE KORDA_FIN.CLIENTE SET CGC = '04.252.011/0001-10' WHERE CODIGO_CLIENTE = 10"_s);
    Transportadora(7, u"TRANSPORTES SETE"_s);
    exec(u"UPDATE KORDA_VEN.TRANSPORTADORA SET CGC = '123.456.789-01' WHERE SEQUENCIAL_TRANSPORTADORA = 7"_s);
    Nota(1, 501);
    Altera(1, u"SEQUENCIAL_TRANSPORTADORA = 7"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_suvrila(nullptr, &rd, 1);
    EXPECT_EQ(At(14, 53, 18), u"04.252.011/0001-10");
    EXPECT_EQ(At(52, 65, 14), u"123.456.789-01");
    // The same invoice goes through the second form, which has its own positions for the two tax
    // numbers.
    ex_imprime_nota_entrada_tarnicor(nullptr, &rd, 1);
    EXPECT_EQ(At(15, 110, 18), u"04.252.011/0001-10");
    EXPECT_EQ(At(67, 135, 14), u"123.456.789-01");
}

// Only the entry date gets a time of day. The other date is read one column past its ten
// characters, and the blank there proves that no time follows it.
TEST_F(ClienteTest, ADateWithATimeOfDayPrintsTheTime)
{
    Nota(1, 501);
    Altera(1, u"DATA_ENTRADA = TO_DATE('03/12/2026 10:30', 'DD/MM/YYYY HH24:MI')"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_tarnicor(nullptr, &rd, 1);
    EXPECT_EQ(At(17, 151, 19), u"03/12/2026 10:30:00");
    EXPECT_EQ(At(15, 151, 11), u"02/12/2026 ");
}

// The unit fills columns 100 and 101 and the quantity box starts at 103, which leaves column 102
// blank.
TEST_F(ClienteTest, TarnicorQuantityStandsClearOfTheUnit)
{
    QStringList linhas;
    for (int i = 1; i <= 9; ++i)
        linhas << u"LINHA %1"_s.arg(i);
    Nota(1, 601, 1, linhas.join(u'\n'));
    exec(u"UPDATE KORDA_FIN.CLIENTE SET CGC = '12345678901' WHERE CODIGO_CLIENTE = 10"_s);
    Itens(1, 20);
    // An item of four zero values prints code, description and unit only.
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO_ITEM = 0, VALOR_TOTAL = 0, "
         "ICMS = 0 WHERE SEQUENCIAL_ITEM_ENTRADA = 102"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_tarnicor(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 96);
    EXPECT_EQ(rd.columns, 175);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::EightPerInch);
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(At(4, 125, 2), u"XX");
    EXPECT_EQ(At(4, 155, 6), u"000601");
    EXPECT_EQ(Estilo(4, 155), charprint::Styles(charprint::Style::Normal));
    EXPECT_EQ(At(15, 110, 14), u"123.456.789-01");
    EXPECT_EQ(At(17, 90, 9), u"VILA NOVA");
    EXPECT_EQ(At(32, 1, 5), u"    1");
    EXPECT_EQ(At(32, 11, 11), u"MATERIAL 01");
    EXPECT_EQ(At(32, 100, 2), u"KG");
    EXPECT_EQ(At(32, 103, 10), u"      1,00");
    EXPECT_EQ(At(32, 122, 7), u"   2,50");
    EXPECT_EQ(At(32, 145, 10), u"      2,50");
    EXPECT_EQ(At(32, 160, 2), u"12");
    // The whole row is compared, so any figure after the unit would fail: 21 columns up to the
    // description plus 78 blanks put KG at column 100.
    EXPECT_EQ(Linha(33), u"    2     MATERIAL 02"_s + QString(78, u' ') + u"KG"_s);
    EXPECT_EQ(At(51, 11, 11), u"MATERIAL 20");
    // Nine observation lines: the ninth shares row 60 with the totals.
    EXPECT_EQ(At(52, 2, 7), u"LINHA 1");
    EXPECT_EQ(At(59, 2, 7), u"LINHA 8");
    // Twenty items from row 32 end on row 51 and the observation starts on row 52, so its ninth
    // line falls on 60. Only its first letter is read here, as the totals use that row too.
    EXPECT_EQ(At(60, 2, 1), u"L");
    EXPECT_EQ(At(60, 40, 4), u"0,00");
    EXPECT_EQ(At(63, 145, 10), u"  1.890,50");
    EXPECT_EQ(At(67, 89, 1), u"2");
    EXPECT_EQ(At(90, 151, 6), u"000601");
    EXPECT_EQ(Uso(1), u"I");
}

} // namespace
