/*
 * Prints freight letters through TCartaFrete and checks the page texts, the print records, the
 * dialogs and the button switching. The cases cover first prints, failed prints, refused
 * selections, drafts and second copies, the wording with and without a CIOT, the removal of the
 * header and the incoming invoices made from printed letters. A letter's earlier print records
 * decide whether it counts as a first print, so tests either seed them with JaImpressa or delete
 * them between prints.
 */
#include "CartaFreteFixture.h"
#include "platform/report/testing/PageTexts.h"

namespace {

using namespace Qt::StringLiterals;

// The notice expected on a letter without a CIOT registration; it must be absent once one is
// present.
const QString AvisoSemCiot3 =
    u"A T E N Ç Ã O\nVALIDO PARA TROCA EM POSTOS DE COMBUSTÍVEIS\nEM ATÉ 10 DIAS DA EMISSÃO"_s;

TEST_F(CartaFreteTest, PrimeiraImpressaoSaiInteiraERegistraUmaLinha)
{
    marcados = {10};
    carta().imprimeCartaFrete(true);
    ASSERT_EQ(impressos.size(), 1u);
    ASSERT_EQ(impressos[0].pageCount(), 1);
    const QStringList t = report::testing::pageTexts(impressos[0], 0);
    // The list is matched against whole text items, not parts of them. Series 1 and number 2345
    // give 12345, padded with zeros to 13 digits.
    for (const QString& esperado :
         {u"0000000012345"_s,
          u"ADIANTAMENTO DE FRETE"_s,
          u"MOTORISTA"_s,
          u"CARTA FRETE"_s,
          u"MATRIZ"_s,
          u"TRANSPORTES TERCEIRO"_s,
          u"JOSE MOTORISTA"_s,
          u"ABC1D23"_s,
          u"CAVALO MECANICO SCANIA R450 6X"_s,
          u"UBERLANDIA"_s,
          u"ARMAZEM - RODOVIA 1"_s,
          u"PORTO - CAIS 2"_s,
          u"SOJA"_s,
          u"REMETENTE"_s,
          AvisoSemCiot3,
          u"A T E N Ç Ã O\nNO PAGAMENTO DE ADIANTAMENTO CHECAR NOTA FISCAL,\nPLACA E DADOS DO MOTORISTA"_s,
          u"A T E N Ç Ã O\nNÃO VALE PARA RECEBIMENTO DE FRETE"_s,
          u"1.000,00"_s,
          u"300,00"_s,
          u"40,00"_s})
        EXPECT_TRUE(t.contains(esperado)) << esperado.toStdString();
    // The balance takes "Outros" off as well: 1000 - 30 - 5 - 300 - 20 - 15 - 10 - 40.
    EXPECT_EQ(t.count(u"580,00"_s), 2);
    // A first print is final, so it carries no draft mark, and barcodes are absent until they are
    // switched on.
    EXPECT_FALSE(t.contains(u"Sem Valor"_s));
    EXPECT_EQ(t.count(u"X"_s), 2) << "the tolerance kind T ticked in the two copies that show it";
    EXPECT_EQ(Barras(impressos[0], 0), 0);
    EXPECT_EQ(Registros(), u"1 DEMO"_s);
    // The limit of 0.01 day is about 14 minutes. Outside it the CASE has no ELSE and gives null,
    // so the comparison fails.
    EXPECT_EQ(Valor(u"SELECT CASE WHEN ABS(DATA - SYSDATE) < 0.01 THEN 'agora' END FROM "
                    u"KORDA_FIS.CTE_CARTA_FRETE_EMISSAO"_s),
              u"agora"_s);
    EXPECT_EQ(botoes, (QList<bool>{false, true}));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CartaFreteTest, ImpressaoQueFalhaNaoContaComoImpressa)
{
    marcados = {10};
    falhaImpressora = true;
    EXPECT_THROW(carta().imprimeCartaFrete(true), std::runtime_error);
    // A letter is recorded only when its print succeeds; otherwise the retry below would be taken
    // for a second copy.
    EXPECT_EQ(Registros(), QString());
    // The buttons come back on even though the printer's exception passes through to the caller.
    EXPECT_EQ(botoes, (QList<bool>{false, true}));
    // The retry is a first print again: no second-copy question.
    falhaImpressora = false;
    carta().imprimeCartaFrete(true);
    // The failed attempt threw before its document was stored, so one document means the retry
    // alone.
    EXPECT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Registros(), u"1 DEMO"_s);
}

TEST_F(CartaFreteTest, SelecaoRecusadaFrotaPropriaEContingencia)
{
    marcados = {};
    script.expect(u"Nenhum Documento Selecionado para ser Impresso!"_s).ofType(ui::mtWarning);
    carta().imprimeCartaFrete(true);
    EXPECT_EQ(botoes, (QList<bool>{false, true}));

    // Typed in normal emission: named and skipped; the own fleet has no letter.
    exec(u"UPDATE KORDA_FIS.CTE SET SITUACAO = 'D' WHERE ID_CTE = 10"_s);
    // CT-e 10 is refused with a warning because of its state D, and 14 is passed over without one,
    // so no document is printed.
    marcados = {10, 14};
    script.expect(u"O CT-e 2345 Não esta com situação Autorizada! Por favor Verifique."_s)
        .ofType(ui::mtWarning);
    carta().imprimeCartaFrete(true);
    EXPECT_TRUE(impressos.empty());

    // Issued in FS-DA: printed before its authorisation.
    exec(u"UPDATE KORDA_FIS.CTE SET SITUACAO = 'P', FORMA_EMISSAO = 5 WHERE ID_CTE = 10"_s);
    // The selection is still {10, 14}; in state P with emission form 5, CT-e 10 now prints and is
    // recorded, and 14 is again left out.
    carta().imprimeCartaFrete(true);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_TRUE(report::testing::pageTexts(impressos[0], 0).contains(u"0000000012345"_s));
    EXPECT_EQ(Registros(), u"1 DEMO"_s);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CartaFreteTest, SemDireitoASegundaViaSaiRascunhoSemPergunta)
{
    // SegundaVia is not called here, so the user may not make second copies. Both letters come out
    // as pages of one document, with the mark three times on each, and no new print is recorded.
    JaImpressa(2);
    JaImpressa(3);
    marcados = {12, 13};
    carta().imprimeCartaFrete(true);
    ASSERT_EQ(impressos.size(), 1u);
    ASSERT_EQ(impressos[0].pageCount(), 2);
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(report::testing::pageTexts(impressos[0], p).count(u"Sem Valor"_s), 3);
    EXPECT_EQ(Registros(), QString());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CartaFreteTest, SegundaViaComDireitoPerguntaPeloRascunho)
{
    SegundaVia();
    JaImpressa(2);
    JaImpressa(3);
    marcados = {12, 13};
    // Yes with the draft box ticked prints with marks and records nothing; No prints nothing; Yes
    // with the box cleared prints without marks and records both letters.
    const struct {
        ui::TModalResult resposta;
        bool rascunho;
        int impressoes;
        int marcas; // "Sem Valor" on the first page
        QString registros;
    } casos[] = {
        {ui::mrYes, true, 1, 3, QString()},
        {ui::mrNo, true, 0, 0, QString()},
        {ui::mrYes, false, 1, 0, u"2 DEMO,3 DEMO"_s},
    };
    // The order of the cases matters: the one that records prints comes last, so the earlier ones
    // can expect an empty record.
    for (const auto& caso : casos) {
        impressos.clear();
        // One question covers both letters and names them by series and number, 12 and 345. The
        // handler may hold caso by reference because the dialog opens within the same pass of the
        // loop.
        script.expectForm<ui::ConfirmCheckDialog>([&](ui::ConfirmCheckDialog& d) {
            EXPECT_EQ(d.windowTitle(), u"Reimpressão de Carta frete"_s);
            EXPECT_EQ(d.text(), u"Carta Frete  Nº [12, 345] já impressa.\rDeseja reimprimir?"_s);
            EXPECT_EQ(d.check->text(), u"Modo Rascunho."_s);
            // Draft is the preset, so a valid second copy takes a deliberate untick.
            EXPECT_TRUE(d.isChecked());
            EXPECT_EQ(d.height(), 150);
            d.check->setChecked(caso.rascunho);
            return caso.resposta;
        });
        carta().imprimeCartaFrete(true);
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_EQ(static_cast<int>(impressos.size()), caso.impressoes);
        // After No there is no document, and looking at the first one would read past the end of
        // the vector.
        if (caso.impressoes) {
            EXPECT_EQ(report::testing::pageTexts(impressos[0], 0).count(u"Sem Valor"_s), caso.marcas);
        }
        EXPECT_EQ(Registros(), caso.registros);
    }
}

TEST_F(CartaFreteTest, PrimeiraDepoisDeUmRascunhoSaiSemMarca)
{
    // The same carta() object prints the draft of letter 2 and then the first print of letter 1;
    // the draft mark must not carry over from one call to the next.
    JaImpressa(2);
    marcados = {12};
    carta().imprimeCartaFrete(true);
    marcados = {10};
    carta().imprimeCartaFrete(true);
    ASSERT_EQ(impressos.size(), 2u);
    EXPECT_EQ(report::testing::pageTexts(impressos[0], 0).count(u"Sem Valor"_s), 3);
    EXPECT_EQ(report::testing::pageTexts(impressos[1], 0).count(u"Sem Valor"_s), 0);
}

TEST_F(CartaFreteTest, AvisosETituloPeloCiot)
{
    exec(u"UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO SET REGISTRO_CIOT = '123456789012' WHERE ID_CTE = 10"_s);
    marcados = {10};
    carta().imprimeCartaFrete(true);
    ASSERT_EQ(impressos.size(), 1u);
    const QStringList t = report::testing::pageTexts(impressos[0], 0);
    // With a CIOT the same notice stands in three places, where a letter without one has a
    // different text in each.
    EXPECT_EQ(
        t.count(u"A T E N Ç Ã O\nNÃO NEGOGIAVEL EM POSTOS DE COMBUSTÍVEIS\nREGISTRO NO CIOT: 123456789012"_s),
        3);
    EXPECT_TRUE(t.contains(u"CONTRATO DE TRANSPORTES"_s));
    EXPECT_TRUE(t.contains(u"RODOVIÁRIO DE BENS"_s));
    EXPECT_FALSE(t.contains(u"CARTA FRETE"_s));
    EXPECT_FALSE(t.contains(AvisoSemCiot3));
}

TEST_F(CartaFreteTest, CabecalhoRetiradoPelaTransportadoraEmitente)
{
    // The carrier whose entity (60) issued the CT-e asks for the removal;
    // carrier 60 is another one's key and asks nothing.
    exec(u"INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, ID_ENTIDADE) "
         u"VALUES (60, 'OUTRA', 71)"_s);
    // This key equals the issuer's entity id, 60, but belongs to carrier 60 of entity 71. Its row
    // has the switch at 0, so the header must stay.
    exec(u"INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, SEQUENCIAL_TRANSPORTADORA, "
         u"RETIRAR_CABECALHO_CARTA_FRETE) VALUES (2, 60, 0)"_s);
    marcados = {10};
    carta().imprimeCartaFrete(true);
    EXPECT_TRUE(report::testing::pageTexts(impressos.back(), 0).contains(u"ADIANTAMENTO DE FRETE"_s));

    // The parameters now point at carrier 2, whose entity is 60, the issuer of the trip, so its
    // removal switch applies.
    exec(u"UPDATE KORDA_VEN.PARAMETROS SET SEQUENCIAL_TRANSPORTADORA = 2, RETIRAR_CABECALHO_CARTA_FRETE = 1 "
         u"WHERE CODIGO_EMPRESA = 2"_s);
    // The print record of the previous step is deleted so that the letter counts as a first print
    // again and does not come out as a draft.
    exec(u"DELETE FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO"_s);
    carta().imprimeCartaFrete(true);
    QStringList t = report::testing::pageTexts(impressos.back(), 0);
    for (const QString& fora : {u"ADIANTAMENTO DE FRETE"_s, u"MOTORISTA"_s, u"CARTA FRETE"_s, u"MATRIZ"_s,
                                u"CNPJ"_s, u"Inscr. Estadual"_s})
        EXPECT_FALSE(t.contains(fora)) << fora.toStdString();
    EXPECT_TRUE(t.contains(AvisoSemCiot3));

    // With a CIOT the header stays, never the letter's own title.
    exec(u"UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO SET REGISTRO_CIOT = '99' WHERE ID_CTE = 10"_s);
    exec(u"DELETE FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO"_s);
    carta().imprimeCartaFrete(true);
    t = report::testing::pageTexts(impressos.back(), 0);
    for (const QString& dentro :
         {u"ADIANTAMENTO DE FRETE"_s, u"MOTORISTA"_s, u"MATRIZ"_s, u"RODOVIÁRIO DE BENS"_s})
        EXPECT_TRUE(t.contains(dentro)) << dentro.toStdString();
    // The removal switch is still 1 here: the CIOT brings back the header lines, but the title
    // "CONTRATO DE TRANSPORTES" stays off.
    EXPECT_FALSE(t.contains(u"CONTRATO DE TRANSPORTES"_s));

    // The next carrier's letter starts from the full header again.
    exec(u"UPDATE KORDA_VEN.PARAMETROS SET RETIRAR_CABECALHO_CARTA_FRETE = 0"_s);
    exec(u"UPDATE KORDA_FIS.CTE_VIAGEM_PEDIDO SET REGISTRO_CIOT = NULL"_s);
    exec(u"DELETE FROM KORDA_FIS.CTE_CARTA_FRETE_EMISSAO"_s);
    carta().imprimeCartaFrete(true);
    EXPECT_TRUE(report::testing::pageTexts(impressos.back(), 0).contains(u"CARTA FRETE"_s));
}

TEST_F(CartaFreteTest, NotasDeEntradaDasCartasImpressas)
{
    // Letter 2 already settled by an incoming invoice.
    exec(
        u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_CARTA_FRETE) VALUES (77, 2)"_s);
    carta().geraNotaEntradaCartaFrete(); // never opened: nothing
    // Letters 2 and 3 are seeded as printed before and letter 1 is not, so the selection mixes a
    // first print with repeats.
    JaImpressa(2);
    JaImpressa(3);
    marcados = {10, 12, 13};
    carta().imprimeCartaFrete(true);
    carta().geraNotaEntradaCartaFrete();
    // The calls carry CT-e ids, 10 and 13, not the sequences 1 and 3. CT-e 12 is missing because
    // its letter 2 already has an incoming invoice.
    EXPECT_EQ(hostdb::expedicaoCalls(static_cast<sqlite3*>(banco->Handle())),
              (QStringList{u"GERAR_NOTA_ENTRADA_CARTA_FRETE 10"_s, u"GERAR_NOTA_ENTRADA_CARTA_FRETE 13"_s}));
}

TEST_F(CartaFreteTest, NumeroDaCartaEmCodigo128)
{
    // Barcodes have to be switched on before printing; the page then holds three, against none in
    // the first test.
    carta().mostraCodigoBarras(true);
    marcados = {10};
    carta().imprimeCartaFrete(true);
    ASSERT_EQ(impressos.size(), 1u);
    EXPECT_EQ(Barras(impressos[0], 0), 3);
}

} // namespace
