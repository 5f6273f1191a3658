#include "platform/report/Barcode.h"
#include "platform/report/Report.h"
#include "platform/report/Template.h"

#include <gtest/gtest.h>

using namespace report;

namespace {

TEST(Code128, BarsFillTheBoxAndTheTemplateKeepsTheSymbology)
{
    const QSizeF caixa(120, 24);
    const std::vector<QRectF> barras =
        barcodeBars(BarcodeSymbology::Code128, QStringLiteral("97001-AB"), caixa);
    ASSERT_FALSE(barras.empty());
    double esquerda = caixa.width(), direita = 0;
    for (const QRectF& b : barras) {
        esquerda = std::min(esquerda, b.left());
        direita = std::max(direita, b.right());
        EXPECT_GE(b.top(), -0.001);
        EXPECT_LE(b.bottom(), caixa.height() + 0.001);
    }
    EXPECT_NEAR(esquerda, 0, 0.001);
    EXPECT_NEAR(direita, caixa.width(), 0.001);
    // Another text, other bars: the data is encoded.
    EXPECT_NE(barcodeBars(BarcodeSymbology::Code128, QStringLiteral("12345678"), caixa), barras);

    Report r;
    Band& b = r.addBand(BandType::Detail, QStringLiteral("Detalhe"), 40);
    auto& codigo = b.add<BarcodeControl>(QStringLiteral("Codigo"), {0, 0, 120, 24});
    codigo.symbology = BarcodeSymbology::Code128;
    codigo.field = QStringLiteral("CODBARRA");
    const std::unique_ptr<Report> lido = loadTemplate(saveTemplate(r));
    auto* c = lido->find<BarcodeControl>(QStringLiteral("Codigo"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->symbology, BarcodeSymbology::Code128);
    EXPECT_TRUE(saveTemplate(r).contains("\"code128\""));
}

} // namespace
