/*
 * Checks what loading a fiscal document leaves in the mapping engine. ExecutaWS binds the XML and
 * refuses a wrong root; CarregaDadosNotaFiscal then fills the header fields, the titles in
 * RxMTitulos and the referenced documents in RxMemoryDocRelacionados. Most tests go through
 * Carrega and compare those results, while tests of refusals or of special settings take the steps
 * one by one. The cases change the master data where a rule depends on it.
 */
#include "BancoDePara.h"

#include "module/framework/Excecao.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"

namespace {

using documentos::Dup;

class CarregaDadosTest : public BancoDeParaTest {
protected:
    // Writes each title as number, sequence, value, due date and approval flag. Values come out as
    // the fields display them, so 30.00 reads 30 and 100.01 reads 100,01. The walk leaves the
    // dataset past its last row.
    QStringList Titulos()
    {
        QStringList linhas;
        db::MemDataset& t = motor->RxMTitulos;
        for (t.First(); !t.Eof(); t.Next())
            linhas << u"%1|%2|%3|%4|%5"_s.arg(
                t.FieldByName(u"NumeroDuplicata"_s).AsString(), t.FieldByName(u"Sequencial"_s).AsString(),
                t.FieldByName(u"Valor"_s).AsString(), t.FieldByName(u"DataVencimento"_s).AsString(),
                t.FieldByName(u"Aprovado"_s).AsString());
        return linhas;
    }
};

TEST_F(CarregaDadosTest, NFeHeaderIssuerAndTheLastVolume)
{
    TDeParaMotor& m = Carrega(documentos::NFe({documentos::Item{}}));
    EXPECT_EQ(m.ChaveAcessoNFe, u"NFe35251122222222000122550010000123451000012345"_s);
    EXPECT_EQ(m.DataEmissao, u"03/11/2025"_s);
    EXPECT_EQ(m.NumeroNota, u"12345"_s);
    EXPECT_EQ(m.Especie, u"55"_s);
    EXPECT_EQ(m.codFornec, 500);
    EXPECT_EQ(m.codFornecNf, 500);
    EXPECT_EQ(m.IdEntidade, 10);
    EXPECT_EQ(m.UF, u"RS"_s);
    EXPECT_EQ(m.UfDestinatario, u"SP"_s);
    EXPECT_EQ(m.NomeEmitente, u"Fornecedor Teste"_s);
    EXPECT_EQ(m.EnquadramentoFornecedorDescricao, u"Nulo"_s);
    EXPECT_EQ(m.PesoBruto, u"3.300"_s);
    EXPECT_EQ(m.EspVol, u"PALETE"_s);
    EXPECT_EQ(m.PesoLiquido, u"3.000"_s);
    EXPECT_FALSE(m.DataEmissaoEditHabilitada);
    EXPECT_TRUE(m.Confere);
    EXPECT_TRUE(m.RxMemoryData.IsEmpty()); // items come with the category
    EXPECT_TRUE(m.tela.lbPreenchimento);
}

// The XML uses a point as decimal mark while displayed values use a comma, so the total has to be
// read independently of the display format.
TEST_F(CarregaDadosTest, TheDocumentTotalIsReadAsAnXmlNumber)
{
    EXPECT_EQ(Carrega(documentos::NFe({documentos::Item{}}, {}, u"100"_s)).nValotTotalNF, 100.0);
    documentos::Item caro;
    caro.vProd = u"1234.56"_s;
    EXPECT_EQ(Carrega(documentos::NFe({caro}, {}, u"1234.56"_s)).nValotTotalNF, 1234.56);
}

TEST_F(CarregaDadosTest, ThreeDuplicatesGiveThreeTitlesNumberedByTheirOwnNumbers)
{
    // Dates arrive as year-month-day and are expected back as day/month/year.
    Carrega(documentos::NFe({documentos::Item{}}, Dup(u"001"_s, u"2025-12-03"_s, u"30.00"_s) +
                                                      Dup(u"002"_s, u"2026-01-03"_s, u"30.00"_s) +
                                                      Dup(u"003"_s, u"2026-02-03"_s, u"40.00"_s)));
    EXPECT_EQ(Titulos(), (QStringList{u"001|1|30|03/12/2025|0"_s, u"002|2|30|03/01/2026|0"_s,
                                      u"003|3|40|03/02/2026|0"_s}));
}

// The advance of 70 is taken from three titles of 50: the first is used up and disappears, the
// second gives the other 20 and keeps 30, and the third stays at 50. With the advance itself the
// rows still add up to the document's 150.
TEST_F(CarregaDadosTest, AdvancesComeOffTheDuplicatesOnceFromTheFirstOn)
{
    documentos::Item item;
    item.vProd = u"150.00"_s;
    Carrega(documentos::NFe({item},
                            Dup(u"001"_s, u"2025-12-03"_s, u"50.00"_s) +
                                Dup(u"002"_s, u"2026-01-03"_s, u"50.00"_s) +
                                Dup(u"003"_s, u"2026-02-03"_s, u"50.00"_s),
                            u"150.00"_s));
    db::MemDataset& t = motor->RxMTitulos;
    // Clears the titles that Carrega has just created, leaving the advance as the only row before
    // the titles are loaded again.
    t.EmptyTable();
    t.Append();
    t.FieldByName(u"NumeroDuplicata"_s).SetAsString(u"ADT"_s);
    t.FieldByName(u"Valor"_s).SetAsFloat(70);
    t.FieldByName(u"Adiantamento"_s).SetAsInteger(1);
    t.Post();
    motor->Layout()->CarregaTitulos(motor->Informacoes(), *motor, motor->TotalAdiantamentos());
    QStringList valores;
    for (t.First(); !t.Eof(); t.Next())
        valores << t.FieldByName(u"NumeroDuplicata"_s).AsString() + u'=' +
                       t.FieldByName(u"Valor"_s).AsString();
    EXPECT_EQ(valores, (QStringList{u"ADT=70"_s, u"002=30"_s, u"003=50"_s}));
}

TEST_F(CarregaDadosTest, AnUnknownIssuerStopsTheLoadingWithNothingLoaded)
{
    Executa("DELETE FROM KORDA_VEN.ENTIDADE");
    ui::testing::DialogScript script;
    script.expect(u"Entidade não cadastrada"_s).withTitle(u"Importação XML"_s);
    // The steps of Carrega are written out so that the abort is expected from the loading alone,
    // after the binding has succeeded.
    motor = std::make_unique<TDeParaMotor>();
    motor->XMLDocument1 = documentos::NFe({documentos::Item{}}, Dup(u"001"_s, u"2025-12-03"_s, u"30.00"_s));
    motor->CodigoEmpresa = 1;
    motor->ExecutaWS(u"NFE"_s);
    EXPECT_THROW(motor->CarregaDadosNotaFiscal(), rtl::AbortException);
    EXPECT_TRUE(motor->RxMTitulos.IsEmpty());
    EXPECT_TRUE(motor->RxMemoryData.IsEmpty());
    EXPECT_FALSE(motor->Confere);
    // Nothing left pending proves that the expected dialog was really shown.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CarregaDadosTest, ADocumentOfAnotherRootIsRefusedNamingTheExpectedRoot)
{
    TDeParaMotor m;
    m.XMLDocument1 = u"<NFe><infNFe/></NFe>"_s;
    // A try block is used instead of EXPECT_THROW because the message itself is compared.
    try {
        m.ExecutaWS(u"NFE"_s);
        FAIL() << "bound";
    } catch (const Excecao& e) {
        EXPECT_EQ(
            e.mensagem(),
            u"O XML informado não é um documento NFe autorizado: o elemento raiz deve ser \"nfeProc\"."_s);
    }
    // A refused document leaves no layout behind, and loading without one throws as well instead
    // of working on nothing.
    EXPECT_EQ(m.Layout(), nullptr);
    EXPECT_THROW(m.CarregaDadosNotaFiscal(), Excecao);
    m.XMLDocument1 = documentos::NFe({documentos::Item{}});
    EXPECT_THROW(m.ExecutaWS(u"CTE"_s), Excecao); // an NF-e is no CT-e
}

TEST_F(CarregaDadosTest, AProductionNFeAddressedToAnotherCompanyIsRefused)
{
    // Any existing row is removed first, so the environment inserted next is the only one for
    // company 1: 1 is production, and the later update to 2 is homologation.
    Executa("DELETE FROM KORDA_NFE.PARAMETROS WHERE CODIGO_EMPRESA = 1");
    Executa("INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, IDENTIFICACAO_AMBIENTE_NFE) VALUES (1, 1)");
    // Addressed to 99999999000199, while company 1 has 11111111000111.
    const QString outra = documentos::NFe({documentos::Item{}}, Dup(u"001"_s, u"2025-12-03"_s, u"30.00"_s),
                                          u"100.00"_s, u"99999999000199"_s);
    {
        ui::testing::DialogScript script;
        script.expect(u"CNPJ do Destinatário da Nota não confere com a Empresa selecionada."_s)
            .withTitle(u"Erro"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(Carrega(outra), rtl::AbortException);
        EXPECT_TRUE(motor->RxMTitulos.IsEmpty());
        EXPECT_EQ(script.pending(), 0u);
    }
    // Still in production, the document with the default recipient loads, so it is the recipient
    // that caused the refusal.
    EXPECT_NO_THROW(Carrega(documentos::NFe({documentos::Item{}})));
    Executa("UPDATE KORDA_NFE.PARAMETROS SET IDENTIFICACAO_AMBIENTE_NFE = 2");
    EXPECT_EQ(Carrega(outra).RxMTitulos.RecordCount(), 1); // homologation documents pass
}

// The prefix CTe and a 44-digit key make 47 characters, of which the last 44 are kept. A shorter
// identifier such as CTe123 stays whole, and an NF-e keeps its prefix, as the header test shows.
TEST_F(CarregaDadosTest, CTeKeyOfFortySevenCharactersLosesItsPrefix)
{
    EXPECT_EQ(Carrega(documentos::CTe(), u"CTE"_s).ChaveAcessoNFe,
              u"35251122222222000122570010000003211000003217"_s);
    EXPECT_EQ(Carrega(documentos::CTe({}, u"100.01"_s, u"CTe123"_s), u"CTE"_s).ChaveAcessoNFe, u"CTe123"_s);
    EXPECT_EQ(motor->Especie, u"57"_s);
    EXPECT_EQ(motor->valorServico, u"100.01"_s);
    EXPECT_EQ(motor->PesoBruto, u"0"_s);
    EXPECT_TRUE(motor->tela.pTituloPagar);
}

// The value is looked for in three places: the duplicate's 120 wins over the invoice's 150, the
// invoice counts when there is no duplicate, and without either the first component gives 100,01.
// The title carries the document number 321 in each case, not the duplicate's 001.
TEST_F(CarregaDadosTest, CTeDuplicatesTakeTheirOwnValueAndTheInvoiceOnlyAlone)
{
    const QString fat = u"<fat><nFat>1</nFat><vOrig>150.00</vOrig></fat>"_s;
    Carrega(documentos::CTe(fat + u"<dup><nDup>001</nDup><vDup>120.00</vDup></dup>"_s), u"CTE"_s);
    EXPECT_EQ(Titulos(), QStringList{u"321|1|120|03/11/2025|0"_s});
    Carrega(documentos::CTe(fat), u"CTE"_s);
    EXPECT_EQ(Titulos(), QStringList{u"321|1|150|03/11/2025|0"_s});
    Carrega(documentos::CTe(u"<fat><nFat>1</nFat></fat>"_s), u"CTE"_s);
    EXPECT_EQ(Titulos(), QStringList{u"321|1|100,01|03/11/2025|0"_s}); // the first component's value
}

// Of 100.01, the first parcel takes 30 percent, 30.003 rounded to 30, and the last takes the
// remaining 70.01, so no cent is lost. Counted from 03/11/2025, 30 and 60 days fall on 03/12/2025
// and 02/01/2026.
TEST_F(CarregaDadosTest, FreightParcelsSplitTheTotalWithTheLastTakingTheRemainder)
{
    Executa("INSERT INTO KORDA.CONFIG_KORDA (UTILIZA_FECHAMENTO_FIN_FRETE) VALUES (1)");
    Executa("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO, FRETE) "
            "VALUES (3, 'Fretes', 1)");
    // Tied to entity 10, the issuer of the document, and through rule 7 to the parcels below.
    Executa(
        "INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE, "
        "ID_TRANSP_PARAMETROS_REGRAS, CRITERIO_APROVACAO_PARCELAS) VALUES (1, 'Transportes', 10, 7, 'S')");
    // Parcel 2 is inserted before parcel 1, so the expected order can only come from NUMERO.
    Executa(
        "INSERT INTO KORDA_VEN.TRANSP_PARAMETROS_PARCELAS (ID_TRANSP_PARAMETROS_REGRAS, NUMERO, PERCENTUAL, "
        "DIAS_VENCIMENTO) VALUES (7, 2, 70, 60), (7, 1, 30, 30)");
    motor = std::make_unique<TDeParaMotor>();
    motor->XMLDocument1 = documentos::CTe(u"<fat><nFat>1</nFat><vOrig>100.01</vOrig></fat>"_s);
    motor->CodigoEmpresa = 1;
    // The freight category must be set before loading, as the titles are built there; Carrega sets
    // none, so its steps are written out here.
    motor->SetSeqCategoriaEntrada(3);
    motor->ExecutaWS(u"CTE"_s);
    motor->CarregaDadosNotaFiscal();
    EXPECT_EQ(Titulos(), (QStringList{u"321|1|30|03/12/2025|1"_s, u"321|2|70,01|02/01/2026|0"_s}));
    EXPECT_FALSE(motor->tela.sbTitulos);
}

// When no entry note has the referenced key, the row is filled from the key's digits: 21 and 22
// give model 55, 23 to 25 series 001, and 26 to 34 the number 000012345, shown without its leading
// zeros. The second key matches the note inserted here and takes its data from it.
TEST_F(CarregaDadosTest, AReferencedNFeNotFoundIsCutFromItsKey)
{
    Executa(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, SERIE, "
        "ESPECIE, CHAVE_ACESSO_NFE, VALOR_TOTAL, SITUACAO) VALUES (90, 1, 777, '2', 'NFE', "
        "'35251199999999000199550020000007771000007770', 500, 'F')");
    Carrega(
        documentos::CTe({}, u"100.01"_s, u"CTe35251122222222000122570010000003211000003217"_s,
                        u"<infNFe><chave>35251122222222000122550010000123451000012345</chave></infNFe>"
                        u"<infNFe><chave>35251199999999000199550020000007771000007770</chave></infNFe>"_s),
        u"CTE"_s);
    db::MemDataset& d = motor->RxMemoryDocRelacionados;
    ASSERT_EQ(d.RecordCount(), 2);
    d.First();
    // Reads from the current row, so the same call gives the second document's fields once Next
    // has moved on.
    const auto c = [&d](const char16_t* nome) { return d.FieldByName(QString::fromUtf16(nome)).AsString(); };
    EXPECT_EQ(c(u"tipo_doc"), u"Não Encon."_s);
    EXPECT_EQ(c(u"especie"), u"NFe"_s);
    EXPECT_EQ(c(u"serie"), u"001"_s);
    EXPECT_EQ(c(u"Nota"), u"12345"_s);
    EXPECT_EQ(c(u"Mod"), u"55"_s);
    EXPECT_EQ(c(u"NotaNaoEncontrada"), u"1"_s);
    d.Next();
    EXPECT_EQ(c(u"tipo_doc"), u"Entrada"_s);
    EXPECT_EQ(c(u"Nota"), u"777"_s);
    EXPECT_EQ(c(u"sequencial_nota"), u"90"_s);
    EXPECT_EQ(c(u"NotaNaoEncontrada"), u"0"_s);
}

} // namespace
