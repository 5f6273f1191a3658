#include "EsquemaFixture.h"

#include "module/printing/Ex_Impressao_Nota_Entrada.h"
#include "module/printing/U_Esquema_Nota_Entrada.h"

using namespace Qt::StringLiterals;

namespace {

TEST(EsquemaFormatos, TaxNumbersAmountsAndRightAlignment)
{
    const struct {
        const char16_t* numero;
        const char16_t* impresso;
    } documentos[] = {
        {u"12345678901", u"123.456.789-01"},
        {u"12345678000199", u"12.345.678/0001-99"},
        {u"", u"..-"},
        // Stored with punctuation: the digits decide.
        {u"123.456.789-01", u"123.456.789-01"},
        {u"12.345.678/0001-99", u"12.345.678/0001-99"},
        {u" 12 345 678 0001 99 ", u"12.345.678/0001-99"},
    };
    for (const auto& d : documentos)
        EXPECT_EQ(FormataCpfCnpj(QString::fromUtf16(d.numero)), QString::fromUtf16(d.impresso));
    for (const char16_t* cep : {u"79000-000", u"79000000", u"79.000-000"})
        EXPECT_EQ(CepComTraco(QString::fromUtf16(cep)), u"79000-000");
    EXPECT_EQ(FormataDinheiroDireita(1234.56), u"  1.234,56");
    EXPECT_EQ(FormataDinheiroDireita(12345678.9), u"12.345.678,90");

    const struct {
        const char16_t* texto;
        int largura;
        const char16_t* alinhado;
    } alinhamentos[] = {
        {u"12", 5, u"   12"},
        {u"1.234,56", 7, u"1.234,56"},
        {u" 7", 4, u"   7"},
        {u"", 3, u"   "},
    };
    for (const auto& a : alinhamentos)
        EXPECT_EQ(AlinhaDireita(QString::fromUtf16(a.texto), a.largura), QString::fromUtf16(a.alinhado));
}

TEST(EsquemaFormatos, ObservationLinesAsWritten)
{
    EXPECT_EQ(LinhasObservacao(QString()), QStringList());
    EXPECT_EQ(LinhasObservacao(u"A\n\nB"_s), (QStringList{u"A"_s, QString(), u"B"_s}));
    EXPECT_EQ(LinhasObservacao(u"A\r\nB\n"_s), (QStringList{u"A"_s, u"B"_s}));
    EXPECT_EQ(LinhasObservacao(u"\n"_s), QStringList{QString()});
}

using Entrada = void (*)(QObject*, charprint::Printer*, double);

// Each form's line limit: the limit prints, one more stops with the
// message, and a stop writes, marks and prints nothing.
TEST_F(EsquemaTest, EachFormsLineLimit)
{
    exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, CONTROLA_NUMERACAO_NOTA) VALUES (1, 0)"_s);
    QStringList noveLinhas;
    for (int i = 1; i <= 9; ++i)
        noveLinhas << u"LINHA %1"_s.arg(i);
    const struct {
        const char* nome;
        Entrada entrada;
        int itens;
        QString observacao;
        bool para;
        int setups; // the set-up dialogs of a first print
    } casos[] = {
        {"Hanvelo 13", ex_imprime_nota_entrada_hanveloCP, 13, u"OBS"_s, false, 1},
        {"Hanvelo 14", ex_imprime_nota_entrada_hanveloCP, 14, QString(), true, 0},
        {"Suvrila 11", ex_imprime_nota_entrada_suvrila, 11, u"A\nB"_s, false, 1},
        {"Suvrila 12", ex_imprime_nota_entrada_suvrila, 12, QString(), true, 0},
        {"Vintelo 13", ex_imprime_nota_entrada_vintelo, 13, u"OBS"_s, false, 2},
        {"Vintelo 14", ex_imprime_nota_entrada_vintelo, 14, QString(), true, 1},
        {"Tarnicor 20 e 9 linhas", ex_imprime_nota_entrada_tarnicor, 20, noveLinhas.join(u'\n'), false, 1},
        {"Tarnicor 21", ex_imprime_nota_entrada_tarnicor, 21, QString(), true, 0},
        {"Dorquesa 18 e 2 pedaços", ex_imprime_nota_entrada_dorquesa, 18, QString(200, u'A'), false, 1},
        {"Dorquesa 19 e 2 pedaços", ex_imprime_nota_entrada_dorquesa, 19, QString(200, u'A'), true, 0},
        {"Dorquesa 20 e 1 pedaço", ex_imprime_nota_entrada_dorquesa, 20, u"OBS"_s, true, 0},
        {"Bolvena 20", ex_ImprimeNotaEntradaBolvena, 20, QString(), false, 1},
        {"Empresa 3 pela Bolvena, 19 e 2 pedaços", ex_ImprimeNotaEntradaBolvena, 19, QString(100, u'A'), true,
         0},
    };
    int seq = 0;
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nome);
        ++seq;
        Nota(seq, 500 + seq, QString::fromLatin1(c.nome).startsWith(u"Empresa 3") ? 3 : 1, c.observacao);
        Itens(seq, c.itens);
        charprint::Printer componente;
        componente.previewer = rd.previewer;
        componente.port = rd.port;
        for (int i = 0; i < c.setups; ++i)
            EsperaSetup();
        if (c.para) {
            script.expect(QString::fromUtf16(MensagemLimiteItens)).ofType(ui::mtInformation);
            EXPECT_THROW(c.entrada(nullptr, &componente, seq), rtl::AbortException);
            EXPECT_EQ(componente.jobsSent(), 0);
            EXPECT_TRUE(componente.pages().empty());
            EXPECT_FALSE(componente.isOpen());
            EXPECT_EQ(Uso(seq), u"-");
            EXPECT_EQ(Numero(seq), QString::number(500 + seq));
        } else {
            c.entrada(nullptr, &componente, seq);
            EXPECT_EQ(componente.jobsSent(), 1);
            EXPECT_EQ(Uso(seq), u"I");
        }
    }
}

// No invoice: nothing printed, no message, no job left open.
TEST_F(EsquemaTest, AnUnknownInvoicePrintsNothing)
{
    for (Entrada e :
         {ex_imprime_nota_entrada_hanveloCP, ex_imprime_nota_entrada_dorquesa, ex_ImprimeNotaEntradaBolvena,
          ex_imprime_nota_entrada_suvrila, ex_imprime_nota_entrada_tarnicor}) {
        e(nullptr, &rd, 77);
        EXPECT_EQ(rd.jobsSent(), 0);
        EXPECT_FALSE(rd.isOpen());
    }
    // Vintelo shows the set-up as soon as the job opens.
    EsperaSetup();
    ex_imprime_nota_entrada_vintelo(nullptr, &rd, 77);
    EXPECT_EQ(rd.jobsSent(), 0);
    EXPECT_FALSE(rd.isOpen());
}

} // namespace
