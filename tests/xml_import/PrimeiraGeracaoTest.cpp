/*
 * Runs TDeParaMotor without a form, from binding an NF-e 2.00 or CT-e 1.04 to the rows a save
 * leaves in the database. Carrega1 builds a new motor, binds and loads; Prepara1 adds the category
 * and completes the lines; Grava1 and Recusa1 then press save under a DialogScript and expect
 * success or a stop. The motor and the database are shared by the helpers, so data a step depends
 * on is inserted before that step, and data meant to be missing only at the save is deleted after
 * loading.
 */
#include "GravacaoFixture.h"

#include "hostdb/standins/SecaoItensStandIns.h"
#include "module/xml_import/U_DeParaLayout.h"
#include "module/xml_import/U_LeGrupoImpostos.h"
#include "platform/db/Routines.h"
#include "platform/rtl/ConvertError.h"
#include "platform/xml/Document.h"

namespace {

using documentos::Item;

// The first layouts (NF-e 2.00, CT-e 1.04) bound under the first
// generation's rules. The supplier sits in the company's state here, so the
// fixture's own CFOP 1102 (type DE) is one it may use.
class PrimeiraGeracaoTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        Executa("UPDATE KORDA_MAT.FORNECEDOR SET UF = 'SP'");
        // An entry operation (E) of type DE, the type accepted from a supplier in the company's
        // own state.
        Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
                "TIPO_NATUREZA) VALUES (1353, 'Frete', 'E', 'DE')");
    }

    static QString NFe200(const QList<Item>& itens, const QString& cobr = {})
    {
        // Only the version text is swapped. The body keeps the builder's elements, dhEmi among
        // them, so a test that needs an element of the older layout has to put it in itself.
        return documentos::NFe(itens, cobr).replace(u"versao=\"4.00\""_s, u"versao=\"2.00\""_s);
    }
    static QString ComItensNFe200(int n)
    {
        return ComItens(n, u"50.00"_s).replace(u"versao=\"4.00\""_s, u"versao=\"2.00\""_s);
    }
    static QString CTe104(const QString& antesDoInfDoc = {}, const QString& rem = {})
    {
        QString xml = documentos::CTe().replace(u"versao=\"4.00\""_s, u"versao=\"1.04\""_s);
        // The first argument lands inside infCTeNorm and the sender's block below lands outside
        // it, before vPrest. A test can therefore place referenced invoices in either spot, or in
        // both with different numbers.
        xml.replace(u"<infCTeNorm><infDoc>"_s, u"<infCTeNorm>"_s + antesDoInfDoc + u"<infDoc>"_s);
        if (!rem.isEmpty())
            xml.replace(u"<vPrest>"_s, u"<rem>"_s + rem + u"</rem><vPrest>"_s);
        return xml;
    }

    // Binds and loads as the form does for the dialog's choice.
    void Carrega1(const QString& xml, bool cte = false, double fornecedor = 0)
    {
        // Each load starts with a new motor, so references into the old one's datasets are dead
        // after this line. If loading throws, the motor stays in place with what it had read so
        // far, and some tests inspect exactly that.
        motor = std::make_unique<TDeParaMotor>();
        motor->XMLDocument1 = xml;
        motor->CodigoEmpresa = 1;
        motor->UfEmpresa = u"SP"_s;
        // Zero means that no supplier is preset, and the issuer must then be found from the
        // document.
        motor->codigo_fornecedor = fornecedor;
        motor->nEspecie = cte ? u"CTE"_s : u"NFE"_s;
        motor->ExecutaWS(cte ? LayoutCTe104() : LayoutNFe200());
        motor->HabilitaDesabilitaImpostoEntradaAutomatico();
        motor->CarregaDadosNotaFiscal();
    }
    void Prepara1(const QString& xml, const QStringList& materiais = {}, int categoria = 1)
    {
        // The document is bound as an NF-e, since the CT-e flag is left at its default.
        Carrega1(xml);
        Categoria(categoria);
        CompletaLinhas(materiais);
    }
    void Grava1(const QStringList& mensagens = {u"Dados Importados com sucesso."_s})
    {
        ui::testing::DialogScript script;
        // One entry for each box the save shows, in order of appearance. A save that ends with a
        // further notice needs that text in the list too.
        for (const QString& m : mensagens)
            script.expect(m);
        motor->B_GravaClick();
        EXPECT_EQ(script.pending(), 0u);
    }
    // The save stopped after its one message box.
    void Recusa1(const QString& mensagem, const QString& titulo)
    {
        ui::testing::DialogScript script;
        // The title is part of the expectation because it varies between refusals: the mapping
        // columns answer with a lower-case "informação", the partner check with "Informação".
        script.expect(mensagem).withTitle(titulo);
        EXPECT_THROW(motor->B_GravaClick(), rtl::AbortException) << mensagem.toStdString();
        EXPECT_EQ(script.pending(), 0u);
    }
    rtl::Variant DoItem(const char* coluna)
    {
        // The column name is spliced into the SQL, so pass literals only. There is no WHERE
        // either: the result is meaningful only while the table holds a single item.
        return Valor(QStringLiteral("SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA")
                         .arg(QString::fromUtf8(coluna))
                         .toUtf8()
                         .constData());
    }
};

TEST_F(PrimeiraGeracaoTest, AnIssuerWithACpfOnlyIsFoundThroughAPresetSupplier)
{
    const QString xml = NFe200({Item{}}).replace(u"<emit><CNPJ>"_s + documentos::kEmitente + u"</CNPJ>"_s,
                                                 u"<emit><CPF>12345678909</CPF>"_s);
    {
        // The block ends the script's life before the second load, which must succeed without a
        // box.
        ui::testing::DialogScript script;
        script.expect(u"Entidade não cadastrada"_s).withTitle(u"Importação XML"_s);
        EXPECT_THROW(Carrega1(xml), rtl::AbortException);
        EXPECT_EQ(motor->CNPJEmitente, QString());
    }
    // With supplier 500 preset, the entity comes from that supplier. CNPJEmitente stays empty
    // because the document has none to offer.
    Carrega1(xml, false, 500);
    EXPECT_EQ(motor->CNPJEmitente, QString());
    EXPECT_EQ(motor->codFornec, 500);
    EXPECT_EQ(motor->IdEntidade, 10);
}

TEST_F(PrimeiraGeracaoTest, TheReferencedInvoicesAreTheSendersOrThoseUnderTheNormalCTe)
{
    const QString nf = u"<infNF><mod>01</mod><serie>2</serie><nDoc>77</nDoc><dEmi>2025-10-01</dEmi>"
                       u"<vNF>50.00</vNF></infNF>"_s;
    const QString nfe = u"<infNFe><chave>35251122222222000122550010000999991000099999</chave></infNFe>"_s;
    // Under infCTeNorm: its paper invoices are listed, its NF-e are not.
    Carrega1(CTe104(nf + nf + nfe), true);
    db::MemDataset& d = motor->RxMemoryDocRelacionados;
    // The same paper invoice given twice yields two rows, so repeats are not merged, while the
    // NF-e beside them adds none.
    ASSERT_EQ(d.RecordCount(), 2);
    d.First();
    EXPECT_EQ(d.FieldByName(u"Nota"_s).AsInteger(), 77);
    EXPECT_EQ(d.FieldByName(u"especie"_s).AsString(), u"NF"_s);
    EXPECT_EQ(d.FieldByName(u"DataEmissao"_s).AsString(), u"01/10/2025"_s);
    // The sender's come first and alone; its NF-e are listed too.
    Carrega1(CTe104(nf, QString(nf).replace(u"77"_s, u"88"_s) + nfe), true);
    db::MemDataset& r = motor->RxMemoryDocRelacionados;
    // Number 88 marks the sender's invoice and 77 the one under infCTeNorm. If both places were
    // read, there would be three rows instead of two.
    ASSERT_EQ(r.RecordCount(), 2);
    r.First();
    EXPECT_EQ(r.FieldByName(u"Nota"_s).AsInteger(), 88);
    r.Next();
    EXPECT_EQ(r.FieldByName(u"chaveacesso"_s).AsString(), u"35251122222222000122550010000999991000099999"_s);
    EXPECT_EQ(r.FieldByName(u"especie"_s).AsString(), u"NFe"_s);
}

TEST_F(PrimeiraGeracaoTest, AnICMS40ItemReadsItsStatedICMS)
{
    // Both values sit in one group so that the readers can be told apart: the 2.00 reader takes
    // vICMS (7.50), the 3.10 reader vICMSDeson (3.00). The situation is the origin 0 followed by
    // CST 40, giving 040.
    const QString grupo =
        u"<ICMS40><orig>0</orig><CST>40</CST><vICMS>7.50</vICMS><vICMSDeson>3.00</vICMSDeson>"
        u"</ICMS40>"_s;
    const xml::Document d = xml::Document::parse(u"<ICMS>"_s + grupo + u"</ICMS>"_s);
    EXPECT_EQ(leGrupoICMSNFe200(d.root()).Valor, u"7.50"_s);
    EXPECT_EQ(leGrupoICMSNFe200(d.root()).CST, u"040"_s);
    EXPECT_EQ(leGrupoICMSNFe310(d.root()).Valor, u"3.00"_s);

    // The same group once more through the whole load, to show that the motor uses the 2.00 reader
    // for this layout.
    Item item;
    item.icms = grupo;
    Carrega1(NFe200({item}));
    Categoria(1);
    EXPECT_EQ(Numero("ValorIcms"), 7.5);
}

TEST_F(PrimeiraGeracaoTest, ACTeRowWithoutParameterStatesAndMapsTheIpiSituation053)
{
    // The mapping must be there before the category is set. It holds for category 1 only, the one
    // chosen below.
    Executa("INSERT INTO KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI (CODIGO_SITUACAO_IPI_DE, "
            "CODIGO_SITUACAO_IPI_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES ('053', '49', 1)");
    Carrega1(CTe104(), true);
    Categoria(1);
    ASSERT_EQ(motor->RxMemoryData.RecordCount(), 1);
    motor->RxMemoryData.First();
    EXPECT_EQ(Texto("ProdutoDescricao"), u"FRETE"_s);
    EXPECT_EQ(Texto("IpiDe"), u"053"_s);
    EXPECT_EQ(Texto("IpiPara"), u"49"_s);
    EXPECT_EQ(Numero("ValorIPI"), 0);
    // Unlike IPI, COFINS gets no situation of its own on this row.
    EXPECT_EQ(Texto("CofinsDe"), QString());
}

TEST_F(PrimeiraGeracaoTest, AnOwnCfopMustBeAnEntryOfTheSuppliersStateAndBringsItsDefaultIpi)
{
    Executa(
        "UPDATE KORDA_MAT.NATUREZA_OPERACAO SET CST_PADRAO_IPI = '50' WHERE CODIGO_NATUREZA_OPERACAO = 1102");
    // The lookup's IPI step comes after the CFOP: no IPI mapping, no situation.
    Carrega1(NFe200({Item{}}));
    Categoria(1);
    motor->RxMemoryData.First();
    EXPECT_EQ(Texto("CfopPara"), u"1102"_s);
    EXPECT_EQ(Texto("IpiPara"), QString());
    // Typed, the CFOP writes its default situation.
    motor->Atribui("CfopPara", u"1102"_s);
    EXPECT_EQ(Texto("IpiPara"), u"50"_s);
    motor->RxMemoryData.Post();
    // A supplier of another state needs a CFOP of type FE.
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET UF = 'RS'");
    ui::testing::DialogScript script;
    script.expect(u"CFOP inválido."_s).withTitle(u"CFOP"_s);
    // The supplier's state changed without a new load, and 1102, accepted a moment ago, is now
    // refused. The check thus reads the state when the field is set.
    motor->RxMemoryData.Edit();
    EXPECT_THROW(motor->Campo("CfopPara").SetAsString(u"1102"_s), rtl::AbortException);
    // The refused assignment leaves the row in edit; cancelling drops it, so the next attempt
    // starts from the stored values.
    motor->RxMemoryData.Cancel();
    motor->RxMemoryData.Edit();
    // 2102 passes without a box: the script's one expected message was used up by 1102.
    motor->Campo("CfopPara").SetAsString(u"2102"_s);
    motor->RxMemoryData.Post();
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(PrimeiraGeracaoTest, MappingColumnsAreCheckedOneAfterTheOtherOverAllLines)
{
    Prepara1(ComItensNFe200(5), {u"1001"_s, u"1001"_s, u"1001"_s, u"1001"_s, u"1001"_s});
    // With no index, posting a cleared column cannot move the row, so Next visits the five lines
    // once each.
    motor->RxMemoryData.SetIndexFieldNames(QString());
    motor->RxMemoryData.First();
    for (int linha = 1; linha <= 5; ++linha, motor->RxMemoryData.Next()) {
        motor->RxMemoryData.Edit();
        if (linha == 3)
            motor->Campo("CfopPara").Clear();
        if (linha == 5)
            motor->Campo("ProdutoPara").Clear();
        motor->RxMemoryData.Post();
    }
    Recusa1(u"Existe campo Para do produto que deve ser informado."_s, u"informação"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

// The 2.00 layout states its emission date in dEmi.
TEST_F(PrimeiraGeracaoTest, ALayout200NFeTakesItsEmissionDateFromDEmi)
{
    Carrega1(NFe200({Item{}}).replace(u"<dhEmi>2025-11-03T10:00:00-03:00</dhEmi>"_s,
                                      u"<dEmi>2025-11-03</dEmi>"_s));
    // The ISO date 2025-11-03 comes out as day, month, year. As the document states it, the date
    // field is not open for typing.
    EXPECT_EQ(motor->DataEmissao, u"03/11/2025"_s);
    EXPECT_EQ(motor->DataEmissaoEdit, u"03/11/2025"_s);
    EXPECT_FALSE(motor->DataEmissaoEditHabilitada);
}

// The key of either first layout is checked against its document before
// anything is written.
TEST_F(PrimeiraGeracaoTest, AKeyWithAWrongCheckDigitIsRefusedBeforeAnyWrite)
{
    struct Caso {
        const char* nome;
        QString xml;
        bool cte;
    };
    // In both keys only the last digit, the check digit, is off by one (5 to 6, 7 to 8). The
    // search text includes the NFe or CTe prefix, so only the prefixed form of the key is altered.
    const Caso casos[] = {
        {"NF-e 2.00",
         NFe200({Item{}}).replace(u"NFe35251122222222000122550010000123451000012345"_s,
                                  u"NFe35251122222222000122550010000123451000012346"_s),
         false},
        {"CT-e 1.04",
         CTe104().replace(u"CTe35251122222222000122570010000003211000003217"_s,
                          u"CTe35251122222222000122570010000003211000003218"_s),
         true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Loading accepts the wrong key without complaint; the refusal comes at the save.
        Carrega1(c.xml, c.cte);
        Categoria(1);
        EXPECT_EQ(ErroAoGravar(), u"Chave de Acesso Inválida!\r\n"_s);
        EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    }
}

// This form's messages carry no prefix: the save's partner check and the
// titles' supplier check alike.
TEST_F(PrimeiraGeracaoTest, AnIssuerThatIsNoSupplierIsToldWithoutPrefix)
{
    Prepara1(NFe200({Item{}}), {u"1001"_s});
    // Deleted after loading, so the load still finds the supplier and the save is the first step
    // to miss it. That shows the save asks the database again.
    Executa("DELETE FROM KORDA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :1", {motor->IdEntidade});
    Recusa1(u"Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor."_s,
            u"Informação"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    // Loaded again, its duplicate's supplier (none) stops the loading.
    ui::testing::DialogScript script;
    script.expect(u"Fornecedor não existe!"_s).withTitle(u"Títulos"_s);
    // The first document had no duplicate and this one does, so its titles need a supplier. The
    // entity itself still exists, which is why loading gets as far as the titles.
    EXPECT_THROW(Carrega1(NFe200({Item{}}, documentos::Dup(u"001"_s, u"2026-01-10"_s, u"100.00"_s))),
                 rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(PrimeiraGeracaoTest, TitlesMustAddUpExactlyToTheItems)
{
    // Three times 33.33 is 99.99 against an item of 100.00. One cent is enough for a refusal;
    // there is no rounding tolerance.
    const QString tres = documentos::Dup(u"001"_s, u"2026-01-10"_s, u"33.33"_s) +
                         documentos::Dup(u"002"_s, u"2026-02-10"_s, u"33.33"_s) +
                         documentos::Dup(u"003"_s, u"2026-03-10"_s, u"33.33"_s);
    Prepara1(NFe200({Item{}}, tres));
    ASSERT_EQ(motor->RxMTitulos.RecordCount(), 3);
    Recusa1(u"Valor dos Títulos não confere com os itens da nota."_s, u"Informação"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR"), 0);
}

TEST_F(PrimeiraGeracaoTest, ADuplicateWithoutValueStopsTheLoadingWithTheConversionError)
{
    const QString cobr = documentos::Dup(u"001"_s, u"2026-01-10"_s, u"60.00"_s) +
                         u"<dup><nDup>002</nDup><dVenc>2026-02-10</dVenc></dup>"_s;
    // The second duplicate has no vDup, and converting the missing amount throws. No box is
    // expected, so there is no script.
    EXPECT_THROW(Carrega1(NFe200({Item{}}, cobr)), rtl::EConvertError);
    // The first duplicate (60.00) was already added when the second failed, and it is not rolled
    // back.
    EXPECT_EQ(motor->RxMTitulos.RecordCount(), 1);
}

TEST_F(PrimeiraGeracaoTest, TheEntryTaxationRunsOnceForTheInvoice)
{
    // Static, so the lambda below can use them without a capture. The counter is set back to zero
    // because statics survive a repeated run of the test.
    static int chamadas = 0;
    static double nota = 0;
    chamadas = 0;
    // The package's stand-in comes back whatever the test's end.
    struct Restaura {
        ~Restaura() { hostdb::registerSecaoItensStandIns(); }
    } restaura;
    db::routines::registerRoutine({u"KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM"_s,
                                   {db::routines::Mode::In},
                                   false,
                                   [](sqlite3*, std::vector<rtl::Variant>& a) -> rtl::Variant {
                                       ++chamadas;
                                       nota = a[0].toFloat();
                                       return rtl::Null;
                                   }});
    Prepara1(ComItensNFe200(2), {u"1001"_s, u"100"_s});
    Grava1();
    // Two items are stored but the routine runs once, and its argument is the number of the saved
    // invoice, not of an item.
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 2);
    EXPECT_EQ(chamadas, 1);
    EXPECT_EQ(nota, motor->NotaGravada);
}

TEST_F(PrimeiraGeracaoTest, ANonCreditedIpiIsTheItemsIpiValueACreditedOneIsNot)
{
    struct Caso {
        const char16_t* situacao;
        // Expected columns per situation: 49 is not credited, so the 9.50 becomes the item's IPI
        // value with rate 0; 00 is credited, so the value is 0 and the rate 10. The base is 100 in
        // both.
        double valorIpi, aliquota, base, credita;
    } casos[] = {{u"49", 9.5, 0, 100, 0}, {u"00", 0, 10, 100, 1}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.situacao).toStdString());
        // DoItem reads without a filter, so the first case's rows must be gone before the second
        // is saved.
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
        // Each case maps its own situation, not the one the last save learnt.
        Executa("DELETE FROM KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI");
        Item item;
        // The stated 9.50 differs on purpose from 10 percent of 100.00, which would be 10.00, so a
        // recomputed value would show.
        item.ipi =
            u"<cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.00</pIPI><vIPI>9.50</vIPI>"
            u"</IPITrib>"_s;
        Prepara1(NFe200({item}), {u"1001"_s});
        // Set after the lines are complete, so it replaces whatever situation they were given.
        Muda(1, "IpiPara", QString::fromUtf16(c.situacao));
        Grava1();
        EXPECT_EQ(DoItem("VALOR_IPI").toFloat(), c.valorIpi);
        EXPECT_EQ(DoItem("ALIQUOTA_IPI_NFE").toFloat(), c.aliquota);
        EXPECT_EQ(DoItem("BASE_CALCULO_IPI").toFloat(), c.base);
        EXPECT_EQ(DoItem("CREDITA_IPI").toInt(), c.credita);
        // The document's IPI as it stands, never rate times base.
        EXPECT_EQ(DoItem("VALOR_IPI_NFE").toFloat(), 9.5);
        EXPECT_EQ(DoItem("LIBERADO_VALOR_PIS_NFE").toInt(), 1);
        EXPECT_EQ(DoItem("LIBERADO_VALOR_COFINS_NFE").toInt(), 1);
    }
}

TEST_F(PrimeiraGeracaoTest, AComplementWithoutQuantityStoresTheValueAsItsUnitValue)
{
    // Marks category 1 as a complement before Prepara1 selects it.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Prepara1(NFe200({Item{}}), {u"1001"_s});
    // Null and zero are different here: a missing quantity is refused even for a complement, while
    // a stated zero is accepted.
    Muda(1, "QuantidadeConvertida", rtl::Null);
    Recusa1(u"Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é necessário que a "
            u"quantidade "
            u"esteja preenchida! Por Favor Verifique os itens!"_s,
            u"Informação"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    Muda(1, "QuantidadeConvertida", 0.0);
    Grava1();
    // Dividing by the zero quantity is impossible, so the item's whole value of 100 is stored as
    // its unit value.
    EXPECT_EQ(DoItem("VALOR_UNITARIO").toFloat(), 100);
}

TEST_F(PrimeiraGeracaoTest, ADirectApplicationItemTakesItsCostRowsFromTheLinkedOrders)
{
    Executa("INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (10, 'Manutenção', 1), "
            "(20, 'Obras', 1)");
    Executa(
        "INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, NUMERO_ORDEM, "
        "CODIGO_EMPRESA, CODIGO_FORNECEDOR, ENVIADA, APROVADO, DIRETA) VALUES (15, 2025, '2025/15', 1, 500, "
        "1, 'S', 1)");
    Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, ID_ITEM_COMPRA, "
            "CODIGO_MATERIAL, QUANTIDADE, QUANTIDADE_RECEBIDA, VALOR_UNITARIO, VALOR_TOTAL, APROVADO, "
            "APLICACAO_DIRETA) VALUES (15, 2025, 151, 300, 4, 0, 100, 400, 1, 1)");
    // The order item's 400 is split 300 to 10 and 100 to 20, that is 75 and 25 percent.
    Executa("INSERT INTO KORDA_MAT.ITEM_COMPRA_CUSTO (ID_ITEM_COMPRA_CUSTO, ID_ITEM_COMPRA, CODIGO_EMPENHO, "
            "VALOR) VALUES (1, 151, 10, 300), (2, 151, 20, 100)");
    Prepara1(NFe200({Item{}}), {u"300"_s});
    // Replaces the order search window and answers with the order's number, so the click below
    // links 2025/15 with no user.
    motor->abrePesquisaOrdem = [](const QString&, const TDeParaMotor::ValoresPesquisa&) {
        return u"2025/15"_s;
    };
    motor->b_add_ordemClick();
    ASSERT_EQ(motor->Memo_OrdemCompra, QStringList{u"2025/15"_s});
    Muda(1, "CodigoAlmoxarifado", 5);
    Linha(1);
    // Asserted before saving, because the cost rows and the second message below depend on this
    // flag.
    ASSERT_EQ(motor->Campo("AplicacaoDireta").AsInteger(), 1);
    Grava1(
        {u"Dados Importados com sucesso."_s,
         u"No documento importado existem itens de aplicação direta.\rAntes de fechar esta nota de entrada "
         u"deverá ser informado a distribuição de custos do item."_s});
    db::Query q(banco.get());
    // Sorted, since the vector comparison below depends on row order.
    q.SQL.SetText(u"SELECT CODIGO_EMPENHO, VALOR, CODIGO_MATERIAL FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA "
                  u"ORDER BY CODIGO_EMPENHO"_s);
    q.Open();
    std::vector<std::pair<double, double>> linhas;
    for (; !q.Eof(); q.Next()) {
        linhas.emplace_back(q.Fields(0).AsFloat(), q.Fields(1).AsFloat());
        EXPECT_EQ(q.Fields(2).AsFloat(), 300);
    }
    // The order's shares are applied to the invoice item's 100, not copied: 300/400 gives 75 and
    // 100/400 gives 25.
    EXPECT_EQ(linhas, (std::vector<std::pair<double, double>>{{10, 75}, {20, 25}}));
}

} // namespace
