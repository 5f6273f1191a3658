#include "module/edoc_manager/native/U_eDoc_Nativo.h"
#include "module/fiscal_docs/Ex_eDoc.h"
#include "platform/edoc/AuxiliaryDocument.h"
#include "platform/os/RecordingShell.h"
#include "platform/report/PdfMerge.h"
#include "platform/report/testing/PageLayout.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/ui/testing/DialogScript.h"
#include "platform/ui/testing/GTest.h"
#include "tests/fiscal_docs_nativo/DemoNativoFixture.h"
#include "tests/main/FixtureSql.h"

#include <QDate>
#include <QPushButton>
#include <QRegularExpression>

namespace {

using namespace Qt::StringLiterals;

class DemoDanfeNativoTest : public DemoNativoFixture {
protected:
    os::RecordingShell shell;
};

// The host's "NF-e 7101 da filial Curitiba (componentes)", "Preview": the
// component draws the DANFE of the authorised XML the demo row holds, one
// sheet, merged and opened; that sheet shows the issuer, the key, the
// protocol after the issue and the values.
TEST_F(DemoDanfeNativoTest, PreviewDaNFe7101DoMenuMostraODanfeAutorizado)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        t.btnPreview->click();
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(1, 9101);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    ASSERT_EQ(shell.opened().size(), 1);
    EXPECT_TRUE(QRegularExpression(u"/Danfe\\d{14}\\.pdf$"_s).match(shell.opened().first()).hasMatch());
    EXPECT_EQ(report::pdfPageCount(shell.opened().first()), 1);

    // What the component drew: the DANFE of the stored XML.
    const auto gravado = [&](const char16_t* coluna) {
        return teste::valor(*banco, u"SELECT "_s + QString::fromUtf16(coluna) +
                                        u" FROM KORDA_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 9101"_s);
    };
    const QString xml = gravado(u"ARQUIVO_NFE");
    const QString chave = gravado(u"CHAVE_ACESSO");
    const report::Document d = edoc::renderAuxiliary(edoc::DocumentKind::Nfe, xml);
    using report::testing::textAt;
    const double m = 6.35;
    EXPECT_EQ(textAt(d, 0, m + 31.0, m + 17.5 + 5.6), u"Korda Demonstração - Filial Curitiba"_s);
    EXPECT_EQ(textAt(d, 0, m + 174.6, m + 17.5 + 5.3), u"000.007.101"_s);
    QString agrupada;
    for (qsizetype i = 0; i < chave.size(); i += 4)
        agrupada += (i ? u" "_s : QString()) + chave.mid(i, 4);
    EXPECT_EQ(textAt(d, 0, m + 77.0, m + 59.9), agrupada);
    const QString protocolo = textAt(d, 0, m + 122.0, m + 67.9);
    ASSERT_TRUE(protocolo.startsWith(u"141260000054321 - "_s)) << protocolo.toStdString();
    const QDateTime autorizada = QDateTime::fromString(protocolo.right(16), u"dd/MM/yyyy HH:mm"_s);
    const QDate emitida = QDate::currentDate().addDays(-1);
    EXPECT_EQ(textAt(d, 0, m + 154.8, m + 79.0 + 6.9), emitida.toString(u"dd/MM/yyyy"_s));
    EXPECT_GE(autorizada, QDateTime(emitida, QTime(0, 0)));
    EXPECT_EQ(textAt(d, 0, m + 2.4, m + 79.0 + 6.9), u"Casa de Carnes Paulista Ltda"_s);
    // No duplicates: the tax block follows the recipient closer.
    const double total = report::testing::findText(d, 0, u"VALOR TOTAL DA NOTA"_s).box.top() + 2.6;
    EXPECT_EQ(textAt(d, 0, m + 160.6, total), u"3.480,00"_s);
    EXPECT_TRUE(report::testing::pageTexts(d, 0).contains(u"PICANHA BOVINA RESFRIADA"_s));
    EXPECT_EQ(report::testing::clippedTexts(d, 0), "");
    EXPECT_EQ(report::testing::overlappingTexts(d, 0), "");
}

} // namespace
