/*
 * Exercises the save of an invoice when the engine is run with the NF-e 3.10 layout. Each test
 * builds a complete, savable form, spoils or adjusts a few fields, presses the save and then
 * queries the tables. Refused saves must show their message box, end in an exception and leave no
 * invoice behind; accepted ones are checked column by column. The later tests cover what surrounds
 * the invoice: the cost callback, the payable titles, the file move, a caller's open transaction
 * and the mappings learnt from the supplier.
 */
#include "GravacaoFixture.h"

#include "module/xml_import/U_DeParaLayout.h"

namespace {

using documentos::Item;

// The save of an NF-e 3.10 mapped under the second generation's rules.
class GravacaoSegundaGeracaoTest : public GravacaoTest {
protected:
    // Replaces motor with a new one, so callbacks and fields a test sets on it must be set after
    // this call. The company, its state and the species are given before the layout runs, the
    // header is loaded next, and the category and rows are completed last, on the rows that the
    // load produced.
    void Prepara2(const QString& xml, const QStringList& materiais = {}, int categoria = 1)
    {
        motor = std::make_unique<TDeParaMotor>();
        // Only this exact version attribute is rewritten; the rest of the document stays that of a
        // 4.00 invoice.
        motor->XMLDocument1 = QString(xml).replace(u"versao=\"4.00\""_s, u"versao=\"3.10\""_s);
        motor->CodigoEmpresa = 1;
        motor->UfEmpresa = u"SP"_s;
        motor->nEspecie = u"NFE"_s;
        motor->ExecutaWS(LayoutNFe310());
        motor->HabilitaDesabilitaImpostoEntradaAutomatico();
        motor->CarregaDadosNotaFiscal();
        Categoria(categoria);
        CompletaLinhas(materiais);
    }

    // Presses "&Importar" after the check's own message box.
    QString FalhaAposAviso(const QString& aviso, const QString& titulo)
    {
        // The box comes first and the exception after it. The script lives until the return value
        // has been computed, so it covers the whole click.
        ui::testing::DialogScript script;
        script.expect(aviso).withTitle(titulo);
        return ErroAoGravar();
    }

    // Reads one column of the invoice that motor last saved. The column name is pasted into the
    // SQL and the key is bound. The temporary UTF-8 buffer lives to the end of the full
    // expression, so the pointer stays valid during Valor.
    rtl::Variant Cabecalho(const char* coluna)
    {
        return Valor(
            QStringLiteral("SELECT %1 FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :1")
                .arg(QString::fromUtf8(coluna))
                .toUtf8()
                .constData(),
            {motor->NotaGravada});
    }

    static inline const QString kNaoRealizada = u"Importação não realizada!\r\r"_s;
};

TEST_F(GravacaoSegundaGeracaoTest, DateAndCategoryChecksCarryTheFormsPrefixAndWriteNothing)
{
    // The changes take the engine as an argument because Prepara2 creates a new one for each case,
    // after these lambdas are built.
    struct Caso {
        const char16_t* mensagem;
        std::function<void(TDeParaMotor&)> prepara;
    } casos[] = {
        {u" - Operação não realizada! Data Entrada não pode ser superior a data atual.",
         [this](TDeParaMotor& m) { m.DataEntrada = rtl::Variant::fromDateTime(Hoje() + 1); }},
        {u" - Operação não realizada! Data Entrada deve ser informada",
         [](TDeParaMotor& m) { m.DataEntrada = rtl::Null; }},
        {u" - Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não "
         u"informada.",
         [](TDeParaMotor& m) { m.DataEmissaoEdit.clear(); }},
        {u" - Operação não realizada! Categoria de Entrada deve ser informada.",
         [](TDeParaMotor& m) { m.CategoriaEntradaTexto = u"0"_s; }},
    };
    // Every case starts from a freshly completed form with one field spoilt, so the expected
    // message can only come from that field. For the first case the entry date is Hoje() + 1,
    // which is tomorrow.
    for (const Caso& c : casos) {
        Prepara2(documentos::NFe({Item{}}));
        c.prepara(*motor);
        ui::testing::DialogScript script;
        script.expect(QString::fromUtf16(c.mensagem)).withTitle(u".:: Informação ::."_s);
        // These checks end in an AbortException with no wrapped text to compare, so the click is
        // made directly instead of through ErroAoGravar.
        EXPECT_THROW(motor->B_GravaClick(), rtl::AbortException)
            << QString::fromUtf16(c.mensagem).toStdString();
    }
    // One count after the loop covers all the cases, since none of them may have written a header.
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(GravacaoSegundaGeracaoTest, TheRequiredLinksOfTheCurrentFormAreNotAsked)
{
    // The second generation has no incident reports: the category's
    // requirement does not stop its save.
    Prepara2(documentos::NFe({Item{}}));
    // Set after the preparation, because Prepara2 would discard it together with the old engine.
    motor->solicita_boletim_ocorrencia = 1;
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
}

TEST_F(GravacaoSegundaGeracaoTest, MappingChecksShowTheirMessageAndTheSaveIsNotDone)
{
    Prepara2(documentos::NFe({Item{}}));
    Muda(1, "IcmsPara", rtl::Null);
    EXPECT_EQ(FalhaAposAviso(u" - Existe campo Para do ICMS que deve ser informado."_s, u"Informação"_s),
              kNaoRealizada + u"Operação cancelada"_s);
    // The ICMS code is put back before the material is removed, so the second refusal comes from
    // the material alone. It also shows that the same form can be saved again after a refusal.
    Muda(1, "IcmsPara", u"000"_s);
    Muda(1, "ProdutoPara", rtl::Null);
    // The expected title starts with a lower-case letter here, unlike the one of the ICMS check.
    EXPECT_EQ(FalhaAposAviso(u" - Existe campo Para do produto que deve ser informado."_s, u"informação"_s),
              kNaoRealizada + u"Operação cancelada"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(GravacaoSegundaGeracaoTest, AnOwnCfopOfThreeDigitsIsRefused)
{
    // A code the operations table holds, but too short for an invoice.
    Executa("INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
            "TIPO_NATUREZA) VALUES (123, 'Curto', 'E', 'DE')");
    Prepara2(documentos::NFe({Item{}}));
    // The document has a single item, so First reaches the row to change. The field is written
    // directly, hence the explicit Edit before it and the Post after it.
    motor->RxMemoryData.First();
    motor->RxMemoryData.Edit();
    motor->Campo("CfopPara").SetAsString(u"123"_s);
    motor->RxMemoryData.Post();
    ui::testing::DialogScript script;
    script.expect(u" - O Campo CFOP Para 123 não pode ser menor que 4 dígitos."_s);
    EXPECT_EQ(ErroAoGravar(), kNaoRealizada + u"Operação cancelada"_s);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(GravacaoSegundaGeracaoTest, AnIssuerThatIsNoSupplierIsRefusedForAnOrdinaryCategory)
{
    Prepara2(documentos::NFe({Item{}}));
    // The supplier row goes only after the preparation, when IdEntidade is already filled in; the
    // delete needs that key.
    Executa("DELETE FROM KORDA_MAT.FORNECEDOR WHERE ID_ENTIDADE = :1", {motor->IdEntidade});
    EXPECT_EQ(
        FalhaAposAviso(u" - Atenção! Para notas de entrada a entidade cadastrada deve ser um Fornecedor."_s,
                       u"Informação"_s),
        kNaoRealizada + u"Operação cancelada"_s);
    // The refused save leaves no supplier code in the engine.
    EXPECT_EQ(motor->codFornec, 0);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(GravacaoSegundaGeracaoTest, TheHeaderOfAnNFe)
{
    // Freight mode 1 must be stored as F and mode 0 as C.
    for (const auto& [modFrete, tipo] : {std::pair{u"1"_s, u"F"_s}, std::pair{u"0"_s, u"C"_s}}) {
        // Both passes share one database, so the first pass's invoice and items are removed before
        // the second.
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
        QString xml = documentos::NFe({Item{}});
        xml.replace(u"<transp>"_s, u"<transp><modFrete>"_s + modFrete + u"</modFrete>"_s);
        Prepara2(xml);
        GravaComSucesso();
        EXPECT_EQ(Cabecalho("TIPO_FRETE").toString(), tipo);
        // Stored as "NFe", although the engine was given "NFE".
        EXPECT_EQ(Cabecalho("ESPECIE").toString(), u"NFe"_s);
        EXPECT_EQ(Cabecalho("CHAVE_ACESSO_NFE").toString(),
                  u"35251122222222000122550010000123451000012345"_s);
        EXPECT_EQ(Cabecalho("SITUACAO").toString(), u"A"_s);
        EXPECT_EQ(Cabecalho("IMPORTADA").toInt(), 1);
        EXPECT_EQ(Cabecalho("VALOR_SERVICO").toFloat(), 0);
        EXPECT_EQ(Cabecalho("TOTAL_PRODUTOS").toFloat(), 100);
        // A missing row would read as null too; the columns checked above prove that the header
        // exists.
        EXPECT_TRUE(Cabecalho("ID_CONTRATO").isNull());
        // The stored XML is the engine's text, with the version already rewritten to 3.10.
        EXPECT_EQ(Cabecalho("ARQUIVO_XML").toString(), motor->XMLDocument1);
    }
}

TEST_F(GravacaoSegundaGeracaoTest, TwoLinesOfOneMaterialAreOneItemWithTheirSums)
{
    // Both lines get material 100, which is what makes them one item despite their different
    // supplier codes.
    Prepara2(ComItens(2), {u"100"_s, u"100"_s});
    // The sums are 10 + 5 = 15, 60 + 40 = 100 and 1.5 + 2.25 = 3.75. The freight values are exact
    // in binary, so the equality checks need no tolerance.
    const double qtde[] = {10, 5}, valor[] = {60, 40}, frete[] = {1.5, 2.25};
    for (int i = 0; i < 2; ++i) {
        Muda(i + 1, "ProdutoQtde", qtde[i]);
        // The original and the converted quantity are set alike, so both stored quantities must
        // come to 15.
        Muda(i + 1, "QuantidadeConvertida", qtde[i]);
        Muda(i + 1, "ProdutoValor", valor[i]);
        Muda(i + 1, "ValorFrete", frete[i]);
    }
    GravaComSucesso();
    ASSERT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 1);
    EXPECT_EQ(Valor("SELECT QUANTIDADE_CONVERSAO FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 15);
    EXPECT_EQ(Valor("SELECT QUANTIDADE FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 15);
    EXPECT_EQ(Valor("SELECT VALOR_MERCADORIA FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 100);
    EXPECT_EQ(Valor("SELECT VALOR_FRETE FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 3.75);
}

TEST_F(GravacaoSegundaGeracaoTest, ATaxedIpiWithoutBaseTakesTheComputedBaseAndIsCredited)
{
    // '00' is taxed (type 1).
    Prepara2(documentos::NFe({Item{}}), {u"100"_s});
    // With a rate of 10 and a base of 0, the save has to supply the base itself: it becomes 100,
    // the tax is 100 × 10% = 10, and the item is marked as credited.
    Muda(1, "IpiPara", u"00"_s);
    Muda(1, "AliquotaIPI", 10);
    Muda(1, "BaseCalculoIPI", 0);
    GravaComSucesso();
    EXPECT_EQ(Valor("SELECT BASE_CALCULO_IPI FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 100);
    EXPECT_EQ(Valor("SELECT VALOR_IPI_NFE FROM KORDA_MAT.ITEM_ENTRADA").toFloat(), 10);
    EXPECT_EQ(Valor("SELECT CREDITA_IPI FROM KORDA_MAT.ITEM_ENTRADA").toInt(), 1);
}

// A credited tax has the editor recompute the new items' unit values while
// the invoice is still being saved; the current generation never asks it.
TEST_F(GravacaoSegundaGeracaoTest, ACreditedTaxRefreshesTheUnitValuesBeforeTheCommit)
{
    // The same invoice is saved under both sets of rules, so the only difference left is who calls
    // the callback.
    for (const bool segunda : {true, false}) {
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA");
        Executa("DELETE FROM KORDA_MAT.NOTA_ENTRADA");
        if (segunda)
            Prepara2(documentos::NFe({Item{}}), {u"100"_s});
        else
            Prepara(documentos::NFe({Item{}}), {u"100"_s});
        Muda(1, "IpiPara", u"00"_s);
        Muda(1, "AliquotaIPI", 10);
        QList<double> notas;
        // Starts at -1 so that a callback that never ran differs from one that saw no items.
        int itensVistos = -1;
        bool emTransacao = false;
        // The callback counts on the saving connection, so it sees items that are not committed
        // yet. It is attached after the preparation, which replaces the engine.
        motor->Entrega.AtualizaCustoMedio = [&](double nota) {
            notas << nota;
            itensVistos = Conta("KORDA_MAT.ITEM_ENTRADA");
            emTransacao = banco->InTransaction();
        };
        GravaComSucesso();
        // Both saves credited a tax.
        ASSERT_TRUE(motor->geraCustoMedio);
        if (segunda) {
            ASSERT_EQ(Valor("SELECT CREDITA_IPI FROM KORDA_MAT.ITEM_ENTRADA").toInt(), 1);
            // Exactly one call is expected, carrying the key of the invoice just saved.
            ASSERT_EQ(notas, QList<double>{motor->NotaGravada});
            EXPECT_EQ(itensVistos, 1);
            EXPECT_TRUE(emTransacao);
        } else {
            // The credited tax was asserted above, so an empty list means the callback was
            // skipped, not that there was nothing to recompute.
            EXPECT_TRUE(notas.isEmpty());
        }
    }
}

TEST_F(GravacaoSegundaGeracaoTest, TitlesThatDoNotAddUpStopTheSave)
{
    // Three titles of 33.33 add up to 99.99 against an item total of 100, so a single cent is
    // enough to stop the save.
    const QString dups = documentos::Dup(u"001"_s, u"2026-05-10"_s, u"33.33"_s) +
                         documentos::Dup(u"002"_s, u"2026-04-10"_s, u"33.33"_s) +
                         documentos::Dup(u"003"_s, u"2026-06-10"_s, u"33.33"_s);
    Prepara2(documentos::NFe({Item{}}, dups));
    EXPECT_EQ(FalhaAposAviso(u" - Valor dos Títulos não confere com os itens da nota."_s, u"Informação"_s),
              kNaoRealizada + u"Operação cancelada"_s);
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
}

TEST_F(GravacaoSegundaGeracaoTest, ADatabaseErrorLeavesNothingAndTheFileStaysInItsFolder)
{
    // A supplier code of its own, pointed at material 100, gives the save a supplier link to
    // write, so the test can check that the link is undone too.
    Item novo;
    novo.cProd = u"AB-12"_s;
    Prepara2(documentos::NFe({novo}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"100.00"_s)), {u"100"_s});
    int movidos = 0;
    motor->Entrega.MoveArquivo = [&movidos] { ++movidos; };
    // SQLite's RAISE(ABORT) undoes only the failing insert and keeps the transaction open, so
    // removing the invoice, its items and the supplier link is left to the save. The trigger names
    // the table with a double underscore, where the other statements use a dot.
    Executa(
        "CREATE TRIGGER TITULO_RECUSADO BEFORE INSERT ON KORDA_FIN__TITULO_PAGAR BEGIN SELECT RAISE(ABORT, "
        "'ORA-20001: titulo recusado'); END");
    const QString erro = ErroAoGravar();
    EXPECT_TRUE(erro.startsWith(kNaoRealizada)) << erro.toStdString();
    EXPECT_TRUE(erro.contains(u"ORA-20001: titulo recusado"_s)) << erro.toStdString();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.ITEM_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_MATERIAL_FORNECEDOR = 'AB-12'"), 0);
    // The one row left is the mapping inserted by the set-up, neither doubled nor removed by the
    // failed save.
    EXPECT_EQ(Conta("KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1 AND "
                    "CODIGO_NATUREZA_OPERACAO_DE = 5102 AND CODIGO_NATUREZA_OPERACAO_PARA = 1102"),
              1);
    EXPECT_EQ(movidos, 0);
    // Once the database takes it, the same form saves and the file moves.
    Executa("DROP TRIGGER TITULO_RECUSADO");
    // Nothing is prepared again: the failed save must have left the rows and the engine fit for
    // another attempt.
    GravaComSucesso();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 1);
    EXPECT_EQ(Conta("KORDA_FIN.TITULO_PAGAR"), 1);
    EXPECT_EQ(movidos, 1);
}

TEST_F(GravacaoSegundaGeracaoTest, InsideACallersTransactionAFailureUndoesTheInvoiceAlone)
{
    Prepara2(documentos::NFe({Item{}}, documentos::Dup(u"001"_s, u"2026-05-10"_s, u"100.00"_s)));
    // The transaction belongs to the test, and row 77 marks the caller's own work in it. A failed
    // save may undo only what it wrote itself, so the row must survive.
    banco->StartTransaction();
    Executa("INSERT INTO KORDA_MAT.CATEGORIA_NOTA_ENTRADA (SEQUENCIAL_CATEGORIA_ENTRADA, DESCRICAO) VALUES "
            "(77, 'Do chamador')");
    Executa("CREATE TRIGGER TITULO_RECUSADO BEFORE INSERT ON KORDA_FIN__TITULO_PAGAR BEGIN SELECT "
            "RAISE(ABORT, 'ORA-20001: titulo recusado'); END");
    EXPECT_TRUE(ErroAoGravar().startsWith(kNaoRealizada));
    // A save that rolled back the whole transaction would fail here, before the counts are read.
    ASSERT_TRUE(banco->InTransaction());
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 77"), 1);
    // Saved inside it, the invoice is the caller's to commit.
    Executa("DROP TRIGGER TITULO_RECUSADO");
    GravaComSucesso();
    ASSERT_TRUE(banco->InTransaction());
    // Rolling back after a successful save removes both the invoice and row 77, which proves that
    // the save did not commit on its own.
    banco->Rollback();
    EXPECT_EQ(Conta("KORDA_MAT.NOTA_ENTRADA"), 0);
    EXPECT_EQ(Conta("KORDA_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 77"), 0);
}

// The supplier's IPI situations are learnt padded, the own one as the
// situation table holds it.
TEST_F(GravacaoSegundaGeracaoTest, TheSuppliersSituationsLearntArePaddedAndEmptyOnesTakeTheirDefaults)
{
    Item a;
    a.cProd = u"A-1"_s;
    Item b;
    b.cProd = u"B-2"_s;
    // Different materials keep the two lines as separate items. Category 2 is the one the queries
    // below filter on.
    Prepara2(documentos::NFe({a, b}), {u"100"_s, u"1001"_s}, 2);
    // The first line carries short supplier codes and the second none. The own codes are those of
    // CompletaLinhas: 49 for IPI, 000 for ICMS and 70 for COFINS.
    Muda(1, "IpiDe", u"2"_s);
    Muda(1, "IcmsDe", u"10"_s);
    Muda(1, "CofinsDe", u"01"_s);
    Muda(2, "IpiDe", rtl::Null);
    Muda(2, "IcmsDe", rtl::Null);
    Muda(2, "CofinsDe", rtl::Null);
    GravaComSucesso();
    // Joins the learnt pairs into one sorted text so that a single comparison also catches extra
    // or missing rows. The query passed in must name its column X, which the outer SELECT reads.
    const auto aprendidos = [this](const char* sql) {
        return Valor(QStringLiteral("SELECT GROUP_CONCAT(X, ',') FROM (%1 ORDER BY 1)")
                         .arg(QString::fromUtf8(sql))
                         .toUtf8()
                         .constData())
            .toString();
    };
    // The supplier's "2" is padded to 002 and the empty one becomes 049, both leading to the own
    // code 49.
    EXPECT_EQ(aprendidos("SELECT CODIGO_SITUACAO_IPI_DE || '>' || CODIGO_SITUACAO_IPI_PARA X FROM "
                         "KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"),
              u"002>49,049>49"_s);
    // An empty ICMS code is learnt as 000, while "10" is kept as it came.
    EXPECT_EQ(aprendidos("SELECT CODIGO_ST_DE || '>' || CODIGO_ST_PARA X FROM "
                         "KORDA_MAT.DEPARA_SITUACAO_TRIBUTARIA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"),
              u"000>000,10>000"_s);
    // The empty COFINS code gets no default: only the first line's pair is learnt.
    EXPECT_EQ(aprendidos("SELECT CODIGO_ST_PIS_COFINS_DE || '>' || CODIGO_ST_PIS_COFINS_PARA X FROM "
                         "KORDA_MAT.DEPARA_ST_PIS_COFINS WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"),
              u"01>70"_s);
}

} // namespace
