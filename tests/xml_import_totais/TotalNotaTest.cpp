// The invoice total a supplier's NF-e states against what its items add up
// to, through the mapping form's own load: a total that disagrees beyond a
// cent is refused with both values and nothing is stored.

#include "tests/xml_import/GravacaoFixture.h"

namespace {

using documentos::Item;

class TotalNotaTest : public GravacaoTest {
protected:
    // The load's refusal, empty when the document loaded.
    QString RecusaAoCarregar(const QString& xml)
    {
        try {
            Carrega(xml);
        } catch (const Excecao& e) {
            return e.mensagem();
        }
        return {};
    }
};

// An item carrying every part of the total: freight 3.00, insurance 1.00,
// other expenses 2.00, discount 5.00, ST 6.00 and its fund 0.50, IPI 10.00,
// import tax 4.00 and returned IPI 1.50 on products of 100.00: 123.00.
Item ItemComposto()
{
    Item i;
    i.cProd = u"P-2"_s;
    i.icms = u"<ICMS10><orig>0</orig><CST>10</CST><vBC>100.00</vBC><pICMS>12.00</pICMS><vICMS>12.00</vICMS>"
             "<vBCST>150.00</vBCST><pICMSST>16.00</pICMSST><vICMSST>6.00</vICMSST><vFCPST>0.50</vFCPST>"
             "</ICMS10>"_s;
    i.ipi = u"<IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI><vIPI>10.00</vIPI></IPITrib>"_s;
    return i;
}

QString ComComposicao(const QString& vNF)
{
    return documentos::NFe({Item{}, ItemComposto()}, {}, vNF)
        .replace(u"<vProd>100.00</vProd></prod><imposto><ICMS><ICMS10>"_s,
                 u"<vProd>100.00</vProd><vFrete>3.00</vFrete><vSeg>1.00</vSeg><vDesc>5.00</vDesc>"
                 "<vOutro>2.00</vOutro></prod><imposto><ICMS><ICMS10>"_s)
        .replace(u"</IPI><PIS>"_s, u"</IPI><II><vBC>100.00</vBC><vDespAdu>0.00</vDespAdu><vII>4.00</vII>"
                                   "<vIOF>0.00</vIOF></II><PIS>"_s)
        .replace(u"</COFINS></imposto></det><total>"_s,
                 u"</COFINS></imposto><impostoDevol><pDevol>100.00</pDevol><IPI><vIPIDevol>1.50</vIPIDevol>"
                 "</IPI></impostoDevol></det><total>"_s);
}

// An item whose ICMS of 7.00 is desonerated, with the tag that says whether
// it is deducted (none: the document says nothing).
QString ComDesonerado(const QString& vNF, const QString& deduz = {})
{
    Item i;
    i.icms = u"<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>7.00</vICMSDeson><motDesICMS>9</motDesICMS>"_s +
             (deduz.isEmpty() ? QString() : u"<indDeduzDeson>"_s + deduz + u"</indDeduzDeson>"_s) +
             u"</ICMS40>"_s;
    return documentos::NFe({i}, {}, vNF);
}

TEST_F(TotalNotaTest, ATotalTheItemsDoNotAddUpToIsRefusedWithBothValues)
{
    const auto recusa = [](const QString& vNF, const QString& soma) {
        return u"O valor total da nota do XML (vNF %1) não confere com a soma dos itens (%2)."_s.arg(vNF,
                                                                                                     soma);
    };
    struct Caso {
        QString xml;
        QString mensagem; // empty: the document loads
    } casos[] = {
        {documentos::NFe({Item{}}, {}, u"0.00"_s), recusa(u"0.00"_s, u"100.00"_s)},
        {documentos::NFe({Item{}}).remove(u"<vNF>100.00</vNF>"_s), recusa(u"ausente"_s, u"100.00"_s)},
        {documentos::NFe({Item{}, Item{}}, {}, u"100.00"_s), recusa(u"100.00"_s, u"200.00"_s)},
        {ComComposicao(u"223.00"_s), {}},
        {ComComposicao(u"223.01"_s), {}},
        {ComComposicao(u"222.99"_s), {}},
        {ComComposicao(u"223.02"_s), recusa(u"223.02"_s, u"223.00"_s)},
        // The IPI left out of the total, the discount not taken off.
        {ComComposicao(u"213.00"_s), recusa(u"213.00"_s, u"223.00"_s)},
        {ComComposicao(u"233.00"_s), recusa(u"233.00"_s, u"223.00"_s)},
        // A document that does not say whether the desonerated ICMS is
        // deducted is right either way; one that says is held to it.
        {ComDesonerado(u"93.00"_s), {}},
        {ComDesonerado(u"100.00"_s), {}},
        {ComDesonerado(u"86.00"_s), recusa(u"86.00"_s, u"100.00"_s)},
        {ComDesonerado(u"93.00"_s, u"1"_s), {}},
        {ComDesonerado(u"100.00"_s, u"1"_s), recusa(u"100.00"_s, u"93.00"_s)},
        {ComDesonerado(u"100.00"_s, u"0"_s), {}},
        {ComDesonerado(u"93.00"_s, u"0"_s), recusa(u"93.00"_s, u"100.00"_s)},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(RecusaAoCarregar(c.xml), c.mensagem) << c.xml.toStdString();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

// The products' total is checked first: a document wrong in both names it.
TEST_F(TotalNotaTest, TheProductsTotalIsCheckedBeforeTheInvoiceTotal)
{
    EXPECT_EQ(RecusaAoCarregar(
                  documentos::NFe({Item{}}, {}, u"0.00"_s)
                      .replace(u"<ICMSTot><vProd>100.00</vProd>"_s, u"<ICMSTot><vProd>90.00</vProd>"_s)),
              u"O total dos produtos do XML (vProd 90.00) não confere com a soma dos itens (100.00)."_s);
}

// A document whose total adds up is mapped and saved with it.
TEST_F(TotalNotaTest, ADocumentWhoseTotalAddsUpIsSavedWithIt)
{
    Prepara(ComComposicao(u"223.00"_s), {u"1001"_s, u"100"_s});
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Valor("SELECT VALOR_TOTAL FROM KORDA_MAT.NOTA_ENTRADA").toFloat(), 223.0);
}

} // namespace
