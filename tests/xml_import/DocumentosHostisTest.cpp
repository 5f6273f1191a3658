// Documents no issuer's software writes, through the mapping form's own load
// and save: each is refused with what is wrong and nothing is stored.

#include "GravacaoFixture.h"

#include "module/xml_import/U_DeParaGrava.h"
#include "platform/rtl/Rounding.h"

#include <sqlite3.h>

#include <cstring>
#include <limits>

namespace {

using documentos::Item;

class DocumentosHostisTest : public GravacaoTest {
protected:
    // The load's refusal, empty when the document loaded.
    QString RecusaAoCarregar(const QString& xml, const QString& especie = u"NFE"_s)
    {
        try {
            Carrega(xml, especie);
        } catch (const Excecao& e) {
            return e.mensagem();
        }
        return {};
    }
};

TEST_F(DocumentosHostisTest, NumbersOutsideTheSchemasFormAreRefusedNamingTagAndItem)
{
    const auto comItem = [](const char* campo, const QString& valor) {
        Item i;
        if (std::strcmp(campo, "qCom") == 0)
            i.qCom = valor;
        else if (std::strcmp(campo, "icms") == 0)
            i.icms = valor;
        else
            i.vProd = valor;
        return documentos::NFe({Item{}, Item{}, i});
    };
    struct Caso {
        QString xml;
        QString mensagem;
    } casos[] = {
        {comItem("qCom", u"Inf"_s), u"Valor inválido na tag qCom do item 3: Inf"_s},
        {comItem("qCom", u"12300000000000000000"_s),
         u"Valor inválido na tag qCom do item 3: 12300000000000000000"_s},
        {comItem("qCom", u"1.23e19"_s), u"Valor inválido na tag qCom do item 3: 1.23e19"_s},
        {comItem("vProd", u"-100.00"_s), u"Valor inválido na tag vProd do item 3: -100.00"_s},
        {comItem("vProd", u"12,50"_s), u"Valor inválido na tag vProd do item 3: 12,50"_s},
        {comItem("vProd", u"1e308"_s), u"Valor inválido na tag vProd do item 3: 1e308"_s},
        {comItem("vProd", u"NaN"_s), u"Valor inválido na tag vProd do item 3: NaN"_s},
        {documentos::NFe({Item{}}).replace(u"<orig>0</orig>"_s, u"<orig>99999999999999999999</orig>"_s),
         u"Valor inválido na tag orig do item 1: 99999999999999999999"_s},
        {documentos::NFe({Item{}}, {}, u"100000000000000000000.00"_s),
         u"Valor inválido na tag vNF: 100000000000000000000.00"_s},
        {documentos::NFe({Item{}}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"1e308"_s)),
         u"Valor inválido na tag vDup: 1e308"_s},
        {documentos::NFe({Item{}}).replace(u"<nNF>12345</nNF>"_s, u"<nNF>&amp;x;</nNF>"_s),
         u"Valor inválido na tag nNF: &x;"_s},
        {documentos::NFe({}), u"O XML informado não possui itens (det)."_s},
        {documentos::NFe({Item{}}).replace(u"<ICMSTot><vProd>100.00</vProd>"_s,
                                           u"<ICMSTot><vProd>0.00</vProd>"_s),
         u"O total dos produtos do XML (vProd 0.00) não confere com a soma dos itens (100.00)."_s},
        {documentos::CTe({}, u"NaN"_s), u"Valor inválido na tag vTPrest: NaN"_s},
        // What the readers take of an element that also holds one is its
        // first text: the value is refused whatever that text says.
        {comItem("qCom", u"Inf<x/>"_s), u"Valor inválido na tag qCom do item 3: Inf"_s},
        {comItem("qCom", u"2.0000<x/>"_s),
         u"Valor inválido na tag qCom do item 3: 2.0000 (a tag contém mais que o valor)"_s},
        {comItem("qCom", u"<x/>2.0000"_s),
         u"Valor inválido na tag qCom do item 3: 2.0000 (a tag contém mais que o valor)"_s},
        {comItem("vProd", u"100.00<![CDATA[5]]>"_s),
         u"Valor inválido na tag vProd do item 3: 100.00 (a tag contém mais que o valor)"_s},
        // The weights and counts of the volumes are numbers of the schema too.
        {documentos::NFe({Item{}}).replace(u"<pesoB>1.100</pesoB>"_s, u"<pesoB>Inf</pesoB>"_s),
         u"Valor inválido na tag pesoB: Inf"_s},
        {documentos::NFe({Item{}}).replace(u"<pesoL>1.000</pesoL>"_s, u"<pesoL>NaN</pesoL>"_s),
         u"Valor inválido na tag pesoL: NaN"_s},
        {documentos::NFe({Item{}}).replace(u"<esp>CAIXA</esp>"_s, u"<qVol>1.5</qVol><esp>CAIXA</esp>"_s),
         u"Valor inválido na tag qVol: 1.5"_s},
        // ICMS situations are the schema's codes: orig one digit, CST two,
        // CSOSN three.
        {documentos::NFe({Item{}}).replace(u"<CST>00</CST>"_s, u"<CST>1e10</CST>"_s),
         u"Valor inválido na tag CST do item 1: 1e10"_s},
        {documentos::NFe({Item{}}).replace(u"<CST>00</CST>"_s, u"<CST>000</CST>"_s),
         u"Valor inválido na tag CST do item 1: 000"_s},
        {comItem("icms", u"<ICMSSN102><orig>0</orig><CSOSN>1e2</CSOSN></ICMSSN102>"_s),
         u"Valor inválido na tag CSOSN do item 3: 1e2"_s},
        {documentos::CTe({}).replace(u"<CST>00</CST>"_s, u"<CST>1e308</CST>"_s),
         u"Valor inválido na tag CST: 1e308"_s},
        {documentos::CTe({}).replace(u"<CST>00</CST>"_s, u"<CST>99999999999999999999</CST>"_s),
         u"Valor inválido na tag CST: 99999999999999999999"_s},
        {documentos::NFe({Item{}}, documentos::Dup(u"001"_s, u"2026-02-30"_s, u"100.00"_s)),
         u"Valor inválido na tag dVenc: 2026-02-30"_s},
        {documentos::CTe(u"<dup><nDup>1</nDup><dVenc>10/05/2026</dVenc><vDup>100.01</vDup></dup>"_s),
         u"Valor inválido na tag dVenc: 10/05/2026"_s},
    };
    for (const Caso& c : casos) {
        const bool cte = c.xml.contains(u"<cteProc"_s);
        EXPECT_EQ(RecusaAoCarregar(c.xml, cte ? u"CTE"_s : u"NFE"_s), c.mensagem);
    }
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    // The same document written as the schema says loads and saves; so do
    // the names the schema leaves as text: a vehicle's weights, the IPI,
    // PIS and COFINS situations, the CT-e's service group.
    EXPECT_EQ(RecusaAoCarregar(comItem("vProd", u"12.50"_s)), QString());
    EXPECT_EQ(RecusaAoCarregar(documentos::NFe({Item{}}).replace(
                  u"<prod>"_s, u"<prod><veicProd><pesoL>1.500 kg</pesoL><pesoB>1,6t</pesoB></veicProd>"_s)),
              QString());
    Item ipi;
    ipi.ipi = u"<IPINT><CST>4.9</CST></IPINT>"_s;
    EXPECT_EQ(RecusaAoCarregar(documentos::NFe({ipi})), QString());
    EXPECT_EQ(RecusaAoCarregar(documentos::CTe({}), u"CTE"_s), QString());
}

// Nesting as deep as a file allows is walked without recursion: a document
// with 200,000 levels of an unknown element loads, maps and is saved whole.
TEST_F(DocumentosHostisTest, ADeeplyNestedDocumentIsReadAndSaved)
{
    constexpr int niveis = 200000;
    QString fundo;
    fundo.reserve(niveis * 9 + 64);
    for (int i = 0; i < niveis; ++i)
        fundo += u"<zz>"_s;
    fundo += u"fim"_s;
    for (int i = 0; i < niveis; ++i)
        fundo += u"</zz>"_s;
    const QString xml =
        documentos::NFe({Item{}}).replace(u"</cobr></infNFe>"_s, u"</cobr>"_s + fundo + u"</infNFe>"_s);
    Prepara(xml, {u"100"_s});
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORDA_MAT.NOTA_ENTRADA").toString(), xml);
}

// The supplier's ICMS code column can be typed: leaving the category with a
// code no situation has (1e10, 20 digits) shows no reduction column instead
// of converting it to an integer that cannot hold it.
TEST_F(DocumentosHostisTest, ATypedIcmsCodeOfAnySizeIsLookedUpSafely)
{
    Carrega(documentos::NFe({Item{}}));
    Categoria(1);
    const struct {
        QString codigo;
        bool reducao;
    } casos[] = {{u"020"_s, true},
                 {u"1e10"_s, false},
                 {u"99999999999999999999"_s, false},
                 {u"-1"_s, false},
                 {u"000"_s, false}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codigo.toStdString());
        Muda(1, "IcmsDe", c.codigo);
        Categoria(2);
        EXPECT_EQ(motor->tela.ColunaReducaoIcms, c.reducao);
    }
}

// The conversions that used to be undefined behaviour raise instead.
TEST(ConversoesNumericas, ValuesNoIntegerHoldsRaiseTheNumericOverflowError)
{
    for (const double v : {1e308, -1e308, 9.3e18, std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN()})
        EXPECT_THROW(rtl::Round(v), rtl::ENumericOverflow) << v;
    EXPECT_EQ(rtl::Round(9.2e18), 9200000000000000000LL);
    EXPECT_EQ(rtl::Round(-2.5), -2);
    EXPECT_THROW(Centavos(1e308), rtl::ENumericOverflow);
    EXPECT_EQ(Centavos(100.01), 10001);
}

// The XML is written inside the save: when its write fails nothing stays,
// and the retry stores invoice and XML together.
TEST_F(DocumentosHostisTest, AFailedXmlWriteLeavesNothingAndTheRetryStoresBoth)
{
    const QString xml = documentos::NFe({Item{}});
    Prepara(xml);
    char* erro = nullptr;
    ASSERT_EQ(sqlite3_exec(Handle(),
                           "CREATE TRIGGER FALHA_XML BEFORE UPDATE OF ARQUIVO_XML ON KORDA_MAT__NOTA_ENTRADA "
                           "BEGIN SELECT RAISE(ABORT, 'ORA-20001: sem espaço para o XML'); END",
                           nullptr, nullptr, &erro),
              SQLITE_OK)
        << (erro ? erro : "");
    const QString mensagem = ErroAoGravar();
    EXPECT_TRUE(mensagem.startsWith(u"Erro ao importar nota 12345 - "_s)) << mensagem.toStdString();
    EXPECT_TRUE(mensagem.contains(u"ORA-20001: sem espaço para o XML"_s)) << mensagem.toStdString();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 0);
    EXPECT_FALSE(NotaGeradaPorXML);

    ASSERT_EQ(sqlite3_exec(Handle(), "DROP TRIGGER FALHA_XML", nullptr, nullptr, nullptr), SQLITE_OK);
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Valor("SELECT ARQUIVO_XML FROM KORDA_MAT.NOTA_ENTRADA").toString(), xml);
}

} // namespace
