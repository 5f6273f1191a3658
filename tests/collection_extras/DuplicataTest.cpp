// The duplicata report the managers print through the boleto form: one
// page per title with its two copies, the title's own value in figures and
// words, and only the companies the user may see.
#include "tests/collection_extras/ExtrasFixture.h"

#include "platform/db/Field.h"
#include "platform/report/Document.h"
#include "platform/report/Generator.h"
#include "platform/report/Render.h"
#include "platform/report/Report.h"
#include "platform/report/Units.h"
#include "platform/report/testing/PageTexts.h"
#include "platform/rtl/AmountInWords.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <variant>

namespace {

// The top of a text on the page, in millimetres.
double topo(const report::Document& d, int pagina, const QString& texto)
{
    // Only a text item whose whole text matches counts, and the first one in page order wins.
    // Other kinds of item give a null pointer and are passed over.
    for (const report::PageItem& item : d.pages.at(pagina).items)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == texto)
            return t->rect.top() / report::mmToUnits(1);
    // No position on the page is negative, so this value marks a text that was not found.
    return -1;
}

// The shared data gives the invoice a total of 1250, different from the value of any title on it,
// so that a report showing the wrong one of the two is noticed.
class DuplicataTest : public ExtrasTest {
protected:
    void SetUp() override
    {
        ExtrasTest::SetUp();
        // The report lists only companies linked to the user; without this row the query comes
        // back empty, as the test without permission shows.
        exec(QStringLiteral(
            "INSERT INTO KORDA.EMPRESA_USUARIO (USUARIO, CODIGO_EMPRESA) VALUES ('FATURAMENTO', 1)"));
        exec(QStringLiteral(
            "UPDATE KORDA_FIS.EMPRESA SET FONE = '(67) 3333-4444', INSCRICAO_ESTADUAL = '28.123.456-7'"));
        exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 1250, SEQUENCIAL_PEDIDO = 40"));
        exec(QStringLiteral(
            "UPDATE KORDA_FIN.CLIENTE SET CIDADE = 'DOURADOS', INSCRICAO_ESTADUAL = '28.999.000-1'"));
        // A third title joins 501 and 502, which makes the three pages counted below.
        titulo(503, 80);
        chaves(8, {9});
    }
    report::Document gera()
    {
        // Closing first makes the query run again, so the report sees what the test has just
        // stored even if the query was already open.
        form->Q_Duplicata.Close();
        form->Q_Duplicata.Open();
        return report::generate(*form->ppRpDuplicata);
    }
};

TEST_F(DuplicataTest, TresTitulosTresPaginasDeDuasVias)
{
    const report::Document d = gera();
    ASSERT_EQ(d.pageCount(), 3);
    EXPECT_EQ(d.page.paper, QPageSize::A4);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE(p);
        const QStringList t = report::testing::pageTexts(d, p);
        EXPECT_EQ(t.count(QStringLiteral("1ª Via")), 1);
        EXPECT_EQ(t.count(QStringLiteral("2ª Via")), 1);
        EXPECT_EQ(t.count(QStringLiteral("FRIGORIFICO KORDA S/A")), 4) << "twice in each copy";
        // The second copy sits 140.2 mm below the first, within 0.05 mm. If both labels were
        // missing the difference would be 0, so the check fails then too.
        EXPECT_NEAR(topo(d, p, QStringLiteral("2ª Via")) - topo(d, p, QStringLiteral("1ª Via")), 140.2, 0.05);
    }
    // The first page belongs to title 501. It must show both the invoice total, 1.250,00, and the
    // title's own value, 1.000,00, and the words must spell the latter.
    const QStringList primeira = report::testing::pageTexts(d, 0);
    for (const QString& esperado :
         {QStringLiteral("AV. INDUSTRIAL 500"),
          QStringLiteral("CAMPO GRANDE-MS             Fone (67) 3333-4444"),
          QStringLiteral("Insc. CNPJ: 01.234.567/0001-89             Insc. Est.: 28.123.456-7"),
          QStringLiteral("02/03/2026"), QStringLiteral("01/04/2026"), QStringLiteral("1.250,00"),
          QStringLiteral("1.000,00"), QStringLiteral("123/501"), QStringLiteral("FRIGORIFICO BOM BOI LTDA"),
          QString(QStringLiteral("**") + rtl::amountInWords(1000) + QStringLiteral("**")),
          QStringLiteral(
              "Reconheço (cemos) a exatidão desta DUPLICATA DE VENDA MERCANTIL, na importância acima que "
              "pagarei à FRIGORIFICO KORDA S/A., ou à sua ordem na praça e vencimento acima indicados.")})
        EXPECT_TRUE(primeira.contains(esperado)) << esperado.toStdString() << "\n"
                                                 << primeira.join(u'\n').toStdString();
}

TEST_F(DuplicataTest, TituloSoDoPedidoMostraOSeuValor)
{
    // With every earlier link removed, title 504 is the only one that can appear.
    exec(QStringLiteral("DELETE FROM KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER"));
    titulo(504, 333.33);
    // The title now hangs on order 40 and on no invoice. The set-up gave the invoice the same
    // order, and through it the report still finds the total of 1250 checked below.
    exec(QStringLiteral("UPDATE KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER SET SEQUENCIAL_NOTA_SAIDA = NULL, "
                        "SEQUENCIAL_PEDIDO = 40 WHERE SEQUENCIAL_TITULO_RECEBER = 504"));
    form->Q_Duplicata.Open();
    ASSERT_FALSE(form->Q_Duplicata.Eof());
    EXPECT_EQ(form->Q_Duplicata.FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).AsInteger(), 504);
    EXPECT_EQ(form->Q_Duplicata.FieldByName(QStringLiteral("VALOR_DUPLICATA")).AsFloat(), 333.33);
    EXPECT_EQ(form->Q_Duplicata.FieldByName(QStringLiteral("VALOR_FATURA")).AsFloat(), 1250.0);
    EXPECT_EQ(form->Q_Duplicata.FieldByName(QStringLiteral("VALOR_EXTENSO")).AsString(),
              QStringLiteral("**") + rtl::amountInWords(333.33) + QStringLiteral("**"));
    // One title must give one row; a second would mean that the route through the order repeats
    // it.
    form->Q_Duplicata.Next();
    EXPECT_TRUE(form->Q_Duplicata.Eof());
}

TEST_F(DuplicataTest, EmpresaNaoPermitidaNaoDaLinha)
{
    exec(QStringLiteral("DELETE FROM KORDA.EMPRESA_USUARIO"));
    form->Q_Duplicata.Open();
    EXPECT_TRUE(form->Q_Duplicata.Eof());
}

// The page as a picture shows both copies: ink in the upper and in the
// lower half of the sheet.
TEST_F(DuplicataTest, PaginaEmPngMostraAsDuasVias)
{
    const QString pdf = QDir(shell.tempFolder()).filePath(QStringLiteral("duplicata.pdf"));
    report::writePdf(gera(), pdf);
    const QString prefixo = QDir(shell.tempFolder()).filePath(QStringLiteral("pagina"));
    QProcess p;
    // Only the first page is drawn, at 30 dots per inch. An A4 sheet is then about 351 pixels
    // high, small but enough to compare the halves.
    p.start(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("30"), QStringLiteral("-f"),
             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), pdf, prefixo});
    ASSERT_TRUE(p.waitForFinished(60000));
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // The tool adds the page number to the prefix, so the file is found by pattern instead of by a
    // fixed name.
    const QStringList pngs = QDir(shell.tempFolder()).entryList({QStringLiteral("pagina*.png")});
    ASSERT_EQ(pngs.size(), 1);
    const QImage imagem(QDir(shell.tempFolder()).filePath(pngs.first()));
    ASSERT_FALSE(imagem.isNull());
    // Counts the pixels darker than middle grey from row de up to, but not including, row ate.
    // Each comparison adds 0 or 1.
    const auto tinta = [&](int de, int ate) {
        int n = 0;
        for (int y = de; y < ate; ++y)
            for (int x = 0; x < imagem.width(); ++x)
                n += qGray(imagem.pixel(x, y)) < 128;
        return n;
    };
    // Whole-number division: with an odd height the extra row falls in the lower half.
    const int metade = imagem.height() / 2;
    const int cima = tinta(0, metade), baixo = tinta(metade, imagem.height());
    EXPECT_GT(cima, 200);
    EXPECT_GT(baixo, 200);
    // With 1000 dark pixels above, from 800 to 1200 below would pass. The margin allows for small
    // drawing differences between the copies.
    EXPECT_NEAR(double(baixo) / cima, 1.0, 0.2) << "the same copy twice";
}

} // namespace
