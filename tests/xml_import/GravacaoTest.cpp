/*
 * Saves incoming fiscal documents through the import form and checks what reaches the database. A
 * test typically loads a document built by documentos into motor with Prepara, or Carrega for a
 * CT-e, then adjusts rows and fields. It then presses B_GravaClick, directly or through
 * GravaComSucesso or ErroAoGravar, and reads tables back with Conta and Valor. Three outcomes are
 * told apart: a check before writing shows a dialog and aborts, a failure while writing undoes the
 * save, and a failure after it leaves the note stored. A DialogScript is set up before the press
 * that raises its dialogs.
 */
#include "GravacaoFixture.h"

namespace {

using documentos::Item;

// The boundary is one day: Hoje() + 1 is the nearest whole day that must be refused. The save ends
// in AbortException, not in an "Erro ao importar nota" message, because the check fires before the
// writing part starts.
TEST_F(GravacaoTest, AnEntryDateOfTomorrowStopsBeforeAnyWrite)
{
    Prepara(documentos::NFe({Item{}}));
    motor->DataEntrada = rtl::Variant::fromDateTime(Hoje() + 1);
    ui::testing::DialogScript script;
    script.expect(u"Operação não realizada! Data Entrada não pode ser superior a data atual."_s)
        .withTitle(u".:: Informação ::."_s);
    EXPECT_THROW(motor->B_GravaClick(), rtl::AbortException);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

// One row per check, each made to fail by a single change to a form that is otherwise valid. The
// message identifies the check that fired, so a new check placed ahead of these must let the
// prepared form through.
TEST_F(GravacaoTest, ChecksBeforeWritingStopWithTheirMessages)
{
    struct Caso {
        const char16_t* mensagem;
        std::function<void(TDeParaMotor&)> prepara;
    } casos[] = {
        {u"Operação não realizada! Data Entrada deve ser informada",
         [](TDeParaMotor& m) { m.DataEntrada = rtl::Null; }},
        {u"Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não "
         u"informada.",
         [](TDeParaMotor& m) { m.DataEmissaoEdit.clear(); }},
        {u"Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada "
         u"é "
         u"Obrigatório.",
         [](TDeParaMotor& m) { m.solicita_boletim_ocorrencia = 1; }},
        {u"Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é "
         u"Obrigatório.",
         [](TDeParaMotor& m) { m.contrato_despesa = 1; }},
    };
    for (const Caso& c : casos) {
        // A fresh load for each row keeps the fault of one case, such as the null entry date, from
        // tripping the next case with the wrong message.
        Prepara(documentos::NFe({Item{}}));
        c.prepara(*motor);
        ui::testing::DialogScript script;
        script.expect(QString::fromUtf16(c.mensagem)).withTitle(u".:: Informação ::."_s);
        // The expected text is streamed in so that a failing row of the table can be recognised.
        EXPECT_THROW(motor->B_GravaClick(), rtl::AbortException)
            << QString::fromUtf16(c.mensagem).toStdString();
    }
    // Checked once after the loop: the count is over the whole table, so a write by one of the
    // four cases would show here.
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

// The supplier check asks instead of refusing outright. Answering mrNo leads to a second dialog
// and an abort, so the script holds two expectations in the order they appear.
TEST_F(GravacaoTest, ATitleOfAnotherSupplierAnsweredNoStopsTheSave)
{
    Prepara(documentos::NFe({Item{}}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"50.00"_s) +
                                          documentos::Dup(u"002"_s, u"2026-06-10"_s, u"50.00"_s)));
    ASSERT_EQ(motor->RxMTitulos.RecordCount(), 2);
    // The grid stands on the first title; the second is another supplier's.
    Executa("INSERT INTO KORDA_MAT.FORNECEDOR (CODIGO_FORNECEDOR, RAZAO_SOCIAL) VALUES (999, 'OUTRO')");
    // Only the last title gets supplier 999, and First then moves the cursor back to a title that
    // was left alone. A check that read just the current row would find nothing, so this proves
    // the save looks through the other titles too.
    motor->RxMTitulos.Last();
    motor->RxMTitulos.Edit();
    motor->RxMTitulos.FieldByName(u"Fornecedor"_s).SetAsFloat(999);
    motor->RxMTitulos.Post();
    motor->RxMTitulos.First();
    ui::testing::DialogScript script;
    script
        .expect(
            u"O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.\rDeseja "
            u"realmente importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?"_s)
        .answer(ui::mrNo);
    script.expect(u"Operação não realizada!"_s);
    EXPECT_THROW(motor->B_GravaClick(), rtl::AbortException);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

// A null target CFOP is found later than the checks that abort with a dialog: the error comes back
// wrapped with the note number. NotaGeradaPorXML must stay false, since no note resulted.
TEST_F(GravacaoTest, AMissingCfopParaRollsBackWithTheWrappedMessage)
{
    Prepara(documentos::NFe({Item{}}));
    Muda(1, "CfopPara", rtl::Null);
    EXPECT_EQ(ErroAoGravar(),
              u"Erro ao importar nota 12345 - Existe campo Para do CFOP que deve ser informado."_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_FALSE(NotaGeradaPorXML);
}

// The stock room is refused after the save has begun, so the header and the supplier's code for
// material 100 must vanish together with the items. The user sees the detailed reason in the
// dialog, while the wrapped error only says that the operation was cancelled.
TEST_F(GravacaoTest, AFailureWhileWritingItemsUndoesHeaderAndLearning)
{
    Item novo;
    novo.cProd = u"AB-12"_s;
    Prepara(documentos::NFe({novo}), {u"100"_s});
    Muda(1, "CodigoAlmoxarifado", 9); // not a stock room of material 100
    ui::testing::DialogScript script;
    script.expect(
        u"ATENÇÃO: O almoxarifado 9 não está permitido para o material/produto 100!\r\nVerifique no "
        u"Cadastro de Materiais, aba Estoque, os almoxarifados permitidos."_s);
    EXPECT_EQ(ErroAoGravar(), u"Erro ao importar nota 12345 - Operação cancelada"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 0);
    // The link between AB-12 and material 100 must not outlive the failed save, or a later import
    // would rely on a mapping from a note that does not exist.
    EXPECT_TRUE(Valor("SELECT 1 FROM KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = 100").isNull());
    // Corrected, the same form saves as on a first try.
    Muda(1, "CodigoAlmoxarifado", 5);
    // No second Prepara here: the same motor, with just the stock room put right, must save. State
    // left over from the failed attempt would show up as an error or as a second header.
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(
        Valor("SELECT CODIGO_MATERIAL_FORNECEDOR FROM KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = "
              "100")
            .toString(),
        u"AB-12"_s);
}

// Three rows of material 100 become one item. Values add up over the rows, 10 + 20 + 30 = 60, and
// the unit value is worked out again from the result, 60 / 5 = 12.
TEST_F(GravacaoTest, RowsOfOneMaterialFoldIntoOneItem)
{
    Prepara(ComItens(3), {u"100"_s, u"100"_s, u"100"_s});
    const double qtde[] = {2, 3, 5}, valor[] = {10, 20, 30};
    for (int i = 0; i < 3; ++i) {
        Muda(i + 1, "ProdutoQtde", qtde[i]);
        Muda(i + 1, "QuantidadeConvertida", qtde[i]);
        Muda(i + 1, "ProdutoValor", valor[i]);
    }
    // The mark on the third row changes how quantities count. The item ends with 5, not with the
    // plain total 2 + 3 + 5 = 10, while the value of the marked row is still included in the 60.
    Muda(3, "AgruparMaterial", u"1"_s);
    GravaComSucesso();
    ASSERT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Valor("SELECT QUANTIDADE FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 5);
    EXPECT_EQ(Valor("SELECT VALOR_MERCADORIA FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 60);
    EXPECT_EQ(Valor("SELECT VALOR_UNITARIO_ITEM FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 12);
    EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL FROM KORDA_MAT.ITEM_ENTRADA").toInt(), 100);
}

// Sharing a material is not enough for rows to fold. Rows 1 and 2 share material 100 but point to
// outgoing notes 7 and 8; rows 3 and 4 share material 1001 and note 7 but differ in the ICMS code.
// Four rows therefore give four items.
TEST_F(GravacaoTest, RemittanceNotesAndOtherCodesMakeItemsOfTheirOwn)
{
    Prepara(ComItens(4), {u"100"_s, u"100"_s, u"1001"_s, u"1001"_s});
    // Switched on so that the outgoing note of a row takes part in the save; the query below finds
    // 7 and 8 stored with the items.
    motor->vRealizaApontamentoRetornoNotaRemessa = 1;
    Muda(1, "SequencialNotaSaida", 7);
    Muda(2, "SequencialNotaSaida", 8);
    Muda(3, "SequencialNotaSaida", 7);
    Muda(4, "SequencialNotaSaida", 7);
    Muda(4, "IcmsPara", u"090"_s);
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 4);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA WHERE CODIGO_MATERIAL = 100 AND "
                    "SEQUENCIAL_NOTA_SAIDA IN (7, 8)")
                  .toInt(),
              2);
    // The row with code 090 is stored with no ICMS amount.
    EXPECT_EQ(
        Valor("SELECT ICMS FROM KORDA_MAT.ITEM_ENTRADA WHERE CODIGO_SITUACAO_TRIBUTARIA = '090'").toFloat(),
        0);
}

// Covers the sum check and the numbering of titles. The document is worth 100.00: three titles of
// 33.33 give 99.99 and are refused for one cent, while 33.33 + 33.33 + 33.34 matches exactly.
TEST_F(GravacaoTest, TitlesMustAddUpToTheDocumentInCents)
{
    // The due dates are deliberately out of order, May, April, June, so that numbering by due date
    // differs from numbering by position in the document.
    const QString ok = documentos::Dup(u"001"_s, u"2026-05-10"_s, u"33.33"_s) +
                       documentos::Dup(u"002"_s, u"2026-04-10"_s, u"33.33"_s) +
                       documentos::Dup(u"003"_s, u"2026-06-10"_s, u"33.34"_s);
    // replace changes a string in place, so it works on a copy; ok keeps its 33.34 for the second
    // half of the test.
    Prepara(documentos::NFe({Item{}}, QString(ok).replace(u"33.34"_s, u"33.33"_s)));
    ui::testing::DialogScript script;
    script.expect(u"Valor dos Títulos não confere com os itens da nota."_s)
        .withTitle(u".:: Informação ::."_s);
    EXPECT_EQ(ErroAoGravar(), u"Erro ao importar nota 12345 - Operação cancelada"_s);
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR"), 0);

    // Loads the document again with the matching titles. The refused attempt stored no note, so
    // the same access key can be used once more.
    Prepara(documentos::NFe({Item{}}, ok));
    motor->RxMTitulos.First();
    motor->RxMTitulos.Edit();
    motor->RxMTitulos.FieldByName(u"Aprovado"_s).SetAsInteger(1);
    motor->RxMTitulos.Post();
    GravaComSucesso();
    const double nota = motor->NotaGravada;
    // The 33.34 title is due in June, the latest of the three dates, and so gets suffix 3.
    EXPECT_EQ(Valor("SELECT NUMERO_TITULO FROM KORDA_FIN.TITULO_PAGAR WHERE VALOR = 33.34").toString(),
              u"12345-3"_s);
    // Joined in due date order the suffixes must run 1, 2, 3. The April title comes first although
    // the document lists it second.
    EXPECT_EQ(
        Valor(
            "SELECT GROUP_CONCAT(NUMERO_TITULO, ',') FROM (SELECT NUMERO_TITULO FROM KORDA_FIN.TITULO_PAGAR "
            "ORDER BY DATA_VENCIMENTO)")
            .toString(),
        u"12345-1,12345-2,12345-3"_s);
    EXPECT_EQ(
        Valor(
            "SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND ORIGEM = 'M' "
            "AND CODIGO_EMPRESA_LOCAL = 1",
            {nota})
            .toInt(),
        3);
    // The first title (due 10/05, number 2) was approved.
    EXPECT_EQ(Valor("SELECT SITUACAO_APROVACAO FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '12345-2'")
                  .toString(),
              u"A"_s);
    // NVL turns a missing approval into '-', so the comparison is made on a real text whether the
    // column is null or holds another status.
    EXPECT_NE(Valor("SELECT NVL(SITUACAO_APROVACAO, '-') FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = "
                    "'12345-1'")
                  .toString(),
              u"A"_s);
}

// Follows values from the XML into the header columns, including the complete XML text, and checks
// the one database routine that the save calls for this note.
TEST_F(GravacaoTest, TheHeaderFollowsTheDocument)
{
    QString xml = documentos::NFe({Item{}});
    xml.replace(u"<transp>"_s,
                u"<transp><modFrete>9</modFrete><veicTransp><placa>ABC1234</placa></veicTransp>"_s);
    // Pads the document beyond 60000 characters so that the comparison with ARQUIVO_XML also
    // proves that a long text is stored without being cut.
    xml.replace(u"</infNFe>"_s,
                u"<infAdic><infCpl>%1</infCpl></infAdic></infNFe>"_s.arg(QString(60000, u'x')));
    Prepara(xml);
    GravaComSucesso();
    const double nota = motor->NotaGravada;
    // The column name is spliced into the statement because a bind variable can only stand for a
    // value; the note's sequence is bound as :1. Pass only literal column names.
    const auto coluna = [&](const char* c) {
        return Valor(
            QStringLiteral("SELECT %1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1")
                .arg(QString::fromUtf8(c))
                .toUtf8()
                .constData(),
            {nota});
    };
    // modFrete 9 is stored as F, whereas mode 0 in the next test is stored as C.
    EXPECT_EQ(coluna("TIPO_FRETE").toString(), u"F"_s);
    EXPECT_EQ(coluna("CHAVE_ACESSO_NFE").toString(), u"35251122222222000122550010000123451000012345"_s);
    EXPECT_EQ(coluna("ESPECIE").toString(), u"NFe"_s);
    EXPECT_EQ(coluna("NOTA_ENTRADA").toString(), u"12345"_s);
    EXPECT_EQ(coluna("CODIGO_FORNECEDOR").toInt(), 500);
    EXPECT_EQ(coluna("SITUACAO").toString(), u"A"_s);
    EXPECT_EQ(coluna("VALOR_TOTAL").toFloat(), 100);
    EXPECT_EQ(coluna("PLACA_VEICULO").toString(), u"ABC1234"_s);
    EXPECT_TRUE(coluna("ID_CONTRATO").isNull());
    EXPECT_EQ(coluna("ARQUIVO_XML").toString(), xml);
    EXPECT_GT(xml.size(), 60000);
    EXPECT_TRUE(NotaGeradaPorXML);
    // The box quantities of transfer orders were brought up to date for it.
    const auto chamadas = hostdb::gravacaoXmlCalls(Handle());
    ASSERT_EQ(chamadas.size(), 1u);
    EXPECT_EQ(chamadas[0].routine, u"KORDA_PCP.PKG_ORDEM_TRANSFERENCIA.ATUALIZA_QTDE_CX_NOTA_ENTRADA"_s);
    // NotaGravada is a double while the recorded call holds a whole number, hence the rounding
    // before the comparison.
    EXPECT_EQ(chamadas[0].invoice, std::llround(nota));
}

TEST_F(GravacaoTest, FreightModeZeroIsPaidByTheIssuer)
{
    QString xml = documentos::NFe({Item{}});
    xml.replace(u"<transp>"_s, u"<transp><modFrete>0</modFrete>"_s);
    Prepara(xml);
    GravaComSucesso();
    EXPECT_EQ(Valor("SELECT TIPO_FRETE FROM KORDA_MAT.NOTA_ENTRADA").toString(), u"C"_s);
}

// Row 1 is an ordinary row and row 2 is marked with AgruparMaterial. Both teach the supplier's
// product code, but the two rows differ in what else is learned: CFOP 5102 from row 1 is stored
// and 5403 from row 2 is not.
TEST_F(GravacaoTest, TheSaveLearnsTheSupplierMappings)
{
    Item a;
    a.cProd = u"AB-12"_s;
    Item b;
    b.cProd = u"ZZ-77"_s;
    Prepara(documentos::NFe({a, b}), {u"100"_s, u"1001"_s});
    // An empty source code is still learned: it is stored as 000, the key that the query below
    // looks up.
    Muda(1, "IcmsDe", u""_s);
    // A short code is filled up with zeros to three digits, so "2" is learned under 002.
    Muda(1, "IpiDe", u"2"_s);
    Muda(1, "IpiPara", u"50"_s);
    Muda(1, "CfopDe", u"5102"_s);
    Muda(2, "AgruparMaterial", u"1"_s);
    // Written in lower case on purpose; the conversion is found below under CX, together with the
    // factor 6.
    Muda(2, "UnidadeMedida", u"cx"_s);
    Muda(2, "FatorConversao", 6.0);
    Muda(2, "CfopDe", u"5403"_s);
    GravaComSucesso();
    EXPECT_EQ(
        Valor("SELECT CODIGO_MATERIAL_FORNECEDOR FROM KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = "
              "100 AND CODIGO_FORNECEDOR = 500")
            .toString(),
        u"AB-12"_s);
    EXPECT_EQ(
        Valor(
            "SELECT CODIGO_ST_PARA FROM KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA WHERE CODIGO_ST_DE = '000' AND "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 1")
            .toString(),
        u"000"_s);
    EXPECT_EQ(Valor("SELECT CODIGO_SITUACAO_IPI_PARA FROM KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI WHERE "
                    "CODIGO_SITUACAO_IPI_DE = '002'")
                  .toString(),
              u"50"_s)
        << "the own situation as the situation table holds it";
    // The marked row learned its unit, not the category's codes.
    EXPECT_EQ(
        Valor("SELECT CODIGO_MATERIAL_FORNECEDOR FROM KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL = "
              "1001")
            .toString(),
        u"ZZ-77"_s);
    EXPECT_EQ(
        Valor("SELECT FATOR_CONVERSAO FROM KORDA_MAT.CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = 1001 AND "
              "UNIDADE_MEDIDA_CONVERSAO = 'CX'")
            .toFloat(),
        6);
    EXPECT_TRUE(
        Valor("SELECT 1 FROM KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO_DE = 5403")
            .isNull());
    // The target 1102 is not set in this test; it comes with the prepared row.
    EXPECT_EQ(Valor("SELECT CODIGO_NATUREZA_OPERACAO_PARA FROM KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE "
                    "CODIGO_NATUREZA_OPERACAO_DE = 5102")
                  .toInt(),
              1102);
}

// With no source code given, the IPI mapping is learned under 049 and leads to 49, the target of
// the prepared row. Compare the test above, where a given "2" becomes 002.
TEST_F(GravacaoTest, AnEmptyIpiCodeLearnsTheOthersCode)
{
    Prepara(documentos::NFe({Item{}}));
    Muda(1, "IpiDe", u""_s);
    GravaComSucesso();
    EXPECT_EQ(Valor("SELECT CODIGO_SITUACAO_IPI_PARA FROM KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI WHERE "
                    "CODIGO_SITUACAO_IPI_DE = '049'")
                  .toString(),
              u"49"_s);
}

// Two items of 50.00 with material 300 go to direct application, so the cost distribution for that
// material must come to 100. With 90 the save is refused and the message quotes both figures.
TEST_F(GravacaoTest, DirectApplicationCostsMustMatchTheItems)
{
    Prepara(ComItens(2, u"50.00"_s), {u"300"_s, u"300"_s});
    for (int i = 1; i <= 2; ++i)
        Muda(i, "AplicacaoDireta", 1);
    // The distribution row below refers to account 77, which is created for the same company that
    // motor works with.
    Executa("INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, DESCRICAO) "
            "VALUES (77, :1, 77, 'DESPESAS')",
            {rtl::Variant(motor->CodigoEmpresa)});
    // A reference to the form's own dataset: edits through c are what the next save sees.
    db::MemDataset& c = motor->RxMDistribuicaoCusto;
    c.Append();
    c.FieldByName(u"ProdutoPara"_s).SetAsString(u"300"_s);
    c.FieldByName(u"CodigoContaContabil"_s).SetAsFloat(77);
    c.FieldByName(u"Valor"_s).SetAsFloat(90);
    c.Post();
    EXPECT_EQ(ErroAoGravar(),
              u"Erro ao importar nota 12345 -  - Valor da Distribuição Financeira 90 não confere com "
              u"os itens da nota. Item:300 = 100"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);

    // The distribution row survives the failed save and is still the current one, so it can be
    // corrected from 90 to 100 without loading the document again.
    c.Edit();
    c.FieldByName(u"Valor"_s).SetAsFloat(100);
    c.Post();
    GravaComSucesso();
    // The stored cost row carries stock room 5 although the distribution row never named one. Its
    // cost object stays null, since none was given.
    EXPECT_EQ(Valor("SELECT CODIGO_ALMOXARIFADO FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA").toInt(), 5);
    EXPECT_TRUE(Valor("SELECT NVL(CODIGO_OBJETO_CUSTO, 'nulo') FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA")
                    .toString() == u"nulo"_s);
}

// The access key makes a note unique. A successful save closes the form, but pressing again must
// still be caught by the key check, leaving the first note as the only one.
TEST_F(GravacaoTest, ASecondSaveOfTheSameKeyIsRefusedBeforeWriting)
{
    Prepara(documentos::NFe({Item{}}));
    GravaComSucesso();
    EXPECT_TRUE(motor->FormularioFechado);
    try {
        // Called directly inside try, since the message has to be inspected. ADD_FAILURE catches
        // the case where nothing is thrown.
        motor->B_GravaClick();
        ADD_FAILURE() << "saved twice";
    } catch (const Excecao& e) {
        // Only the beginning is compared, so text following the document number does not matter
        // here.
        EXPECT_TRUE(e.mensagem().startsWith(
            u"Uma nota de entrada com esta chave de acesso já existe cadastrada no sistema\r\rDocumento: 12345"_s))
            << e.mensagem().toStdString();
    }
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
}

// The three hooks run after the note is stored. When Fecha throws, the note stays, the user is
// told of inconsistencies instead of an error, and AlteraRegistro still runs so that the record
// can be put right.
TEST_F(GravacaoTest, AFailedClosingIsReportedAsAnInconsistentImport)
{
    Prepara(documentos::NFe({Item{}}));
    std::vector<QString> passos;
    motor->Entrega.Abre = [&](double nota) { passos.push_back(u"abre %1"_s.arg(nota)); };
    motor->Entrega.Fecha = [&] {
        passos.push_back(u"fecha"_s);
        throw Excecao(u"divergente"_s);
    };
    motor->Entrega.AlteraRegistro = [&] { passos.push_back(u"altera"_s); };
    ui::testing::DialogScript script;
    script.expect(u"Documento 12345 - Importado com inconsistências!"_s).withTitle(u"Atenção"_s);
    motor->B_GravaClick();
    // Order matters as much as presence: opened with the number of the stored note, then the
    // failed closing, then the record opened for change.
    EXPECT_EQ(passos, (std::vector<QString>{u"abre %1"_s.arg(motor->NotaGravada), u"fecha"_s, u"altera"_s}));
    EXPECT_TRUE(motor->ImportadoComInconsistencias);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
}

// Runs the same save twice, first without a configured start date and then with one. The delivery
// of order 77 is recorded both times; only the balance update moves from the save to the closing.
TEST_F(GravacaoTest, LinkedOrdersAreDeliveredAndTheirBalancesUpdatedUntilTheClosingTakesOver)
{
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (NUMERO_ORDEM_COMPRA, ANO_ORDEM_COMPRA, CODIGO_EMPRESA) "
            "VALUES (77, "
            "2025, 1), (78, 2025, 1)");
    for (const bool fechamento : {false, true}) {
        Executa("DELETE FROM KORDA.CONFIG_KORDA");
        // From the day after the entry date on, the closing updates the balances.
        if (fechamento)
            Executa("INSERT INTO KORDA.CONFIG_KORDA (INICIO_BAIXA_OC_FECHAMENTO) VALUES (:1)",
                    {rtl::Variant::fromDateTime(kEntrada - 1)});
        // Both passes load the same document with the same access key, so the note of the first
        // pass must go or the second save would be refused as a duplicate.
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        // Recorded calls would otherwise carry over from the first pass into the second.
        hostdb::clearGravacaoXmlCalls(Handle());
        Prepara(documentos::NFe({Item{}}));
        motor->RxMemoryOrdemCompra.Append();
        motor->RxMemoryOrdemCompra.FieldByName(u"ANO_ORDEM_COMPRA"_s).SetAsFloat(2025);
        motor->RxMemoryOrdemCompra.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).SetAsString(u"77"_s);
        motor->RxMemoryOrdemCompra.Post();
        GravaComSucesso();
        const double nota = motor->NotaGravada;
        EXPECT_EQ(
            Valor(
                "SELECT COUNT(*) FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE WHERE SEQUENCIAL_NOTA_ENTRADA = :1 AND "
                "NUMERO_ORDEM_COMPRA = 77 AND ANO_ORDEM_COMPRA = 2025",
                {nota})
                .toInt(),
            1);
        // Filters by routine and by note, because the save also records a call to the transfer
        // order routine.
        int atualizacoes = 0;
        for (const auto& c : hostdb::gravacaoXmlCalls(Handle()))
            if (c.routine == u"KORDA_MAT.PKG_NOTA_ENTRADA.ATUALIZAORDEMCOMPRA" &&
                c.invoice == std::llround(nota))
                ++atualizacoes;
        EXPECT_EQ(atualizacoes, fechamento ? 0 : 1);
    }
}

// Report 5 belongs to order 9, which is charged by type BL, so the picked rule C is kept. Report 7
// belongs to order 10 with type CT, and the rule becomes R whatever was picked.
TEST_F(GravacaoTest, IncidentReportsAreLinkedAndThePickedRuleKeptUnlessPaidByCard)
{
    Executa("INSERT INTO KORDA_FIN.ESPECIE_COBRANCA (ID_ESPECIE_COBRANCA, TIPO) VALUES (1, 'CT'), (2, 'BL')");
    Executa("INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, ID_ESPECIE_COBRANCA) VALUES (9, 2), (10, 1)");
    Executa("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
            "OPERACAO) "
            "VALUES (5, 9, 'D'), (6, 9, 'R'), (7, 10, 'D')");
    struct Caso {
        // The first number of each list must be a report with operation D: it is the one looked up
        // after the save.
        std::vector<int> boletins;
        const char16_t* regra;
    } casos[] = {{{5, 6}, u"C"}, {{7}, u"R"}};
    for (const Caso& c : casos) {
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        Prepara(documentos::NFe({Item{}}));
        motor->solicita_boletim_ocorrencia = 1;
        motor->tela.GRB_RegraFinanceira = true;
        motor->RegraFinanceira = u"C"_s;
        for (int bo : c.boletins) {
            motor->RxMemoryBO.Append();
            motor->RxMemoryBO.FieldByName(u"ID_BOLETIM_OCORRENCIA_DEV"_s).SetAsFloat(bo);
            motor->RxMemoryBO.Post();
        }
        GravaComSucesso();
        const double nota = motor->NotaGravada;
        EXPECT_EQ(
            Valor(
                "SELECT REGRA_FINANCEIRA_DEVOLUCAO FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA "
                "= :1",
                {nota})
                .toString()
                .toStdString(),
            QString::fromUtf16(c.regra).toStdString());
        // The view compares characters; comparing the bare pointers would compare addresses. The
        // rule's control stays enabled only where C was kept.
        EXPECT_EQ(motor->cxDB_RegraFinanceiraHabilitado, c.regra == std::u16string_view(u"C"));
        EXPECT_EQ(Valor("SELECT NVL(NOTA_ENTRADA, 0) FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV WHERE "
                        "SEQUENCIAL_NOTA_ENTRADA = :1 AND ID_BOLETIM_OCORRENCIA_DEV = :2",
                        {nota, c.boletins[0]})
                      .toInt(),
                  1);
    }
    // The report of a return operation ('R') is never linked.
    EXPECT_TRUE(Valor("SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV WHERE "
                      "ID_BOLETIM_OCORRENCIA_DEV = 6")
                    .isNull());
}

// Title 700 exists before the note. The save must attach it rather than create another, so the
// table still holds one title, now carrying the note's sequence and changed from P to A.
TEST_F(GravacaoTest, AnAdvanceTitleIsTakenOverWithItsOwnCostsAndApproval)
{
    Executa("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, VALOR, "
            "SITUACAO_APROVACAO) VALUES (700, 500, 100, 'P')");
    Prepara(documentos::NFe({Item{}}));
    // The document brings no titles, so this row alone must cover the document's value of 100.
    // Adiantamento and SequencialTitulo together point it to the stored title.
    motor->RxMTitulos.Append();
    motor->RxMTitulos.FieldByName(u"Fornecedor"_s).SetAsFloat(500);
    motor->RxMTitulos.FieldByName(u"Valor"_s).SetAsFloat(100);
    motor->RxMTitulos.FieldByName(u"DataVencimento"_s).SetAsDateTime(kEntrada);
    motor->RxMTitulos.FieldByName(u"Aprovado"_s).SetAsInteger(1);
    motor->RxMTitulos.FieldByName(u"Adiantamento"_s).SetAsInteger(1);
    motor->RxMTitulos.FieldByName(u"SequencialTitulo"_s).SetAsFloat(700);
    motor->RxMTitulos.Post();
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR"), 1);
    EXPECT_EQ(
        Valor(
            "SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700")
            .toFloat(),
        motor->NotaGravada);
    EXPECT_EQ(
        Valor("SELECT SITUACAO_APROVACAO FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = 700")
            .toString(),
        u"A"_s);
}

// Both values are exact in binary, so they are true ties at the third decimal. 10.125 goes down to
// the even 10.12, where rounding half up would give 10.13, and 10.375 goes up to the even 10.38.
TEST_F(GravacaoTest, AnItemWithoutBasesTakesTheComputedBaseRoundedHalfToEven)
{
    struct Caso {
        const char16_t* valor;
        double base;
    } casos[] = {{u"10.125", 10.12}, {u"10.375", 10.38}};
    for (const Caso& c : casos) {
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        Item i;
        i.vProd = QString::fromUtf16(c.valor);
        i.icms =
            u"<ICMS00><orig>0</orig><CST>00</CST><vBC>0</vBC><pICMS>12.00</pICMS><vICMS>0</vICMS></ICMS00>"_s;
        Prepara(documentos::NFe({i}));
        Muda(1, "IpiPara", u"50"_s);
        // StrToFloat is given a decimal comma, while the XML text uses a point.
        Muda(1, "ProdutoValor", rtl::StrToFloat(QString(i.vProd).replace(u'.', u',')));
        // A base of zero in the row makes the save compute one; the ICMS group above has a zero
        // vBC as well.
        Muda(1, "BaseCalculoIPI", 0.0);
        Muda(1, "BaseCalculoIcms", 0.0);
        GravaComSucesso();
        EXPECT_DOUBLE_EQ(Valor("SELECT BASE_CALCULO_IPI FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), c.base);
        EXPECT_DOUBLE_EQ(Valor("SELECT BASE_CALCULO_ICMS FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), c.base);
        // The queries above have no filter, so items of the first case must not remain for the
        // second.
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
    }
}

// The same CT-e is saved under two categories. Each save must store its own parameter linking the
// line FRETE to material 1001, so the second must not be satisfied by the one learned for category
// 1.
TEST_F(GravacaoTest, EveryCteSaveLearnsItsOwnLineParameter)
{
    for (const int categoria : {1, 2}) {
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        Carrega(documentos::CTe(), u"CTE"_s);
        // The city's id equals the category, which makes the expected freight destination differ
        // between the passes: 0/1, then 0/2.
        Executa("INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, CODIGO_MUNICIPIO_IBGE) VALUES (:1, 3550308)",
                {categoria});
        Categoria(categoria);
        ASSERT_EQ(motor->RxMemoryData.RecordCount(), 1);
        motor->RxMemoryData.First();
        motor->Atribui("ProdutoPara", u"1001"_s);
        motor->Atribui("CfopPara", u"2353"_s);
        motor->Atribui("IcmsPara", u"000"_s);
        motor->Atribui("IpiPara", u"49"_s);
        motor->Atribui("CofinsPara", u"70"_s);
        motor->Atribui("CodigoAlmoxarifado", 5);
        motor->RxMemoryData.Post();
        ui::testing::DialogScript script;
        script.expect(u"Documento 321 - Dados Importados com sucesso."_s);
        motor->B_GravaClick();
        EXPECT_EQ(Valor("SELECT TIPO_FRETE FROM KORDA_MAT.NOTA_ENTRADA").toString(), u"C"_s);
        // Filtered by note because items of the first pass are not deleted here.
        EXPECT_EQ(
            Valor("SELECT BASE_CALCULO_ICMS FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1",
                  {motor->NotaGravada})
                .toFloat(),
            100.01);
        EXPECT_EQ(Valor("SELECT CODIGO_MATERIAL FROM KORDA_MAT.PARAMETRO_IMPORT_XML_CTE WHERE "
                        "SEQUENCIAL_CATEGORIA_ENTRADA = :1 AND MATERIAL_DESCRICAO_DE = 'FRETE'",
                        {categoria})
                      .toInt(),
                  1001);
        // The end municipality has a city, the start none.
        EXPECT_EQ(Valor("SELECT NVL(ORIGEM_FRETE, 0) || '/' || DESTINO_FRETE FROM KORDA_MAT.NOTA_ENTRADA")
                      .toString()
                      .toStdString(),
                  "0/" + std::to_string(categoria));
        // Leaves one city per pass for the municipality code; with two, the lookup could return
        // the id of the first pass.
        Executa("DELETE FROM KORDA_FIN.CIDADE");
    }
}

// Category 2 is turned into a return category and passed to Prepara as its third argument. The
// issuer is known as a supplier, but a return requires a customer, so the save fails and stores
// nothing.
TEST_F(GravacaoTest, AReturnNeedsTheIssuerAsCustomer)
{
    Executa(
        "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2");
    Prepara(documentos::NFe({Item{}}), {}, 2);
    EXPECT_EQ(
        ErroAoGravar().toStdString(),
        "Erro ao importar nota 12345 -  - Atenção! Para notas de devolução a entidade cadastrada deve ser um "
        "Cliente.");
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

// The CT-e refers to note 900, which is stored with status D. The save stops with an error dialog
// that names its key and asks for that note to be closed first.
TEST_F(GravacaoTest, ACteWhoseReferencedInvoiceIsNotClosedIsRefused)
{
    const QString chave = u"35251111111111000111550010000000011000000010"_s;
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CHAVE_ACESSO_NFE, "
            "SITUACAO) VALUES (900, 1, :1, 'D')",
            {chave});
    Carrega(documentos::CTe({}, u"100.01"_s, u"CTe35251122222222000122570010000003211000003217"_s,
                            u"<infNFe><chave>%1</chave></infNFe>"_s.arg(chave)),
            u"CTE"_s);
    Categoria(1);
    // Makes sure the reference was read from the XML; without it the check under test would have
    // nothing to refuse.
    ASSERT_EQ(motor->RxMemoryDocRelacionados.RecordCount(), 1);
    ui::testing::DialogScript script;
    script
        .expect(
            u"Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\" não "
            u"está \"FECHADA\"!\rChave de acesso: "_s +
            chave + u"\rÉ necessário fechar essa nota primeiro."_s)
        .ofType(ui::mtError);
    EXPECT_THROW(motor->B_GravaClick(), rtl::AbortException);
    // The one row is note 900 inserted above, so the CT-e itself was not written.
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
}

// Adds the confirmation sent to the tax authority after a save. Requests go to a fake server owned
// by the fixture, which supplies the answers and keeps what was sent for inspection.
class ConfirmacaoTest : public GravacaoTest {
protected:
    void SetUp() override
    {
        GravacaoTest::SetUp();
        // The member sefaz is built before SetUp runs, so its address is already known. The
        // settings must be in place before a test saves, or the component would not talk to the
        // fake.
        edoc::setDefaultSettings({sefaz.url(), 2000});
    }
    void PreparaNFe()
    {
        Prepara(documentos::NFe({Item{}}));
        motor->nEspecie = u"NFE"_s;
        motor->nChaveAcesso = kChave;
        // Supplies the component that sends the confirmation, made for the company number the form
        // passes in.
        motor->CriaComponenteNFeDestinatario = [](int empresa) {
            return std::make_unique<edoc::DocumentComponent>(edoc::DocumentKind::Nfe, empresa);
        };
    }
    // The same key as in the prepared document: TheHeaderFollowsTheDocument finds it in
    // CHAVE_ACESSO_NFE.
    static inline const QString kChave = u"35251122222222000122550010000123451000012345"_s;
    fakes::FakeSefaz sefaz;
};

// A history row with event 1 for the same key counts as already confirmed. The note is still
// saved, but no event request leaves the form.
TEST_F(ConfirmacaoTest, AnEarlierConfirmationSendsNothing)
{
    Executa("INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO) VALUES "
            "(1, :1, "
            "'1')",
            {kChave});
    PreparaNFe();
    GravaComSucesso();
    EXPECT_EQ(sefaz.count(fakes::FakeSefaz::NfeEvent), 0);
}

// Status 135 counts as accepted. The event is sent once, and a history row for the key is written,
// which is what makes a later confirmation unnecessary.
TEST_F(ConfirmacaoTest, TheConfirmationIsSentAndRecorded)
{
    sefaz.answer(fakes::FakeSefaz::NfeEvent, fakes::FakeSefaz::Answer::status(135, u"Evento registrado"_s));
    PreparaNFe();
    GravaComSucesso();
    // An assertion, not an expectation: back() on an empty list of requests would be undefined.
    ASSERT_EQ(sefaz.count(fakes::FakeSefaz::NfeEvent), 1);
    const auto& pedido = sefaz.requests().back();
    EXPECT_EQ(pedido.field(u"tipo"_s), u"1"_s);
    EXPECT_EQ(pedido.field(u"chave"_s), kChave);
    EXPECT_EQ(pedido.field(u"cnpj"_s), u"11111111000111"_s);
    EXPECT_EQ(pedido.field(u"justificativa"_s), u"Confirmação"_s);
    EXPECT_EQ(pedido.field(u"orgao"_s), u"91"_s);
    EXPECT_EQ(
        Valor("SELECT COUNT(*) FROM KORDA_NFE.HISTORICO_MANIFESTO WHERE CHAVE_ACESSO = :1 AND EVENTO = '1'",
              {kChave})
            .toInt(),
        1);
}

// The refusal arrives when the note is already stored, so it cannot be undone. The message says so
// and repeats the server's reason, the form stays open, and no history row claims a confirmation.
TEST_F(ConfirmacaoTest, ARefusedConfirmationKeepsTheInvoiceAndRefusesASecondPress)
{
    sefaz.answer(fakes::FakeSefaz::NfeEvent,
                 fakes::FakeSefaz::Answer::status(573, u"Duplicidade de evento"_s));
    PreparaNFe();
    EXPECT_EQ(ErroAoGravar(),
              u"Erro ao importar nota 12345 - A nota de entrada foi gravada, mas houve falha após a "
              u"gravação: Chave de Acesso "_s +
                  kChave + u" não pode ser manifestada pelo seguinte motivo: Duplicidade de evento!"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_FALSE(motor->FormularioFechado);
    EXPECT_EQ(Conta("KORDA_NFE.HISTORICO_MANIFESTO"), 0);
    // The open form invites another press, which must throw instead of storing the note a second
    // time.
    EXPECT_THROW(motor->B_GravaClick(), Excecao);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
}

// The referenced documents of a CT-e, stored on their own.
class DocumentosReferenciadosTest : public GravacaoTest {};

// Calls the storing step directly for note 900, which needs its own row because the step also
// writes TIPO_DOCUMENTOS_RELACIONADOS to it. The key decides the kind: KE and KS match own
// documents, KX matches none.
TEST_F(DocumentosReferenciadosTest, OwnInvoicesAreLinkedAndOthersInformed)
{
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET RELACIONAR_DOCUMENTOS = 1 WHERE "
            "SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    Executa(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, TIPO_DOCUMENTO, SEQUENCIAL_NOTA, "
        "CHAVE_ACESSO) VALUES (1, 1, 0, 41, 'KE'), (2, 1, 1, 42, 'KS')");
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA) VALUES (900, 1)");
    Prepara(documentos::NFe({Item{}}));
    db::MemDataset& d = motor->RxMemoryDocRelacionados;
    for (const char* chave : {"KE", "KS", "KX"}) {
        d.Append();
        d.FieldByName(u"chaveacesso"_s).SetAsString(QString::fromUtf8(chave));
        d.Post();
    }
    // The fourth reference has no access key, only model, number and series, as for a paper
    // invoice.
    d.Append();
    d.FieldByName(u"Mod"_s).SetAsString(u"01"_s);
    d.FieldByName(u"Nota"_s).SetAsFloat(55);
    d.FieldByName(u"serie"_s).SetAsString(u"2"_s);
    d.FieldByName(u"Valor"_s).SetAsString(u"0"_s);
    d.Post();
    motor->gravaDocumentosReferenciados(900);
    // One group per reference in storage order: kind, model, incoming note, outgoing note, number.
    // KE links to 41 as E, KS to 42 as S, KX is merely informed as I, and the keyless one keeps
    // its number 55 with model 01 shown as NF.
    EXPECT_EQ(
        Valor("SELECT GROUP_CONCAT(TIPO || ':' || NVL(MODELO, '-') || ':' || NVL(NOTA_ENTRADA_RELACIONADA, "
              "0) || "
              "':' || NVL(NOTA_SAIDA_RELACIONADA, 0) || ':' || CAST(NVL(NUMERO_DOCUMENTO, 0) AS INTEGER), "
              "',') FROM (SELECT * "
              "FROM KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 900 ORDER BY "
              "ID_NOTA_ENTRADA_DOCUMENTOS)")
            .toString()
            .toStdString(),
        "E:NFE:41:0:0,S:NFE:0:42:0,I:-:0:0:0,I:NF:0:0:55");
    EXPECT_EQ(
        Valor(
            "SELECT TIPO_DOCUMENTOS_RELACIONADOS FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "
            "900")
            .toString(),
        u"NS"_s);
}

// The category is left without RELACIONAR_DOCUMENTOS here, so a reference waiting in the dataset
// is ignored.
TEST_F(DocumentosReferenciadosTest, ACategoryWithoutTheLinkStoresNothing)
{
    Prepara(documentos::NFe({Item{}}));
    motor->RxMemoryDocRelacionados.Append();
    motor->RxMemoryDocRelacionados.FieldByName(u"chaveacesso"_s).SetAsString(u"KE"_s);
    motor->RxMemoryDocRelacionados.Post();
    motor->gravaDocumentosReferenciados(900);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS"), 0);
}

} // namespace
