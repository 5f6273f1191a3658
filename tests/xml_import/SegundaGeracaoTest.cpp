/*
 * Checks how the mapping engine loads NF-e 3.10 and CT-e 2.00 documents and maps their items to
 * the company's own codes. The builders below produce XML, CarregaV2 binds and loads it, and the
 * inherited Categoria then triggers the mapping that fills RxMemoryData. Titles and related
 * documents are ready after loading, while item rows appear once a category is accepted, so the
 * order is rows in the database, load, category, checks. Most tests drive the engine directly; two
 * go through the real form, where showing it loads the document and leaving the category edit maps
 * the items. Scripted dialogs stand for the user and must be declared before the call that raises
 * them.
 */
#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"
#include "platform/xml/Document.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

using documentos::Item;

// The NF-e 3.10 the tests read: the 4.00 document under the earlier version.
QString NFe310(const QList<Item>& itens, const QString& cobr = {})
{
    // The version attribute is the sole difference from the 4.00 document, so keys, items and
    // totals stay those of documentos::NFe.
    return documentos::NFe(itens, cobr).replace(u"versao=\"4.00\""_s, u"versao=\"3.10\""_s);
}

// The purchase order named by the n-th item (from 0).
QString ComPedido(QString xml, int item, const QString& pedido)
{
    // From -1 the first search starts at the beginning, and each further pass continues after the
    // tag just found. For item 1 the loop finds the first closing tag, then the second, and the
    // order is inserted before it as the last child of that product. The item must exist, because
    // a failed search gives -1 again.
    qsizetype p = -1;
    for (int i = 0; i <= item; ++i)
        p = xml.indexOf(u"</prod>"_s, p + 1);
    return xml.insert(p, u"<xPed>"_s + pedido + u"</xPed>"_s);
}

QString Comp(const QString& nome, const QString& valor)
{
    return u"<Comp><xNome>%1</xNome><vComp>%2</vComp></Comp>"_s.arg(nome, valor);
}

const QString kIdCTe = u"CTe35251122222222000122570010000003211000003217"_s;

// The defaults give a freight of 100.00 with 12% ICMS, issued on 3 November 2025, with no
// components, charges or referenced documents. Tests override just the fragment they are about and
// rely on these figures in their expected rows.
QString CTe200(const QString& componentes, const QString& cobr = {}, const QString& infDoc = {},
               const QString& id = kIdCTe,
               const QString& icms = u"<ICMS00><CST>00</CST><vBC>100.00</vBC><pICMS>12.00</pICMS>"
                                     u"<vICMS>12.00</vICMS></ICMS00>"_s)
{
    // One arg call fills the seven placeholders together, so a percent sign inside an inserted
    // fragment is not taken for another placeholder.
    return u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           u"<cteProc versao=\"2.00\" xmlns=\"http://www.portalfiscal.inf.br/cte\"><CTe><infCte "
           u"versao=\"2.00\" "
           u"Id=\"%1\"><ide><CFOP>5353</CFOP><serie>1</serie><nCT>321</nCT>"
           u"<dhEmi>2025-11-03T10:00:00</dhEmi><cMunIni>4314902</cMunIni><cMunFim>3550308</cMunFim></ide>"
           u"<emit><CNPJ>%2</CNPJ></emit><dest><CNPJ>%3</CNPJ></dest>"
           u"<vPrest><vTPrest>100.00</vTPrest><vRec>100.00</vRec>%4</vPrest>"
           u"<imp><ICMS>%5</ICMS></imp><infCTeNorm><infDoc>%6</infDoc><cobr>%7</cobr></infCTeNorm>"
           u"</infCte></CTe></cteProc>"_s.arg(id, documentos::kEmitente, documentos::kEmpresa, componentes,
                                              icms, infDoc, cobr);
}

// Adds the loading sequence of the second generation and readers that turn datasets into text
// lines, so that a whole table is compared in one expectation. Mostra and DataECategoria do the
// same work through a form, in the order a user would.
class SegundaGeracaoTest : public BancoDeParaTest {
protected:
    // Binds and loads a document with the second generation's layouts.
    TDeParaMotor& CarregaV2(const QString& xml, const QString& especie = u"NFE"_s, int categoria = 0)
    {
        // A new engine for every load, so nothing of an earlier document or category survives.
        // References taken from a previous call are invalid afterwards.
        motor = std::make_unique<TDeParaMotor>();
        // Zero means that no category is known yet. The instalment tests pass one, because their
        // titles are built during the loading itself and setting it later would be too late.
        if (categoria)
            motor->SetSeqCategoriaEntrada(categoria);
        motor->XMLDocument1 = xml;
        motor->CodigoEmpresa = 1;
        motor->UfEmpresa = u"SP"_s;
        motor->nEspecie = especie;
        // The layout has to match the species: NFE is read as NF-e 3.10 and anything else as CT-e
        // 2.00.
        motor->ExecutaWS(especie == u"NFE" ? LayoutNFe310() : LayoutCTe200());
        // The automatic tax switch is decided here, before the data is loaded and before a
        // category is chosen. A test that wants it on must insert its configuration before calling
        // CarregaV2.
        motor->HabilitaDesabilitaImpostoEntradaAutomatico();
        motor->CarregaDadosNotaFiscal();
        return *motor;
    }

    QStringList Titulos()
    {
        QStringList linhas;
        db::MemDataset& t = motor->RxMTitulos;
        // A line reads number, value, due date and approval flag, for example
        // 321|33,33|03/11/2025|1. The values are display texts, hence the decimal comma.
        for (t.First(); !t.Eof(); t.Next())
            linhas << u"%1|%2|%3|%4"_s.arg(
                t.FieldByName(u"NumeroDuplicata"_s).AsString(), t.FieldByName(u"Valor"_s).AsString(),
                t.FieldByName(u"DataVencimento"_s).AsString(), t.FieldByName(u"Aprovado"_s).AsString());
        return linhas;
    }

    QStringList Linhas(std::initializer_list<const char*> campos)
    {
        QStringList linhas;
        db::MemDataset& d = motor->RxMemoryData;
        // Dropping the index brings the rows out in the order they were loaded, which is what the
        // expected lists assume. The walk also moves the dataset's cursor, so a test that goes on
        // to edit a particular row should select it first.
        d.SetIndexFieldNames(QString());
        for (d.First(); !d.Eof(); d.Next()) {
            QStringList valores;
            for (const char* c : campos)
                valores << d.FieldByName(QString::fromUtf8(c)).AsString();
            linhas << valores.join(u'|');
        }
        return linhas;
    }

    // The form opened on an NF-e 3.10 of company 1, as the import dialog shows it.
    static void Mostra(TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& f, const QString& xml)
    {
        f.Motor.XMLDocument1 = xml;
        f.Motor.CodigoEmpresa = 1;
        f.Motor.UfEmpresa = u"SP"_s;
        f.Motor.nEspecie = u"NFE"_s;
        // Binding comes before FormShow, because showing is what loads the document. The entry
        // date is still empty at this point.
        f.ExecutaWS(u"NFE"_s);
        f.FormShow(&f);
    }
    // The user types the entry date and the category and leaves each edit.
    static void DataECategoria(TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo& f, int categoria)
    {
        // Setting the text does not fire the exit handlers, so they are called by hand. The date
        // is left first, since leaving the category starts the mapping and that may need the date.
        f.edt_Data->setText(u"09/12/2025"_s);
        f.edt_DataExit(f.edt_Data);
        f.edt_CategoriaEntrada->setText(QString::number(categoria));
        f.edt_CategoriaEntradaExit(f.edt_CategoriaEntrada);
    }

    void Automatico()
    {
        // The automatic taxes start ten days before the entry date used by the tests, so that date
        // falls inside their period.
        Executa("INSERT INTO KORDA.CONFIG_KORDA (INICIO_IMPOSTO_ENTRADA_AUTO) VALUES (:d)",
                {rtl::Variant::fromDateTime(kEntrada - 10)});
    }

    // Sets up instalments for a freight document: closing is switched on, category 3 is marked as
    // freight, and the carrier points to rule 7 with its three shares. The approval criterion is
    // the one thing that varies between callers.
    void Parcelas(const char* criterio)
    {
        Executa("INSERT INTO KORDA.CONFIG_KORDA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)");
        Executa(
            "INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE) "
            "VALUES (3, 'Fretes', 1)");
        Executa(
            "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
            "ID_TRANSP_PARAMETROS_REGRAS, CRITERIO_APROVACAO_PARCELAS) VALUES (1, 'Transportes', 10, 7, :c)",
            {QString::fromUtf8(criterio)});
        // Three shares of 33.33% add up to 99.99%, so a total of 100.00 leaves one cent over. What
        // happens to that cent is the difference the two criteria tests look for.
        Executa("INSERT INTO KORDA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_REGRAS, NUMERO, "
                "PERCENTUAL, DIAS_VENCIMENTO) VALUES (7, 1, 33.33, 0), (7, 2, 33.33, 30), (7, 3, 33.33, 60)");
    }
};

TEST_F(SegundaGeracaoTest, TheKeysTheLastVolumeAndTheFreightRowOfACTeWithoutComponents)
{
    // The NF-e key keeps the "NFe" prefix of the Id, whereas the CT-e key further down loses its
    // prefix and is left with the 44 digits.
    EXPECT_EQ(CarregaV2(NFe310({Item{}})).ChaveAcessoNFe,
              u"NFe35251122222222000122550010000123451000012345"_s);
    EXPECT_EQ(motor->PesoBruto, u"3.300"_s);
    EXPECT_EQ(motor->EspVol, u"PALETE"_s);
    EXPECT_EQ(motor->PesoLiquido, u"3.000"_s);
    // The DANFE button is offered for an NF-e and withdrawn for a CT-e.
    EXPECT_TRUE(motor->tela.btnPreview);

    CarregaV2(CTe200({}), u"CTE"_s);
    EXPECT_EQ(motor->ChaveAcessoNFe, u"35251122222222000122570010000003211000003217"_s);
    EXPECT_EQ(motor->Especie, u"57"_s);
    EXPECT_EQ(motor->ValorTotal, u"100.00"_s);
    EXPECT_FALSE(motor->tela.btnPreview);
    Categoria(1);
    // With no components in the document, a single FRETE row stands for the whole service: the
    // total of 100, quantity 1, item number 0 and the CFOP from the header.
    EXPECT_EQ(
        Linhas({"ProdutoDescricao", "ProdutoValor", "ProdutoUnitario", "ProdutoQtde", "id_item", "CfopDe"}),
        QStringList{u"FRETE|100|100|1|0|5353"_s});

    // A shorter Id is the key as it stands.
    CarregaV2(CTe200({}, {}, {}, u"CTe123"_s), u"CTE"_s);
    EXPECT_EQ(motor->ChaveAcessoNFe, u"CTe123"_s);
}

TEST_F(SegundaGeracaoTest, EachComponentIsARowNumberedFromZero)
{
    CarregaV2(CTe200(Comp(u"Frete peso"_s, u"80.00"_s) + Comp(u"Pedágio"_s, u"20.00"_s)), u"CTE"_s);
    Categoria(1);
    // The two components, 80 and 20, replace the single FRETE row seen without components. Each
    // has quantity 1, so its value is also its net value.
    EXPECT_EQ(Linhas({"ProdutoDescricao", "ProdutoValor", "ProdutoValorLiquido", "ProdutoQtde", "id_item"}),
              (QStringList{u"Frete peso|80|80|1|0"_s, u"Pedágio|20|20|1|1"_s}));
}

TEST_F(SegundaGeracaoTest, AutomaticInstalmentsUnderCriterionSApproveTheFirstAndRoundTheLast)
{
    // The loading of a form whose category is already known.
    Parcelas("S");
    CarregaV2(CTe200({}), u"CTE"_s, 3);
    // Two shares are 33.33% of 100.00, or 33,33, and the last takes what remains: 100.00 - 66.66 =
    // 33,34. Due dates count 0, 30 and 60 days from the issue on 3 November, which gives 3
    // November, 3 December and 2 January.
    EXPECT_EQ(Titulos(), (QStringList{u"321|33,33|03/11/2025|1"_s, u"321|33,33|03/12/2025|0"_s,
                                      u"321|33,34|02/01/2026|0"_s}));
    // Titles that were generated automatically leave sbTitulos switched off.
    EXPECT_FALSE(motor->tela.sbTitulos);
}

TEST_F(SegundaGeracaoTest, AutomaticInstalmentsUnderCriterionTAreEachTheirShare)
{
    Parcelas("T");
    CarregaV2(CTe200({}), u"CTE"_s, 3);
    // Under this criterion no share is adjusted, so the titles total 99,99, and none of them
    // arrives approved.
    EXPECT_EQ(Titulos(), (QStringList{u"321|33,33|03/11/2025|0"_s, u"321|33,33|03/12/2025|0"_s,
                                      u"321|33,33|02/01/2026|0"_s}));
}

TEST_F(SegundaGeracaoTest, AnInvoiceElementFollowedByDuplicatesIsNoTitle)
{
    CarregaV2(
        CTe200({},
               u"<fat><nFat>1</nFat><vOrig>500.00</vOrig></fat>"
               u"<dup><nDup>1</nDup><vDup>250.00</vDup></dup><dup><nDup>2</nDup><vDup>250.00</vDup></dup>"_s),
        u"CTE"_s);
    // The duplicates carry no due date, so the issue date is used for both. Their number is that
    // of the CT-e, 321, and not their own nDup; the 500.00 of the invoice element would otherwise
    // count the same money twice.
    EXPECT_EQ(Titulos(), (QStringList{u"321|250|03/11/2025|0"_s, u"321|250|03/11/2025|0"_s}));
    CarregaV2(CTe200({}, u"<fat><nFat>1</nFat><vOrig>500.00</vOrig></fat>"_s), u"CTE"_s);
    // Standing alone, the invoice element does become the title, with its original value.
    EXPECT_EQ(Titulos(), QStringList{u"321|500|03/11/2025|0"_s});
}

TEST_F(SegundaGeracaoTest, ADuplicateNumberIsCutToSevenCharacters)
{
    CarregaV2(NFe310({Item{}}, documentos::Dup(u"123456789"_s, u"2025-12-03"_s, u"100.00"_s)));
    // Unlike the CT-e titles, the number here comes from the duplicate itself: 123456789 keeps its
    // first seven characters.
    EXPECT_EQ(Titulos(), QStringList{u"1234567|100|03/12/2025|0"_s});
}

TEST_F(SegundaGeracaoTest, TheSupplierCodeFillsTheMaterialUnitsAndFactor)
{
    Item caixa;
    caixa.uCom = u"CX"_s;
    caixa.xProd = u"Parafuso sextavado de aço inox com porca e arruela"_s;
    CarregaV2(NFe310({caixa}));
    Categoria(1);
    // The item is bought by the box and stocked by the unit, so the quantity of 2 times the factor
    // 12 gives 24. The supplier's description is cut after 40 characters, which drops " e arruela"
    // from the text set above.
    EXPECT_EQ(Linhas({"ProdutoPara", "DescricaoProdutoPara", "UnidadeMaterial", "UnidadeEstoque",
                      "FatorConversao", "QuantidadeConvertida", "ProdutoDescricao"}),
              QStringList{u"1001|Parafuso|CX|UN|12|24|Parafuso sextavado de aço inox com porca"_s});
}

TEST_F(SegundaGeracaoTest, TheIpiSituationIsLookedUpPaddedToThreeDigits)
{
    // The mapping row is stored under the three-digit code, while the documents below carry
    // shorter ones.
    Executa("INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, "
            "CODIGO_SITUACAO_IPI_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES ('053', '03', 1)");
    // Both spellings must reach the row for 053: "53" gains a leading zero, and "5.3" has its
    // point removed first. The IpiDe column still shows what the document said.
    for (const QString& cst : {u"53"_s, u"5.3"_s}) {
        SCOPED_TRACE(cst.toStdString());
        Item i;
        i.ipi = u"<IPINT><CST>"_s + cst + u"</CST></IPINT>"_s;
        CarregaV2(NFe310({i}));
        Categoria(1);
        EXPECT_EQ(Linhas({"IpiDe", "IpiPara"}), QStringList{cst + u"|03"_s});
    }
}

TEST_F(SegundaGeracaoTest, ThePisCofinsMappingIsLookedUpByTheCofinsSituation)
{
    // Both situations have a mapping and the results differ, so the value found tells which one
    // was used for the lookup: 70 comes from COFINS 06, while PIS 07 would have given 98.
    Executa("INSERT INTO KORDA_MAT.DEPARA_ST_PIS_COFINS (CODIGO_ST_PIS_COFINS_DE, CODIGO_ST_PIS_COFINS_PARA, "
            "SEQUENCIAL_CATEGORIA_ENTRADA) VALUES ('06', '70', 1), ('07', '98', 1)");
    Item i;
    i.pis = u"<PISNT><CST>07</CST></PISNT>"_s;
    i.cofins = u"<COFINSNT><CST>06</CST></COFINSNT>"_s;
    CarregaV2(NFe310({i}));
    Categoria(1);
    // The column shows the PIS situation; the mapping is the COFINS one's.
    EXPECT_EQ(Linhas({"CofinsDe", "CofinsPara"}), QStringList{u"07|70"_s});
}

TEST_F(SegundaGeracaoTest, SharedAndRetainedIcmsGroupsAreRead)
{
    // The expected CST joins origin and situation, so 0 and 60 give 060, and 1 and 10 give 110.
    // The first group has no own base and its retained amounts fill the ST fields; the second has
    // both an own base and an ST base.
    const struct {
        QString grupo, cst, base, baseST, valorST;
    } casos[] = {
        {u"<ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>80.00</vBCSTRet><vICMSSTRet>9.60</vICMSSTRet>"
         u"<vBCSTDest>0</vBCSTDest><vICMSSTDest>0</vICMSSTDest></ICMSST>"_s,
         u"060"_s, QString(), u"80.00"_s, u"9.60"_s},
        {u"<ICMSPart><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC><pICMS>12.00</pICMS>"
         u"<vICMS>12.00</vICMS><vBCST>120.00</vBCST><pICMSST>18.00</pICMSST><vICMSST>9.60</vICMSST>"
         u"<pBCOp>100</pBCOp><UFST>SP</UFST></ICMSPart>"_s,
         u"110"_s, u"100.00"_s, u"120.00"_s, u"9.60"_s},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cst.toStdString());
        const xml::Document d = xml::Document::parse(u"<ICMS>"_s + c.grupo + u"</ICMS>"_s);
        // The reader works on a parsed fragment, so this test needs no loaded document and no
        // category.
        const TGrupoICMS g = leGrupoICMSNFe310(d.root());
        EXPECT_EQ(g.CST, c.cst);
        EXPECT_EQ(g.Base, c.base);
        EXPECT_EQ(g.BaseST, c.baseST);
        EXPECT_EQ(g.ValorST, c.valorST);
        // Neither group contains a reduction, and the field must then be empty instead of zero.
        EXPECT_TRUE(g.Reducao.isEmpty());
    }
}

TEST_F(SegundaGeracaoTest, ACTeComponentFindsItsParameterUpperCasedAndShowsItsDescription)
{
    // The material is inserted before the parameter row that refers to it by code.
    Executa(
        "INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
        "ID_CLASSIFICACAO_FISCAL, APLICACAO_DIRETA) VALUES (2001, 'Serviço de pedágio', 'UN', 'D', 88, 0)");
    Executa("INSERT INTO KORDA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, "
            "SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_MATERIAL, UNIDADE_MEDIDA, MATERIAL_DESCRICAO_DE, CST_ICMS, "
            "ALIQUOTA_ICMS, CST_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS, ALIQUOTA_IPI) "
            "VALUES (1, 1, 2001, 'UN', 'PEDÁGIO', '000', 12, '49', '98', 0, 0, 0)");
    // "Pedágio" has to match the stored PEDÁGIO, so the upper-casing must also handle the accented
    // letter. "Taxa" has no parameter and shows the contrasting case.
    CarregaV2(CTe200(Comp(u"Pedágio"_s, u"20.00"_s) + Comp(u"Taxa"_s, u"5.00"_s)), u"CTE"_s);
    Categoria(1);
    // The first row takes its codes from the parameter, and its description is the stored one, not
    // the material's name. The row without a parameter keeps the 12% of the CT-e, but its material
    // and mapped codes stay empty.
    EXPECT_EQ(Linhas({"ProdutoPara", "DescricaoProdutoPara", "IcmsDe", "IcmsPara", "AliquotaIcms", "IpiPara",
                      "CofinsPara"}),
              (QStringList{u"2001|PEDÁGIO|00|000|12|49|98"_s, u"||00||12||"_s}));
}

TEST_F(SegundaGeracaoTest, ComponentsWithoutParameterCarryTheIpiSituationOfTheRowBefore)
{
    Executa(
        "INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, "
        "CODIGO_SITUACAO_IPI_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES ('000', '49', 1), ('053', '03', 1)");
    CarregaV2(CTe200(Comp(u"Frete peso"_s, u"80.00"_s) + Comp(u"Taxa"_s, u"20.00"_s)), u"CTE"_s);
    Categoria(1);
    // The CT-e has no IPI group. The first row shows an empty situation and still maps through the
    // entry for 000 to 49; the second shows 053 and maps to 03.
    EXPECT_EQ(Linhas({"IpiDe", "IpiPara", "CofinsDe", "AliquotaPis", "ValorIPI", "UnidadeMedida"}),
              (QStringList{u"|49||0|0|"_s, u"053|03||0|0|"_s}));
}

TEST_F(SegundaGeracaoTest, AnUnknownIssuerLoadsNothing)
{
    // Without any entity left, the issuer's tax number cannot be resolved and the loading must
    // stop there.
    Executa("DELETE FROM KORDA_VEN.ENTIDADE");
    ui::testing::DialogScript script;
    script.expect(u"Entidade não cadastrada"_s).withTitle(u"Importação XML"_s);
    // The engine is assigned before the loading starts, so it can still be inspected after the
    // exception has left CarregaV2.
    EXPECT_THROW(CarregaV2(NFe310({Item{}}, documentos::Dup(u"1"_s, u"2025-12-03"_s, u"10.00"_s))),
                 rtl::AbortException);
    // The document carries a duplicate, so an empty title table shows that the stop left nothing
    // half loaded.
    EXPECT_TRUE(motor->RxMTitulos.IsEmpty());
    EXPECT_FALSE(motor->Confere);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(SegundaGeracaoTest, AMissingRuleIsShownAndTheLoadingGoesOn)
{
    Automatico();
    CarregaV2(NFe310({Item{}, Item{}}));
    ui::testing::DialogScript script;
    // Two items with three taxes and two dialogs per tax make the twelve texts counted below. A
    // warning describes the missing rule and an error follows it, tax by tax and item by item.
    for (int item = 0; item < 2; ++item)
        for (const char* imposto : {"ICMS", "IPI", "PISCOFINS"}) {
            script.next().ofType(ui::mtWarning);
            script.next().ofType(ui::mtError);
            (void)imposto;
        }
    Categoria(1);
    EXPECT_EQ(script.pending(), 0u);
    const QStringList textos = script.texts();
    ASSERT_EQ(textos.size(), 12);
    EXPECT_TRUE(
        textos[0].startsWith(u"Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: "
                             u"\r Produto: 1001 - Parafuso sextavado\r Categoria: 1 - Compras\r"
                             u" UF Origem: RS\r UF Destino: SP\r Natureza: 0\r Enquadramento: Nulo\r"
                             u" Data Entrada: 09/12/2025"_s))
        << textos[0].toStdString();
    // Texts come in pairs: 0 and 1 for ICMS, 2 and 3 for IPI, 4 and 5 for PISCOFINS. The second
    // item repeats them from index 6.
    EXPECT_TRUE(textos[1].startsWith(u"Ocorreu um erro ao buscar as Regras de Impostos de ICMS: \r"_s));
    EXPECT_TRUE(textos[2].startsWith(u"Não foi encontrado uma Regra de impostos de IPI"_s));
    EXPECT_TRUE(textos[3].startsWith(u"Ocorreu um erro ao buscar as Regras de Impostos de IPI: \r"_s));
    EXPECT_TRUE(textos[5].startsWith(u"Ocorreu um erro ao buscar as Regras de Impostos de PISCOFINS: \r"_s));
    // Both items are there, with their material, and the form is asked to close.
    EXPECT_EQ(Linhas({"ProdutoPara"}), (QStringList{u"1001"_s, u"1001"_s}));
    // The request to close is just a flag here, and the loaded rows remain.
    EXPECT_TRUE(motor->FechamentoSolicitado);
    // The category counts as applied despite the missing rules, in contrast to an aborted lookup,
    // which leaves this at 0.
    EXPECT_EQ(motor->old_Categoria, 1);
}

TEST_F(SegundaGeracaoTest, TheOwnCfopFollowsTheSupplierCfopsFirstDigit)
{
    // The default item has supplier CFOP 5102, whose first digit 5 calls for an own CFOP beginning
    // with 1.
    CarregaV2(NFe310({Item{}}));
    Categoria(1);
    ui::testing::DialogScript script;
    script
        .expect(u"O CFOP informado 2102 está inválido para esta operação! Somente é permitido gravar CFOP de "
                u"Entrada para utilização Dentro do Estado! Por favor, verifique!"_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(motor->Atribui("CfopPara", u"2102"_s), rtl::AbortException);
    // The refusal leaves the row in edit state, so it is cancelled before the next assignment. The
    // field is then back to empty, which shows that the refused code was not kept.
    motor->RxMemoryData.Cancel();
    EXPECT_EQ(Texto("CfopPara"), QString());
    motor->Atribui("CfopPara", u"1102"_s);
    motor->RxMemoryData.Post();
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
    EXPECT_EQ(script.pending(), 0u);

    // A CT-e follows the same digits.
    CarregaV2(CTe200({}), u"CTE"_s);
    Categoria(1);
    ui::testing::DialogScript cte;
    cte.next().ofType(ui::mtWarning);
    // The CT-e's CFOP is 5353, so 2353 is refused for the same reason as 2102 above.
    EXPECT_THROW(motor->Atribui("CfopPara", u"2353"_s), rtl::AbortException);
    EXPECT_TRUE(cte.texts().at(0).contains(u"Dentro do Estado"_s));
}

TEST_F(SegundaGeracaoTest, TheFactorConvertsTheQuantityToThreeDecimals)
{
    Item i;
    i.qCom = u"3.3333"_s;
    CarregaV2(NFe310({i}));
    Categoria(1);
    motor->Atribui("FatorConversao", 2.5);
    // 3.3333 × 2.5 = 8.33325, which is stored as 8.333. The purchased quantity keeps its four
    // decimals, so the rounding affects the converted value alone.
    EXPECT_EQ(Numero("QuantidadeConvertida"), 8.333);
    EXPECT_EQ(Numero("QuantidadeCompra"), 3.3333);
}

TEST_F(SegundaGeracaoTest, ACTeSituationNotTaxedZeroesTheRateAndLocksIt)
{
    CarregaV2(CTe200({}), u"CTE"_s);
    Categoria(1);
    // A rate other than zero is set first, so the zero found afterwards must come from the change
    // of situation.
    motor->Atribui("AliquotaIcms", 12.0);
    motor->Atribui("IcmsPara", u"090"_s);
    EXPECT_EQ(Numero("AliquotaIcms"), 0);
    EXPECT_FALSE(motor->tela.AliquotaIcmsEditavel);
    // The lock follows the current situation: returning to a taxed one makes the rate editable
    // again.
    motor->Atribui("IcmsPara", u"000"_s);
    EXPECT_TRUE(motor->tela.AliquotaIcmsEditavel);
}

TEST_F(SegundaGeracaoTest, SituationsAndMaterialsThatDoNotExistAreReported)
{
    CarregaV2(NFe310({Item{}}));
    Categoria(1);
    ui::testing::DialogScript script;
    script.expect(u" - ICMS inválido."_s).withTitle(u"ICMS"_s);
    // An unknown situation aborts the assignment, and the pending edit has to be cancelled by the
    // caller.
    EXPECT_THROW(motor->Atribui("IcmsPara", u"999"_s), rtl::AbortException);
    motor->RxMemoryData.Cancel();
    script.expect(u" - Material não existe ou está bloqueado!"_s).withTitle(u"Material"_s);
    // An unknown material behaves differently: the message is shown, no exception is thrown, and
    // both the code and its description are cleared.
    motor->Atribui("ProdutoPara", u"4444"_s);
    EXPECT_EQ(Texto("ProdutoPara"), QString());
    EXPECT_EQ(Texto("DescricaoProdutoPara"), QString());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(SegundaGeracaoTest, AnUnknownCategoryIsRefusedAndAChangedOneKeepsTheItems)
{
    CarregaV2(NFe310({Item{}}));
    ui::testing::DialogScript script;
    script.expect(u" - Categoria de entrada não cadastrada"_s).withTitle(u".:: Informação ::."_s);
    // The category is validated before any item is mapped, so the table stays empty and the focus
    // is asked back to the category.
    EXPECT_THROW(Categoria(99), rtl::AbortException);
    EXPECT_TRUE(motor->RxMemoryData.IsEmpty());
    EXPECT_TRUE(motor->FocoCategoria);
    Categoria(1);
    EXPECT_EQ(Linhas({"ProdutoPara"}), QStringList{u"1001"_s});
    Categoria(2);
    EXPECT_EQ(Linhas({"ProdutoPara"}), QStringList{u"1001"_s});
    // old_Categoria remembers the category the items were mapped with, not the one now chosen.
    // Changing to 2 therefore updates the description but does not map the rows again.
    EXPECT_EQ(motor->old_Categoria, 1);
    EXPECT_EQ(motor->DescricaoCategoria, u"Outra"_s);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(SegundaGeracaoTest, ALookupStoppedMidwayLeavesNoItemsAndTheCategoryOpen)
{
    // The second item's mapped CFOP is refused for its supplier CFOP.
    Executa("INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, "
            "CODIGO_NATUREZA_OPERACAO_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (5102, 1102, 1), (6102, "
            "1102, 1)");
    // CFOP 6102 calls for an own CFOP beginning with 2, yet its mapping says 1102. The default
    // first item maps correctly, so the failure happens after one row has been completed.
    Item fora;
    fora.CFOP = u"6102"_s;
    CarregaV2(NFe310({Item{}, fora}));
    ui::testing::DialogScript script;
    script.next().ofType(ui::mtWarning);
    EXPECT_THROW(Categoria(1), rtl::AbortException);
    EXPECT_TRUE(script.texts().at(0).contains(u"Fora do Estado"_s));
    // The finished first row is discarded together with the failing one, so no partial mapping can
    // be mistaken for a full one.
    EXPECT_TRUE(motor->RxMemoryData.IsEmpty());
    // Staying at 0 is what allows the same category to be entered again below; a category already
    // recorded here would not start a new mapping.
    EXPECT_EQ(motor->old_Categoria, 0);
    // Mapped anew, the lookup runs again from the first item.
    Executa("UPDATE KORDA_MAT.DEPARA_NATUREZA_OPERACAO SET CODIGO_NATUREZA_OPERACAO_PARA = 2102 "
            "WHERE CODIGO_NATUREZA_OPERACAO_DE = 6102");
    Categoria(1);
    EXPECT_EQ(Linhas({"CfopDe", "CfopPara"}), (QStringList{u"5102|1102"_s, u"6102|2102"_s}));
}

TEST_F(SegundaGeracaoTest, ReferencedPaperAndElectronicInvoices)
{
    // One of the electronic references exists in the company's own invoice table, so its number,
    // series and date can be filled in. Its issue date, 40 days before 9 December, is 30 October
    // 2025.
    Executa(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, CHAVE_ACESSO, SERIE, "
        "NUMERO_DOCUMENTO, DATA_EMISSAO) VALUES (70, 1, '35251199999999000199550020000007771000007770', '2', "
        "777, :d)",
        {rtl::Variant::fromDateTime(kEntrada - 40)});
    // Four cases in one document: a paper invoice of model 01, one of model 55 written in the
    // paper group, a key that is stored and a key that is not.
    CarregaV2(
        CTe200({}, {},
               u"<infNF><mod>01</mod><serie>1</serie><nDoc>55</nDoc><dEmi>2025-10-01</dEmi><vNF>10.00</vNF>"
               u"</infNF><infNF><mod>55</mod><serie>3</serie><nDoc>56</nDoc><dEmi>2025-10-02</dEmi>"
               u"<vNF>20.00</vNF></infNF>"
               u"<infNFe><chave>35251199999999000199550020000007771000007770</chave></infNFe>"
               u"<infNFe><chave>35251188888888000188550010000000011000000010</chave></infNFe>"_s),
        u"CTE"_s);
    QStringList linhas;
    db::MemDataset& d = motor->RxMemoryDocRelacionados;
    for (d.First(); !d.Eof(); d.Next())
        linhas << u"%1|%2|%3|%4|%5|%6"_s.arg(
            d.FieldByName(u"Mod"_s).AsString(), d.FieldByName(u"especie"_s).AsString(),
            d.FieldByName(u"Nota"_s).AsString(), d.FieldByName(u"serie"_s).AsString(),
            d.FieldByName(u"DataEmissao"_s).AsString(), d.FieldByName(u"chaveacesso"_s).AsString().left(6));
    // The paper group brings its own number, series and date but no key, and model 55 gets no
    // species there. Of the two keys, the stored one gains the invoice's details, while the
    // unknown one is still listed, with those columns empty.
    EXPECT_EQ(linhas, (QStringList{u"01|NF|55|1|01/10/2025|"_s, u"55||56|3|02/10/2025|"_s,
                                   u"NFe|NFe|777|2|30/10/2025|352511"_s, u"NFe|NFe||||352511"_s}));
    EXPECT_TRUE(motor->tela.grpDocReferenciados);
}

TEST_F(SegundaGeracaoTest, OrdersTheItemsNameAreLinkedOnceAtTheFirstCategory)
{
    Executa(
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM, "
        "CODIGO_EMPRESA, CODIGO_FORNECEDOR, ENVIADA, APROVADO) VALUES (7, 2025, '2025/7', 1, 500, 1, 'S')");
    QString xml = NFe310({Item{}, Item{}, Item{}});
    // Three items name orders in different ways: the stored 2025/7, the same numbers with a
    // hyphen, and 2025/8, which does not exist. The link list must still end with one entry.
    xml = ComPedido(ComPedido(ComPedido(xml, 0, u"2025/7"_s), 1, u"2025-7"_s), 2, u"2025/8"_s);
    CarregaV2(xml);
    Categoria(1);
    EXPECT_EQ(motor->Memo_OrdemCompra, QStringList{u"2025/7"_s});
    EXPECT_EQ(motor->RxMemoryOrdemCompra.RecordCount(), 1);
}

TEST_F(SegundaGeracaoTest, ADirectApplicationMaterialTakesTheOrdersCostSplit)
{
    Executa("INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (10, 'Manutenção', 1), "
            "(20, 'Obras', 1)");
    Executa("INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
            "VALUES (1, 1, 10, 'Manutenção'), (2, 1, 20, 'Obras')");
    // The two orders are worth 300 and 100, so they weigh three quarters and one quarter in the
    // split expected below.
    Executa(
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM, "
        "CODIGO_EMPRESA, CODIGO_FORNECEDOR, ENVIADA, APROVADO) VALUES (15, 2025, '2025/15', 1, 500, 1, 'S'), "
        "(16, 2025, '2025/16', 1, 500, 1, 'S')");
    Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, ID_ITEM_COMPRA, "
            "CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, APROVADO, "
            "APLICACAO_DIRETA) VALUES (15, 2025, 151, 1001, 1, 0, 300, 300, 1, 1), "
            "(16, 2025, 161, 1001, 1, 0, 100, 100, 1, 1)");
    Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, "
            "VALOR) VALUES (1, 151, 10, 300), (2, 161, 20, 100)");
    // The item's IPI is no part of the split.
    Item comIpi;
    comIpi.ipi = u"<IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI><vIPI>10.00</vIPI></IPITrib>"_s;
    CarregaV2(ComPedido(ComPedido(NFe310({comIpi, Item{}}), 0, u"2025/15"_s), 1, u"2025/16"_s));
    Categoria(1);
    EXPECT_EQ(motor->Memo_OrdemCompra, (QStringList{u"2025/15"_s, u"2025/16"_s}));
    // The material becomes a direct-application one after the mapping is finished, so the split
    // must come from the button press and not from the earlier loading.
    Executa("UPDATE KORDA_MAT.MATERIAL SET APLICACAO_DIRETA = 1");
    motor->RxMemoryData.SetIndexFieldNames(QString());
    // The button acts on the current row, so the first item, the one with IPI, is selected
    // explicitly.
    motor->RxMemoryData.First();
    EXPECT_EQ(Numero("ValorIPI"), 10);
    // This hook answers in place of the search window and returns the chosen code.
    motor->abrePesquisa = [](const QString&, int) { return u"1001"_s; };
    motor->BotaoMaterial();
    std::vector<std::pair<double, double>> linhas;
    db::MemDataset& d = motor->RxMDistribuicaoCusto;
    for (d.First(); !d.Eof(); d.Next())
        linhas.emplace_back(d.FieldByName(u"CodigoContaContabil"_s).AsFloat(),
                            d.FieldByName(u"Valor"_s).AsFloat());
    // 300 of 400 and 100 of 400 applied to the item's 100 give 75 and 25. Had the IPI of 10 been
    // included, 110 would have split into 82.50 and 27.50.
    EXPECT_EQ(linhas, (std::vector<std::pair<double, double>>{{10, 75}, {20, 25}}));
    EXPECT_TRUE(motor->tela.GBDistribuicao);
}

TEST_F(SegundaGeracaoTest, TheFormLoadsAtShowAndMapsAtTheCategoryExit)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo f;
    // Constructing the form registers it in the global pointer, even though this instance lives on
    // the stack.
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, &f);
    EXPECT_EQ(f.windowTitle(), u"Importação de XML CTe 2.00 e NFe 3.10"_s);
    EXPECT_EQ(f.lbAgrupar->text(), u"*Agrupar Qtde: Não somar a quantidade ao fazer a importação"_s);
    ASSERT_NE(f.cxGrid1->ColumnByFieldName(u"AgruparMaterial"_s), nullptr);
    EXPECT_EQ(f.cxGrid1->ColumnByFieldName(u"AgruparMaterial"_s)->Caption, u"Agrupar Qtde*"_s);
    EXPECT_EQ(f.cxGrid1->ColumnByFieldName(u"AplicacaoDireta"_s)->Caption, u"Ap.D"_s);
    Mostra(f, NFe310({Item{}}));
    EXPECT_EQ(f.L_Documento->text(), u"12345"_s);
    EXPECT_EQ(f.L_Remetente->text(), u"Fornecedor Teste"_s);
    EXPECT_TRUE(ui::isShown(f.gbOrdemCompra));
    EXPECT_FALSE(ui::isShown(f.gbBoletimOcorrencia));
    EXPECT_FALSE(f.cxGrid1->ColumnByFieldName(u"NotaRemessa"_s)->Visible);
    EXPECT_FALSE(f.cxGrid1->ColumnByFieldName(u"FORMATO_ICMS_ST_RETIDO"_s)->Visible);
    // Showing the form fills the header, but item rows wait for the category.
    EXPECT_TRUE(f.Motor.RxMemoryData.IsEmpty());
    DataECategoria(f, 1);
    EXPECT_EQ(f.Motor.RxMemoryData.RecordCount(), 1);
    EXPECT_EQ(f.lblCategoria->text(), u"Compras"_s);
    EXPECT_FALSE(ui::isShown(f.lbPreenchimento));
}

// The automatic entry taxes are weighed once, against the entry date the
// form holds when shown; typing the date later does not switch them on.
TEST_F(SegundaGeracaoTest, TheAutomaticTaxSwitchIsWeighedOnlyWhenTheFormShows)
{
    Automatico();
    TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo f;
    Mostra(f, NFe310({Item{}}));
    EXPECT_FALSE(f.Motor.vImpostoEntradaAutomatico) << "no entry date when shown";
    // An empty script means that no dialog is expected during the exits that follow.
    ui::testing::DialogScript script; // no rule is looked up, so none is missed
    DataECategoria(f, 1);
    EXPECT_FALSE(f.Motor.vImpostoEntradaAutomatico);
    EXPECT_FALSE(ui::isShown(f.btnVisualizaRegrasImpostos));
    ASSERT_EQ(f.Motor.RxMemoryData.RecordCount(), 1);
    f.Motor.RxMemoryData.First();
    // The row is present and its ICMS rule id is null, so the mapping ran without looking for a
    // tax rule.
    EXPECT_TRUE(f.Motor.Campo("id_parametro_imp_ent_ICMS").IsNull());
}

// The earlier forms' lookup lists are ordered by code; the warehouses are
// named by NOME and the own CFOPs follow whether the supplier's state is the
// company's, with no interstate exception.
TEST_F(SegundaGeracaoTest, TheLookupListsAreOrderedByCode)
{
    // The warehouses are inserted with 7 before 5, so a list in insertion order would fail.
    Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
            "(7, 1, 'Obras'), (5, 1, 'Central')");
    Executa(
        "INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL) VALUES (7, 1001), (5, 1001)");
    // An interstate exception for SP is stored, and the permission is switched on below; the CFOP
    // list has to ignore both.
    Executa("INSERT INTO KORDA_MAT.CATEGORIA_EXCECAO_UF_CFOP (UF, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES "
            "('SP', 1)");
    CarregaV2(NFe310({Item{}}));
    Categoria(1);
    motor->vPermiteTrasporteInterestadual = 1;
    motor->RxMemoryData.First();
    motor->Atribui("CfopDe", u"1949"_s); // no rule list for it
    motor->RxMemoryData.Post();
    const auto lista = [this](int tipo) {
        // The engine hands out the SQL text of a search, and the helper runs it directly, so order
        // and content are checked without a search window. The first two columns are the code and
        // its label.
        const TDeParaMotor::Pesquisa p = motor->SQLPesquisaCodigo(tipo);
        db::Query q(banco.get());
        q.SQL.SetText(p.SQL);
        q.Open();
        QStringList linhas;
        for (; !q.Eof(); q.Next())
            linhas << q.Fields(0).AsString() + u'|' + q.Fields(1).AsString();
        return linhas;
    };
    EXPECT_EQ(lista(0), QStringList{u"1001|Parafuso"_s});
    // The supplier is in RS and the company in SP, so the CFOPs offered begin with 2.
    EXPECT_EQ(lista(1), (QStringList{u"2102|Compra fora"_s, u"2353|Frete fora"_s}));
    EXPECT_EQ(lista(3), (QStringList{u"00|Tributada"_s, u"02|Isenta"_s, u"03|Não tributada"_s, u"49|Outras"_s,
                                     u"50|Saída"_s}));
    EXPECT_EQ(lista(5), (QStringList{u"5|Central"_s, u"7|Obras"_s}));
    EXPECT_EQ(lista(7), (QStringList{u"CX|Caixa"_s, u"UN|Unidade"_s}));
    // For these lists just the ending of the SQL is checked, not the rows returned.
    for (int tipo : {2, 4, 6})
        EXPECT_TRUE(motor->SQLPesquisaCodigo(tipo).SQL.endsWith(u"ORDER BY 1"_s)) << tipo;
}

// The material of a supplier's code is that of the one supplier of the
// issuer's tax number: two suppliers sharing it stop the lookup with the
// database's refusal.
TEST_F(SegundaGeracaoTest, ATaxNumberOfTwoSuppliersStopsTheMaterialLookup)
{
    // The tax number is the one already used by the documents' issuer, so the lookup by that
    // number now finds two suppliers.
    Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL, CGC, UF, ID_ENTIDADE) "
            "VALUES (501, 'Fornecedor Duplicado', '22222222000122', 'RS', 10)");
    CarregaV2(NFe310({Item{}}));
    // A try block is used because the text of the database error is compared, not just its type.
    // ADD_FAILURE catches the case where the mapping succeeds.
    try {
        Categoria(1);
        ADD_FAILURE() << "the lookup went on";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.text(), u"ORA-01427: a subconsulta de uma única linha retorna mais de uma linha"_s);
    }
    // A database error during the mapping also leaves no rows behind, like a refused CFOP.
    EXPECT_TRUE(motor->RxMemoryData.IsEmpty());
}

// A direct-application material chosen with the button shows the cost
// distribution of that material only, with or without linked orders.
TEST_F(SegundaGeracaoTest, ADirectApplicationMaterialShowsItsOwnCostRows)
{
    Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA, SITUACAO, "
            "ID_CLASSIFICACAO_FISCAL, APLICACAO_DIRETA) VALUES (300, 'Serviço', 'UN', 'D', 77, 1)");
    CarregaV2(NFe310({Item{}}));
    Categoria(1);
    // Cost rows for the mapped material and for the one about to be chosen are both present
    // beforehand, so the count of one below depends on the selection by material.
    for (const char* material : {"1001", "300"}) {
        motor->RxMDistribuicaoCusto.Append();
        motor->RxMDistribuicaoCusto.FieldByName(u"ProdutoPara"_s).SetAsString(QString::fromLatin1(material));
        motor->RxMDistribuicaoCusto.FieldByName(u"Valor"_s).SetAsFloat(1);
        motor->RxMDistribuicaoCusto.Post();
    }
    motor->RxMemoryData.First();
    motor->abrePesquisa = [](const QString&, int) { return u"300"_s; };
    motor->BotaoMaterial();
    EXPECT_TRUE(motor->tela.GBDistribuicao);
    ASSERT_EQ(motor->RxMDistribuicaoCusto.RecordCount(), 1);
    EXPECT_EQ(motor->RxMDistribuicaoCusto.FieldByName(u"ProdutoPara"_s).AsString(), u"300"_s);
}

TEST_F(SegundaGeracaoTest, RetornaQtdTakesTheTypedQuantityWhenTheCategorySaysSo)
{
    CarregaV2(NFe310({Item{}}));
    Categoria(1);
    motor->calcula_qtd = 1;
    // The typed 7.5 comes back unchanged, neither multiplied nor divided by the 2 passed next to
    // it.
    EXPECT_EQ(motor->retornaQtd(u"CX"_s, 7.5, 2, 1001), 7.5);
}

} // namespace
