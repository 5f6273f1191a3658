// Suppliers' documents as issuers write them, through the mapping form's own
// load and save: what is stored is what the document carries.

#include "GravacaoFixture.h"

#include <QRegularExpression>

namespace {

using documentos::Item;

class DocumentosReaisTest : public GravacaoTest {
protected:
    // The freight row of a CT-e mapped to material 100 (stocked, no direct
    // application) and saved.
    void PreparaCTe(const QString& xml)
    {
        Carrega(xml, u"CTE"_s);
        Categoria(1);
        ASSERT_EQ(motor->RxMemoryData.RecordCount(), 1);
        motor->RxMemoryData.First();
        motor->Atribui("ProdutoPara", u"100"_s);
        motor->Atribui("CfopPara", u"2353"_s);
        motor->Atribui("IcmsPara", u"000"_s);
        motor->Atribui("IpiPara", u"49"_s);
        motor->Atribui("CofinsPara", u"70"_s);
        motor->Atribui("CodigoAlmoxarifado", 5);
        motor->Atribui("UnidadeMedida", u"UN"_s);
        motor->RxMemoryData.Post();
    }
    static QString ComIcms(const QString& grupo, const QString& vTPrest, const QString& cobr = {})
    {
        return documentos::CTe(cobr, vTPrest).replace(QRegularExpression(u"<ICMS00>.*</ICMS00>"_s), grupo);
    }
    rtl::Variant Item1(const char* coluna)
    {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA")
                         .arg(QString::fromUtf8(coluna))
                         .toUtf8()
                         .constData());
    }
    // Presses "&Importar" on the CT-e (number 321).
    void GravaCTe()
    {
        ui::testing::DialogScript script;
        script.expect(u"Documento 321 - Dados Importados com sucesso."_s).withTitle(u"Informação"_s);
        motor->B_GravaClick();
    }
};

// PIS, COFINS and IPI as the issuer rounded them, item by item: base x rate
// would give 0.549945 and 2.53308, which the document writes 0.55 and 2.53.
TEST_F(DocumentosReaisTest, ContributionsAreStoredInCentsAndTheIpiEntersThePisBaseOnly)
{
    Item a;
    a.vProd = u"33.33"_s;
    a.pis = u"<PISAliq><CST>01</CST><vBC>33.33</vBC><pPIS>1.65</pPIS><vPIS>0.55</vPIS></PISAliq>"_s;
    a.cofins = u"<COFINSAliq><CST>01</CST><vBC>33.33</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>2.53</vCOFINS>"
               u"</COFINSAliq>"_s;
    Item b = a;
    b.cProd = u"AB-12"_s;
    b.ipi = u"<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>33.33</vBC><pIPI>3.25</pIPI><vIPI>1.08</vIPI>"
            u"</IPITrib>"_s;
    Prepara(documentos::NFe({a, b}, {}, u"67.74"_s), {u"1001"_s, u"100"_s});
    for (int i = 1; i <= 2; ++i)
        Muda(i, "CofinsPara", u"50"_s);
    Muda(2, "IpiPara", u"50"_s);
    GravaComSucesso();
    const auto coluna = [&](int material, const char* c) {
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = :1")
                         .arg(QString::fromUtf8(c))
                         .toUtf8()
                         .constData(),
                     {material})
            .toFloat();
    };
    EXPECT_EQ(coluna(1001, "VALOR_PIS_NFE"), 0.55);
    EXPECT_EQ(coluna(1001, "VALOR_COFINS_NFE"), 2.53);
    EXPECT_EQ(coluna(100, "VALOR_IPI_NFE"), 1.08);
    // The COFINS base stays the document's; the PIS base takes the IPI.
    EXPECT_EQ(coluna(100, "BASE_CALCULO_COFINS"), 33.33);
    EXPECT_EQ(coluna(100, "VALOR_COFINS_NFE"), 2.53);
    EXPECT_DOUBLE_EQ(coluna(100, "BASE_CALCULO_PIS"), 34.41);
    // The invoice's sums are the document's totals.
    EXPECT_DOUBLE_EQ(Valor("SELECT SUM(VALOR_COFINS_NFE) FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 5.06);
}

// "49" is the situation table's "Outras" (not taxed): it is not read as an
// unknown "049" that would tax the item value.
TEST_F(DocumentosReaisTest, TheIpiSituationIsOneCodeAtTheSave)
{
    Prepara(documentos::NFe({Item{}}));
    Muda(1, "IpiPara", u"49"_s);
    GravaComSucesso();
    EXPECT_EQ(Item1("SITUACAO_TRIBUTARIA_IPI").toString(), u"49"_s);
    EXPECT_EQ(Item1("BASE_CALCULO_IPI").toFloat(), 0);
}

TEST_F(DocumentosReaisTest, ACteWithAReducedBaseStoresTheDocumentsBaseRateAndValue)
{
    PreparaCTe(ComIcms(u"<ICMS20><CST>20</CST><pRedBC>50.00</pRedBC><vBC>2420.21</vBC><pICMS>12.00</pICMS>"
                       u"<vICMS>290.42</vICMS></ICMS20>"_s,
                       u"4840.42"_s));
    EXPECT_EQ(Texto("IcmsDe"), u"20"_s);
    GravaCTe();
    EXPECT_EQ(Item1("BASE_CALCULO_ICMS").toFloat(), 2420.21);
    EXPECT_EQ(Item1("ALIQUOTA_ICMS_NFE").toFloat(), 12);
    EXPECT_EQ(Item1("VALOR_ICMS_NFE").toFloat(), 290.42);
    EXPECT_EQ(Item1("REDUCAO_ICMS").toFloat(), 50);
}

TEST_F(DocumentosReaisTest, ASimplesNacionalCteKeepsItsSituation)
{
    PreparaCTe(ComIcms(u"<ICMSSN><CST>90</CST><indSN>1</indSN></ICMSSN>"_s, u"100.01"_s));
    EXPECT_EQ(Texto("IcmsDe"), u"90"_s);
    // Without a stated base, the service value is the base.
    GravaCTe();
    EXPECT_EQ(Item1("BASE_CALCULO_ICMS").toFloat(), 100.01);
}

TEST_F(DocumentosReaisTest, ACteDuplicateWithoutAnInvoiceElementKeepsItsTitleToTheSave)
{
    PreparaCTe(documentos::CTe(u"<dup><nDup>FAT-2025/000321-01</nDup><dVenc>2026-01-10</dVenc>"
                               u"<vDup>100.01</vDup></dup>"_s));
    ASSERT_EQ(motor->RxMTitulos.RecordCount(), 1);
    GravaCTe();
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR"), 1);
    EXPECT_EQ(Valor("SELECT VALOR FROM KORDA_FIN.TITULO_PAGAR").toFloat(), 100.01);
}

TEST_F(DocumentosReaisTest, TheDuplicateNumberIsKeptWholeWithTheTitle)
{
    const QString numero = u"2025/0012345-001-A"_s;
    Prepara(documentos::NFe({Item{}}, documentos::Dup(numero, u"2026-05-10"_s, u"100.00"_s)));
    EXPECT_EQ(motor->RxMTitulos.FieldByName(u"NumeroDuplicata"_s).AsString(), numero);
    GravaComSucesso();
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO || '|' || OBSERVACAO FROM KORDA_FIN.TITULO_PAGAR").toString(),
              u"12345-1|"_s + numero);
}

// A code with letters, learnt at the first save, maps the product at the next
// import of another document of the same supplier.
TEST_F(DocumentosReaisTest, ASecondImportFindsTheCodeTheFirstLearnt)
{
    Item novo;
    novo.cProd = u"B17025056"_s;
    Prepara(documentos::NFe({novo}), {u"100"_s});
    GravaComSucesso();
    Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
    Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
    Carrega(documentos::NFe({novo}));
    Categoria(1);
    motor->RxMemoryData.First();
    EXPECT_EQ(Texto("ProdutoPara"), u"100"_s);
}

struct CasoRecusado {
    const char* nome;
    QString xml;
    QString mensagem;
};

// A cancelled or denied document, and one whose protocol names another key,
// are refused at the load; nothing is stored.
TEST_F(DocumentosReaisTest, TheDocumentsOwnProtocolMustAuthoriseItsKey)
{
    const QString chave = u"35251122222222000122550010000123451000012345"_s;
    const auto comProtocolo = [&](const QString& cStat, const QString& ch) {
        return documentos::NFe({Item{}}).replace(
            u"</NFe></nfeProc>"_s,
            u"</NFe><protNFe versao=\"4.00\"><infProt><chNFe>%1</chNFe><cStat>%2</cStat>"
            u"<xMotivo>Motivo %2</xMotivo></infProt></protNFe></nfeProc>"_s.arg(ch, cStat));
    };
    const CasoRecusado casos[] = {
        {"cancelled", comProtocolo(u"101"_s, chave),
         u"Documento não autorizado na SEFAZ (101 - Motivo 101)! Chave de acesso: "_s + chave},
        {"denied", comProtocolo(u"302"_s, chave),
         u"Documento não autorizado na SEFAZ (302 - Motivo 302)! Chave de acesso: "_s + chave},
        {"another key", comProtocolo(u"100"_s, u"35251122222222000122550010000999991000099999"_s),
         u"A chave de acesso do protocolo (35251122222222000122550010000999991000099999) difere da chave do "
         u"documento ("_s +
             chave + u")."_s},
    };
    for (const CasoRecusado& c : casos) {
        try {
            Carrega(c.xml);
            ADD_FAILURE() << c.nome << ": loaded";
        } catch (const Excecao& e) {
            EXPECT_EQ(e.mensagem(), c.mensagem) << c.nome;
        }
    }
    // Authorised (100) under its own key: it loads and saves.
    Prepara(comProtocolo(u"100"_s, chave));
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
}

TEST_F(DocumentosReaisTest, AKeyWithAWrongCheckDigitIsRefusedAtTheSave)
{
    Prepara(documentos::NFe({Item{}}).replace(u"NFe35251122222222000122550010000123451000012345"_s,
                                              u"NFe35251122222222000122550010000123451000012346"_s));
    EXPECT_EQ(ErroAoGravar(), u"Chave de Acesso Inválida!\r\n"_s);
    // A key whose parts contradict the document.
    Prepara(documentos::NFe({Item{}}).replace(u"<nNF>12345</nNF>"_s, u"<nNF>12346</nNF>"_s));
    try {
        motor->B_GravaClick();
        ADD_FAILURE() << "saved";
    } catch (const Excecao& e) {
        EXPECT_EQ(e.mensagem(), u"Divergencia entre Chave de Acesso e Informação Digitada na Nota: \r\n"
                                u"   Número inválido\r\nPor Favor Corrija a Informação e Tente Novamente!"_s);
    }
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 0);
}

} // namespace
