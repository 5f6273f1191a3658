/*
 * Generates the NFS-e conference report from the documents in IN-list 5 and checks the text of its
 * pages. Each test creates notes, puts their ids in the list, opens TRelatorioNFSe and calls gera
 * only after abre has returned true. Values that could appear anywhere on the page are checked by
 * position, through the caption above them, and the others by their presence or count among the
 * page's texts. Persistent settings and the list are shared state, so setup clears both.
 */
#include "NFSeNativoFixture.h"

#include "module/edoc_manager/nfse/U_eDoc_ConferenciaNFSe.h"
#include "platform/report/Units.h"
#include "platform/report/testing/PageTexts.h"

#include <QSettings>

namespace {

// The text printed just below a caption, in its column.
QString Abaixo(const report::Document& d, int pagina, const QString& legenda)
{
    // The page is read in two passes, first for the caption and then for the value. The pointers
    // refer to items inside d, so they hold only while the document lives.
    const auto& itens = d.pages.at(std::size_t(pagina)).items;
    const report::TextItem* titulo = nullptr;
    // There is no break, so when a caption occurs more than once on the page the last one is used.
    for (const report::PageItem& item : itens)
        if (const auto* t = std::get_if<report::TextItem>(&item); t && t->text == legenda)
            titulo = t;
    // The two placeholder results differ so that a failed comparison tells a missing caption from
    // a caption with nothing under it.
    if (!titulo)
        return QStringLiteral("<no caption>");
    const report::TextItem* melhor = nullptr;
    for (const report::PageItem& item : itens) {
        const auto* t = std::get_if<report::TextItem>(&item);
        // A candidate must start strictly lower than the caption, at most 4 mm down, and overlap
        // it horizontally. The limit keeps an empty cell from borrowing the text of a row further
        // down.
        if (!t || t == titulo || t->rect.top() <= titulo->rect.top() ||
            t->rect.top() > titulo->rect.top() + report::mmToUnits(4) ||
            t->rect.right() < titulo->rect.left() || t->rect.left() > titulo->rect.right())
            continue;
        // Of the remaining candidates the nearest wins: with texts starting 2 mm and 3 mm down,
        // the one at 2 mm is returned.
        if (!melhor || t->rect.top() < melhor->rect.top())
            melhor = t;
    }
    return melhor ? melhor->text : QStringLiteral("<nothing>");
}

// Keeps report settings and list 5 from leaking between tests, and adds instalments to a note.
class ConferenciaNFSeTest : public NFSeNativoTest {
protected:
    void SetUp() override
    {
        NFSeNativoTest::SetUp();
        LimpaClausulaIn(5);
        // QSettings outlives the process, so the group is removed before and after each test.
        // Removing a key also removes its child keys.
        QSettings().remove(QStringLiteral("NFSe"));
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("NFSe"));
        NFSeNativoTest::TearDown();
    }
    // Every instalment falls due on 2027-01-15, which the report prints as 15/01/2027. The amount
    // goes through arg with a plain placeholder, so it gets a decimal point whatever the locale.
    void Parcela(int nota, const QString& numero, double valor)
    {
        exec(QStringLiteral("INSERT INTO KORDA_NFE.DUPLICATA_NOTA_FISCAL (ID_NOTA_FISCAL, NDUP, DVENC, VDUP) "
                            "VALUES (%1, '%2', '2027-01-15', %3)")
                 .arg(nota)
                 .arg(numero)
                 .arg(valor));
    }
};

TEST_F(ConferenciaNFSeTest, EachDocumentOnItsPageWithItsInstalmentsTaxesAndWithholdings)
{
    NFSe(9001, QStringLiteral("D"), 15);
    NFSe(9002, QStringLiteral("D"), 16);
    // The approximate taxes follow the outgoing invoice's total.
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET VALOR_TOTAL = 200 WHERE ID_NOTA_FISCAL = 9002"));
    // A second service row of another ISS value still prints the items once.
    exec(QStringLiteral(
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, DESCRICAO, "
        "QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM) VALUES (9011, 9001, 2, 'LIMPEZA', 1, 20, 20)"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, "
                       "SEQUENCIAL_NOTA_SAIDA, ID_ITEM_NOTA, DESCRICAO, ALIQUOTA_ISSQN_NFE, VALOR_ISSQN_NFE) "
                       "VALUES (9011, 9701, 9011, 'LIMPEZA', 2, 0.4)"));
    Parcela(9001, QStringLiteral("15-1"), 50);
    Parcela(9001, QStringLiteral("15-2"), 0);
    Parcela(9001, QStringLiteral("15-3"), 50);
    InsereClausulaIn(5, rtl::Variant(9001));
    InsereClausulaIn(5, rtl::Variant(9002));

    TRelatorioNFSe relatorio(banco.get());
    ASSERT_TRUE(relatorio.abre());
    // One record per document: the second service row and the three instalments of 9001 do not
    // multiply the main query's rows.
    EXPECT_EQ(relatorio.Q_DanfeConferenciaNFSe->RecordCount(), 2);
    const report::Document d = relatorio.gera();
    ASSERT_EQ(d.pageCount(), 2);
    const QStringList um = report::testing::pageTexts(d, 0), dois = report::testing::pageTexts(d, 1);

    // Two instalment rows: the one of value 0 is left out.
    EXPECT_EQ(um.count(QStringLiteral("Nota Fiscal")), 2);
    EXPECT_EQ(um.count(QStringLiteral("Fatura Nro")), 2);
    EXPECT_TRUE(um.contains(QStringLiteral("15-3")));
    EXPECT_TRUE(um.contains(QStringLiteral("15/01/2027"))) << um.join(u'|').toStdString();
    EXPECT_FALSE(um.contains(QStringLiteral("15-2")));
    // Document 9002 was given no instalments, so even the caption is absent from its page.
    EXPECT_EQ(dois.count(QStringLiteral("Fatura Nro")), 0);
    EXPECT_EQ(um.count(QStringLiteral("MANUTENCAO")), 1);
    EXPECT_EQ(um.count(QStringLiteral("LIMPEZA")), 1);
    EXPECT_FALSE(dois.contains(QStringLiteral("LIMPEZA")));

    // 17.59% of a total of 100 gives 17,59 here, and of the 200 set on the other invoice 35,18.
    EXPECT_TRUE(um.contains(QStringLiteral("17,59 (17,59%) Fonte IBPT"))) << um.join(u'|').toStdString();
    EXPECT_TRUE(dois.contains(QStringLiteral("35,18 (17,59%) Fonte IBPT"))) << dois.join(u'|').toStdString();
    EXPECT_TRUE(um.contains(QStringLiteral("PREFEITURA MUNICIPAL DE BIRIGUI - Nota Fiscal de Serviços "
                                           "Eletrônicos - NFS-e")));
    EXPECT_TRUE(um.contains(QStringLiteral("Código Atividade: 1401")));
    EXPECT_TRUE(um.contains(QStringLiteral("Incrição Municipal: 123456")));
    // The highest rate and the ISS of every service row.
    EXPECT_TRUE(um.contains(QStringLiteral("5%"))) << um.join(u'|').toStdString();
    // The added row contributes 0.40, leaving 5.00 for the fixture's own row. Its rate of 2 loses
    // to the 5% printed above.
    EXPECT_TRUE(um.contains(QStringLiteral("5,40")));

    // Each withholding under its own heading; no ISS is withheld.
    EXPECT_EQ(Abaixo(d, 1, QStringLiteral("ISS")), u"0,00");
    EXPECT_EQ(Abaixo(d, 1, QStringLiteral("IRRF")), u"1,50");
    EXPECT_EQ(Abaixo(d, 1, QStringLiteral("PIS")), u"0,65");
    EXPECT_EQ(Abaixo(d, 1, QStringLiteral("COFINS")), u"3,00");
    EXPECT_EQ(Abaixo(d, 1, QStringLiteral("CSLL")), u"1,00");
    EXPECT_EQ(Abaixo(d, 1, QStringLiteral("INSS")), u"11,00");
}

TEST_F(ConferenciaNFSeTest, TheCityHallLinesAndTheRateAreSettings)
{
    NFSe(9001, QStringLiteral("D"), 15);
    InsereClausulaIn(5, rtl::Variant(9001));
    QSettings().setValue(ConfiguracaoTituloPrefeituraNFSe, QStringLiteral("PREFEITURA DE UBERLANDIA"));
    QSettings().setValue(ConfiguracaoEnderecoPrefeituraNFSe, QStringLiteral("AV. JOAO NAVES, 1"));
    // Stored as text with a decimal point but printed with a comma. On a total of 100 the amount
    // shows as 10,5, while the rate in brackets keeps two decimals.
    QSettings().setValue(ConfiguracaoAliquotaTributosNFSe, QStringLiteral("10.5"));
    TRelatorioNFSe relatorio(banco.get());
    ASSERT_TRUE(relatorio.abre());
    const QStringList um = report::testing::pageTexts(relatorio.gera(), 0);
    EXPECT_TRUE(um.contains(QStringLiteral("PREFEITURA DE UBERLANDIA")));
    EXPECT_TRUE(um.contains(QStringLiteral("AV. JOAO NAVES, 1")));
    EXPECT_TRUE(um.contains(QStringLiteral("10,5 (10,50%) Fonte IBPT"))) << um.join(u'|').toStdString();
}

TEST_F(ConferenciaNFSeTest, NothingInTheListOpensNothing)
{
    // Setup emptied list 5 and nothing was added, so abre has to return false, and gera is not
    // called.
    TRelatorioNFSe relatorio(banco.get());
    EXPECT_FALSE(relatorio.abre());
}

} // namespace
