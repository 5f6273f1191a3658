#include "EsquemaFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace {

using DorquesaTest = EsquemaTest;

TEST_F(DorquesaTest, EighteenItemsAndTwoObservationPiecesFillTheArea)
{
    Nota(1, 321, 1, QString(133, u'A') + QString(10, u'B'));
    Itens(1, 18);
    EsperaSetup();
    ex_imprime_nota_entrada_dorquesa(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 86);
    EXPECT_EQ(rd.columns, 160);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::EightPerInch);
    EXPECT_TRUE(rd.useSpooler);
    EXPECT_EQ(At(6, 113, 6), u"000321");
    EXPECT_EQ(Estilo(6, 113), expandido);
    // No entry mark on this form.
    EXPECT_FALSE(Pagina().contains(u"XX"_s));
    EXPECT_EQ(At(18, 12, 25), u" 00000007 - JOSE PRODUTOR");
    EXPECT_EQ(At(18, 101, 14), u"123.456.789-01");
    EXPECT_EQ(At(29, 22, 11), u"MATERIAL 01");
    EXPECT_EQ(At(29, 96, 3), u"001");
    EXPECT_EQ(At(29, 109, 10), u"      2,50");
    EXPECT_EQ(At(29, 147, 4), u"12,0");
    EXPECT_EQ(At(46, 22, 11), u"MATERIAL 18");
    EXPECT_EQ(Linha(47), QString());
    EXPECT_EQ(Linha(48), QString(21, u' ') + QString(133, u'A'));
    EXPECT_EQ(Linha(49), QString(21, u' ') + QString(10, u'B'));
    EXPECT_EQ(At(59, 141, 10), u"  1.890,50");
    EXPECT_EQ(At(63, 12, 7), u"O Mesmo");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(shell.printed().size(), 1);
}

TEST_F(DorquesaTest, BolvenaPrintsTheDistrictOnItsLongerPage)
{
    Nota(1, 321);
    Itens(1, 1);
    EsperaSetup();
    ex_ImprimeNotaEntradaBolvena(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 100);
    EXPECT_EQ(At(1, 127, 6), u"000321");
    EXPECT_EQ(At(17, 89, 5), u"RURAL");
    EXPECT_EQ(At(26, 21, 11), u"MATERIAL 01");
    EXPECT_EQ(At(61, 141, 10), u"  1.890,50");
    EXPECT_EQ(Uso(1), u"I");
}

// Company 3's invoice through either twin: the company-3 form, and the call
// returns normally.
TEST_F(DorquesaTest, CompanyThreePrintsItsOwnFormThroughBothTwins)
{
    Nota(1, 777, 3, u"PRIMEIRA LINHA\nSEGUNDA"_s, 1234.56);
    Itens(1, 2);
    exec(u"UPDATE KORDA_MAT.MATERIAL SET ID_CLASSIFICACAO_FISCAL = 1 WHERE CODIGO_MATERIAL = 1"_s);
    exec(u"INSERT INTO KORDA_FIS.CLASSIFICACAO_FISCAL (ID_CLASSIFICACAO_FISCAL, CODIGO_NCM, "
         "CODIGO_CLASSIFICACAO) VALUES (1, '02013000', 'A12')"_s);
    // Three titles, stored out of due-date order.
    Parcela(1, 3, u"777/3"_s, u"03/03/2027"_s, 400);
    Parcela(1, 1, u"777/2"_s, u"01/02/2027"_s, 434.56);
    Parcela(1, 2, u"777/1"_s, u"02/01/2027"_s, 400);
    EsperaSetup();
    ex_imprime_nota_entrada_dorquesa(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 86);
    EXPECT_EQ(At(7, 116, 2), u"XX");
    EXPECT_EQ(At(5, 116, 6), u"000777");
    EXPECT_EQ(Estilo(5, 116), expandido);
    EXPECT_EQ(At(15, 1, 25), u" 00000007 - JOSE PRODUTOR");
    EXPECT_EQ(At(15, 96, 14), u"123.456.789-01");
    // The amount in words, capitals without accents, beside the first title.
    EXPECT_EQ(Linha(22).mid(57), u"MIL DUZENTOS E TRINTA E QUATRO REAIS E CINQUENTA E SEIS CENTAVOS");
    EXPECT_EQ(At(22, 1, 5), u"777/1");
    EXPECT_EQ(At(22, 22, 10), u"    400,00");
    EXPECT_EQ(At(22, 40, 10), u"02/01/2027");
    EXPECT_EQ(At(23, 1, 5), u"777/2");
    EXPECT_EQ(At(23, 22, 10), u"    434,56");
    EXPECT_EQ(At(23, 40, 10), u"01/02/2027");
    EXPECT_FALSE(Pagina().contains(u"777/3"_s));
    EXPECT_EQ(At(30, 11, 11), u"MATERIAL 01");
    EXPECT_EQ(At(30, 65, 3), u"A12");
    EXPECT_EQ(At(31, 11, 11), u"MATERIAL 02");
    // The observations right below the last item.
    EXPECT_EQ(At(32, 11, 22), u"PRIMEIRA LINHA SEGUNDA");
    EXPECT_EQ(At(68, 133, 10), u"  1.234,56");
    EXPECT_EQ(Uso(1), u"I");
    const QString dorquesa = Pagina();

    Altera(1, u"USO_INTERNO = NULL"_s);
    charprint::Printer outro;
    outro.port = rd.port;
    EsperaSetup();
    ex_ImprimeNotaEntradaBolvena(nullptr, &outro, 1);
    EXPECT_EQ(outro.pageText(1), dorquesa);
    EXPECT_EQ(outro.lines, 86);
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(shell.printed().size(), 2);
}

TEST_F(DorquesaTest, CompanyThreeWithoutTitlesOrObservations)
{
    Nota(1, 777, 3, QString(), 0);
    Itens(1, 20);
    EsperaSetup();
    ex_imprime_nota_entrada_dorquesa(nullptr, &rd, 1);
    EXPECT_EQ(At(22, 1, 50), QString(50, u' '));
    EXPECT_EQ(At(23, 1, 50), QString(50, u' '));
    EXPECT_EQ(At(49, 11, 11), u"MATERIAL 20");
    EXPECT_EQ(Linha(50), QString());
    EXPECT_EQ(Uso(1), u"I");
}

} // namespace
