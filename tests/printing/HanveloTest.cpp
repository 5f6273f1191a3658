#include "EsquemaFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Impressao_Nota_Entrada_HanveloCP.h"
#include "platform/db/WorkUnit.h"

using namespace Qt::StringLiterals;

namespace {

class HanveloTest : public EsquemaTest {
protected:
    // Company 1's invoices 41 (origin 'M') and 99 ('D') of kind NF, series 1,
    // its parameters NF/1 with the given numbering control, and invoice 1,
    // not printed yet, numbered 0.
    void Numeracao(int controla)
    {
        exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA, ESPECIE, SERIE) "
             "VALUES (1, %1, 'NF', '1')"_s.arg(controla));
        Nota(2, 41);
        Altera(2, u"ESPECIE = 'NF', SERIE = '1', ORIGEM = 'M'"_s);
        Nota(3, 99);
        Altera(3, u"ESPECIE = 'NF', SERIE = '1', ORIGEM = 'D'"_s);
        Nota(1, 0);
        Itens(1, 2);
    }
};

TEST_F(HanveloTest, AnUnmarkedInvoiceGetsTheNextNumberAndKeepsIt)
{
    Numeracao(1);
    EsperaSetup();
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    EXPECT_EQ(rd.lines, 66);
    EXPECT_GE(rd.columns, 157);
    EXPECT_EQ(rd.spacing, charprint::LineSpacing::SixPerInch);
    EXPECT_EQ(rd.pitch, charprint::Pitch::Cpi20);
    EXPECT_FALSE(rd.useSpooler);
    EXPECT_EQ(At(4, 124, 2), u"XX");
    EXPECT_EQ(At(4, 144, 6), u"000042");
    EXPECT_EQ(At(62, 144, 6), u"000042");
    EXPECT_EQ(Estilo(4, 144), comp12);
    EXPECT_EQ(Estilo(62, 144), comp12);
    // Printed and stored agree, with the mark.
    EXPECT_EQ(Numero(1), u"42");
    EXPECT_EQ(Uso(1), u"I");
    EXPECT_EQ(rd.jobsSent(), 1);
    QFile porta(rd.port);
    EXPECT_GT(porta.size(), 0);

    // A second print shows the number the invoice keeps.
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    EXPECT_EQ(At(4, 144, 6), u"000042");
    EXPECT_EQ(Numero(1), u"42");
    // The next unmarked invoice follows it.
    Altera(1, u"ESPECIE = 'NF', SERIE = '1', ORIGEM = 'M'"_s);
    Nota(4, 0);
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 4);
    EXPECT_EQ(At(4, 144, 6), u"000043");
    EXPECT_EQ(Numero(4), u"43");
}

// Without numbering control: the company's invoices of kind NF, any series.
TEST_F(HanveloTest, WithoutNumberingControlTheKindNfCounts)
{
    Numeracao(0);
    Nota(5, 60);
    Altera(5, u"ESPECIE = 'NF', SERIE = '9', ORIGEM = 'M'"_s);
    Nota(6, 70);
    Altera(6, u"ESPECIE = 'NFE', SERIE = '1', ORIGEM = 'M'"_s);
    Nota(7, 80, 4);
    Altera(7, u"ESPECIE = 'NF', SERIE = '1', ORIGEM = 'M'"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    EXPECT_EQ(At(4, 144, 6), u"000061");
    EXPECT_EQ(Numero(1), u"61");
}

TEST_F(HanveloTest, ACompanyWithoutParametersIsRefused)
{
    Nota(1, 0);
    Itens(1, 2);
    script.expect(QString::fromUtf16(MensagemHanveloSemParametros).arg(1)).ofType(ui::mtWarning);
    EXPECT_THROW(ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1), rtl::AbortException);
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_TRUE(rd.pages().empty());
    EXPECT_EQ(Numero(1), u"0");
    EXPECT_EQ(Uso(1), u"-");

    // A marked invoice needs no number: it prints.
    Altera(1, u"NOTA_ENTRADA = 17, USO_INTERNO = 'I'"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    EXPECT_EQ(At(4, 144, 6), u"000017");
}

// A cancelled set-up ends the print: the number taken is given back.
TEST_F(HanveloTest, ACancelledSetUpStoresNoNumber)
{
    Numeracao(1);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    EXPECT_THROW(ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1), rtl::AbortException);
    EXPECT_EQ(Numero(1), u"0");
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_FALSE(banco->InTransaction());
}

// Inside a caller's unit the numbering takes a savepoint: it commits nothing
// of the caller's, and the caller's rollback undoes it too.
TEST_F(HanveloTest, InsideACallersUnitTheNumberingJoinsIt)
{
    Numeracao(1);
    banco->StartTransaction();
    exec(
        u"UPDATE KORDA_MAT.NOTA_ENTRADA SET OBSERVACOES = 'DO CHAMADOR' WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    EXPECT_TRUE(banco->InTransaction());
    EXPECT_EQ(Numero(1), u"42");
    banco->Rollback();
    EXPECT_EQ(Numero(1), u"0");
    EXPECT_EQ(Uso(1), u"-");
    EXPECT_EQ(
        Valor(
            u"SELECT NVL(OBSERVACOES, '-') FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s),
        u"-");
}

TEST_F(HanveloTest, ObservationsOnThreeFixedRowsAndTheCarrierWithoutAccents)
{
    exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)"_s);
    Nota(1, 88, 1,
         QString(80, u'A') + u"\n"_s + QString(79, u'B') + QString(75, u'C') + u"     "_s + u"DDDD"_s);
    Altera(1, u"USO_INTERNO = 'I', SEQUENCIAL_TRANSPORTADORA = 5"_s);
    Transportadora(5, u"TRANSPORTES SÃO JOÃO"_s);
    Itens(1, 1);
    EsperaSetup();
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    // Joined: the line break is one blank; 240 characters, the third slice
    // trimmed; the rows stay where they are whatever the items.
    EXPECT_EQ(Linha(33), QString(6, u' ') + QString(80, u'A'));
    EXPECT_EQ(Linha(34), QString(6, u' ') + u" "_s + QString(79, u'B'));
    EXPECT_EQ(Linha(35), QString(6, u' ') + QString(75, u'C'));
    EXPECT_EQ(At(19, 12, 11), u"MATERIAL 01");
    EXPECT_EQ(Linha(20), QString());
    EXPECT_EQ(At(44, 2, 20), u"TRANSPORTES SAO JOAO");
    EXPECT_EQ(At(44, 128, 18), u"11.222.333/0001-81");
    EXPECT_EQ(At(12, 148, 10), u"02/12/2026");
    EXPECT_EQ(At(41, 138, 10), u"  1.890,50");
}

TEST_F(HanveloTest, WithoutCarrierTheSupplierCarries)
{
    exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA) VALUES (1)"_s);
    Nota(1, 88);
    Altera(1, u"USO_INTERNO = 'I'"_s);
    EsperaSetup();
    ex_imprime_nota_entrada_hanveloCP(nullptr, &rd, 1);
    EXPECT_EQ(At(44, 2, 7), u"O Mesmo");
    EXPECT_EQ(At(44, 102, 3), u"DVS");
}

} // namespace
