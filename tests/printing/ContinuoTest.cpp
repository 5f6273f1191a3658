#include "ImpressaoFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Layout_Continuo.h"
#include "platform/rtl/FormatFloat.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using EntradaContinua = void (*)(QObject*, charprint::Printer*, double);

// The continuous forms, with ten more materials so that a second page fills.
class ContinuoTest : public ImpressaoTest {
protected:
    void SetUp() override
    {
        ImpressaoTest::SetUp();
        for (int m = 31; m <= 40; ++m)
            exec(u"INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME) VALUES (%1, 'MATERIAL %1')"_s.arg(
                m));
        // A form that does not use the spooler writes to its port: a file here.
        rd.port = pasta.filePath(u"porta.prn"_s);
    }

    QString Em(int pagina, int linha, int coluna, int tamanho) const
    {
        return int(rd.pages().size()) < pagina
                   ? u"<sem página>"_s
                   : rd.pages()[std::size_t(pagina - 1)].textAt(linha, coluna, tamanho);
    }
    QString LinhaDe(int pagina, int linha) const
    {
        return int(rd.pages().size()) < pagina ? u"<sem página>"_s
                                               : rd.pages()[std::size_t(pagina - 1)].line(linha);
    }

    QTemporaryDir pasta;
};

// Where each form puts its items, its carry lines and its first masked box.
struct FormaContinua {
    const char* nome;
    EntradaContinua entrada;
    int cabem;        // items of one page
    int primeira;     // the first item's row
    int colunaCodigo; // CODIGO_MATERIAL's column
    int linhaDeTransporte;
    int anulaLinha, anulaColuna;
};

const FormaContinua formasContinuas[] = {
    {"continuo", ex_imprime_nota_entrada_quibrera_continuo, 25, 28, 2, 28, 57, 17},
    {"sarquito", ex_imprime_nota_entrada_quibrera_sarquito, 24, 28, 1, 28, 53, 18},
    {"norvela", ex_imprime_nota_entrada_quibrera_norvela, 25, 26, 2, 26, 52, 19},
    {"tolvemar", ex_ImpressaoNotaEntradaTolvemar, 32, 24, 2, 24, 59, 17},
};

TEST_F(ContinuoTest, EachFormFillsItsPageAndCarriesTheRestToTheNext)
{
    int seq = 0;
    for (const FormaContinua& f : formasContinuas) {
        SCOPED_TRACE(f.nome);
        // Exactly full: one page, the last item on the last item row.
        Nota(++seq, 1234);
        Itens(seq, f.cabem);
        if (seq == 1)
            EsperaSetup();
        f.entrada(nullptr, &rd, seq);
        ASSERT_EQ(rd.pages().size(), 1u);
        const int ultima = f.primeira + f.cabem - 1;
        EXPECT_EQ(Em(1, ultima, f.colunaCodigo, 2), QString::number(f.cabem));
        EXPECT_EQ(LinhaDe(1, ultima + 1), QString());
        EXPECT_EQ(Em(1, f.anulaLinha, f.anulaColuna, 4), u"0,00");
        EXPECT_EQ(Uso(seq), u"I");

        // One more: the carry line below the last item row, the masked
        // footer, and on page 2 the carried sum and the last item.
        Nota(++seq, 1234);
        Itens(seq, f.cabem + 1);
        f.entrada(nullptr, &rd, seq);
        ASSERT_EQ(rd.pages().size(), 2u);
        const QString soma = rtl::FormatFloat(u"##,###,##0.00", 2.5 * f.cabem * (f.cabem + 1) / 2);
        EXPECT_EQ(LinhaDe(1, ultima + 1).mid(9), u"A TRANSPORTAR....           "_s + soma);
        EXPECT_EQ(Em(1, f.anulaLinha, f.anulaColuna, 8), u"********");
        EXPECT_EQ(LinhaDe(2, f.linhaDeTransporte).mid(9), u"DE TRANSPORTE....           "_s + soma);
        EXPECT_EQ(Em(2, f.linhaDeTransporte + 1, f.colunaCodigo, 2), QString::number(f.cabem + 1));
        EXPECT_EQ(Em(2, f.anulaLinha, f.anulaColuna, 4), u"0,00");
        EXPECT_EQ(Uso(seq), u"I");
    }
    EXPECT_EQ(shell.printed().size(), 6);
}

TEST_F(ContinuoTest, ContinuousPagesRepeatTheHeaderAndMaskTheTotals)
{
    Nota(1, 1234);
    Itens(1, 26);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera_continuo(nullptr, &rd, 1);
    ASSERT_EQ(rd.pages().size(), 2u);
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Em(p, 3, 122, 2), u"XX");
        EXPECT_EQ(Em(p, 4, 147, 6), u"001234");
        EXPECT_EQ(Em(p, 84, 147, 6), u"001234");
        EXPECT_EQ(rd.pages()[std::size_t(p - 1)].runs(84).at(0).styles,
                  charprint::Styles(charprint::Style::Expanded));
        EXPECT_EQ(Em(p, 13, 2, 36), u" 00000042 - FRIGORIFICO CLIENTE LTDA");
        EXPECT_EQ(Em(p, 13, 104, 18), u"04.252.011/0001-10");
        EXPECT_EQ(Em(p, 15, 150, 10), u"03/12/2026");
    }
    // Items 1 to 25 on rows 28 to 52, with their columns.
    EXPECT_EQ(Em(1, 28, 2, 1), u"1");
    EXPECT_EQ(Em(1, 28, 14, 11), u"MATERIAL 01");
    EXPECT_EQ(Em(1, 28, 89, 2), u"KG");
    EXPECT_EQ(Em(1, 28, 100, 4), u"001 ");
    EXPECT_EQ(Em(1, 28, 120, 10), u"      2,50");
    EXPECT_EQ(Em(1, 28, 140, 10), u"      2,50");
    EXPECT_EQ(Em(1, 28, 153, 4), u"12,0");
    EXPECT_EQ(Em(1, 52, 2, 2), u"25");
    EXPECT_EQ(Em(1, 53, 10, 34), u"A TRANSPORTAR....           812,50");
    // Page 1's footer is masked, every box of it.
    const struct {
        int linha, coluna;
        const char16_t* texto;
    } anulados[] = {{57, 17, u"********"}, {57, 145, u"********"}, {59, 115, u"********"},
                    {63, 2, u"********"},  {63, 99, u"*"},         {63, 133, u"********"},
                    {65, 126, u"**"},      {67, 5, u"********"},   {67, 151, u"********"}};
    for (const auto& a : anulados) {
        EXPECT_EQ(Em(1, a.linha, a.coluna, int(QStringView(a.texto).size())), QString::fromUtf16(a.texto))
            << a.linha << "," << a.coluna;
        EXPECT_NE(Em(2, a.linha, a.coluna, 1), u"*") << a.linha << "," << a.coluna;
    }
    EXPECT_EQ(Em(2, 28, 10, 34), u"DE TRANSPORTE....           812,50");
    EXPECT_EQ(Em(2, 29, 2, 2), u"26");
    // The real footer on the last page only.
    EXPECT_EQ(Em(2, 57, 145, 10), u"  1.810,50");
    EXPECT_EQ(Em(2, 59, 17, 5), u"80,00");
    EXPECT_EQ(Em(2, 59, 145, 10), u"  1.890,50");
    EXPECT_EQ(Em(2, 63, 3, 7), u"O Mesmo");
    EXPECT_EQ(Em(2, 63, 107, 3), u"DVS");
    EXPECT_EQ(Em(2, 67, 11, 3), u"351");
    EXPECT_EQ(Em(2, 67, 125, 10), u"  1.250,40");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(shell.printed().size(), 1);
}

// The last item takes the observation rows with it: when they do not fit
// beside it, it moves to the next page.
TEST_F(ContinuoTest, TheLastItemMovesWhenItsObservationsDoNotFit)
{
    const QString observacoes = QString(130, u'A') + QString(130, u'B');
    Nota(1, 1234, 1, observacoes);
    Itens(1, 24);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera_continuo(nullptr, &rd, 1);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 50, 2, 2), u"23");
    EXPECT_EQ(Em(1, 51, 10, 34), u"A TRANSPORTAR....           690,00");
    EXPECT_EQ(Em(2, 29, 2, 2), u"24");
    EXPECT_EQ(LinhaDe(2, 30), QString(10, u' ') + QString(130, u'A'));
    EXPECT_EQ(LinhaDe(2, 31), QString(10, u' ') + QString(130, u'B'));
    EXPECT_EQ(LinhaDe(2, 32), QString());

    // 23 items and the same two rows fit one page.
    Nota(2, 1235, 1, observacoes);
    Itens(2, 23);
    ex_imprime_nota_entrada_quibrera_continuo(nullptr, &rd, 2);
    ASSERT_EQ(rd.pages().size(), 1u);
    EXPECT_EQ(Em(1, 50, 2, 2), u"23");
    EXPECT_EQ(Em(1, 51, 11, 3), u"AAA");
    EXPECT_EQ(Em(1, 52, 11, 3), u"BBB");

    // Tolvemar: 31 items and two rows; the 31st goes to row 25 of page 2.
    Nota(3, 1236, 1, observacoes);
    Itens(3, 31);
    ex_ImpressaoNotaEntradaTolvemar(nullptr, &rd, 3);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 53, 2, 2), u"30");
    EXPECT_EQ(Em(1, 54, 10, 13), u"A TRANSPORTAR");
    EXPECT_EQ(Em(2, 25, 2, 2), u"31");
    EXPECT_EQ(Em(2, 26, 11, 3), u"AAA");
    EXPECT_EQ(Em(2, 27, 11, 3), u"BBB");
}

TEST_F(ContinuoTest, ANegativeTotalStaysBlankButLowersTheSum)
{
    Nota(1, 1234);
    Itens(1, 26);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_TOTAL = -100 WHERE SEQUENCIAL_ITEM_ENTRADA = 103"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera_continuo(nullptr, &rd, 1);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 30, 2, 1), u"3");
    EXPECT_EQ(Em(1, 30, 140, 10), QString(10, u' '));
    // 812,50 less 7,50 and less 100.
    EXPECT_EQ(Em(1, 53, 10, 34), u"A TRANSPORTAR....           705,00");
    EXPECT_EQ(Em(2, 28, 10, 34), u"DE TRANSPORTE....           705,00");
}

TEST_F(ContinuoTest, AnInvoiceTheLookupDoesNotFindIsWarnedAbout)
{
    for (EntradaContinua entrada :
         {ex_imprime_nota_entrada_quibrera_continuo, ex_ImpressaoNotaEntradaTolvemar}) {
        script.expect(QString::fromUtf16(MensagemNotaNaoEncontrada))
            .withTitle(u".:: Advertência ::."_s)
            .ofType(ui::mtWarning)
            .answer(ui::mrOk);
        // The layout then runs for the key and finds nothing to print.
        entrada(nullptr, &rd, 77);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_TRUE(rd.pages().empty());
    }
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_EQ(shell.printed().size(), 0);
}

// The plants' invoices print on their own single-page forms, and the call
// returns as any other print does.
TEST_F(ContinuoTest, ThePlantsInvoicesGoToTheirOwnForms)
{
    struct Caso {
        EntradaContinua entrada;
        int empresa;
        int linha, coluna, colunas;
    };
    const Caso casos[] = {
        {ex_imprime_nota_entrada_quibrera_continuo, 4, 3, 120, 150},
        {ex_imprime_nota_entrada_quibrera_sarquito, 5, 2, 120, 150},
        {ex_imprime_nota_entrada_quibrera_norvela, 4, 3, 120, 150},
    };
    int seq = 0;
    for (const Caso& c : casos) {
        SCOPED_TRACE(seq);
        ++seq;
        Nota(seq, 2200 + seq, c.empresa);
        Itens(seq, 2);
        if (seq == 1)
            EsperaSetup();
        EXPECT_NO_THROW(c.entrada(nullptr, &rd, seq));
        ASSERT_EQ(rd.pages().size(), 1u);
        EXPECT_EQ(rd.columns, c.colunas);
        EXPECT_EQ(At(c.linha, c.coluna, 6), u"%1"_s.arg(2200 + seq, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(Uso(seq), u"I");
    }
    EXPECT_FALSE(script.texts().contains(QString::fromUtf16(MensagemNotaNaoEncontrada)));
}

TEST_F(ContinuoTest, SarquitoAndNorvelaOwnPlaces)
{
    Nota(1, 1234);
    Itens(1, 26);
    exec(u"INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, TIPO_NATUREZA, NOME) VALUES "
         "(1102, 'E', 'COMPRA PARA INDUSTRIALIZACAO')"_s);
    exec(u"INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
         "CODIGO_TIPO_IMPOSTO, CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, IMPOSTO_CREDITADO) VALUES "
         "(1, 1, 1, 1102, 1000, 120)"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_quibrera_sarquito(nullptr, &rd, 1);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(rd.columns, 165);
    EXPECT_TRUE(rd.useSpooler);
    EXPECT_EQ(Em(1, 1, 147, 6), u"001234");
    EXPECT_EQ(Em(1, 81, 147, 6), u"001234");
    const auto natureza = rd.pages()[0].runs(9);
    ASSERT_FALSE(natureza.empty());
    EXPECT_EQ(natureza[0].column, 2);
    EXPECT_EQ(natureza[0].text, u"COMPRA PARA INDUSTRIALIZACAO");
    EXPECT_EQ(natureza[0].styles, charprint::Styles(charprint::Style::Cpi20));
    EXPECT_EQ(Em(2, 53, 18, 8), u"1.000,00");
    EXPECT_EQ(Em(2, 53, 45, 6), u"120,00");
    EXPECT_EQ(Em(1, 13, 3, 9), u" 00000042");
    EXPECT_EQ(Em(1, 28, 10, 11), u"MATERIAL 01");
    EXPECT_EQ(Em(1, 28, 79, 4), u"001 ");
    EXPECT_EQ(Em(1, 62, 119, 2), u"**");
    EXPECT_EQ(Em(2, 56, 145, 10), u"  1.890,50");
    EXPECT_EQ(Em(2, 65, 117, 10), u"  1.250,40");

    // Norvela: its number plain at (69,108) on the last page only, and the
    // component left without the spooler for later prints.
    Nota(2, 1234);
    Itens(2, 26);
    ex_imprime_nota_entrada_quibrera_norvela(nullptr, &rd, 2);
    ASSERT_EQ(rd.pages().size(), 2u);
    EXPECT_EQ(Em(1, 69, 108, 6), QString(6, u' '));
    EXPECT_EQ(Em(2, 69, 108, 6), u"001234");
    EXPECT_EQ(rd.pages()[1].runs(69).at(0).styles, charprint::Styles(charprint::Style::Normal));
    EXPECT_EQ(Em(1, 3, 147, 6), u"001234");
    EXPECT_EQ(Em(2, 83, 147, 6), u"001234");
    EXPECT_EQ(Em(1, 26, 61, 4), u"001 ");
    EXPECT_EQ(Em(2, 54, 145, 10), u"  1.890,50");
    EXPECT_FALSE(rd.useSpooler);
    EXPECT_EQ(Uso(2), u"I");
    QFile porta(rd.port);
    EXPECT_TRUE(porta.exists());
}

TEST_F(ContinuoTest, TolvemarRepeatsItsNumberAndEndsWithTheClientAndTotal)
{
    exec(u"UPDATE KORDA_VEN.ENTIDADE SET NOME = 'FRIGORIFICO CLIENTE DE NOME MUITO COMPRIDO PARA A LINHA DO "
         u"PE "
         "LTDA' WHERE ID_ENTIDADE = 10"_s);
    Nota(1, 1234);
    Itens(1, 33);
    EsperaSetup();
    ex_ImpressaoNotaEntradaTolvemar(nullptr, &rd, 1);
    ASSERT_EQ(rd.pages().size(), 2u);
    for (int p : {1, 2}) {
        SCOPED_TRACE(p);
        EXPECT_EQ(Em(p, 2, 147, 6), u"001234");
        EXPECT_EQ(rd.pages()[std::size_t(p - 1)].runs(2).at(0).styles, negrito | comp12);
        EXPECT_EQ(Em(p, 83, 147, 6), u"001234");
        EXPECT_EQ(Em(p, 3, 126, 2), u"XX");
        EXPECT_EQ(Em(p, 14, 84, 9), u"VILA NOVA");
    }
    EXPECT_EQ(Em(1, 55, 2, 2), u"32");
    EXPECT_EQ(Em(1, 56, 10, 13), u"A TRANSPORTAR");
    EXPECT_EQ(Em(1, 68, 55, 5), u"*****");
    EXPECT_EQ(Em(1, 68, 76, 5), u"*****");
    EXPECT_EQ(LinhaDe(1, 83).left(99).trimmed(), QString());
    EXPECT_EQ(Em(2, 24, 10, 13), u"DE TRANSPORTE");
    EXPECT_EQ(Em(2, 25, 2, 2), u"33");
    // The whole foot text cut to 60: "Cliente: " takes 9 of them.
    const QString cliente =
        u"Cliente:  00000042 - FRIGORIFICO CLIENTE DE NOME MUITO COMPRIDO PARA A"_s.left(60);
    EXPECT_EQ(Em(2, 83, 35, 61), cliente + u' ');
    EXPECT_EQ(Em(2, 83, 100, 21), u"Valor Total: 1.890,50");
    EXPECT_EQ(Em(2, 61, 145, 10), u"  1.890,50");
    EXPECT_EQ(Em(2, 64, 107, 3), u"DVS");
}

// A cancelled set-up discards the job before the invoice is marked.
TEST_F(ContinuoTest, ACancelledSetUpPrintsAndMarksNothing)
{
    Nota(1, 1234);
    Itens(1, 30);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    EXPECT_THROW(ex_imprime_nota_entrada_quibrera_continuo(nullptr, &rd, 1), rtl::AbortException);
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_EQ(shell.printed().size(), 0);
}

} // namespace
