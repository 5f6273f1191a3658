#include "ImpressaoFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace {

class PlantasTest : public ImpressaoTest {
protected:
    void CincoParcelas(int seq)
    {
        for (int i = 1; i <= 5; ++i)
            Parcela(seq, seq * 10 + i, u"P%1"_s.arg(i), u"%1/01/2027"_s.arg(i, 2, 10, QLatin1Char('0')),
                    10 * i);
    }
};

// Company 4 through the Quibrera entry: the Pelmora form, and the call
// returns normally.
TEST_F(PlantasTest, QuibreraHandsCompanyFourToThePelmoraForm)
{
    Nota(1, 1234, 4);
    Itens(1, 20);
    CincoParcelas(1);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera(nullptr, &rd, 1);

    EXPECT_EQ(rd.columns, 150);
    EXPECT_EQ(rd.lines, 96);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::EightPerInch);
    EXPECT_EQ(rd.pitch, charprint::Pitch::Cpi20);
    EXPECT_EQ(At(3, 100, 2), u"XX");
    EXPECT_EQ(At(3, 120, 6), u"001234");
    EXPECT_EQ(At(11, 92, 18), u"04.252.011/0001-10");
    // Five instalments: 17 left and right, 18 left and right, 19 right only.
    const struct {
        int linha, coluna;
        const char16_t* numero;
    } lugares[] = {{17, 12, u"P1"}, {17, 79, u"P2"}, {18, 12, u"P3"}, {18, 79, u"P4"}, {19, 79, u"P5"}};
    for (const auto& l : lugares)
        EXPECT_EQ(At(l.linha, l.coluna, 2), QString::fromUtf16(l.numero)) << l.linha << "," << l.coluna;
    EXPECT_EQ(At(17, 38, 10), u"01/01/2027");
    EXPECT_EQ(At(17, 57, 10), u"     10,00");
    EXPECT_EQ(At(17, 123, 10), u"     20,00");
    EXPECT_EQ(At(19, 12, 2), u"  ");
    // Twenty items on rows 22 to 41, and again on the stub, rows 72 to 91.
    EXPECT_EQ(At(22, 16, 11), u"MATERIAL 01");
    EXPECT_EQ(At(41, 16, 11), u"MATERIAL 20");
    EXPECT_EQ(At(41, 9, 2), u"20");
    EXPECT_EQ(At(41, 91, 3), u"020");
    EXPECT_EQ(At(41, 134, 4), u"12,0");
    EXPECT_EQ(Linha(42), u""_s);
    EXPECT_EQ(At(66, 118, 6), u"001234");
    EXPECT_EQ(At(72, 17, 11), u"MATERIAL 01");
    EXPECT_EQ(At(91, 17, 11), u"MATERIAL 20");
    EXPECT_EQ(At(91, 101, 3), u"020");
    EXPECT_EQ(At(91, 108, 10), u"      2,50");
    EXPECT_EQ(At(91, 122, 10), u"     50,00");
    EXPECT_EQ(Linha(92), u""_s);
    EXPECT_EQ(At(45, 126, 10), u"  1.890,50");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(shell.printed().size(), 1);
}

TEST_F(PlantasTest, PelmoraObservationsInPiecesOf122AndItsLimit)
{
    Nota(1, 1234, 4, QString(122, u'A') + QString(122, u'B') + QString(56, u'C'));
    Itens(1, 2);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera_pelmora(nullptr, &rd, 1);
    EXPECT_EQ(Linha(24), u""_s);
    EXPECT_EQ(Linha(25), QString(15, u' ') + QString(122, u'A'));
    EXPECT_EQ(Linha(26), QString(15, u' ') + QString(122, u'B'));
    EXPECT_EQ(Linha(27), QString(15, u' ') + QString(56, u'C'));

    Nota(2, 1235, 4);
    Itens(2, 21);
    script.expect(u"A nota possui mais itens que o permitido!"_s).ofType(ui::mtInformation);
    EXPECT_THROW(ex_imprime_nota_entrada_quibrera_pelmora(nullptr, &rd, 2), rtl::AbortException);
    EXPECT_EQ(Uso(2), u"-");
    EXPECT_EQ(shell.printed().size(), 1);
}

TEST_F(PlantasTest, CastrunaPrintsTheDistrictAndFourInstalments)
{
    Nota(1, 1234, 5);
    Itens(1, 1);
    CincoParcelas(1);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera(nullptr, &rd, 1);
    EXPECT_EQ(rd.columns, 150);
    EXPECT_EQ(At(2, 85, 2), u"XX");
    EXPECT_EQ(At(2, 120, 6), u"001234");
    EXPECT_EQ(At(13, 81, 9), u"VILA NOVA");
    EXPECT_EQ(At(11, 88, 18), u"04.252.011/0001-10");
    EXPECT_EQ(At(17, 12, 2), u"P1");
    EXPECT_EQ(At(17, 79, 2), u"P2");
    EXPECT_EQ(At(18, 12, 2), u"P3");
    EXPECT_EQ(At(18, 79, 2), u"P4");
    EXPECT_EQ(Linha(19), u""_s);
    // The quantity stands left of the unit on this form.
    EXPECT_EQ(At(21, 6, 1), u"1");
    EXPECT_EQ(At(21, 72, 3), u"001");
    EXPECT_EQ(At(21, 87, 2), u"KG");
    EXPECT_EQ(At(64, 118, 6), u"001234");
    EXPECT_EQ(Linha(72), u""_s);
    EXPECT_EQ(Uso(1), u"I");

    // The Pelmora form has no district.
    Nota(2, 1235, 4);
    ex_imprime_nota_entrada_quibrera(nullptr, &rd, 2);
    EXPECT_EQ(At(13, 81, 9), u"         ");
}

TEST_F(PlantasTest, MurdesaInstalmentsRunAlongTheRows)
{
    Nota(1, 4410);
    // Four texts of 30 characters: "NF0001/1" + 2 + date + 2 + "1.234,56".
    for (int i = 1; i <= 4; ++i)
        Parcela(1, i, u"NF0001/%1"_s.arg(i), u"%1/01/2027"_s.arg(i, 2, 10, QLatin1Char('0')), 1234.56);
    Itens(1, 13);
    EsperaSetup();
    ex_ImpressaoNotaEntradaMurdesa(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 66);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::SixPerInch);
    EXPECT_EQ(At(4, 111, 2), u"XX");
    EXPECT_EQ(At(4, 128, 6), u"004410");
    // The supplier, a person: the CPF form.
    EXPECT_EQ(At(12, 1, 25), u" 00000007 - JOSE PRODUTOR");
    EXPECT_EQ(At(12, 96, 14), u"123.456.789-01");
    EXPECT_EQ(At(14, 83, 5), u"RURAL");
    EXPECT_EQ(At(18, 1, 30), u"NF0001/1  01/01/2027  1.234,56");
    EXPECT_EQ(At(18, 41, 30), u"NF0001/2  02/01/2027  1.234,56");
    EXPECT_EQ(At(18, 81, 30), u"NF0001/3  03/01/2027  1.234,56");
    EXPECT_EQ(At(19, 1, 30), u"NF0001/4  04/01/2027  1.234,56");
    EXPECT_EQ(At(22, 9, 11), u"MATERIAL 01");
    EXPECT_EQ(At(34, 9, 11), u"MATERIAL 13");
    EXPECT_EQ(At(46, 2, 7), u"O Mesmo");
    EXPECT_EQ(At(46, 73, 1), u"2");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(shell.printed().size(), 1);
}

TEST_F(PlantasTest, MurdesaStopsAtThirteenItemsWithAnObservation)
{
    Nota(1, 4410, 1, u"ENTREGA PARCIAL"_s);
    Itens(1, 13);
    script.expect(u"A nota possui mais itens que o permitido!"_s).ofType(ui::mtInformation);
    EXPECT_THROW(ex_ImpressaoNotaEntradaMurdesa(nullptr, &rd, 1), rtl::AbortException);
    EXPECT_TRUE(shell.printed().isEmpty());
    EXPECT_EQ(Uso(1), u"-");

    // Twelve items: the observation on the row after the last item.
    Nota(2, 4411, 1, u"ENTREGA PARCIAL"_s);
    Itens(2, 12);
    EsperaSetup();
    ex_ImpressaoNotaEntradaMurdesa(nullptr, &rd, 2);
    EXPECT_EQ(At(34, 9, 15), u"ENTREGA PARCIAL");
    EXPECT_EQ(Uso(2), u"I");
}

} // namespace
