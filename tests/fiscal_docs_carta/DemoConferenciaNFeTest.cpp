/*
 * Opens the manager on note 9002, clicks Preview and checks the laid-out first page by position
 * instead of by text order. The document is captured while the manager's form is still open and
 * examined after it closes, so a preview that never came stops the test at the has_value check.
 * The expected exit date is read from the same database.
 */
#include "DemoGerenciadorFixture.h"

#include "platform/report/testing/PageLayout.h"
#include "tests/main/PreviewCapturado.h"

#include <optional>

namespace {

// "Preview" on the host's NF-e 5502 in typing: the conference DANFE, its
// date of exit as a date and the marks across it.
TEST_F(DemoCartaFreteTest, DanfeDeConferenciaDaNFe5502ComADataDeSaida)
{
    using namespace report::testing;
    ui::testing::DialogScript script;
    std::optional<report::Document> conferencia;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        CapturaPreview(script, conferencia);
        t.btnPreview->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9002);
    ASSERT_TRUE(conferencia.has_value());
    const report::Document& d = *conferencia;
    EXPECT_EQ(d.title, u"DANFE de Conferência"_s);
    // Offsets add up from the margin m: the caption is sought at 6.35 + 154.8 = 161.15 across and
    // 6.35 + 29.9 + 10.4 = 46.65 down, its value 2.6 lower at 49.25.
    const double m = 6.35, g = 29.9;
    const QString saida = teste::valor(
        *banco,
        u"SELECT TO_CHAR(TO_DATE(DATA_SAIDA_ENTRADA, 'YYYY-MM-DD'), 'DD/MM/YYYY') FROM KORDA_NFE.VW_NFE2 "
        u"WHERE ID_NOTA = 9002"_s);
    ASSERT_FALSE(saida.isEmpty());
    EXPECT_EQ(textAt(d, 0, m + 154.8, m + g + 10.4), u"DATA DE SAÍDA/ENTRADA"_s);
    EXPECT_EQ(textAt(d, 0, m + 154.8, m + g + 13.0), saida);
    EXPECT_EQ(textAt(d, 0, m + 174.6, m + 5.3), u"5502"_s);
    for (const char16_t* marca : {u"Documento", u"para", u"Conferência"})
        EXPECT_FALSE(findText(d, 0, QString::fromUtf16(marca)).box.isEmpty())
            << QString::fromUtf16(marca).toStdString();
    EXPECT_EQ(clippedTexts(d, 0), "");
    EXPECT_EQ(overlappingTexts(d, 0, {u"Documento"_s, u"para"_s, u"Conferência"_s}), "");
    EXPECT_EQ(textsOutside(d, 0), "");
}

} // namespace
