#include "EsquemaFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace {

using VinteloTest = EsquemaTest;

// The entry mark by the company's IMPRIME_TIPO_NOTA.
TEST_F(VinteloTest, TheEntryMarkFollowsTheCompanysParameter)
{
    const struct {
        const char* nome;
        const char* parametro; // null: no parameters row
        bool marca;
    } casos[] = {
        {"sem parâmetros", nullptr, false},
        {"vazio", "NULL", false},
        {"1", "1", false},
        {"2", "2", true},
        {"3", "3", true},
    };
    int seq = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++seq;
        exec(u"DELETE FROM KORDA_VEN.PARAMETROS"_s);
        if (c.parametro)
            exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, IMPRIME_TIPO_NOTA) VALUES (1, %1)"_s.arg(
                QString::fromLatin1(c.parametro)));
        Nota(seq, 700 + seq);
        EsperaSetup();
        if (seq == 1)
            EsperaSetup();
        ex_imprime_nota_entrada_vintelo(nullptr, &rd, seq);
        EXPECT_EQ(At(8, 119, 2), c.marca ? u"XX"_s : u"  "_s);
        EXPECT_EQ(At(7, 150, 6), u"%1"_s.arg(700 + seq, 6, 10, QLatin1Char('0')));
        EXPECT_EQ(Uso(seq), u"I");
    }
}

TEST_F(VinteloTest, TitlesRunOnInOneLineAndEveryItemValuePrints)
{
    Nota(1, 701, 1, QString(50, u'O'));
    Itens(1, 2);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_UNITARIO = 3.75 WHERE SEQUENCIAL_ITEM_ENTRADA = 101"_s);
    exec(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 0, VALOR_UNITARIO = 0, VALOR_TOTAL = 0, ICMS = "
         u"0 "
         "WHERE SEQUENCIAL_ITEM_ENTRADA = 102"_s);
    Parcela(1, 2, u"T2"_s, u"01/02/2027"_s, 434.56);
    Parcela(1, 1, u"T1"_s, u"02/01/2027"_s, 400);
    // The set-up right after the job opens, and before it closes on the
    // component's first print.
    EsperaSetup();
    EsperaSetup();
    ex_imprime_nota_entrada_vintelo(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 72);
    EXPECT_EQ(rd.columns, 170);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::SixPerInch);
    EXPECT_EQ(Estilo(7, 150), comp12);
    EXPECT_EQ(At(17, 9, 25), u" 00000007 - JOSE PRODUTOR");
    EXPECT_EQ(At(17, 115, 14), u"123.456.789-01");
    EXPECT_EQ(Linha(24), QString(8, u' ') + u"T1 - 02/01/2027 - 400,00T2 - 01/02/2027 - 434,56"_s);
    EXPECT_EQ(At(28, 6, 1), u"1");
    EXPECT_EQ(At(28, 18, 11), u"MATERIAL 01");
    EXPECT_EQ(At(28, 110, 3), u"001");
    EXPECT_EQ(At(28, 122, 10), u"      3,75");
    EXPECT_EQ(At(28, 159, 5), u"12,00");
    // Zero values print too.
    EXPECT_EQ(At(29, 110, 3), u"000");
    EXPECT_EQ(At(29, 122, 10), u"      0,00");
    EXPECT_EQ(At(29, 148, 10), u"      0,00");
    EXPECT_EQ(At(29, 159, 4), u"0,00");
    // Fifty characters fill row 41 alone.
    EXPECT_EQ(Linha(41), QString(6, u' ') + QString(50, u'O'));
    EXPECT_EQ(Linha(42), QString());
    EXPECT_EQ(Linha(43), QString());
    EXPECT_EQ(At(47, 148, 10), u"  1.890,50");
    EXPECT_EQ(At(50, 103, 3), u"DVS");
    EXPECT_EQ(At(68, 107, 6), u"000701");
    EXPECT_EQ(Uso(1), u"I");

    // Later prints through the component show the set-up once.
    Nota(2, 702, 1, QString(80, u'A') + u"\n"_s + QString(169, u'B') + u"   "_s);
    EsperaSetup();
    ex_imprime_nota_entrada_vintelo(nullptr, &rd, 2);
    EXPECT_EQ(Linha(24), QString());
    // Not joined: the line break stays a character of the second slice; 240
    // characters, the third slice trimmed.
    EXPECT_EQ(Linha(41), QString(6, u' ') + QString(80, u'A'));
    EXPECT_EQ(At(42, 8, 79), QString(79, u'B'));
    EXPECT_EQ(Linha(43), QString(6, u' ') + QString(80, u'B'));
    EXPECT_EQ(Uso(2), u"I");
}

} // namespace
