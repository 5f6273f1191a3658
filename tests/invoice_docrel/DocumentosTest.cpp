/*
 * Exercises the related-documents page of invoice 2 and its detail screen, from choosing a
 * document type to the row that ends up stored. A test first prepares rows and the invoice's
 * document type by SQL, because NaNota reopens the invoice query before it shows the editor.
 * Inside NaNota, NaTela queues what will be done on the detail screen, and the button click after
 * it opens that screen and runs the queued steps. Messages are queued the same way, before the
 * action that raises them. The results are then checked on the list query and, through Documentos,
 * in the table itself.
 */
#include "tests/invoice_docrel/DocumentosFixture.h"

using namespace Qt::StringLiterals;

namespace {

// The document type and the manual apportionment box can be changed only while the invoice has no
// related document. The test follows one row through its life: both controls start usable, lock
// after the first save and unlock once that row is deleted.
TEST_F(DocumentosTest, PaginaMostraOTipoQueCongelaNoPrimeiroDocumentoEVoltaAposOUltimo)
{
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Documentos& d) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"tsDocumentosRelacionados"_s));
        EXPECT_TRUE(d.dbcomboTipo->isEnabled());
        EXPECT_EQ(d.dbcomboTipo->Text(), u"Nota Entrada"_s);
        EXPECT_TRUE(d.checkRateioManual->isVisibleTo(f.tsDocumentosRelacionados));

        // Invoice 1 chosen from the number look-up.
        NaTela(script, [&](Tela& t) {
            EXPECT_EQ(t.PaginaAtiva(), t.ts_nota_entrada);
            EXPECT_TRUE(t.pc_Notas->isTabVisible(u"ts_nota_entrada"_s));
            EXPECT_FALSE(t.pc_Notas->isTabVisible(u"ts_nota_saida"_s));
            // The search form opens inside the click on the number button, so its steps have to be
            // queued first, although the detail screen is already running its own.
            script.expectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& p) {
                EXPECT_TRUE(p.Query.Locate(u"Sequencial"_s, {rtl::Variant(1)}));
                p.B_OK->click();
                return ui::mrNone;
            });
            t.b_numero_nota_ne->click();
            // Nothing was typed here: number, supplier tax number and name all come from the row
            // picked in the search.
            EXPECT_EQ(t.edt_numero_nota_ne->Field()->AsString(), u"1520"_s);
            EXPECT_EQ(t.edt_fornecedor_cliente_ne->Field()->AsString(), u"04252011000110"_s);
            EXPECT_EQ(t.edt_cliente_fornecedor_ne->Field()->AsString(),
                      u"FRIGOSUL CARNES E DERIVADOS LTDA"_s);
            t.B_Grava->click();
        });
        d.b_addDocumentosRelacionados->click();
        // The table keeps the one-letter code 'E', while the list query below returns the readable
        // 'Entrada' for the same row.
        EXPECT_EQ(
            Documentos("TIPO = 'E' AND NOTA_ENTRADA_RELACIONADA = 1 AND NOTA_SAIDA_RELACIONADA IS NULL"), 1);
        ASSERT_EQ(d.q_DocumentosRelacionados.RecordCount(), 1);
        EXPECT_EQ(d.q_DocumentosRelacionados.FieldByName(u"TIPO"_s).AsString(), u"Entrada"_s);
        EXPECT_EQ(d.q_DocumentosRelacionados.FieldByName(u"CLIENTE_FORNECEDOR"_s).AsString(),
                  u"FRIGOSUL CARNES E DERIVADOS LTDA"_s);
        EXPECT_FALSE(d.dbcomboTipo->isEnabled());
        EXPECT_FALSE(d.checkRateioManual->isEnabled());

        // Answering no must leave the row in place, so the count stays at 1. The menu action then
        // asks the same question, and yes brings the count to 0.
        script.expect(u"Confirma exclusão do registro?"_s).answer(ui::mrNo);
        d.b_delDocumentosRelacionados->click();
        EXPECT_EQ(Documentos(), 1);
        script.expect(u"Confirma exclusão do registro?"_s).answer(ui::mrYes);
        d.Exclui13->trigger();
        EXPECT_EQ(Documentos(), 0);
        EXPECT_TRUE(d.dbcomboTipo->isEnabled());
        EXPECT_TRUE(d.checkRateioManual->isEnabled());
    });
}

// Manual apportionment belongs to incoming invoices alone. Switching to another type has to reset
// the stored flag as well as hide the box and the value column, or a hidden flag of 1 would stay
// on the invoice.
TEST_F(DocumentosTest, TipoDiferenteDeNotaEntradaZeraORateioManualEEscondeACaixa)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET RATEIO_MANUAL = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Documentos& d) {
        EXPECT_TRUE(d.grd_DocRelacionados->ColumnByFieldName(u"VALOR_RATEIO"_s)->Visible);
        // Qt emits activated only for a choice made by the user, so the test emits it by hand.
        // Index 1 gives the type NS and index 0 brings the incoming invoice page settings back.
        Q_EMIT d.dbcomboTipo->activated(1);
        EXPECT_EQ(F("TIPO_DOCUMENTOS_RELACIONADOS").AsString(), u"NS"_s);
        EXPECT_EQ(F("RATEIO_MANUAL").AsInteger(), 0);
        EXPECT_FALSE(d.checkRateioManual->isVisibleTo(f.tsDocumentosRelacionados));
        EXPECT_FALSE(d.grd_DocRelacionados->ColumnByFieldName(u"VALOR_RATEIO"_s)->Visible);
        Q_EMIT d.dbcomboTipo->activated(0);
        EXPECT_TRUE(d.checkRateioManual->isVisibleTo(f.tsDocumentosRelacionados));
        EXPECT_TRUE(d.checkRateioManual->isEnabled());
    });
}

// The menu action starts a new row even though row 900 is there to be edited; the button
// B_modificaRef, used further down, is the one that opens the current row.
TEST_F(DocumentosTest, ModificaDoMenuAbreUmaLinhaNova)
{
    Relaciona(900, "E", "1", "NULL");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        ASSERT_EQ(d.q_DocumentosRelacionados.RecordCount(), 1);
        NaTela(script, [&](Tela& t) {
            EXPECT_EQ(d.q_DocumentosRelacionados.State(), db::DataSetState::Insert);
            // The key is already filled when the screen opens, before anything is saved.
            EXPECT_FALSE(d.q_DocumentosRelacionados.FieldByName(u"ID_NOTA_ENTRADA_DOCUMENTOS"_s).IsNull());
            // A new row left as shown closes without the save question.
            t.B_Sair->click();
        });
        d.Modifica13->trigger();
        EXPECT_EQ(Documentos(), 1);
    });
}

// With manual apportionment the screen proposes what is still open: a total of 1000 less the 600
// of row 900 gives 400. Later, with 600 and 400 stored, the proposal is 0.
TEST_F(DocumentosTest, RateioManualPropoeOPendenteEAceitaAteOTotal)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET RATEIO_MANUAL = 1, TOTAL_PRODUTOS = 1000, VALOR_TOTAL = 1000 "
            "WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2");
    Relaciona(900, "E", "4", "NULL", "600");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        NaTela(script, [&](Tela& t) {
            EXPECT_DOUBLE_EQ(t.edt_valor_rateio->Field()->AsFloat(), 400);
            EXPECT_TRUE(t.edt_valor_rateio->isVisibleTo(&t));
            Digita(t.edt_fornecedor_cliente_ne, u"04252011000110"_s);
            Digita(t.edt_numero_nota_ne, u"1520"_s);
            // One cent too much: 600 + 400.01 = 1000.01, which is over the total of 1000 and
            // appears as 1000,01 in the message.
            t.edt_valor_rateio->Field()->SetAsFloat(400.01);
            script
                .expect(u"Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ 1000,01 "
                        u"ultrapassou o valor da nota Fiscal R$ 1000! Por Favor Verifique!"_s)
                .ofType(ui::mtError);
            t.B_Grava->click();
            // The refused save stored nothing, so only row 900 counts. The screen stays open, and
            // the same row is saved once the value is corrected to 400, which shows that reaching
            // the total exactly is allowed.
            EXPECT_EQ(Documentos(), 1);
            t.edt_valor_rateio->Field()->SetAsFloat(400);
            t.B_Grava->click();
        });
        d.b_addDocumentosRelacionados->click();
        EXPECT_EQ(Documentos("NOTA_ENTRADA_RELACIONADA = 1 AND VALOR_RATEIO = 400"), 1);

        NaTela(script, [&](Tela& t) {
            EXPECT_DOUBLE_EQ(t.edt_valor_rateio->Field()->AsFloat(), 0);
            // A new row left as shown closes without the save question.
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
    });
}

// Saving has to turn the typed supplier, number, series and kind into exactly one valid invoice.
// The cases cover no match, two matches, the invoice being edited and a cancelled one, each with
// its own message.
TEST_F(DocumentosTest, NotaDigitadaQueNaoResolveUmaNotaValidaERecusada)
{
    // Gives supplier 101 a second invoice 1520 with the same series and kind as invoice 1, so that
    // the second case below matches two rows.
    Executa("INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, CODIGO_FORNECEDOR, "
            "NOTA_ENTRADA, SERIE, ESPECIE, SITUACAO) VALUES (901, 1, 101, 1520, '1', 'NFE', 'A')");
    const struct {
        const char* cgc;
        const char* numero;
        const char* serie;
        const char16_t* mensagem;
    } casos[] = {
        {"04252011000110", "9999", "1",
         u"A nota de entrada informada não foi localizada. Por favor, verifique os dados!"},
        {"04252011000110", "1520", "1",
         u"Existe mais de uma nota de entrada cadastrada com os parametros informados. \nPor favor, localize "
         u"a "
         u"nota desejada pelo botão de pesquisa!"},
        {"60746948000112", "88231", "2",
         u"Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a ela "
         u"mesma!"},
        {"", "1470", "1", u"Operação não permitida! Nota Fiscal Cancelada ou Denegada!"},
    };
    // Every case gets its own script and a newly opened editor, so nothing typed in one case
    // reaches the next.
    for (const auto& c : casos) {
        SCOPED_TRACE(c.numero);
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
            NaTela(script, [&](Tela& t) {
                // The values go straight into the row instead of through Digita. No exit handler
                // gets to look the invoice up beforehand, which leaves the whole check to the
                // save.
                db::Query& q = d.q_DocumentosRelacionados;
                q.FieldByName(u"CODIGO_FORNECEDOR"_s).SetAsString(QString::fromUtf8(c.cgc));
                q.FieldByName(u"NUMERO_DOCUMENTO"_s).SetAsString(QString::fromUtf8(c.numero));
                q.FieldByName(u"SERIE"_s).SetAsString(QString::fromUtf8(c.serie));
                q.FieldByName(u"ESPECIE"_s).SetAsString(u"NFE"_s);
                // Queues two dialogs in the order they appear: the refusal raised by B_Grava and
                // the save question raised by B_Sair, answered with no.
                Recusado(script, QString::fromUtf16(c.mensagem));
                t.B_Grava->click();
                t.B_Sair->click();
            });
            d.b_addDocumentosRelacionados->click();
        });
        EXPECT_EQ(Documentos(), 0);
    }
}

TEST_F(DocumentosTest, DocumentoRelacionadoDuasVezesERecusado)
{
    Relaciona(900, "E", "1", "NULL");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        NaTela(script, [&](Tela& t) {
            Digita(t.edt_fornecedor_cliente_ne, u"04252011000110"_s);
            // The number's own search leaves out invoices already related.
            Digita(t.edt_numero_nota_ne, u"1520"_s);
            // Invoice 1 is already related through row 900, so the search finds nothing and the
            // member stays null.
            EXPECT_TRUE(t.nota_entrada_relacionada.isNull());
            // Setting the member by hand is what takes the test to the duplicate check made on
            // saving, since typing the number cannot resolve to a related invoice.
            t.nota_entrada_relacionada = 1;
            Recusado(script, u"Documento já relacionado!"_s);
            t.B_Grava->click();
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
    });
    EXPECT_EQ(Documentos(), 1);
}

// One manifest number typed on one row is expanded into a row for each free outgoing invoice it
// carries, and rows of other types stay untouched.
TEST_F(DocumentosTest, RomaneioViraUmaLinhaPorNotaLivreSemPlaceholderEPreservaAsLinhasImportadas)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = 'NS' WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2");
    // What the XML import left: an incoming invoice found and one that was not.
    Relaciona(900, "E", "1", "NULL");
    Relaciona(901, "I", "NULL", "NULL");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        NaTela(script, [&](Tela& t) {
            EXPECT_EQ(t.PaginaAtiva(), t.ts_nota_saida);
            Digita(t.edt_romaneio_ns, 50);
            t.B_Grava->click();
        });
        d.b_addDocumentosRelacionados->click();
        // Four invoices qualify: 7001 and 7002 on manifest 50, 7003 on 51 and 7004 on 52. The
        // cancelled 7009 is also on 50 but must be left out.
        EXPECT_EQ(Documentos("TIPO = 'S'"), 4);
        // 7003 is stored under 50 although it travels on 51, because 51 is a load transfer into
        // 50. 7004 keeps its own manifest 52, as that one only has 50 for its master.
        EXPECT_EQ(
            Documentos("TIPO = 'S' AND SEQUENCIAL_ROMANEIO = 50 AND NOTA_SAIDA_RELACIONADA IN (7001, 7002, "
                       "7003)"),
            3);
        EXPECT_EQ(Documentos("TIPO = 'S' AND SEQUENCIAL_ROMANEIO = 52 AND NOTA_SAIDA_RELACIONADA = 7004"), 1);
        // The row on which the manifest was typed has no document of its own and must not remain
        // as a row without a type.
        EXPECT_EQ(Documentos("TIPO IS NULL"), 0);
        EXPECT_EQ(Documentos("TIPO IN ('E', 'I')"), 2);
        // The 2 rows that were there before plus the 4 new ones.
        EXPECT_EQ(d.q_DocumentosRelacionados.RecordCount(), 6);

        // The same manifest a second time has no free invoice left, so the save is refused and the
        // count stays at 6.
        NaTela(script, [&](Tela& t) {
            Digita(t.edt_romaneio_ns, 50);
            Recusado(script, u"Não existem notas disponíveis para o romaneio informado!"_s);
            t.B_Grava->click();
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
        EXPECT_EQ(Documentos(), 6);
    });
}

TEST_F(DocumentosTest, RomaneioDeOutroTransportadorERecusadoELimpo)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = 'NS' WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2");
    // Manifest 52 moves to carrier 1, while the supplier of invoice 2 is carrier 2. The manifest
    // itself still exists, so the carrier is what causes the refusal.
    Executa("UPDATE KORDA_VEN.ROMANEIO SET SEQUENCIAL_TRANSPORTADORA = 1 WHERE SEQUENCIAL_ROMANEIO = 52");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        NaTela(script, [&](Tela& t) {
            script
                .expect(
                    u"O Romaneio informado não foi transportado pela transportadora informada na nota \nou "
                    u"não possue nenhum nota saída para o fornecedor informado na nota! Por Favor verifique!"_s)
                .ofType(ui::mtError);
            // The check runs when the field is left, not on saving. Digita calls the exit handler
            // directly, so the abort that stops the user's action arrives here as an exception and
            // has to be caught.
            EXPECT_THROW(Digita(t.edt_romaneio_ns, 52), rtl::AbortException);
            EXPECT_TRUE(t.edt_romaneio_ns->Field()->IsNull());
            // The refused number was cleared: the row is as shown and closes without the save question.
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
    });
}

TEST_F(DocumentosTest, NotaSaidaDigitadaResolvidaEUnicaEAlteradaSemSeAcharRelacionada)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = 'NS' WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        // Number 310 belongs to two outgoing invoices without a manifest.
        NaTela(script, [&](Tela& t) {
            // Written straight into the row, so that the save itself meets the ambiguity between
            // invoices 7010 and 7011, which share the number 310.
            d.q_DocumentosRelacionados.FieldByName(u"NUMERO_DOCUMENTO"_s).SetAsString(u"310"_s);
            Recusado(script,
                     u"Existe mais de uma nota de saída cadastrada com os parametros informados. \nPor "
                     u"favor, localize a nota desejada pelo botão de pesquisa!"_s);
            t.B_Grava->click();
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
        NaTela(script, [&](Tela& t) {
            // Here the exit handler resolves the number: 301 is found once, as invoice 7001, and
            // its manifest and customer are filled in from it.
            Digita(t.edt_numero_nota_ns, u"301"_s);
            EXPECT_EQ(t.nota_saida_relacionada.toInt(), 7001);
            EXPECT_EQ(t.edt_romaneio_ns->Field()->AsInteger(), 50);
            EXPECT_EQ(t.edt_cliente_ns->text(), u"SUPERMERCADO CENTRAL LTDA"_s);
            t.B_Grava->click();
        });
        d.b_addDocumentosRelacionados->click();
        EXPECT_EQ(Documentos("TIPO = 'S' AND NOTA_SAIDA_RELACIONADA = 7001"), 1);

        // The changed row relates the outgoing invoice itself: it is stored.
        NaTela(script, [&](Tela& t) {
            // An existing row opens with saving disabled and the manifest locked. The test
            // therefore changes a value and saves through the question asked on closing.
            EXPECT_FALSE(t.B_Grava->isEnabled());
            EXPECT_FALSE(t.edt_romaneio_ns->isEnabled());
            d.q_DocumentosRelacionados.FieldByName(u"VALOR_RATEIO"_s).SetAsFloat(12);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
            t.B_Sair->click();
        });
        d.B_modificaRef->click();
        // The row already relates 7001, so a duplicate check that counted the row itself would
        // have refused this change.
        EXPECT_EQ(Documentos("NOTA_SAIDA_RELACIONADA = 7001 AND VALOR_RATEIO = 12"), 1);
    });
}

// A producer's invoice is typed in full instead of being looked up, so saving checks the property
// against the producer and, for an NF-e, the tax number inside the access key.
TEST_F(DocumentosTest, NotaDoProdutorConfereAPropriedadeEAChave)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = 'NP' WHERE "
            "SEQUENCIAL_NOTA_ENTRADA = 2");
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
        // Checks how the page opens, with kind NFP and the key disabled, and then fills the fields
        // common to the three passes. The producer goes through Digita because leaving that field
        // also fills in the property.
        const auto preenche = [&](Tela& t, int produtor) {
            EXPECT_EQ(t.PaginaAtiva(), t.TabNP);
            EXPECT_EQ(t.cbEspecieNP->currentText(), u"NFP"_s);
            EXPECT_FALSE(t.edtChaveNP->isEnabled());
            Digita(t.DBEdit2, produtor);
            t.edtNumeroNP->Field()->SetAsString(u"123"_s);
            t.edtSerieNP->Field()->SetAsString(u"1"_s);
        };
        // The property of another producer.
        NaTela(script, [&](Tela& t) {
            preenche(t, 301);
            EXPECT_EQ(t.edt_propriedade->Field()->AsString(), u"FAZENDA BOA ESPERANCA"_s);
            // Property 78 belongs to producer 302. Saving refuses it for producer 301 and clears
            // the field, so the wrong property does not linger on the screen.
            t.DBEdit3->Field()->SetAsInteger(78);
            Recusado(script, u"Propriedade Rural inválida para o Pecuarista informado ! "_s);
            t.B_Grava->click();
            EXPECT_TRUE(t.DBEdit3->Field()->IsNull());
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
        // An NF-e whose key carries another tax number.
        NaTela(script, [&](Tela& t) {
            preenche(t, 301);
            t.DBLookupComboBox1->Field()->SetAsInteger(5);
            // The handler is called by hand because setting the field does not open or close the
            // list. It switches the kind to NFe and makes the key editable.
            t.DBLookupComboBox1CloseUp(t.DBLookupComboBox1);
            EXPECT_EQ(t.cbEspecieNP->currentText(), u"NFe"_s);
            EXPECT_TRUE(t.edtChaveNP->isEnabled());
            // In an NF-e key, digits 7 to 20 are the issuer's tax number, here 99888777000166.
            // Producer 301 and property 77 both have 11222333000181, so the two differ.
            t.edtChaveNP->Field()->SetAsString(u"50261299888777000166550010000001231000001230"_s);
            script
                .expect(u"O CNPJ 99888777000166 informado na chave de acesso diverge do CNPJ cadastrado na "
                        u"Propriedade rural ou Entidade 11222333000181 !"_s)
                .ofType(ui::mtError);
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            t.B_Grava->click();
            t.B_Sair->click();
        });
        d.b_addDocumentosRelacionados->click();
        // A producer invoice needs no key.
        NaTela(script, [&](Tela& t) {
            preenche(t, 301);
            t.B_Grava->click();
        });
        d.b_addDocumentosRelacionados->click();
        // Several values were not typed: property 77 follows from the producer, model 4 is the
        // default, and the issue date is the current day. The entity is stored by its id 9301, not
        // by the typed code 301.
        EXPECT_EQ(
            Documentos("TIPO = 'P' AND NP_ESPECIE = 'NFP' AND NP_NUMERO_NOTA_FISCAL_PRODUTOR = '123' AND "
                       "NP_SERIE = '1' AND NP_ID_PROPRIEDADE_RURAL = 77 AND NP_ID_ENTIDADE = 9301 AND "
                       "NP_MODELO_DOCUMENTO_FISCAL = 4 AND NP_CHAVE_ACESSO IS NULL AND NP_DATA_EMISSAO = "
                       "TRUNC(SYSDATE)"),
            1);
        ASSERT_EQ(d.q_DocumentosRelacionados.RecordCount(), 1);
        EXPECT_EQ(d.q_DocumentosRelacionados.FieldByName(u"TIPO"_s).AsString(), u"Nota Fiscal Produtor"_s);
        EXPECT_EQ(d.q_DocumentosRelacionados.FieldByName(u"CLIENTE_FORNECEDOR"_s).AsString(),
                  u"JOAO BOIADEIRO"_s);
    });
}

// A row for which no document was found must be refused on saving, not stored without a type.
TEST_F(DocumentosTest, LinhaSemDocumentoNaoEGravadaSemTipo)
{
    const struct {
        const char* tipo;
        const char16_t* mensagem;
    } casos[] = {
        {"RG", u"Operação não permitida! Uma nota fiscal de produtor deve ser informada!"},
        {"CT", u"Operação não permitida! O CT-e informado não foi localizado!"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.tipo);
        Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = '%1' WHERE "
                               "SEQUENCIAL_NOTA_ENTRADA = 2")
                    .arg(QString::fromUtf8(c.tipo))
                    .toUtf8()
                    .constData());
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Documentos& d) {
            NaTela(script, [&](Tela& t) {
                // The invoice's type decides which page opens, so one set of steps serves both
                // cases. No CT-e 404 exists in this fixture, and on the other page the supplier is
                // left blank and no producer invoice is given.
                if (t.PaginaAtiva() == t.TabCTe)
                    Digita(t.edtNumeroCTe, 404);
                else
                    Digita(t.edtforn, QString());
                Recusado(script, QString::fromUtf16(c.mensagem));
                t.B_Grava->click();
                t.B_Sair->click();
            });
            d.b_addDocumentosRelacionados->click();
        });
        EXPECT_EQ(Documentos(), 0);
    }
}

} // namespace
