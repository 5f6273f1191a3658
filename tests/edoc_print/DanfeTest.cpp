#include "Amostras.h"

#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/edoc/Error.h"

namespace {

using namespace Qt::StringLiterals;

// NF-e 7101 as the NF-e component prints it: the receipt stub, the issuer,
// the key with its bars and the protocol, the recipient, the duplicates, the
// tax, the carrier, the items and the additional information, each at its
// place, read from the authorised XML.
TEST(Danfe, NFe7101AutorizadaNosBlocosDoDanfe)
{
    const report::Document d = edoc::renderAuxiliary(edoc::DocumentKind::Nfe, Amostra("Nfe7101.xml"));
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(Em(d, 1.0, 0.6),
              "RECEBEMOS DE FRIGORIFICO CURITIBA LTDA OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL "
              "ELETRÔNICA INDICADA AO LADO");
    EXPECT_EQ(Em(d, 159.5, 6.5), "Nº 000.007.101");
    // The issuer's block, below the stub.
    const double e = 17.5;
    EXPECT_EQ(Em(d, 31.0, e + 5.6), "FRIGORIFICO CURITIBA LTDA");
    EXPECT_EQ(Em(d, 31.0, e + 10.3), "RUA DAS INDUSTRIAS, 100 - CIC");
    EXPECT_EQ(Em(d, 31.0, e + 15.1), "CURITIBA - PR - 81460-000");
    EXPECT_EQ(Em(d, 174.6, e + 5.3), "000.007.101");
    EXPECT_EQ(Em(d, 182.3, e + 19.8), "1");
    EXPECT_EQ(Em(d, 0, 48.4), "DANFE");
    EXPECT_EQ(Em(d, 1.0, 61.6), "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    EXPECT_EQ(Em(d, 77.0, 59.9), "4126 1212 3456 7800 0199 5500 1000 0071 0110 0007 1015");
    EXPECT_EQ(Em(d, 1.0, 67.9), "VENDA DE PRODUCAO DO ESTABELECIMENTO");
    EXPECT_EQ(Em(d, 122.0, 67.9), "141260000054321 - 18/12/2026 09:31");
    EXPECT_EQ(Em(d, 1.0, 75.2), "1234567890");
    EXPECT_EQ(Em(d, 131.0, 75.2), "12.345.678/0001-99");
    // The recipient, the tax and the carrier, below the 79 mm header.
    const double g = 79.0;
    EXPECT_EQ(Em(d, 2.4, g + 6.9), "MERCADO LONDRINA LTDA");
    EXPECT_EQ(Em(d, 154.8, g + 6.9), "18/12/2026");
    EXPECT_EQ(Em(d, 100.0, g + 13.0), "98.765.432/0001-10");
    EXPECT_EQ(Em(d, 154.8, g + 13.0), "18/12/2026");
    EXPECT_EQ(Em(d, 154.8, g + 19.1), "10:15:00");
    EXPECT_EQ(Em(d, 119.6, g + 19.1), "86010-000");
    EXPECT_EQ(Em(d, 2.9, g + 46.8), "3.480,00");
    EXPECT_EQ(Em(d, 40.7, g + 46.8), "417,60");
    EXPECT_EQ(Em(d, 160.6, g + 52.9), "3.480,00");
    EXPECT_EQ(Em(d, 2.9, g + 63.8), "TRANSPORTES CURITIBA LTDA");
    EXPECT_EQ(Em(d, 78.1, g + 63.8), "0-Emitente");
    EXPECT_EQ(Em(d, 128.1, g + 63.8), "KRD7C01");
    EXPECT_EQ(Em(d, 128.3, g + 75.4), "74,50");
    const QStringList textos = report::testing::pageTexts(d, 0);
    for (const char16_t* esperado :
         {u"001", u"17/01/2027", u"1.740,00", u"002", u"16/02/2027", u"PICANHA BOVINA RESFRIADA", u"02013000",
          u"000", u"5101", u"KG", u"52,500000", u"2.100,00", u"252,00", u"CONTRAFILE BOVINO RESFRIADO",
          u"1.380,00", u"Pedido 9050. Mercadoria resfriada: manter entre 0 e 4 graus."})
        EXPECT_TRUE(textos.contains(QString::fromUtf16(esperado)))
            << QString::fromUtf16(esperado).toStdString();
    EXPECT_FALSE(textos.contains(u"Conferência"_s));
    EXPECT_LE(DataImpressa(u"18/12/2026 09:30"_s), DataImpressa(QString::fromStdString(Em(d, 122.0, 67.9))));
    const Barras b = BarrasDe(d);
    EXPECT_EQ(b.quantas, 1);
    EXPECT_NEAR(b.modulos, 11 + 22 * 11 + 11 + 13, 0.5);
    EXPECT_EQ(clippedTexts(d, 0), "");
    EXPECT_EQ(overlappingTexts(d, 0), "");
    EXPECT_EQ(textsOutside(d, 0), "");
}

// The document's holder named when the DANFE is exported for a third party.
TEST(Danfe, TerceiroAutorizadoNasInformacoesComplementares)
{
    const report::Document d =
        edoc::renderAuxiliary(edoc::DocumentKind::Nfe, Amostra("Nfe7101.xml"), u"11222333000181"_s);
    EXPECT_TRUE(report::testing::pageTexts(d, 0).contains(
        u"Pedido 9050. Mercadoria resfriada: manter entre 0 e 4 graus. CNPJ autorizado: 11222333000181"_s));
}

} // namespace

namespace {

// Sixty items run over sheets: each repeats the issuer and the key, the
// receipt stub stays on the first, the additional information on the last.
TEST(Danfe, ItensEmVariasFolhasRepetemOCabecalho)
{
    QString xml = Amostra("Nfe7101.xml");
    const qsizetype inicio = xml.indexOf(u"<det nItem=\"1\">"_s);
    const qsizetype fim = xml.indexOf(u"<total>"_s);
    const QString itens = xml.mid(inicio, fim - inicio);
    QString muitos;
    for (int i = 0; i < 30; ++i)
        muitos += itens;
    xml.replace(inicio, fim - inicio, muitos);
    const report::Document d = edoc::renderAuxiliary(edoc::DocumentKind::Nfe, xml);
    ASSERT_GE(d.pageCount(), 2);
    const QString chave = u"4126 1212 3456 7800 0199 5500 1000 0071 0110 0007 1015"_s;
    for (int p = 0; p < d.pageCount(); ++p) {
        EXPECT_EQ(Em(d, 77.0, 59.9, p), chave.toStdString()) << p;
        EXPECT_EQ(Em(d, 31.0, 17.5 + 5.6, p), "FRIGORIFICO CURITIBA LTDA") << p;
        EXPECT_EQ(Em(d, 159.5, 6.5, p), p == 0 ? "Nº 000.007.101" : "") << p;
        EXPECT_EQ(clippedTexts(d, p), "") << p;
        EXPECT_EQ(textsOutside(d, p), "") << p;
    }
    int linhas = 0;
    for (int p = 0; p < d.pageCount(); ++p)
        linhas += int(report::testing::pageTexts(d, p).count(u"PICANHA BOVINA RESFRIADA"_s));
    EXPECT_EQ(linhas, 30);
    EXPECT_TRUE(report::testing::pageTexts(d, d.pageCount() - 1)
                    .contains(u"Pedido 9050. Mercadoria resfriada: manter entre 0 e 4 graus."_s));
}

} // namespace
