/*
 * Renders the DACTE from an authorised CT-e sample and reads the laid-out page back, text by text,
 * at positions in millimetres from the sheet's margin. Further checks cover the barcode's width,
 * texts clipped, overlapping or outside the page, the order of the dates and the refusal of XML
 * without a CT-e. Moving a block in the layout means moving its coordinates here.
 */
#include "Amostras.h"

#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/edoc/Error.h"

namespace {

using namespace Qt::StringLiterals;

// CT-e 7801 as the CT-e component prints it: the DACTE's blocks at their
// places, read from the authorised XML, its dates and values as a Brazilian
// reader writes them.
TEST(Dacte, CTe7801AutorizadoNosBlocosDoDacte)
{
    const report::Document d = edoc::renderAuxiliary(edoc::DocumentKind::Cte, Amostra("Cte7801.xml"));
    // Fatal, since everything below reads page 0.
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(Em(d, 80.0, 1.9), "DACTE");
    EXPECT_EQ(Em(d, 29.4, 2.1), "FRIGORIFICO CURITIBA LTDA");
    EXPECT_EQ(Em(d, 29.4, 14.6), "RUA DAS INDUSTRIAS, 100, CIC, CURITIBA-PR");
    EXPECT_EQ(Em(d, 1.3, 28.0), "CNPJ: 12.345.678/0001-99   IE: 1234567890");
    EXPECT_EQ(Em(d, 29.4, 34.7), "81460-000");
    EXPECT_EQ(Em(d, 68.3, 21.4), "57");
    EXPECT_EQ(Em(d, 97.1, 21.4), "7801");
    EXPECT_EQ(Em(d, 119.9, 21.4), "1/1");
    EXPECT_EQ(Em(d, 130.4, 21.4), "19/12/2026 10:00");
    // The 44 digits of the key are printed in eleven groups of four.
    EXPECT_EQ(Em(d, 67.5, 41.8), "4126 1212 3456 7800 0199 5700 1000 0078 0110 0007 8015");
    EXPECT_EQ(Em(d, 67.5, 60.8), "141260000000002 - 19/12/2026 10:01");
    EXPECT_EQ(Em(d, 130.0, 60.8), "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    EXPECT_EQ(Em(d, 2.6, 45.2), "CT-e Normal");
    EXPECT_EQ(Em(d, 2.6, 55.3), "Destinatário");
    EXPECT_EQ(Em(d, 2.6, 65.4), "5353 - PRESTACAO DE SERVICO DE TRANSPORTE");
    EXPECT_EQ(Em(d, 2.6, 75.4), "CURITIBA - PR");
    EXPECT_EQ(Em(d, 100.5, 75.4), "LONDRINA - PR");
    EXPECT_EQ(Em(d, 120.1, 81.5), "MERCADO LONDRINA LTDA");
    EXPECT_EQ(Em(d, 120.1, 95.0), "98.765.432/0001-10");
    EXPECT_EQ(Em(d, 19.1, 104.8), "ARMAZEM CURITIBA LTDA");
    EXPECT_EQ(Em(d, 120.1, 104.8), "CENTRO DE DISTRIBUICAO NORTE LTDA");
    EXPECT_EQ(Em(d, 28.3, 127.5), "MERCADO LONDRINA LTDA");
    EXPECT_EQ(Em(d, 2.6, 142.9), "CARNE BOVINA");
    EXPECT_EQ(Em(d, 142.9, 142.9), "48.000,00");
    EXPECT_EQ(Em(d, 1.9, 153.2), "12.000,0000");
    EXPECT_EQ(Em(d, 58.2, 174.4), "1.850,00");
    EXPECT_EQ(Em(d, 152.1, 174.4), "1.850,00");
    EXPECT_EQ(Em(d, 2.1, 185.5), "(00) Tributação normal do ICMS");
    EXPECT_EQ(Em(d, 129.1, 185.5), "222,00");
    EXPECT_EQ(Em(d, 2.6, 219.3), "12345678");
    EXPECT_EQ(Em(d, 1.3, 204.2), "Descarga somente no periodo da manha.");
    // The bars of the key: Code 128 in its numeric set, 22 digit pairs
    // between the start, check and stop symbols.
    const Barras b = BarrasDe(d);
    EXPECT_EQ(b.quantas, 1);
    // The sum is 277 narrowest bars: 11 for the start, 242 for the pairs, 11 for the check and 13
    // for the stop. A tolerance of half a bar still notices one symbol too many or too few.
    EXPECT_NEAR(b.modulos, 11 + 22 * 11 + 11 + 13, 0.5);
    EXPECT_EQ(clippedTexts(d, 0), "");
    EXPECT_EQ(overlappingTexts(d, 0), "");
    EXPECT_EQ(textsOutside(d, 0), "");
}

TEST(Dacte, AutorizacaoDepoisDaEmissaoEDocumentosTransportados)
{
    const report::Document d = edoc::renderAuxiliary(edoc::DocumentKind::Cte, Amostra("Cte7801.xml"));
    const QDateTime emissao = DataImpressa(QString::fromStdString(Em(d, 130.4, 21.4)));
    // DataImpressa keeps the last 16 characters, so "141260000000002 - 19/12/2026 10:01" loses its
    // protocol number and yields the date. Validity is asserted before the comparison, which would
    // mean nothing with an unreadable date.
    const QDateTime autorizacao = DataImpressa(QString::fromStdString(Em(d, 67.5, 60.8)));
    ASSERT_TRUE(emissao.isValid());
    ASSERT_TRUE(autorizacao.isValid());
    EXPECT_LE(emissao, autorizacao);
    const QStringList textos = report::testing::pageTexts(d, 0);
    // The number printed after NF is cut from the key: nine digits from offset 25, which gives
    // 000004321 for the first one.
    for (const QString& chave : {u"35261298765432000110550010000043211000043210"_s,
                                 u"35261298765432000110550010000043221000043225"_s})
        EXPECT_TRUE(textos.contains(u"CHAVE: "_s + chave + u" NF "_s + chave.mid(25, 9)))
            << chave.toStdString();
    // The list's contains compares whole entries, so the label and the amount must each be a text
    // of their own on the page.
    EXPECT_TRUE(textos.contains(u"FRETE PESO"_s));
    EXPECT_TRUE(textos.contains(u"1.600,00"_s));
    EXPECT_FALSE(textos.contains(u"Valor Fiscal"_s));
}

TEST(Dacte, XmlSemCTeRecusado)
{
    try {
        edoc::renderAuxiliary(edoc::DocumentKind::Cte, u"<nfeProc/>"_s);
        // Reached only when nothing was thrown. FAIL records the failure and returns; it throws no
        // edoc::Error that the catch below could take for the refusal.
        FAIL();
    } catch (const edoc::Error& e) {
        EXPECT_EQ(e.message(), u"O XML não contém documento CT-e para impressão."_s);
    }
}

} // namespace
