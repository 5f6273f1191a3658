#include "DemoGerenciadorFixture.h"

namespace {

TEST_F(DemoCartaFreteTest, CartaDoCTe803ImpressaEReimpressaPeloMenuDoHost)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
        db::Query& lista = t.nucleo().Q_Cte();
        EXPECT_EQ(lista.FieldByName(u"NUMERO_DOCUMENTO"_s).AsInteger(), 803);
        lista.Edit();
        lista.FieldByName(u"SEL"_s).SetAsInteger(1);
        lista.Post();
        ImprimeCarta(script, t);
        // Printed before: the demo user may choose a real second copy.
        ImprimeCarta(script, t, [&] {
            script.expectForm<ui::ConfirmCheckDialog>([](ui::ConfirmCheckDialog& d) {
                EXPECT_EQ(d.text(), u"Carta Frete  Nº [1803] já impressa.\rDeseja reimprimir?"_s);
                return ui::mrYes;
            });
        });
        return ui::mrOk;
    });
    Ex_Gerenciador_eDoc(3, 9103);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(impressos.size(), 2u);
    const QStringList t = Textos(0);
    for (const QString& esperado : {u"0000000001803"_s, u"Transportes Parceiro Demo Ltda"_s, u"KRD2A50"_s,
                                    u"Cavalo mecânico 6x4"_s, u"1.128,38"_s, u"110042490114"_s})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    EXPECT_FALSE(t.contains(u"Sem Valor"_s));
    EXPECT_EQ(Textos(1).count(u"Sem Valor"_s), 3);
    EXPECT_EQ(teste::valor(*banco, u"SELECT COUNT(*) FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO"_s), u"1"_s);
    EXPECT_EQ(
        teste::valor(*banco,
                     u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_CARTA_FRETE = 9103"_s),
        u"1"_s);
}

// Each copy of the letter read as the driver reads it: the CT-e key in the
// trip block above the owner, nothing cut at its box and no two texts
// crossing; the paying customer named; the issuer's postal line and the
// paying customer's state apart from their captions.
TEST_F(DemoCartaFreteTest, CartaDoCTe803LegivelNasTresVias)
{
    using namespace report::testing;
    ImprimeDoMenu(false);
    ASSERT_EQ(impressos.size(), 1u);
    const report::Document& d = impressos[0];
    EXPECT_EQ(clippedTexts(d, 0), "");
    EXPECT_EQ(overlappingTexts(d, 0), "");
    EXPECT_EQ(textsOutside(d, 0), "");
    const QString chave =
        teste::valor(*banco, u"SELECT CHAVE_ACESSO FROM KORDA_FIS.CTE WHERE ID_CTE = 9103"_s);
    std::vector<PlacedText> chaves, donos;
    for (const PlacedText& t : placedTexts(d, 0)) {
        if (t.text == chave)
            chaves.push_back(t);
        if (t.text == u"Transportes Parceiro Demo Ltda"_s)
            donos.push_back(t);
    }
    ASSERT_EQ(chaves.size(), 3u);
    ASSERT_EQ(donos.size(), 3u);
    for (std::size_t c = 0; c < 3; ++c) {
        EXPECT_LT(chaves[c].ink.bottom(), donos[c].ink.top()) << "via " << c + 1;
        EXPECT_NEAR(chaves[c].box.left(), 5.0 + 126.5, 0.1);
        EXPECT_NEAR(donos[c].box.left(), 5.0 + 110.3, 0.1);
    }
    // The paying customer (the sender, Aço Forte) on the two copies that
    // carry the block.
    QStringList pagadores;
    for (const PlacedText& r : placedTexts(d, 0)) {
        if (r.text != u"Cliente Pagador"_s)
            continue;
        for (const PlacedText& v : placedTexts(d, 0))
            if (std::abs(v.box.top() - r.box.top()) < 0.2 && v.box.left() > r.box.left() &&
                v.box.left() < r.box.right() + 5)
                pagadores << v.text;
    }
    EXPECT_EQ(pagadores, (QStringList{u"Aço Forte"_s, u"Aço Forte"_s}));
    for (const char16_t* rotulo : {u"UF", u"CEP"}) {
        // Every caption ends before the value printed after it on its line.
        for (const PlacedText& r : placedTexts(d, 0)) {
            if (r.text != QStringView(rotulo))
                continue;
            for (const PlacedText& v : placedTexts(d, 0)) {
                if (std::abs(v.box.top() - r.box.top()) < 0.2 && v.box.left() > r.box.left() &&
                    v.box.left() < r.box.right() + 5) {
                    EXPECT_GE(v.ink.left() - r.ink.right(), 0.5) << v.text.toStdString();
                }
            }
        }
    }
}

// The fuel orders of trip 9150 as the driver gets them: the company's whole
// name, the captions whole inside the frame, the print date as a date.
TEST_F(DemoCartaFreteTest, OrdensDeAbastecimentoDaViagemInteirasComAData)
{
    using namespace report::testing;
    ImprimeDoMenu(true);
    ASSERT_EQ(impressos.size(), 1u);
    const report::Document& d = impressos[0];
    ASSERT_EQ(d.pageCount(), 2);
    const QString hoje = QDate::currentDate().toString(u"dd/MM/yyyy"_s);
    for (int p = 0; p < d.pageCount(); ++p) {
        EXPECT_EQ(clippedTexts(d, p), "") << p;
        EXPECT_EQ(overlappingTexts(d, p), "") << p;
        EXPECT_EQ(textsOutside(d, p), "") << p;
        const PlacedText data = findText(d, p, u"DATA:"_s);
        ASSERT_FALSE(data.box.isEmpty());
        // The value printed right of "DATA:": the server's date and time.
        QString valor;
        for (const PlacedText& t : placedTexts(d, p))
            if (std::abs(t.box.top() - data.box.top()) < 0.2 && t.box.left() > data.box.right() - 0.1)
                valor = t.text;
        EXPECT_TRUE(valor.startsWith(hoje + u' ')) << valor.toStdString();
        EXPECT_EQ(valor.size(), 19) << valor.toStdString();
    }
    EXPECT_NE(findText(d, 0, u"Korda Demonstração Indústria e Comércio Ltda"_s).box, QRectF());
    // The company's one state registration, as its other prints show it.
    EXPECT_NE(findText(d, 0, u"CNPJ: 12.345.678/0001-95 Insc. Estadual: 110.042.490.114"_s).box, QRectF());
}

} // namespace
