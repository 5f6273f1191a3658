#include "Text.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/report/testing/PageLayout.h"

#include <gtest/gtest.h>

using namespace report;

// A long name in a fixed box prints smaller, whole and within the box; a
// short one keeps its size; the smallest size is 5 points, cut below that.
TEST(ShrinkToFit, LongTextsPrintSmallerInsideTheirBox)
{
    Report r;
    Band& title = r.addBand(BandType::Title, s("Titulo"), mmToUnits(30));
    const struct {
        const char* text;
        double widthMm;
    } cases[] = {{"Korda Demonstração Indústria e Comércio Ltda", 60},
                 {"Curto", 60},
                 {"Korda Demonstração Indústria e Comércio Ltda", 10}};
    double y = 0;
    for (const auto& c : cases) {
        auto& l = title.add<Label>(s(c.text), {0, mmToUnits(y), mmToUnits(c.widthMm), mmToUnits(8)});
        l.text = s(c.text);
        l.font = QFont(s("Arial"), 18, QFont::Bold);
        l.alignment = Alignment::Center;
        l.shrinkToFit = true;
        y += 9;
    }
    const Document d = generate(r);
    const std::vector<report::testing::PlacedText> texts = report::testing::placedTexts(d, 0);
    ASSERT_EQ(texts.size(), 3u);
    const auto& longo = std::get<TextItem>(d.pages[0].items[0]);
    EXPECT_LT(longo.font.pointSizeF(), 18);
    EXPECT_GE(longo.font.pointSizeF(), 5);
    EXPECT_FALSE(texts[0].clipped);
    EXPECT_GE(texts[0].ink.left(), texts[0].box.left());
    EXPECT_LE(texts[0].ink.right(), texts[0].box.right());
    EXPECT_EQ(std::get<TextItem>(d.pages[0].items[1]).font.pointSizeF(), 18);
    EXPECT_EQ(std::get<TextItem>(d.pages[0].items[2]).font.pointSizeF(), 5);
    EXPECT_TRUE(texts[2].clipped);
}
