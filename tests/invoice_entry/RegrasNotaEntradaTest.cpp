/*
 * Checks the rules the workspace attaches to the invoice dataset at each stage of a record's life.
 * Insert fills the initial values and draws the sequence numbers; Post runs the refusals and
 * questions, adjusts values and assigns the invoice's own number; Delete looks for purchase
 * orders. A refusal shows its message and throws AbortException, leaving the table untouched.
 * Since changes reach the table only with ApplyUpdates, the tests look at the dataset for the
 * state of the edit and use SQL for what was stored. The remaining tests follow the chain of
 * complementary invoices and check the descriptions shown in the list.
 */
#include "NotaEntradaFixture.h"

#include "platform/rtl/Abort.h"

#include <sqlite3.h>

#include <functional>

using namespace Qt::StringLiterals;

TEST_F(NotaEntradaTest, NovaNotaRecebeOsValoresIniciais)
{
    ASSERT_EQ(dados->Q_Nota_Entrada.RecordCount(), 8) << "company-1 invoices A, D, V, O, L of 60 days";
    dados->Q_Nota_Entrada.Insert();
    EXPECT_EQ(F("SITUACAO").AsString(), u"A"_s);
    EXPECT_EQ(F("DESCRICAO_SITUACAO").AsString(), u"ABERTA"_s);
    EXPECT_EQ(F("ORIGEM").AsString(), u"M"_s);
    EXPECT_EQ(F("TIPO_FRETE").AsString(), u"C"_s);
    EXPECT_EQ(F("CONFERIDA").AsString(), u"N"_s);
    EXPECT_EQ(F("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 18) << "17 demo invoices took the first values";
    EXPECT_EQ(F("SENHA").AsInteger(), 18);
    EXPECT_EQ(F("CODIGO_EMPRESA").AsInteger(), 1);
    EXPECT_EQ(F("RAZAO_SOCIAL_EMPRESA").AsString(), u"KORDA ALIMENTOS LTDA"_s);
    EXPECT_EQ(F("UF_EMPRESA").AsString(), u"MS"_s);
    EXPECT_EQ(F("CODIGO_PAIS").AsInteger(), 55);
    // An exact match with hoje, which is cut to midnight, so the entry date must come without a
    // time.
    EXPECT_EQ(F("DATA_ENTRADA").AsDateTime(), hoje);
    EXPECT_EQ(F("CODIGO_INDICE").AsInteger(), 1);
    EXPECT_EQ(F("TIPO_DOCUMENTOS_RELACIONADOS").AsString(), u"NE"_s);
    // These are stored as zero from the start. AsFloat may read a null as zero too, so the check
    // speaks for the value a reader gets.
    for (const char* n :
         {"TOTAL_PRODUTOS", "VALOR_TOTAL", "FRETE", "DESCONTOS", "VOUCHER", "IMPORTADA", "TRANSFERENCIA"})
        EXPECT_EQ(F(n).AsFloat(), 0) << n;
    // A cancelled new invoice still consumed both numbers.
    dados->Q_Nota_Entrada.Cancel();
    dados->Q_Nota_Entrada.Insert();
    EXPECT_EQ(F("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 19);
    EXPECT_EQ(F("SENHA").AsInteger(), 19);
}

TEST_F(NotaEntradaTest, NotaValidaGravaComOTratamentoDosValores)
{
    ui::testing::DialogScript script;
    NovaNotaValida();
    // Empties a total on purpose: the stored row must hold 0 and not null.
    F("TOTAL_PRODUTOS").Clear();
    Grava();
    // Joins the columns with bars so that one comparison covers them all. CODIGO_CLIENTE is null
    // for a supplier's invoice and joins as an empty text, as in Oracle, which is why the expected
    // text ends in a bar.
    EXPECT_EQ(Valor(u"SELECT TOTAL_PRODUTOS || '|' || SITUACAO || '|' || ORIGEM || '|' || CODIGO_CLIENTE "
                    u"FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 18"_s)
                  .toString(),
              u"0|A|M|"_s);
    // The invoice breaks no rule, so saving it must not have shown a dialog.
    EXPECT_TRUE(script.texts().isEmpty());
}

// One refusal to provoke: a name for the failure output, a step that spoils an otherwise valid
// invoice, and the message the user must then see.
struct Recusa {
    const char* nome;
    // Receives the fixture as well as the record and the editor, because some rules depend on
    // tables or on the workspace and not on a field.
    std::function<void(NotaEntradaTest&, db::Query&, EditorFalso&)> prepara;
    QString mensagem;
};

// Runs a refusal case in isolation, so that many cases can share one database. Whatever a case
// changes in the tables is undone by a rollback, and the editor and the workspace setting are
// reset before the next one.
class RecusaAntesDeGravar : public NotaEntradaTest {
protected:
    void Verifica(const Recusa& r)
    {
        // Each case starts from the same editor, workspace and tables.
        editor = EditorFalso{};
        // Some cases set this to "EN"; left in place, it would change which reception message the
        // later ones get.
        dados->vFluxoEntrada.clear();
        // Opened before the case is prepared, because that step may update the category or insert
        // a reception.
        banco->StartTransaction();
        ui::testing::DialogScript script;
        NovaNotaValida();
        r.prepara(*this, dados->Q_Nota_Entrada, editor);
        script.expect(r.mensagem);
        EXPECT_THROW(dados->Q_Nota_Entrada.Post(), rtl::AbortException) << r.nome;
        // The refused record stays in insert state, so the user can correct it and post again.
        EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Insert) << r.nome;
        // The 17 demo invoices and no more: the refusal came before anything was written.
        EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA"_s).toInt(), 17) << r.nome;
        // Drops the refused record, so that the next case begins its own insert from a dataset
        // that is not being edited.
        dados->Q_Nota_Entrada.Cancel();
        banco->Rollback();
    }
};

TEST_F(RecusaAntesDeGravar, CadaRegraRecusaComSuaMensagem)
{
    // Makes the step for cases that differ from the valid invoice in a single field. Name and
    // value are captured by copy, because the step runs long after this helper has returned.
    auto campo = [](const char* n, rtl::Variant v) {
        return [n, v](NotaEntradaTest&, db::Query& q, EditorFalso&) {
            q.FieldByName(QString::fromUtf8(n)).SetValue(v);
        };
    };
    // Each case should break just the rule it names: when an invoice breaks several, the message
    // depends on which is checked first.
    const Recusa casos[] = {
        {"importada pela API", campo("IMPORTACAO_KOLVARIN_API", 1),
         u"Esse Documento foi importado pela API Contábil e não pode ser Reaberto! Para manutenção utilizar "
         u"o "
         u"cadastro de Manutenção Nota Entrada! "_s},
        {"chave cancelada na SEFAZ",
         [](NotaEntradaTest&, db::Query& q, EditorFalso& e) {
             // The blanks around the word are deliberate: the status must still be recognised, and
             // the message repeats it as received, with a double space before it and a space
             // before the comma.
             e.erroSefaz = u" CANCELADA "_s;
             q.FieldByName(u"CHAVE_ACESSO_NFE"_s).SetAsString(u"123"_s);
         },
         u"Não é permitido gravar essa Nota com a Chave de acesso 123 pois ela se encontra com a situação  "
         u"CANCELADA , "
         u"na SEFAZ! Por favor,verifique! "_s},
        {"chave denegada na SEFAZ",
         [](NotaEntradaTest&, db::Query& q, EditorFalso& e) {
             // The second refused status, without blanks, so the message has normal spacing.
             e.erroSefaz = u"DENEGADA"_s;
             q.FieldByName(u"CHAVE_ACESSO_NFE"_s).SetAsString(u"123"_s);
         },
         u"Não é permitido gravar essa Nota com a Chave de acesso 123 pois ela se encontra com a situação "
         u"DENEGADA, na SEFAZ! Por favor,verifique! "_s},
        {"série de produtor rural 919",
         [](NotaEntradaTest&, db::Query& q, EditorFalso& e) {
             // The series range is checked only with this setting on; the valid invoice has series
             // 1 and passes while it is 0. 919 is the last value below the range 920 to 969.
             e.produtorRural = 1;
             q.FieldByName(u"SERIE"_s).SetAsString(u"919"_s);
         },
         u"Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique "
         u"configuração "
         u"nos Parametros Comerciais, aba Faturamento!"_s},
        {"série de produtor rural 970",
         [](NotaEntradaTest&, db::Query& q, EditorFalso& e) {
             e.produtorRural = 1;
             // The first value above the range.
             q.FieldByName(u"SERIE"_s).SetAsString(u"970"_s);
         },
         u"Série de NF-e Produtor Rural fora do invervalo permitido (920 a 969)! Por favor, verifique "
         u"configuração "
         u"nos Parametros Comerciais, aba Faturamento!"_s},
        {"sem fornecedor", campo("CODIGO_FORNECEDOR", rtl::Variant()),
         u"Informe o Fornecedor para prosseguir com o cadastro da Nota de Entrada"_s},
        {"fornecedor inativo",
         [](NotaEntradaTest&, db::Query& q, EditorFalso&) {
             // The name is filled in as well as the code, so the supplier counts as looked up and
             // the refusal is about its being inactive.
             q.FieldByName(u"CODIGO_FORNECEDOR"_s).SetAsInteger(105);
             q.FieldByName(u"RAZAO_SOCIAL_FORNECEDOR"_s).SetAsString(u"QUIMICA INDUSTRIAL PARANA LTDA"_s);
         },
         u"Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "_s},
        {"sem modelo", campo("CODIGO_MODELO_DOCUMENTO", rtl::Variant()),
         u"É necessário informar o Modelo do Documento na Aba Dados! "_s},
        {"fornecedor inexistente (código digitado, nome ainda não buscado)",
         [](NotaEntradaTest&, db::Query& q, EditorFalso&) {
             q.FieldByName(u"CODIGO_FORNECEDOR"_s).SetAsInteger(999);
             // With the name cleared, the code is one that was typed but not looked up yet, so the
             // rule itself has to find out that 999 does not exist.
             q.FieldByName(u"RAZAO_SOCIAL_FORNECEDOR"_s).Clear();
         },
         u"Fornecedor inexistente ou inativo!"_s},
        {"eletrônica sem chave", campo("ID_MODELO_DOCUMENTO_EFD", 1),
         u"Para o Modelo de Documento Digitado é Obrigatório Informar a Chave de Acesso!"_s},
        {"eletrônica com série 1A",
         [](NotaEntradaTest&, db::Query& q, EditorFalso&) {
             // Document model 1 is an electronic one. The key is given because its absence is a
             // refusal of its own, shown by the case above.
             q.FieldByName(u"ID_MODELO_DOCUMENTO_EFD"_s).SetAsInteger(1);
             q.FieldByName(u"CHAVE_ACESSO_NFE"_s)
                 .SetAsString(u"50261204252011000110550010000007771000054390"_s);
             // A single letter makes the series non-numeric, which is accepted for paper documents
             // only.
             q.FieldByName(u"SERIE"_s).SetAsString(u"1A"_s);
         },
         u"Para Documento Eletrônico é Permitido Apenas Série Numérica, Por Favor Verifique!"_s},
        {"estado sem código da SEFAZ",
         [](NotaEntradaTest& t, db::Query& q, EditorFalso&) {
             q.FieldByName(u"ID_MODELO_DOCUMENTO_EFD"_s).SetAsInteger(1);
             q.FieldByName(u"CHAVE_ACESSO_NFE"_s)
                 .SetAsString(u"50261204252011000110550010000007771000054390"_s);
             // No state has the code XX, so there is no SEFAZ code to compare with the start of
             // the key.
             q.FieldByName(u"UF_CLIENTE_FORNECEDOR"_s).SetAsString(u"XX"_s);
         },
         u"Estado (XX) Informado no Cadastro do fornecedor, Não Informado no Cadastro de Estado, Por Favor "
         u"Verifique "
         u"o Cadastro!"_s},
        {"nota complementa a si mesma",
         [](NotaEntradaTest&, db::Query& q, EditorFalso&) {
             // The same number and series as the valid invoice, 777 and 1, so it would complement
             // itself.
             q.FieldByName(u"NOTA_COMPLEMENTO"_s).SetAsInteger(777);
             q.FieldByName(u"SERIE_COMPLEMENTO"_s).SetAsString(u"1"_s);
         },
         u"O N° da NF(777/1) não pode ser igual ao N° da NF Complementar(777/1)"_s},
        {"total negativo", campo("VALOR_TOTAL", -0.01),
         u"O valor total não pode ser negativo! Por favor, verifique se já foi informado o valor total dos "
         u"Produtos ou "
         u"dos Serviços ou se o valor do desconto não está deixando o total da nota com valor Negativo!"_s},
        {"categoria restrita",
         [](NotaEntradaTest& t, db::Query&, EditorFalso&) {
             // The category is changed in the table, not on the record; the transaction opened by
             // Verifica takes it back afterwards.
             t.banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_PERMISSAO_USUARIO = 1 "
                              u"WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"_s);
         },
         u"Usuário não possui permissão para a Categoria escolhida! Por favor, verifique!"_s},
        {"recepção solicitada",
         [](NotaEntradaTest& t, db::Query&, EditorFalso&) {
             // Category 2 now asks for a reception, and none exists for invoice 777. The workspace
             // has no entry flow set, which selects this wording.
             t.banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITA_NUMERO_RECEPCAO = 1 "
                              u"WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"_s);
         },
         u"A categoria usada esta marcada que Solicita Recepção , porém não existe recepção para esta "
         u"nota.\rInforme "
         u"uma Recepção!"_s},
        {"fluxo de entrada sem recepção",
         [](NotaEntradaTest& t, db::Query&, EditorFalso&) {
             // The same category setting as in the case before, but with the flow "EN" the user
             // gets a different message.
             t.dados->vFluxoEntrada = u"EN"_s;
             t.banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET SOLICITA_NUMERO_RECEPCAO = 1 "
                              u"WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"_s);
         },
         u"Não existe recepção para esta nota. É necessário recepcionar a mercadoria."_s},
        {"não atualiza estoque mas tem recepção",
         [](NotaEntradaTest& t, db::Query&, EditorFalso&) {
             t.dados->vFluxoEntrada = u"EN"_s;
             // The opposite conflict: the category leaves the stock alone, yet a reception exists.
             t.banco->Execute(u"UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET ATUALIZA_ESTOQUE_ENTRADA = 'N' "
                              u"WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 2"_s);
             // The reception carries number 777 and series 1, those of the valid invoice, so the
             // lookup finds it.
             t.banco->Execute(
                 u"INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
                 u"NUMERO_NOTA_ENTRADA, SERIE, ID_ENTIDADE, TIPO_DOCUMENTO) VALUES (1, 1, 777, '1', 9101, 'N')"_s);
         },
         u"A categoria usada é do tipo \"não atualiza estoque entrada\", porém existe recepção para esta "
         u"nota.\rNão é "
         u"possível gravar a nota."_s},
        {"CT-e sem município de origem",
         [](NotaEntradaTest&, db::Query& q, EditorFalso&) {
             // Only the model changes. The municipality of origin was never filled in, which is
             // enough for model 57 to be refused.
             q.FieldByName(u"CODIGO_MODELO_DOCUMENTO"_s).SetAsString(u"57"_s);
         },
         u"Atenção! Para os Modelos Documento 57, 63 e 67 é obrigatório informar o campo Município Origem. "
         u"Por favor, "
         u"verifique!"_s},
    };
    for (const Recusa& r : casos)
        Verifica(r);
}

// The counterpart of the cases 919 and 970: both ends of the range, 920 and 969, belong to it.
TEST_F(NotaEntradaTest, LimitesDaSerieDeProdutorRuralPassam)
{
    ui::testing::DialogScript script;
    editor.produtorRural = 1;
    for (const char* serie : {"920", "969"}) {
        NovaNotaValida();
        F("SERIE").SetAsString(QString::fromUtf8(serie));
        // Gives each of the two invoices a number of its own, so that neither is taken for a
        // repetition of the other.
        F("NOTA_ENTRADA").SetAsInteger(QString::fromUtf8(serie).toInt());
        EXPECT_NO_THROW(Grava()) << serie;
    }
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(NotaEntradaTest, EspecieQueDifereSoNaCaixaPerguntaAntesDeGravar)
{
    ui::testing::DialogScript script;
    NovaNotaValida();
    // The first invoice is stored with "nf" and the second keeps "NF" from the helper; number,
    // series and supplier are the same, so only the case differs.
    F("ESPECIE").SetAsString(u"nf"_s);
    Grava();
    NovaNotaValida();
    const QString pergunta =
        u"Já existe uma Nota Fiscal lançada com os dados informados, divergindo apenas caracteres "
        u"em maiúsculo ou minúsculo no campo \"Espécie\".\rDeseja realmente gravar essa Nota Fiscal?"_s;
    script.expect(pergunta).ofType(ui::mtConfirmation).answer(ui::mrNo);
    // Answering no aborts the post but keeps the record, which the next lines post again without
    // filling it in anew.
    EXPECT_THROW(dados->Q_Nota_Entrada.Post(), rtl::AbortException);
    // The question comes up again on the second attempt, since the first answer is not remembered;
    // yes lets the invoice be stored.
    script.expect(pergunta).answer(ui::mrYes);
    EXPECT_NO_THROW(Grava());
    // Another series does not ask.
    NovaNotaValida();
    // With series 2 it is a different document. The script expects no further dialog.
    F("SERIE").SetAsString(u"2"_s);
    EXPECT_NO_THROW(Grava());
}

TEST_F(NotaEntradaTest, ChaveQueContradizOsCamposERecusadaTambemSemOEditor)
{
    const QString texto = u"50261204252011000110550010000007771000054390"_s;
    // The contradiction must stop the save whether the editor is on screen or not, so both states
    // are run.
    for (bool visivel : {true, false}) {
        ui::testing::DialogScript script;
        editor.visivel = visivel;
        // The workspace lives through both rounds, so without this reset the second check could
        // pass on the flag set in the first.
        dados->encontrouDivergencia = false;
        NovaNotaValida();
        F("ID_MODELO_DOCUMENTO_EFD").SetAsInteger(1);
        F("CODIGO_MODELO_DOCUMENTO").SetAsString(u"55"_s);
        F("CHAVE_ACESSO_NFE").SetAsString(texto);
        // Supplier number, model and series still agree with the key, so the number is the one
        // contradiction.
        F("NOTA_ENTRADA").SetAsInteger(778); // the key says 777
        // Checks the kind of dialog only; its wording is not compared here.
        script.next().ofType(ui::mtWarning);
        EXPECT_THROW(dados->Q_Nota_Entrada.Post(), rtl::AbortException) << visivel;
        EXPECT_TRUE(dados->encontrouDivergencia);
        // Ends the refused insert, so that the second round starts its own record.
        dados->Q_Nota_Entrada.Cancel();
    }
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA"_s).toInt(), 17);
}

TEST_F(NotaEntradaTest, ExcluirNotaComOrdemDeCompraEntregueERecusado)
{
    ui::testing::DialogScript script;
    ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(1)}));
    script
        .expect(
            u"NÃO FOI POSSÍVEL EXCLUIR A NOTA PORQUE POSSUI ORDEM DE COMPRA. EXCLUA A ORDEM DE COMPRA ANTES "
            u"DE EXCLUIR A NOTA"_s)
        .ofType(ui::mtError);
    // The refusal comes from Delete itself, before any update is applied.
    EXPECT_THROW(dados->Q_Nota_Entrada.Delete(), rtl::AbortException);
    EXPECT_EQ(
        Valor(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s).toInt(), 1);
    // An invoice without orders goes.
    ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(2)}));
    // Delete only marks the row in the dataset; the ApplyUpdates below removes it from the table.
    dados->Q_Nota_Entrada.Delete();
    banco->ApplyUpdates({&dados->Q_Nota_Entrada});
    EXPECT_EQ(
        Valor(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s).toInt(), 0);
}

TEST_F(NotaEntradaTest, NumeracaoPropriaNuncaRepeteONumero)
{
    ui::testing::DialogScript script;
    QList<qint64> numeros;
    for (int i = 0; i < 3; ++i) {
        NovaNotaValida();
        // With this flag on and no number given, the invoice takes the next number of the
        // company's own numbering.
        F("IMPRIME_NOTA").SetAsInteger(1);
        F("NOTA_ENTRADA").Clear();
        Grava();
        // The new invoices get the sequence values 18, 19 and 20, as the 17 demo invoices used the
        // first ones.
        numeros << Valor(
                       u"SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "_s +
                       QString::number(18 + i))
                       .toInt();
    }
    // Above the highest number the company stored (88300), one apart.
    EXPECT_EQ(numeros, (QList<qint64>{88301, 88302, 88303}));
}

TEST_F(NotaEntradaTest, AlteracaoNaoReescreveSenhaNemChaveDeNotaImportada)
{
    ui::testing::DialogScript script;
    // Invoice 5 is an imported one (origin A) of an electronic model.
    ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(5)}));
    // Taken before the edit, as the value that must still be stored after the save.
    const QString chave = F("CHAVE_ACESSO_NFE").AsString();
    dados->Q_Nota_Entrada.Edit();
    // Each of these values must not survive the save: the stored SENHA stays 5, VOUCHER goes back
    // to 0, and the emptied DESCONTOS becomes 0.
    F("SENHA").SetAsInteger(999);
    F("VOUCHER").SetAsFloat(50);
    F("DESCONTOS").Clear();
    // The import path posts without the editor's key edit.
    F("ID_MODELO_DOCUMENTO_EFD").SetAsInteger(2);
    Grava();
    // The stored key must be the one read before, although the model was changed to one that needs
    // no key.
    EXPECT_EQ(Valor(u"SELECT SENHA || '|' || VOUCHER || '|' || DESCONTOS || '|' || CHAVE_ACESSO_NFE "
                    u"FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 5"_s)
                  .toString(),
              u"5|0|0|"_s + chave);
}

TEST_F(NotaEntradaTest, BuscaNFOrigemSegueACadeiaEParaNumCiclo)
{
    // Builds a chain of three: invoice 1 (number 1520) complements 1490, which is invoice 7, and
    // that one complements 1470, which is invoice 11.
    banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1490, SERIE_COMPLEMENTO = '1' "
                   u"WHERE SEQUENCIAL_NOTA_ENTRADA = 1"_s);
    banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1470, SERIE_COMPLEMENTO = '1' "
                   u"WHERE SEQUENCIAL_NOTA_ENTRADA = 7"_s);
    // Describes the starting invoice by hand, including the number and series it complements; the
    // walk takes its first step from these fields.
    TRetornoNFOrigem nf;
    nf.codigo_empresa = 1;
    nf.sequencial_nota_entrada = 1;
    nf.cod_cli_for = 101;
    nf.Nota_Entrada = 1520;
    nf.Serie = u"1"_s;
    nf.Nota_Complemento = 1490;
    nf.Serie_Complemento = u"1"_s;
    // Two steps lead from 1520 over 1490 to 1470, which complements nothing and is therefore the
    // origin.
    EXPECT_EQ(dados->BuscaNFOrigem(nf).sequencial_nota_entrada, 11);
    // 1470 pointing back to 1520 closes a cycle: the walk ends at the last new invoice.
    banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1520, SERIE_COMPLEMENTO = '1' "
                   u"WHERE SEQUENCIAL_NOTA_ENTRADA = 11"_s);
    // The walk must notice that 1520 was already visited, or it would go round without end.
    EXPECT_EQ(dados->BuscaNFOrigem(nf).sequencial_nota_entrada, 11);
    // Zero means that the invoice complements none, so it is its own origin.
    nf.Nota_Complemento = 0;
    EXPECT_EQ(dados->BuscaNFOrigem(nf).sequencial_nota_entrada, 1);
}

// A save that fails after the post leaves the record in edit with its insert
// still pending; saved again, it is an insert again, and its own number is
// drawn anew: the number of the failed try may have gone to another invoice.
TEST_F(NotaEntradaTest, NumeracaoPropriaDeUmaNovaTentativaNaoRepeteONumero)
{
    ui::testing::DialogScript script;
    sqlite3* h = static_cast<sqlite3*>(banco->Handle());
    // Repeats the editor's save: post and apply in one transaction, and on failure roll back,
    // return the record to edit and pass the exception on.
    const auto gravaComoOEditor = [this] {
        banco->StartTransaction();
        try {
            dados->Q_Nota_Entrada.Post();
            dados->Q_Nota_Entrada.ApplyUpdates();
            banco->Commit();
        } catch (...) {
            // The rollback undoes the database side only. The dataset keeps its pending insert,
            // which is what the second attempt builds on.
            banco->Rollback();
            dados->Q_Nota_Entrada.Edit();
            throw;
        }
        // Runs only after the commit: it clears the pending changes, and doing so earlier would
        // lose the insert if the commit failed.
        dados->Q_Nota_Entrada.CommitUpdates();
    };
    NovaNotaValida();
    F("IMPRIME_NOTA").SetAsInteger(1);
    F("NOTA_ENTRADA").Clear();
    // Kept to find the row later, since this number stays with the record through both attempts
    // while the invoice number does not.
    const qint64 sequencial = F("SEQUENCIAL_NOTA_ENTRADA").AsInteger();
    // The trigger works on the SQLite table that stands behind KORDA_MAT.NOTA_ENTRADA. It lets
    // Post finish and draw a number and makes the insert itself fail, the moment this test is
    // about.
    ASSERT_EQ(sqlite3_exec(h,
                           "CREATE TRIGGER FALHA_INJETADA BEFORE INSERT ON KORDA_MAT__NOTA_ENTRADA "
                           "BEGIN SELECT RAISE(ABORT, 'falha injetada'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_ANY_THROW(gravaComoOEditor());
    // The record is open for editing, yet its pending change is still an insert; a save that
    // judged by the state alone would take it for an update of an existing row.
    EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
    EXPECT_EQ(dados->Q_Nota_Entrada.GetUpdateStatus(), db::UpdateStatus::Inserted);
    // The number drawn by the failed attempt. It is still in the field, but no stored invoice
    // holds it.
    const qint64 tentado = F("NOTA_ENTRADA").AsInteger();
    // Must go before the other workspace saves, or its insert would fail as well.
    ASSERT_EQ(sqlite3_exec(h, "DROP TRIGGER FALHA_INJETADA", nullptr, nullptr, nullptr), SQLITE_OK);

    // Meanwhile another workstation stores an invoice of its own numbering.
    {
        // Declared before the workspace that refers to it, so it is destroyed after it.
        EditorFalso outroEditor;
        // A second workspace on the same database plays the other workstation, with a dataset and
        // a pending insert of its own.
        TNota_Entrada_Dados outra(*banco);
        outra.EmpresaAtual = [] { return 1.0; };
        outra.SetEditor(&outroEditor);
        PesquisaNotasEntrada(outra.Q_Nota_Entrada, outra.SQLOriginalNotaEntrada, 1, cpDocumento,
                             QStringLiteral("="), {}, {}, hoje - 60, hoje);
        outra.Q_Nota_Entrada.Insert();
        // Copies what makes the first record valid but leaves out NOTA_ENTRADA, so that this
        // invoice has to draw its own number.
        for (const char* campo :
             {"CODIGO_FORNECEDOR", "RAZAO_SOCIAL_FORNECEDOR", "CGC_FORNECEDOR", "UF_CLIENTE_FORNECEDOR",
              "SERIE", "ESPECIE", "DATA_EMISSAO", "SEQUENCIAL_CATEGORIA_ENTRADA", "ID_MODELO_DOCUMENTO_EFD",
              "CODIGO_MODELO_DOCUMENTO", "VALOR_TOTAL"})
            outra.Q_Nota_Entrada.FieldByName(QString::fromUtf8(campo)).SetValue(F(campo).Value());
        outra.Q_Nota_Entrada.FieldByName(QStringLiteral("IMPRIME_NOTA")).SetAsInteger(1);
        outra.Q_Nota_Entrada.Post();
        banco->ApplyUpdates({&outra.Q_Nota_Entrada});
        // The collision the test needs: the first attempt was rolled back, so its number was still
        // free and goes to this invoice.
        ASSERT_EQ(outra.Q_Nota_Entrada.FieldByName(QStringLiteral("NOTA_ENTRADA")).AsInteger(), tentado);
    }

    gravaComoOEditor();
    const qint64 gravado =
        Valor(u"SELECT NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = "_s +
              QString::number(sequencial))
            .toInt();
    // With 88300 as the highest stored number, the failed attempt drew 88301, the other workspace
    // stored 88301, and the second attempt must take 88302.
    EXPECT_EQ(gravado, tentado + 1);
    // One invoice alone holds the tried number, the other workstation's.
    EXPECT_EQ(
        Valor(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE CODIGO_EMPRESA = 1 AND NOTA_ENTRADA = "_s +
              QString::number(tentado))
            .toInt(),
        1);
}

// The list carries the descriptions of the commitment, the cost object and
// the rural property, and the partner's state is the property's when its
// postal code leads to a city.
TEST_F(NotaEntradaTest, ListaTrazAsDescricoesEOEstadoDaPropriedadeRural)
{
    // Property 61 has a postal code that leads to the city in PR, while the code of property 62
    // has no entry. Invoice 1 gets the first property with both descriptions, invoice 2 only the
    // second property.
    for (const char* sql :
         {"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO) VALUES (5, 'FROTA PROPRIA')",
          "INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO) VALUES (3, 'OFICINA')",
          "INSERT INTO KORDA_FIN.CIDADE (ID_CIDADE, DESCRICAO, UF) VALUES (4101, 'CASCAVEL', 'PR')",
          "INSERT INTO KORDA_FIN.CEP (CEP, CODIGO_CIDADE) VALUES ('85800000', 4101)",
          "INSERT INTO KORDA_VEN.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
          "VALUES (61, 1, 'FAZENDA BOA VISTA', '85800000')",
          "INSERT INTO KORDA_VEN.PROPRIEDADE_RURAL (ID_PROPRIEDADE_RURAL, ID_ENTIDADE, DESCRICAO, CEP) "
          "VALUES (62, 1, 'SITIO SEM CEP', '99999999')",
          "UPDATE KORDA_MAT.NOTA_ENTRADA SET CODIGO_EMPENHO = 5, CODIGO_OBJETO_CUSTO = 3, "
          "ID_PROPRIEDADE_RURAL = 61 WHERE SEQUENCIAL_NOTA_ENTRADA = 1",
          "UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_PROPRIEDADE_RURAL = 62 WHERE SEQUENCIAL_NOTA_ENTRADA = 2"})
        banco->Execute(QString::fromUtf8(sql));
    // The rows were changed by SQL after SetUp had opened the list, so it is searched again.
    Pesquisa(1, cpDocumento, QStringLiteral("="), {});
    struct Caso {
        int sequencial;
        const char* empenho;
        const char* objeto;
        const char* propriedade;
        // Tells whose state is expected: the property's, or the partner's when the postal code
        // leads nowhere.
        bool ufDaPropriedade;
    };
    for (const Caso& c : {Caso{1, "FROTA PROPRIA", "OFICINA", "FAZENDA BOA VISTA", true},
                          Caso{2, "", "", "SITIO SEM CEP", false}}) {
        SCOPED_TRACE(c.sequencial);
        ASSERT_TRUE(dados->Q_Nota_Entrada.Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(c.sequencial)}));
        EXPECT_EQ(F("DESCRICAO_EMPENHO").AsString(), QString::fromUtf8(c.empenho));
        EXPECT_EQ(F("DESCRICAO_OBJETO_CUSTO").AsString(), QString::fromUtf8(c.objeto));
        EXPECT_EQ(F("DESC_PROPRIEDADE_RURAL").AsString(), QString::fromUtf8(c.propriedade));
        // Works out the partner's own state without the list: the supplier's, or the client's
        // where the supplier has none. The outer joins keep the row when one of the two is absent.
        const QString ufParceiro =
            Valor(u"SELECT NVL(F.UF, C.UF) FROM KORDA_MAT.NOTA_ENTRADA N, KORDA_MAT.FORNECEDOR F, "
                  u"KORDA_FIN.CLIENTE C WHERE F.CODIGO_FORNECEDOR(+) = N.CODIGO_FORNECEDOR "
                  u"AND C.CODIGO_CLIENTE(+) = N.CODIGO_CLIENTE AND N.SEQUENCIAL_NOTA_ENTRADA = "_s +
                  QString::number(c.sequencial))
                .toString();
        // If the partner were in PR too, the comparison below could not show which of the two
        // states the list had taken.
        ASSERT_NE(ufParceiro, u"PR"_s);
        EXPECT_EQ(F("UF_CLIENTE_FORNECEDOR").AsString(), c.ufDaPropriedade ? u"PR"_s : ufParceiro);
    }
}
