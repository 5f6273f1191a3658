#include "ImpressaoFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Impressao_Velquira.h"

using namespace Qt::StringLiterals;

namespace {

// Goods (materials 41 to 60, "BEM 41" on, type 'P') and services (61 to 80,
// "SERVICO 61" on, type 'S'); the preview records instead of showing.
class VelquiraTest : public ImpressaoTest {
protected:
    void SetUp() override
    {
        ImpressaoTest::SetUp();
        for (int m = 41; m <= 60; ++m)
            exec(u"INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (%1, 'BEM "
                 u"%1', "
                 "'%2')"_s.arg(m)
                     .arg(m % 2 ? u"P"_s : u"M"_s));
        for (int m = 61; m <= 80; ++m)
            exec(u"INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, TIPO_MATERIAL) VALUES (%1, "
                 u"'SERVICO %1', "
                 "'S')"_s.arg(m));
        rd.previewer = [this](std::shared_ptr<const report::Document>, std::function<void()>) { ++previas; };
    }

    // `n` lines of a kind from its first material on: line i with quantity
    // i, unit value 10 and total 10 * i.
    void Linhas(int seq, int primeiro, int n)
    {
        for (int i = 1; i <= n; ++i)
            exec(u"INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
                 "CODIGO_MATERIAL, QUANTIDADE_UND, UNIDADE_ENTRADA, VALOR_UNITARIO_ITEM, VALOR_TOTAL, ICMS, "
                 "CODIGO_SITUACAO_TRIBUTARIA) VALUES (%1, %2, %3, %4, 'UN', 10, %5, 12, '000')"_s
                     .arg(seq * 1000 + primeiro + i)
                     .arg(seq)
                     .arg(primeiro + i - 1)
                     .arg(i)
                     .arg(10 * i));
    }
    void Bens(int seq, int n) { Linhas(seq, 41, n); }
    void Servicos(int seq, int n) { Linhas(seq, 61, n); }

    void Imprime(double seq) { ex_imprime_nota_entrada_velquira(nullptr, &rd, seq); }

    QString Em(int pagina, int linha, int coluna, int tamanho) const
    {
        return int(rd.pages().size()) < pagina
                   ? u"<sem página>"_s
                   : rd.pages()[std::size_t(pagina - 1)].textAt(linha, coluna, tamanho);
    }
    // The goods code as the form pads it.
    static QString Bem(int i) { return PreencheEsquerda(QString::number(40 + i), 5); }
    static QString Servico(int i) { return u"SERVICO %1"_s.arg(60 + i); }

    int previas = 0;
};

TEST(PreencheEsquerda, BlanksBeforeTheUntrimmedText)
{
    const struct {
        const char16_t* texto;
        int tamanho;
        const char16_t* esperado;
    } casos[] = {
        {u"41", 5, u"   41"},    {u" a", 4, u"   a"}, {u"123456", 5, u"123456"},
        {u"12345", 5, u"12345"}, {u"", 3, u"   "},
    };
    for (const auto& c : casos)
        EXPECT_EQ(PreencheEsquerda(QString::fromUtf16(c.texto), c.tamanho), QString::fromUtf16(c.esperado))
            << QString::fromUtf16(c.texto).toStdString();
}

TEST_F(VelquiraTest, TenGoodsAndThreeServicesFitOnePage)
{
    Nota(1, 1234);
    Bens(1, 10);
    Servicos(1, 3);
    exec(
        u"INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, IMPOSTO_CREDITADO) VALUES (1, 1, 11, 12.5), (2, 1, 11, NULL), (3, 1, 1, 99)"_s);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 1u);
    EXPECT_EQ(previas, 1);
    EXPECT_EQ(rd.columns, 166);
    EXPECT_EQ(rd.lines, 88);
    EXPECT_EQ(rd.pitch, charprint::Pitch::Cpi12);
    EXPECT_TRUE(rd.preview);
    // The header, with the supplier as counterpart.
    EXPECT_EQ(At(4, 74, 2), u"XX");
    EXPECT_EQ(At(3, 86, 6), u"001234");
    EXPECT_EQ(rd.pages()[0].runs(3).at(0).styles, charprint::Styles(charprint::Style::Normal));
    EXPECT_EQ(At(14, 2, 25), u" 00000007 - JOSE PRODUTOR");
    EXPECT_EQ(At(14, 63, 14), u"123.456.789-01");
    EXPECT_EQ(At(16, 49, 5), u"RURAL");
    EXPECT_EQ(At(18, 2, 8), u"DOURADOS");
    // Goods on rows 26 to 35 by name, with their columns.
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(At(25 + i, 1, 5), Bem(i)) << i;
    EXPECT_EQ(At(26, 11, 6), u"BEM 41");
    EXPECT_EQ(At(26, 57, 3), u"000");
    EXPECT_EQ(At(26, 62, 2), u"UN");
    EXPECT_EQ(At(26, 65, 7), u"   1,00");
    EXPECT_EQ(At(26, 74, 7), u"  10,00");
    EXPECT_EQ(At(26, 84, 10), u"     10,00");
    EXPECT_EQ(At(26, 95, 2), u"12");
    EXPECT_EQ(At(35, 84, 10), u"    100,00");
    // Services on rows 42 to 44, and their totals.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(At(41 + i, 5, 10), Servico(i)) << i;
    EXPECT_EQ(At(43, 50, 7), u"   2,00");
    EXPECT_EQ(At(43, 65, 7), u"  10,00");
    EXPECT_EQ(At(43, 74, 10), u"     20,00");
    EXPECT_EQ(At(53, 84, 10), u"     60,00");
    EXPECT_EQ(At(48, 84, 10), u"     12,50");
    // The real footer; no plate on this form.
    EXPECT_EQ(At(58, 82, 10), u"  1.810,50");
    EXPECT_EQ(At(60, 8, 5), u"80,00");
    EXPECT_EQ(At(60, 82, 10), u"  1.890,50");
    EXPECT_EQ(At(63, 4, 7), u"O Mesmo");
    EXPECT_EQ(At(67, 20, 2), u"CX");
    EXPECT_EQ(At(84, 87, 6), u"001234");
    EXPECT_FALSE(rd.pageText().contains(u"DVS"));
    EXPECT_FALSE(rd.pageText().contains(u"TRANSPORT"));
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(script.texts(), QStringList());
}

TEST_F(VelquiraTest, FifteenGoodsRunOntoASecondPage)
{
    Nota(1, 1234, 1, u"PRIMEIRA LINHA\r\nSEGUNDA LINHA"_s);
    Bens(1, 15);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    for (int i = 1; i <= 10; ++i)
        EXPECT_EQ(Em(1, 25 + i, 1, 5), Bem(i)) << i;
    // 10 + 20 + ... + 100.
    EXPECT_EQ(Em(1, 36, 28, 27), u"A TRANSPORTAR....    550,00");
    // The masked footer, without the services' boxes.
    EXPECT_EQ(Em(1, 58, 8, 6), u"******");
    EXPECT_EQ(Em(1, 60, 82, 6), u"******");
    EXPECT_EQ(Em(1, 63, 4, 16), u"****************");
    EXPECT_EQ(Em(1, 65, 75, 9), u"*********");
    EXPECT_EQ(Em(1, 67, 85, 7), u"*******");
    EXPECT_EQ(Em(1, 53, 86, 6), QString(6, u' '));
    // A continued page's number is the plain one.
    EXPECT_EQ(Em(1, 84, 87, 6), u"1234  ");
    EXPECT_EQ(Em(2, 3, 86, 6), u"001234");
    EXPECT_EQ(Em(2, 26, 2, 26), u"DE TRANSPORTE ..... 550,00");
    for (int i = 11; i <= 15; ++i)
        EXPECT_EQ(Em(2, 16 + i, 1, 5), Bem(i)) << i;
    // The observations' lines below the goods of the last page.
    EXPECT_EQ(Em(2, 32, 2, 15), u"PRIMEIRA LINHA ");
    EXPECT_EQ(Em(2, 33, 2, 14), u"SEGUNDA LINHA ");
    EXPECT_EQ(Em(2, 58, 82, 10), u"  1.810,50");
    EXPECT_EQ(Em(2, 84, 87, 6), u"001234");
    EXPECT_EQ(Em(2, 53, 84, 10), QString(10, u' '));
}

TEST_F(VelquiraTest, TheLastServiceWaitsForTheLastGoods)
{
    Nota(1, 1234);
    Bens(1, 12);
    Servicos(1, 14);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(Em(1, 41 + i, 5, 10), Servico(i)) << i;
    // Services 1 to 13: 10 * 91.
    EXPECT_EQ(Em(1, 55, 28, 27), u"A TRANSPORTAR....    910,00");
    EXPECT_EQ(Em(1, 36, 28, 27), u"A TRANSPORTAR....    550,00");
    EXPECT_EQ(Em(1, 53, 86, 6), u"******");
    EXPECT_EQ(Em(1, 48, 86, 6), u"******");
    EXPECT_EQ(Em(2, 26, 2, 26), u"DE TRANSPORTE ..... 550,00");
    EXPECT_EQ(Em(2, 42, 2, 26), u"DE TRANSPORTE ..... 910,00");
    EXPECT_EQ(Em(2, 27, 1, 5), Bem(11));
    EXPECT_EQ(Em(2, 28, 1, 5), Bem(12));
    EXPECT_EQ(Em(2, 43, 5, 10), Servico(14));
    EXPECT_EQ(Em(2, 44, 5, 10), QString(10, u' '));
    // All 14 services.
    EXPECT_EQ(Em(2, 53, 84, 10), u"  1.050,00");
}

// The last good held back behind more services than a step writes: the
// services area fills, the page breaks, and the good comes with the rest.
TEST_F(VelquiraTest, ALastGoodBehindManyServicesStillFinishes)
{
    Nota(1, 1234);
    Bens(1, 3);
    Servicos(1, 20);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 26, 1, 5), Bem(1));
    EXPECT_EQ(Em(1, 27, 1, 5), Bem(2));
    EXPECT_EQ(Em(1, 28, 1, 5), QString(5, u' '));
    for (int i = 1; i <= 13; ++i)
        EXPECT_EQ(Em(1, 41 + i, 5, 10), Servico(i)) << i;
    EXPECT_EQ(Em(1, 28, 28, 13), u"A TRANSPORTAR");
    EXPECT_EQ(Em(2, 26, 2, 25), u"DE TRANSPORTE ..... 30,00");
    EXPECT_EQ(Em(2, 27, 1, 5), Bem(3));
    for (int i = 14; i <= 20; ++i)
        EXPECT_EQ(Em(2, 29 + i, 5, 10), Servico(i)) << i;
    EXPECT_EQ(Uso(1), u"I");
}

TEST_F(VelquiraTest, ASevenDigitNumberShowsItsLastSixOnAContinuedPage)
{
    Nota(1, 1234567);
    Bens(1, 11);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 84, 87, 7), u"234567 ");
    EXPECT_EQ(Em(2, 84, 87, 7), u"1234567");
    EXPECT_EQ(Em(2, 3, 86, 7), u"1234567");
}

// A service's values print when they are above zero, judged on the service.
TEST_F(VelquiraTest, AServicesValuesAreJudgedOnTheServiceItself)
{
    Nota(1, 1234);
    Bens(1, 1);
    Servicos(1, 2);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO_ITEM = 0, VALOR_TOTAL = 0, QUANTIDADE_UND = 0 "
         "WHERE CODIGO_MATERIAL = 62"_s);
    Imprime(1);
    ASSERT_EQ(rd.pages().size(), 1u);
    EXPECT_EQ(At(42, 74, 10), u"     10,00");
    EXPECT_EQ(At(43, 5, 10), Servico(2));
    EXPECT_EQ(At(43, 50, 34), QString(34, u' '));
    EXPECT_EQ(At(53, 84, 10), u"     10,00");
    EXPECT_EQ(At(48, 84, 10), u"      0,00");
}

TEST_F(VelquiraTest, NoHeaderRowPrintsAndMarksNothing)
{
    Nota(1, 1234);
    exec(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET CODIGO_FORNECEDOR = 999"_s);
    Bens(1, 2);
    Imprime(1);
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_EQ(previas, 0);
    EXPECT_EQ(Uso(1), u"-");
}

} // namespace
