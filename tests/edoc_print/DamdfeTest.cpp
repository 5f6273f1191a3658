/*
 * Renders the DAMDFE from an authorised MDF-e sample and checks the page by position, by content
 * and by barcode, then exports the same sample through the document component to a PDF in a
 * temporary folder. Texts at stable places are looked up by coordinates in millimetres, others
 * just by their presence on the page. The export is tested both ways: one page written for a
 * manifest, no file for another kind of document.
 */
#include "Amostras.h"

#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/edoc/Component.h"
#include "platform/edoc/Error.h"
#include "platform/report/PdfMerge.h"

#include <QTemporaryDir>

namespace {

using namespace Qt::StringLiterals;

// MDF-e 7201 as the MDF-e component prints it: the DAMDFE's blocks at their
// places, the key in bars, the dates as a Brazilian reader writes them and
// the authorisation after the issue.
TEST(Damdfe, MDFe7201AutorizadoNosBlocosDoDamdfe)
{
    const report::Document d = edoc::renderAuxiliary(edoc::DocumentKind::Mdfe, Amostra("Mdfe7201.xml"));
    ASSERT_EQ(d.pageCount(), 1);
    EXPECT_EQ(Em(d, 28, 2.0), "FRIGORIFICO CURITIBA LTDA");
    EXPECT_EQ(Em(d, 28, 8.0), "CNPJ: 12.345.678/0001-99   IE: 1234567890");
    EXPECT_EQ(Em(d, 28, 12.0), "RUA DAS INDUSTRIAS, 100 - CIC");
    EXPECT_EQ(Em(d, 28, 15.8), "CURITIBA - PR - CEP 81460-000");
    EXPECT_EQ(Em(d, 122, 2.5), "DAMDFE");
    EXPECT_EQ(Em(d, 122, 21.0), "AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL");
    EXPECT_EQ(Em(d, 1.5, 43.0), "4126 1212 3456 7800 0199 5800 1000 0072 0110 0007 2018");
    EXPECT_EQ(Em(d, 1.5, 53.2), "941260000000001 - 19/12/2026 12:03");
    EXPECT_EQ(Em(d, 1.5, 62.3), "58");
    EXPECT_EQ(Em(d, 28.5, 62.3), "7201");
    EXPECT_EQ(Em(d, 54.0, 62.3), "1 de 1");
    EXPECT_EQ(Em(d, 72.0, 62.3), "19/12/2026 12:03");
    EXPECT_EQ(Em(d, 114.0, 62.3), "PR");
    EXPECT_EQ(Em(d, 136.0, 62.3), "SC");
    // The first sheet's road modal, below the 68.5 mm of the header.
    const double m = 68.5;
    // Positions in this block are relative to m, so a change in the header's height is made in one
    // place.
    EXPECT_EQ(Em(d, 1.5, m + 9.9), "2");
    EXPECT_EQ(Em(d, 86.0, m + 6.6), "PESO TOTAL (Kg)");
    EXPECT_EQ(Em(d, 86.0, m + 9.9), "1.250,5000");
    EXPECT_EQ(Em(d, 130.0, m + 9.9), "26.500,00");
    EXPECT_EQ(Em(d, 1.5, m + 18.8), "12345678");
    // The vehicle rows lie 3.4 mm apart: 68.5 + 23.5 + 3.0 = 95.0 for the first plate and 98.4 for
    // the second.
    EXPECT_EQ(Em(d, 25.0, m + 23.5 + 3.0), "KRD7C01");
    EXPECT_EQ(Em(d, 25.0, m + 23.5 + 6.4), "KRD7R02");
    EXPECT_EQ(Em(d, 112.0, m + 23.5 + 3.0), "27.000");
    const QStringList textos = report::testing::pageTexts(d, 0);
    for (const char16_t* esperado :
         {u"JOAO DEMONSTRACAO", u"987.654.321-00", u"11.222.333/0001-81", u"778899", u"250,00", u"PR / SC",
          u"CURITIBA", u"JOINVILLE", u"4126 1212 3456 7800 0199 5700 1000 0078 0110 0007 8015",
          u"4126 1212 3456 7800 0199 5700 1000 0078 0210 0007 8020",
          u"Carga lonada. Entrega no periodo da manha."})
        EXPECT_TRUE(textos.contains(QString::fromUtf16(esperado)))
            << QString::fromUtf16(esperado).toStdString();
    // One label for each of the two CT-e keys expected above.
    EXPECT_EQ(textos.count(u"CT-e"_s), 2);
    // Printed times stop at the minute, and here both read 12:03, so equality has to be accepted.
    EXPECT_LE(DataImpressa(QString::fromStdString(Em(d, 72.0, 62.3))),
              DataImpressa(QString::fromStdString(Em(d, 1.5, 53.2))));
    const Barras b = BarrasDe(d);
    EXPECT_EQ(b.quantas, 1);
    // The key's 44 digits make 22 pairs, 277 narrowest bars in all with start, check and stop.
    EXPECT_NEAR(b.modulos, 11 + 22 * 11 + 11 + 13, 0.5);
    EXPECT_EQ(clippedTexts(d, 0), "");
    EXPECT_EQ(overlappingTexts(d, 0), "");
    EXPECT_EQ(textsOutside(d, 0), "");
}

// ExportarMDFe writes that DAMDFE as PDF; an XML without a manifest is
// refused and writes nothing.
TEST(Damdfe, ExportaOPdfOuRecusaSemManifesto)
{
    QTemporaryDir pasta;
    edoc::DocumentComponent mdfe(edoc::DocumentKind::Mdfe, 7);
    const QString pdf = pasta.filePath(u"damdfe.pdf"_s);
    mdfe.exportMdfe(Amostra("Mdfe7201.xml"), {}, pdf, 1);
    EXPECT_EQ(report::pdfPageCount(pdf), 1);
    try {
        // A valid CT-e, not broken XML, so the refusal is about the missing manifest. The path is
        // a new one; the PDF already written above would otherwise make the final check fail.
        mdfe.exportMdfe(Amostra("Cte7801.xml"), {}, pdf + u"2"_s, 1);
        FAIL();
    } catch (const edoc::Error& e) {
        EXPECT_EQ(e.message(), u"O XML não contém nenhum MDF-e para o DAMDFE."_s);
    }
    // The refusal must come before the output file is created, not leave an empty one behind.
    EXPECT_FALSE(QFile::exists(pdf + u"2"_s));
}

} // namespace
