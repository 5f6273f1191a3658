/*
 * Works on the items of an open invoice: reading the list, the defaults of a new item, the checks
 * before a post, the tax lines made again after it, deleting, searching, grouping and the item
 * form. NaNota opens the invoice and hands the test the editor with its items section; the list
 * query, the item form and the section share one current row, so a field set on the query is what
 * the checks see. ui::guard gives false when a check stops the call after its message, while
 * database errors come through as exceptions. What was stored is then read with SQL.
 */
#include "tests/invoice_editor/EditorFixture.h"

#include "hostdb/ItensDemoData.h"
#include "hostdb/SecaoItensDemoData.h"
#include "hostdb/standins/SecaoItensStandIns.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/invoice_editor/U_Nota_Entrada_Ordem_Compra.h"
#include "module/invoice_editor/U_Nota_Entrada_Totais.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Importacao.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "platform/db/Routines.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DataLookupCombo.h"
#include "platform/ui/DatasetModel.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The demo's items: invoice 2 (open) holds 800001 (polypropylene 1004, 1500
// kg) and 800002 (steel sheet 1001, 200 kg), both in stock room 20.
class ItensTest : public EditorTest {
protected:
    // The base must run first: it creates the database that the inserts and both fill functions
    // write to. The editor already exists by then, but the tests open their invoice later and so
    // find these rows.
    void SetUp() override
    {
        EditorTest::SetUp();
        Executa("INSERT INTO KORDA_MAT.MATERIAL (CODIGO_MATERIAL, NOME, CODIGO_UNIDADE_MEDIDA) VALUES "
                "(1001, 'CHAPA DE AÇO', 'KG'), (1003, 'PARAFUSO', 'UN'), (1004, 'POLIPROPILENO', 'KG'), "
                "(1005, 'CAIXA DE PAPELÃO', 'UN')");
        hostdb::fillItensDemoData(*banco);
        hostdb::fillSecaoItensDemoData(*banco);
        Executa(
            "UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET ESTOQUE = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1");
    }

    // Puts back the database routines a test may have replaced, as the one on a failing generation
    // does. registerRoutine takes no database, so a replacement would otherwise outlive the test
    // and fail the next ones.
    void TearDown() override
    {
        hostdb::registerSecaoItensStandIns();
        EditorTest::TearDown();
    }

    // Opens invoice `nota` in the editor, where `acao` works on its items; the
    // header is left unstored.
    void NaNota(int nota, ui::testing::DialogScript& script,
                const std::function<void(TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens&)>& acao)
    {
        Altera(nota, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            ASSERT_NE(f.Itens, nullptr);
            acao(f, *f.Itens);
            // Tests change header fields such as the country, and the row may still be in edit.
            // Cancelling it first keeps B_Sair from asking about changed data, a dialog the
            // scripts do not expect. A row already in browse has nothing to cancel.
            if (dados->Q_Nota_Entrada.State() != db::DataSetState::Browse)
                dados->Q_Nota_Entrada.Cancel();
            f.B_Sair->click();
        });
        // Covers the form as well as the dialogs: an invoice that never opened leaves its form
        // expectation here, even if the callback held all the checks of the test.
        EXPECT_EQ(script.pending(), 0u);
    }

    // Moves the list's current row, on which every later field access, post or delete works. A
    // false result means the item is not in the list, so callers assert it before going on.
    static bool Localiza(db::Query& q, int item)
    {
        return q.Locate(u"SEQUENCIAL_ITEM_ENTRADA"_s, {rtl::Variant(item)});
    }

    // Marks the item in the list's selection column, as a click on it does.
    static bool Seleciona(db::Query& q, int item)
    {
        if (!Localiza(q, item))
            return false;
        // The mark is an ordinary field of the list and needs its own edit and post. That post
        // changes nothing but the mark, so it runs neither the item's checks nor the tax
        // generation.
        q.Edit();
        q.FieldByName(u"SELECIONADO"_s).SetAsInteger(1);
        q.Post();
        return true;
    }

    int Linhas(const char* origem)
    {
        // A tax line without an origin counts as automatic: NVL turns null into A, so Linhas("A")
        // takes in both, and Linhas("M") only the typed ones. The invoice is fixed to 2, the one
        // these tests change.
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE "
                                    "SEQUENCIAL_NOTA_ENTRADA = 2 AND NVL(ORIGEM, 'A') = '%1'")
                         .arg(QString::fromUtf8(origem)))
            .toInt();
    }

    int Itens(int nota)
    {
        // Counts the stored rows and not those of the list, so it shows what a delete really did
        // to the table.
        return Valor(QStringLiteral(
                         "SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = %1")
                         .arg(nota))
            .toInt();
    }
};

TEST_F(ItensTest, ListaLeOsItensComOsDadosDoMaterialEDaNota)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens&) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_EQ(q.RecordCount(), 2);
        ASSERT_TRUE(Localiza(q, 800001));
        // The list joins code and name, with the code filled up to six digits: 1004 becomes
        // 001004.
        EXPECT_EQ(q.FieldByName(u"MATERIAL"_s).AsString(), u"001004 - POLIPROPILENO"_s);
        EXPECT_EQ(q.FieldByName(u"SELECIONADO"_s).AsInteger(), 0);
        EXPECT_EQ(q.FieldByName(u"CODIGO_MATERIAL_FORNECEDOR"_s).AsString(), u"F-1004"_s);
        EXPECT_EQ(q.FieldByName(u"CODIGO_EMPRESA"_s).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(u"VALOR_UNITARIO"_s).DisplayFormat, u"###,##0.0000000"_s);
        // The cost net of the credited ICMS (reduced base) and PIS/COFINS.
        EXPECT_NEAR(q.FieldByName(u"CUSTO_MEDIO"_s).AsFloat(), (1800 - 144.01 - 29.7 - 136.8) / 1500, 1e-9);
    });
}

TEST_F(ItensTest, ItemNovoCopiaNaturezaESituacaoDoUltimoItemEPisCofins70)
{
    // A nature this invoice (SP into MS) can take: the new item runs its exit.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 2101, CODIGO_SITUACAO_TRIBUTARIA = "
            "'000' "
            "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    // country of the invoice, country of the company, IPI situation of the new item
    const struct {
        int paisNota, paisEmpresa;
        const char* ipi;
    } casos[] = {{55, 55, ""}, {249, 55, "003"}, {55, 5860, "003"}, {249, 5860, "003"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.paisNota << "/" << c.paisEmpresa);
        Executa(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET CODIGO_PAIS_EMPRESA = %1")
                    .arg(c.paisEmpresa)
                    .toUtf8()
                    .constData());
        // Reading NEXTVAL uses up one number, so the item appended below gets the one after it: if
        // this draws 50, the item must carry 51. The query has to stay right before the opening,
        // as any other draw would shift the count.
        const double proximo = Valor("SELECT KORDA_MAT.SQ_ITEM_ENTRADA.NEXTVAL FROM DUAL").toFloat() + 1;
        ui::testing::DialogScript script;
        NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens&) {
            // Set before the append, because the defaults are worked out at the moment the new row
            // is made.
            dados->Q_Nota_Entrada.FieldByName(u"CODIGO_PAIS"_s).SetAsInteger(c.paisNota);
            db::Query& q = f.Q_Item_Entrada;
            q.Append();
            EXPECT_EQ(q.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).AsInteger(), 2101);
            EXPECT_EQ(q.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).AsString(), u"000"_s);
            EXPECT_EQ(q.FieldByName(u"SITUACAO_TRIBUTARIA_PIS"_s).AsString(), u"70"_s);
            EXPECT_EQ(q.FieldByName(u"SITUACAO_TRIBUTARIA_COFINS"_s).AsString(), u"70"_s);
            EXPECT_EQ(q.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).AsFloat(), proximo);
            EXPECT_EQ(q.FieldByName(u"SITUACAO_TRIBUTARIA_IPI"_s).AsString(), QString::fromUtf8(c.ipi));
            EXPECT_EQ(q.FieldByName(u"MOTREDADREM"_s).AsInteger(), 9);
            // The new item is never stored, so 800002 is still the last one when the next pair of
            // countries is tried.
            q.Cancel();
        });
    }
}

// The nature a new item takes from the last one goes through the nature's
// exit: its credit base and kind come with it, and a nature the invoice
// cannot take is told at once while the item keeps its other defaults.
// Invoice 2 comes from another state (SP into MS).
TEST_F(ItensTest, ItemNovoPassaANaturezaDoUltimoItemPelaSaidaDoCfop)
{
    // The three natures give three outcomes. 2101 fits and brings credit and name; 2556 has no
    // credit set up, so its message comes and the pair stays empty; 1101 has its credit but is not
    // for another state, so the message comes, the pair 2/101 is there and the description is not.
    // In all three the item keeps the nature's code.
    const struct {
        int cfop;
        const char* mensagem;
        const char* credito; // credit base / kind
        const char* descricao;
    } casos[] = {
        {2101, nullptr, "2/101", "COMPRA INTERESTADUAL PARA INDUSTRIALIZAÇÃO"},
        {2556,
         "É necessário parametrizar a Base de Crédito e o Tipo de Crédito no cadastro de Natureza de "
         "Operação, para o CFOP 2556! Por favor, verifique!",
         "/", ""},
        {1101, "Não pode utilizar este CFOP, pois não é Fora do Estado!", "2/101", ""},
    };
    Executa("UPDATE KORDA_MAT.NATUREZA_OPERACAO SET NOME = 'COMPRA INTERESTADUAL PARA INDUSTRIALIZAÇÃO' "
            "WHERE CODIGO_NATUREZA_OPERACAO = 2101");
    for (const auto& c : casos) {
        SCOPED_TRACE(c.cfop);
        Executa(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = %1 "
                               "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002")
                    .arg(c.cfop)
                    .toUtf8()
                    .constData());
        ui::testing::DialogScript script;
        NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens&) {
            // Queued only for the natures that are refused. With 2101 nothing is expected, so an
            // unwanted message would have no answer waiting.
            if (c.mensagem)
                script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError).answer(ui::mrOk);
            db::Query& q = f.Q_Item_Entrada;
            q.Append();
            // Looked at right after the append: the message must come while the item is being
            // made, not when it is posted.
            EXPECT_EQ(script.pending(), 0u);
            EXPECT_EQ(q.FieldByName(u"CODIGO_NATUREZA_OPERACAO"_s).AsInteger(), c.cfop);
            // Joining the two codes with a slash checks them together; a lone slash means that
            // both are empty.
            EXPECT_EQ(q.FieldByName(u"CODIGO_BASE_CREDITO"_s).AsString() + u'/' +
                          q.FieldByName(u"CODIGO_TIPO_CREDITO"_s).AsString(),
                      QString::fromUtf8(c.credito));
            EXPECT_EQ(q.FieldByName(u"DESCRICAO_NATUREZA_OPERACAO"_s).AsString(),
                      QString::fromUtf8(c.descricao));
            EXPECT_EQ(q.FieldByName(u"SITUACAO_TRIBUTARIA_PIS"_s).AsString(), u"70"_s);
            EXPECT_EQ(q.State(), db::DataSetState::Insert);
            q.Cancel();
        });
    }
}

TEST_F(ItensTest, PostComValorRefazAsLinhasAutomaticasUmaVezEMantemAsDigitadas)
{
    // Two lines that tell the origins apart: 900001 is typed (M) and must survive, 900002 has no
    // origin and counts as automatic. Its base of 999 matches no item, so finding it later would
    // mean that the old lines were not removed.
    Executa(
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, BASE_CALCULO, ORIGEM) VALUES (900001, 2, 5, 100, 'M'), "
        "(900002, 2, 1, 999, NULL)");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        q.FieldByName(u"DETALHES"_s).SetAsString(u"conferido"_s);
        q.Post();
        // One post, one generation. A second run would give the same lines, so only the counter
        // can show it.
        EXPECT_EQ(itens.Regeneracoes, 1);
        // The item form has not been shown in this test; its serials query exists all the same and
        // must have been opened for the item just posted.
        db::Query& series = itens.ItemForm()->BemCiap->Q_SeriePlaca;
        EXPECT_TRUE(series.Active()) << "the serials and plates follow the stored item";
        EXPECT_EQ(series.ParamByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).AsInteger(), 800002);
    });
    EXPECT_EQ(Valor("SELECT DETALHES FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002")
                  .toString(),
              u"conferido"_s);
    EXPECT_EQ(Linhas("M"), 1);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE BASE_CALCULO = 999").toInt(), 0);
    // The two items share nature, kinds and rules: one line per tax.
    EXPECT_EQ(Valor("SELECT COUNT(*) || '/' || SUM(BASE_CALCULO) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE "
                    "SEQUENCIAL_NOTA_ENTRADA = 2 AND ORIGEM = 'A' AND CODIGO_TIPO_IMPOSTO = 3")
                  .toString(),
              u"1/3120"_s);
}

TEST_F(ItensTest, PostQueSoMarcaOItemNaoVerificaNemGrava)
{
    // A stock room without the material would stop any checked post.
    Executa("DELETE FROM KORDA_MAT.ESTOQUE");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        // This post would be stopped if it were checked, as no stock row is left; that it goes
        // through shows that the checks are skipped.
        ASSERT_TRUE(Seleciona(q, 800001));
        EXPECT_EQ(itens.Regeneracoes, 0);
        // Marking, unmarking and marking again posts on both items each time. The count of two
        // shows the last call won, and the unchanged counter that none of these posts made tax
        // lines.
        itens.MarcaTodosItens(1);
        itens.MarcaTodosItens(0);
        itens.MarcaTodosItens(1);
        EXPECT_EQ(itens.QuantidadeItensSelecionados(), 2);
        EXPECT_EQ(itens.Regeneracoes, 0);
        // The flag must be off again once the marking is over.
        EXPECT_FALSE(f.vSelecao);
    });
    EXPECT_EQ(
        Linhas("A"),
        Valor("SELECT COUNT(*) FROM KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2").toInt());
}

TEST_F(ItensTest, FalhaNaGeracaoMantemAsLinhasAntigasEOItem)
{
    // Asserted above zero, since an unchanged count of no lines would say nothing about old lines
    // being kept.
    const int antes = Linhas("A");
    ASSERT_GT(antes, 0);
    // Replaces the generation with one that always fails, as a database error would. The post
    // stores the item and makes its lines as one step, so both must be undone together.
    db::routines::registerRoutine({u"KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM"_s,
                                   {db::routines::Mode::In},
                                   false,
                                   [](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant {
                                       throw db::DbError(20001, u"ORA-20001: falha na geração"_s);
                                   }});
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens&) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        q.FieldByName(u"DETALHES"_s).SetAsString(u"conferido"_s);
        EXPECT_THROW(q.Post(), std::exception);
        // The failed post leaves the edited row pending in the list; it is dropped here, before
        // the editor is closed.
        q.CancelUpdates();
    });
    EXPECT_EQ(Linhas("A"), antes);
    // The item's own change went back with the tax lines: DETALHES was null before and is null in
    // the table again.
    EXPECT_TRUE(
        Valor("SELECT DETALHES FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002").isNull());
}

TEST_F(ItensTest, VerificacoesDeQuantidadeEDiferimento)
{
    const QString quantidade =
        u"Quantidade de estoque deve ser maior que ZERO!\rVerifique a quantidade de compra ou "
        "o fator de conversão(Cadastro do Material) da unidade de medida informada!"_s;
    const QString diferido =
        u"Atenção! O Porcentagem de ICMS Diferido não pode ser maior 100%. Por favor verifique!"_s;
    // field, value, message shown (empty: the post goes through)
    const struct {
        const char* campo;
        double valor;
        QString mensagem;
    } casos[] = {
        {"QUANTIDADE_UND", 0, quantidade},
        {"ICMS_DIFERIDO", 100, {}},
        {"ICMS_DIFERIDO", 0, {}},
        {"ICMS_DIFERIDO", 100.01, diferido},
        {"ICMS_DIFERIDO", -0.01,
         u"Atenção! O Porcentagem de ICMS Diferido não pode ser Menor que 0(zero)%. Por favor verifique!"_s}};
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << c.campo << " " << c.valor);
        ui::testing::DialogScript script;
        NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
            dados->Q_Nota_Entrada.FieldByName(u"CODIGO_PAIS"_s).SetAsInteger(55);
            db::Query& q = f.Q_Item_Entrada;
            ASSERT_TRUE(Localiza(q, 800002));
            q.Edit();
            q.FieldByName(QString::fromUtf8(c.campo)).SetAsFloat(c.valor);
            if (c.mensagem.isEmpty()) {
                q.Post();
                EXPECT_EQ(q.State(), db::DataSetState::Browse);
                // Leaves the callback only; NaNota still cancels the header, closes the editor and
                // checks the script.
                return;
            }
            script.expect(c.mensagem).answer(ui::mrOk);
            // The user's way: a message, then a quiet stop that guard turns into false, with the
            // item left in edit to be corrected.
            EXPECT_FALSE(ui::guard([&] { q.Post(); }));
            EXPECT_EQ(q.State(), db::DataSetState::Edit);
            // In a batch no one is there to answer, so the same bad value raises an exception
            // instead of a dialog. The item is still in edit from the refused post, and the second
            // post meets the same check.
            itens.vImportacaoMultiCTe = true;
            try {
                q.Post();
                // A post that went through would otherwise pass unseen, as there would be no
                // exception to catch and compare.
                ADD_FAILURE() << "the batch post went through";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "Deruv UVa importado com inconsistências.");
            }
            // The editor and its items section serve every case of the loop, so a flag left on
            // would turn the next case's message into an exception.
            itens.vImportacaoMultiCTe = false;
            q.Cancel();
        });
    }
}

// A clearance state "EX" is refused on the import tab, its state edit to hand.
TEST_F(ItensTest, DesembaracoEmEXRecusadoNaAbaImportacao)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        q.FieldByName(u"UF_DESEMBARACO"_s).SetAsString(u"EX"_s);
        script.expect(u"UF do desembaraço deve ser diferente de EX!"_s)
            .ofType(ui::mtWarning)
            .answer(ui::mrOk);
        EXPECT_FALSE(ui::guard([&] { q.Post(); }));
        EXPECT_EQ(q.State(), db::DataSetState::Edit);
        // The page is switched on the item form even though the form is not on screen here, so the
        // user finds the field at fault when it is opened.
        EXPECT_EQ(itens.ItemForm()->PageControl1->activePageName(), u"TS_Importacao"_s);
        itens.vImportacaoMultiCTe = true;
        // With the batch flag on there is no message: the same refusal comes out as an exception,
        // and no second dialog is scripted.
        EXPECT_THROW(q.Post(), std::runtime_error);
        itens.vImportacaoMultiCTe = false;
        q.Cancel();
    });
}

// An import invoice: a new item starts on the first declaration kind, and the
// declaration is asked for field by field on its tab, the values on their page.
TEST_F(ItensTest, NotaDeImportacaoPedeADeclaracaoCampoACampo)
{
    // field filled after its message, message, warning (else error)
    const struct {
        const char* campo;
        rtl::Variant valor;
        const char* mensagem;
        bool alerta;
    } passos[] = {
        {"TIPO_DI", rtl::Variant(1), "Para nota de importação é necessário informar o Tipo DI!", false},
        {"NUMERO_DI", rtl::Variant(u"26/0012345-6"_s),
         "Para nota de importação é necessário informar o Número DI!", false},
        {"DATA_REGISTRO_DI", rtl::Variant::fromDateTime(46000),
         "Para nota de importação é necessário informar a Data Registro DI!", false},
        {"ID_ENTIDADE_EXPORTADOR", rtl::Variant(9101), "Código do exportador incorreto ou não informado!",
         false},
        {"UF_DESEMBARACO", rtl::Variant(u"SP"_s),
         "Para nota de importação é necessário informar a UF Desembaraço!", false},
        {"LOCAL_DESEMBARACO", rtl::Variant(u"SANTOS"_s),
         "Para nota de importação é necessário informar o Local Desembaraço!", false},
        {"DATA_DESEMBARACO", rtl::Variant::fromDateTime(46002),
         "Para nota de importação é necessário informar a Data Desembaraco!", false},
        {"BASE_CALCULO_IMPORTACAO", rtl::Variant(500.0),
         "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!", true},
        {"DESPESAS_ADUANEIRAS", rtl::Variant(0.0),
         "Para nota de importação é necessário informar o valor de despesas aduaneiras!", true},
        {"IOF", rtl::Variant(0.0),
         "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!", true},
    };
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        // Has to be set before the append, because the first declaration kind is given to the new
        // item as a default.
        dados->Q_Nota_Entrada.FieldByName(u"IMPORTACAO"_s).SetAsInteger(1);
        TItem_Importacao& aba = *itens.ItemForm()->Importacao;
        db::Query& q = f.Q_Item_Entrada;
        q.Append();
        EXPECT_EQ(q.FieldByName(u"TIPO_DI"_s).AsString(), u"0"_s);
        EXPECT_EQ(aba.cxDBRadioGroup2->ItemIndex(), 0);
        q.Cancel();

        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        // All ten fields start null, so the first run has to stop at TIPO_DI whatever the demo
        // item holds.
        for (const char* campo : {"TIPO_DI", "NUMERO_DI", "DATA_REGISTRO_DI", "ID_ENTIDADE_EXPORTADOR",
                                  "UF_DESEMBARACO", "LOCAL_DESEMBARACO", "DATA_DESEMBARACO",
                                  "BASE_CALCULO_IMPORTACAO", "DESPESAS_ADUANEIRAS", "IOF"})
            q.FieldByName(QString::fromUtf8(campo)).Clear();
        for (const auto& p : passos) {
            SCOPED_TRACE(p.campo);
            script.expect(QString::fromUtf8(p.mensagem))
                .ofType(p.alerta ? ui::mtWarning : ui::mtError)
                .answer(ui::mrOk);
            // Only the declaration check is called, without a post, so the other rules of an item
            // cannot get in the way of the ten messages.
            EXPECT_FALSE(ui::guard([&] { itens.validaDadosImportacao(); }));
            EXPECT_EQ(script.pending(), 0u);
            EXPECT_EQ(itens.ItemForm()->PageControl1->activePageName(), u"TS_Importacao"_s);
            // The seven errors belong to the declaration page and the three warnings to the values
            // page; the warning mark of the table picks the page as well as the kind of dialog.
            EXPECT_EQ(aba.pcImportacao->activePage(), p.alerta ? aba.tsValores : aba.tsDeclaracao);
            q.FieldByName(QString::fromUtf8(p.campo)).SetValue(p.valor);
        }
        EXPECT_TRUE(ui::guard([&] { itens.validaDadosImportacao(); })) << "a complete declaration passes";
        q.Cancel();
    });
}

// A lot total that differs from the item's quantity stops the user's post;
// inside a Deruv UVa batch it goes to the batch's log and the rules go on.
TEST_F(ItensTest, LoteDivergenteParaOUsuarioEVaiAoLogDoLote)
{
    Executa("UPDATE KORDA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 1001");
    // The lot holds 150 while the item below is set to 200. The material must be marked as using
    // lots before the editor opens, since the list carries that mark with the item.
    Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) "
            "VALUES (1, 800002, 150)");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        ASSERT_EQ(q.FieldByName(u"UTILIZA_LOTE_VALIDADE"_s).AsString(), u"S"_s);
        q.Edit();
        q.FieldByName(u"QUANTIDADE_UND"_s).SetAsFloat(200);
        // A tracer for how far the rules run: a later rule copies the 1.23 into ALIQUOTA_PIS. If
        // that field is still 0, the check stopped before it; if it is 1.23, the rules went on.
        q.FieldByName(u"ALIQUOTA_PERCENTUAL_PIS"_s).SetAsFloat(1.23);
        q.FieldByName(u"ALIQUOTA_PIS"_s).SetAsFloat(0);
        script.expect(u"Quantidade da Nota divergente da Quantidade do Lote!"_s)
            .ofType(ui::mtError)
            .answer(ui::mrOk);
        EXPECT_FALSE(ui::guard([&] { itens.BeforePostItemEntrada(); }));
        EXPECT_EQ(q.State(), db::DataSetState::Edit);
        EXPECT_EQ(q.FieldByName(u"ALIQUOTA_PIS"_s).AsFloat(), 0) << "the rules stopped";

        QStringList log;
        itens.LogImportacaoMultiCTe = [&](const QString& m) { log << m; };
        itens.vImportacaoMultiCTe = true;
        // With the flag on, the difference becomes one line in the log and the call succeeds,
        // unlike the other refusals, which throw in a batch.
        EXPECT_TRUE(ui::guard([&] { itens.BeforePostItemEntrada(); }));
        itens.vImportacaoMultiCTe = false;
        EXPECT_EQ(log, QStringList{u"Deruv UVa importado com inconsistências."_s});
        EXPECT_EQ(q.FieldByName(u"ALIQUOTA_PIS"_s).AsFloat(), 1.23) << "the rules went on";
        // 150 against 150. The batch flag is off again, so a difference would show a message, and
        // the log must still hold its one line.
        q.FieldByName(u"QUANTIDADE_UND"_s).SetAsFloat(150);
        EXPECT_TRUE(ui::guard([&] { itens.BeforePostItemEntrada(); })) << "an equal lot total passes";
        EXPECT_EQ(log.size(), 1);
        q.Cancel();
    });
}

TEST_F(ItensTest, AlmoxarifadoSemEstoqueOuDesativado)
{
    // Room 3 belongs to company 1, so the first refusal below can only come from the material:
    // 1234 has no stock row there. Material 1001 has one that is switched off, which gives the
    // other message.
    Executa("INSERT INTO KORDA_MAT.ALMOXARIFADO (CODIGO_ALMOXARIFADO, CODIGO_EMPRESA, DESCRICAO) VALUES "
            "(3, 1, 'EXPEDIÇÃO')");
    Executa(
        "INSERT INTO KORDA_MAT.ESTOQUE (CODIGO_ALMOXARIFADO, CODIGO_MATERIAL, ATIVO) VALUES (3, 1001, 0)");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens& itens) {
        script
            .expect(
                u"ATENÇÃO: O almoxarifado 3 não pertence a empresa 1, ou não pertence ao material 1234! Por "
                "favor, verifique! "_s)
            .ofType(ui::mtError)
            .answer(ui::mrOk);
        // An empty text is the sign of refusal; a room that can be used gives back its
        // description, as room 20 does below.
        EXPECT_EQ(itens.ValidaAlmoxarifado(3, 1, 1234), QString());
        script
            .expect(u"Operação não permitida! Almoxarifado 3 desativado para o Material 1001! Verifique o "
                    u"cadastro de "
                    "Materiais!"_s)
            .answer(ui::mrOk);
        EXPECT_EQ(itens.ValidaAlmoxarifado(3, 1, 1001), QString());
        EXPECT_EQ(itens.ValidaAlmoxarifado(20, 1, 1001), u"DEPÓSITO DE MATÉRIA-PRIMA"_s);
    });
}

TEST_F(ItensTest, NotaImportadaSoExcluiTodosOsItens)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET IMPORTADA = 1 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    // A third item with a location of its own, while 800001 gets an addition. Dependants on
    // different items show that the delete clears them for every item and not just for the current
    // one.
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
            "CODIGO_MATERIAL, "
            "CODIGO_ALMOXARIFADO, VALOR_TOTAL) VALUES (800009, 2, 1005, 10, 10)");
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA) "
            "VALUES (1, "
            "800001)");
    Executa("INSERT INTO KORDA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, "
            "800009)");
    // The workspace's row read before the change: the editor takes the imported mark from it.
    dados->Q_Nota_Entrada.Close();
    dados->Q_Nota_Entrada.Open();
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_EQ(q.RecordCount(), 3);
        // Two of three are marked, so the choice is not complete and the warning comes in place of
        // the question.
        for (int item : {800001, 800002})
            ASSERT_TRUE(Seleciona(q, item));
        script
            .expect(u"Atenção! \nSelecione Todos os itens para realizar a exclusão.\nNão é permitido excluir "
                    u"itens "
                    "individuais quando a Nota Fiscal for importada por XML"_s)
            .ofType(ui::mtWarning)
            .answer(ui::mrOk);
        itens.b_exclui_item->click();
        EXPECT_EQ(Itens(2), 3);
        // Now all three are marked and the imported invoice may lose them, after the usual
        // question.
        itens.MarcaTodosItens(1);
        script.expect(u"Deseja excluir todos os registros selecionados?"_s).answer(ui::mrYes);
        itens.b_exclui_item->click();
        EXPECT_EQ(q.RecordCount(), 0);
    });
    EXPECT_EQ(Itens(2), 0);
    // The two counts are added so that one zero covers both tables.
    EXPECT_EQ(Valor("SELECT (SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA_ADICAO) + (SELECT COUNT(*) FROM "
                    "KORDA_FIS.LOCALIZACAO_BEM) FROM DUAL")
                  .toInt(),
              0);
}

TEST_F(ItensTest, NaoNaConfirmacaoMantemItemEDependentes)
{
    Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE, "
            "ETIQUETA_IMPRESSA) VALUES (1, 800001, 1500, 1)");
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM (ID_ITEM_ENTRADA_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES "
            "(1, 800001)");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Seleciona(q, 800001));
        script.expect(u"Deseja excluir todos os registros selecionados?"_s).answer(ui::mrYes);
        // The printed labels of lot 1 bring a second question after the general one. Its No must
        // stop everything, although the first was answered with Yes.
        script
            .expect(u"Atenção!Existem etiquetas impressas para o lote de validade!Se confirmar a exclusão as "
                    "etiquetas deverão ser substituídas!Deseja continuar?"_s)
            .answer(ui::mrNo);
        itens.b_exclui_item->click();
        EXPECT_EQ(q.RecordCount(), 2);
    });
    EXPECT_EQ(Itens(2), 2);
    // The asset row would be gone if dependants were deleted before the second question, so its
    // count matters as much as that of the items.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA_BEM").toInt(), 1);
}

// An item and its dependants go as one: a delete the database refuses
// keeps the item with its additions and locations.
TEST_F(ItensTest, ExclusaoRecusadaMantemItemEDependentes)
{
    Executa("INSERT INTO KORDA_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA) "
            "VALUES (1, 800001)");
    Executa("INSERT INTO KORDA_FIS.LOCALIZACAO_BEM (ID_LOCALIZACAO_BEM, SEQUENCIAL_ITEM_ENTRADA) VALUES (1, "
            "800001)");
    // Makes the database itself refuse the item. The trigger names the table as SQLite holds it,
    // with two underscores between schema and name, and ABORT turns the delete into an error.
    banco->Execute(u"CREATE TRIGGER RECUSA_EXCLUSAO BEFORE DELETE ON KORDA_MAT__ITEM_ENTRADA "
                   "BEGIN SELECT RAISE(ABORT, 'item em uso'); END"_s);
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Seleciona(q, 800001));
        script.expect(u"Deseja excluir todos os registros selecionados?"_s).answer(ui::mrYes);
        // The handler is called directly, not through click(): Qt does not support exceptions
        // passing through its signals, and here the error has to reach the test.
        EXPECT_THROW(itens.b_exclui_itemClick(), std::exception);
    });
    EXPECT_EQ(Itens(2), 2);
    // One addition and one location are still there, so their deletes, if already made, were
    // undone together with the refused one.
    EXPECT_EQ(
        Valor("SELECT (SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA_ADICAO) || '/' || (SELECT COUNT(*) FROM "
              "KORDA_FIS.LOCALIZACAO_BEM) FROM DUAL")
            .toString(),
        u"1/1"_s);
}

TEST_F(ItensTest, UltimoItemExcluidoLevaOsTitulosDifalNaoPagos)
{
    // The company's old parameter row is removed first, so that the one with
    // GERAR_TITULO_PAGAR_DIFAL switched on is the only one found.
    Executa("DELETE FROM KORDA_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = 1");
    Executa(
        "INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS (CODIGO_EMPRESA, GERAR_TITULO_PAGAR_DIFAL) VALUES (1, 1)");
    Executa(
        "INSERT INTO KORDA_MAT.TRIBUTACAO_ENTRADA (SEQUENCIAL_TRIBUTACAO_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
        "CODIGO_TIPO_IMPOSTO, CODIGO_TIPO_TRIBUTACAO, DIFERENCIAL_ALIQUOTA, ORIGEM) VALUES (900001, 2, 1, 4, "
        "6, "
        "'M')");
    Executa("INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, SEQUENCIAL_NOTA_ENTRADA, "
            "SEQUENCIAL_TRIBUTACAO_ENTRADA, CODIGO_EMPRESA, DATA_BAIXA) VALUES (700001, 2, 900001, 1, NULL), "
            "(700002, 2, 900001, 1, SYSDATE)");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens& itens) {
        itens.MarcaTodosItens(1);
        script.expect(u"Deseja excluir todos os registros selecionados?"_s).answer(ui::mrYes);
        script
            .expect(u"Atenção! Os títulos a pagar do diferencial de alíquota já pagos ou baixados não foram "
                    "excluídos."_s)
            .answer(ui::mrOk);
        itens.b_exclui_item->click();
    });
    // The list of keys, and not a count, shows that the remaining title is the settled one.
    EXPECT_EQ(Valor("SELECT LISTAGG(SEQUENCIAL_TITULO_PAGAR, ',') WITHIN GROUP (ORDER BY 1) FROM "
                    "KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_TRIBUTACAO_ENTRADA = 900001")
                  .toString(),
              u"700002"_s);
}

// Items that carry discounts lock the header's discount, which is then
// their sum: on the show, and again as items go.
TEST_F(ItensTest, DescontoDaNotaSegueOsDescontosDosItens)
{
    // 10 on the first item and 5 on the second: with either above zero the header's edit is
    // locked.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_DESCONTO_ITEM = CASE SEQUENCIAL_ITEM_ENTRADA "
            "WHEN 800001 THEN 10 ELSE 5 END WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        ASSERT_NE(f.Totais, nullptr);
        EXPECT_FALSE(f.Totais->DBEdit8->isEnabled());
        itens.MarcaTodosItens(1);
        script.expect(u"Deseja excluir todos os registros selecionados?"_s).answer(ui::mrYes);
        itens.b_exclui_item->click();
        // With no items left, the sum of their discounts is zero, and the header has to follow
        // without being stored.
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCONTOS"_s).AsFloat(), 0);
    });
}

TEST_F(ItensTest, PesquisaPorCodigoEPorDescricao)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        // Index 0 searches by code and index 1 by description. Setting the text is enough to start
        // the search.
        itens.cbCampoPesq->setCurrentIndex(0);
        itens.edtPesq->setText(u"1001"_s);
        EXPECT_EQ(q.FieldByName(u"CODIGO_MATERIAL"_s).AsInteger(), 1001);
        script
            .expect(u"O valor inserido não é válido. Por favor, insira um número ou escolha a opção "
                    u"\"DESCRIÇÃO\" no "
                    "campo de Pesquisa"_s)
            .answer(ui::mrOk);
        // A letter cannot be a code: after the message the list stays on 1001, the item found
        // before.
        itens.edtPesq->setText(u"x"_s);
        EXPECT_EQ(q.FieldByName(u"CODIGO_MATERIAL"_s).AsInteger(), 1001);
        itens.cbCampoPesq->setCurrentIndex(1);
        // The click handler is called by hand after the index is set from code; it empties the
        // text left over from the other kind of search.
        itens.cbCampoPesqClick();
        EXPECT_TRUE(itens.edtPesq->text().isEmpty());
        // A part of the name in small letters is enough to find POLIPROPILENO.
        itens.edtPesq->setText(u"polip"_s);
        EXPECT_EQ(q.FieldByName(u"CODIGO_MATERIAL"_s).AsInteger(), 1004);
    });
}

TEST_F(ItensTest, ItensCompostos)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens& itens) {
        // Asked three times with rows added in between, so the answer has to come from the tables
        // each time. No product gives false, a product of material 1001 without a composition
        // still gives false, and the first composition row turns it to true.
        EXPECT_FALSE(itens.existemItensCompostos());
        Executa(
            "INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, ROMANEIO_COMPOSICAO) VALUES "
            "(61, 1001, 0)");
        EXPECT_FALSE(itens.existemItensCompostos());
        Executa("INSERT INTO KORDA_VEN.COMPOSICAO (ID_COMPOSICAO, SEQUENCIAL_PRODUTO, "
                "SEQUENCIAL_PRODUTO_COMPOSICAO) "
                "VALUES (1, 61, 62)");
        EXPECT_TRUE(itens.existemItensCompostos());
    });
}

// The user groups the items by a column from its header; before the list
// leaves a row every group closes, and the reached row's group opens again.
TEST_F(ItensTest, GradeAgrupadaFechaOsGruposAntesDeMudarDeItem)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ui::DataGrid& grade = *itens.grd_ItensEntrada;
        ui::DatasetModel& m = *grade.model();
        ASSERT_TRUE(Localiza(q, 800001));
        // The menu is made for the caller, who has to delete it once the action has run.
        QMenu* menu = grade.headerMenu(m.columnOf(u"CODIGO_MATERIAL"_s));
        ASSERT_EQ(menu->actions().value(0)->text(), u"Agrupar por esta coluna"_s);
        menu->actions().value(0)->trigger();
        delete menu;
        // The two items have different materials, so each is alone in its group, and the groups
        // follow the code: 1001 first, then 1004.
        ASSERT_EQ(m.groupCount(), 2);
        EXPECT_EQ(m.groupText(0), u"Código : 1001"_s);
        EXPECT_EQ(m.groupText(1), u"Código : 1004"_s);
        EXPECT_FALSE(m.isGroupExpanded(0));
        EXPECT_TRUE(m.isGroupExpanded(1)) << "the current item's group is open";
        // Opens the other group by hand, so that both are open before the move and the closing of
        // the one left behind can be seen.
        m.setGroupExpanded(0, true);

        ASSERT_TRUE(Localiza(q, 800002));
        EXPECT_FALSE(m.isGroupExpanded(1)) << "the group of the row left is closed";
        EXPECT_TRUE(m.isGroupExpanded(0)) << "the reached row's group shows it";
        // The rows of the grid move as groups open and close, so the current grid row has to be
        // found again on the same item.
        EXPECT_EQ(m.valueAt(m.currentRow(), u"SEQUENCIAL_ITEM_ENTRADA"_s).toInt(), 800002);

        // A group closed by the user hides the purchase-order history button.
        QToolButton* historico = f.OrdemCompra ? f.OrdemCompra->b_Historico_OC : nullptr;
        ASSERT_NE(historico, nullptr);
        // Shown first, otherwise a button that was hidden all along would pass the next check.
        ui::setShown(historico, true);
        grade.toggleGroup(m.groupRow(0));
        EXPECT_TRUE(historico->isHidden());
        // Closing the group hides the row in the grid only; the list stays on its item.
        EXPECT_EQ(q.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).AsInteger(), 800002);

        // A record row under a group still moves the list.
        m.setGroupExpanded(1, true);
        // The first record stands right below its group's row. groupRow is asked after the group
        // was opened, because opening or closing another group changes the row numbers.
        m.setCurrentRow(m.groupRow(1) + 1);
        EXPECT_EQ(q.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).AsInteger(), 800001);
        EXPECT_FALSE(m.isGroupExpanded(0));
    });
}

// A checked post recomputes the item's average unit cost from its values:
// a cost typed over it does not survive.
TEST_F(ItensTest, PostRecalculaOCustoMedioUnitario)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens&) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        // A first checked post makes the item carry the computed cost, which then serves as the
        // value to compare with. A real field is changed so that the post is not taken for a mere
        // mark.
        q.FieldByName(u"DETALHES"_s).SetAsString(u"primeiro"_s);
        q.Post();
        const double custo = q.FieldByName(u"VALOR_UNITARIO"_s).AsFloat();
        ASSERT_GT(custo, 0);
        q.Edit();
        q.FieldByName(u"VALOR_UNITARIO"_s).SetAsFloat(999);
        q.Post();
        // The 999 is gone from the list's row right after the post, and the check that follows the
        // editor's closing finds it gone from the table too.
        EXPECT_DOUBLE_EQ(q.FieldByName(u"VALOR_UNITARIO"_s).AsFloat(), custo);
    });
    EXPECT_NE(
        Valor("SELECT VALOR_UNITARIO FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002")
            .toFloat(),
        999);
}

// The post applies what the item's situations mean without recomputing a
// base or value: an untaxed IPI situation takes the IPI rate off and leaves
// the IPI value as typed.
TEST_F(ItensTest, PostAplicaAsSituacoesSemRecalcularValores)
{
    // Three values that can be told apart: rate 5, value 50, base 1000. Only the rate may become
    // 0; recomputing with that rate would have taken the 50 away as well.
    Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET SITUACAO_TRIBUTARIA_IPI = '03', IPI = 5, VALOR_IPI_NFE = 50, "
            "BASE_CALCULO_IPI = 1000 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        // The item form has been shown once, on the other item.
        ASSERT_TRUE(Localiza(f.Q_Item_Entrada, 800001));
        script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>(
            [](TF_Nota_Entrada_Detalhe_Item_Novo&) { return ui::mrCancel; });
        // Cancelling the item form asks about the data, because the change command has put the
        // item in edit; the No drops it.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        itens.b_modifica_item->click();
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        q.FieldByName(u"DETALHES"_s).SetAsString(u"conferido"_s);
        q.Post();
    });
    // Read in one text so that rate, value and base are compared at once.
    EXPECT_EQ(
        Valor("SELECT IPI || '/' || VALOR_IPI_NFE || '/' || BASE_CALCULO_IPI FROM KORDA_MAT.ITEM_ENTRADA "
              "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002")
            .toString(),
        u"0/50/1000"_s);
}

// Changing an item never lets its material change.
TEST_F(ItensTest, AlteracaoMantemOMaterialDoItem)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        ASSERT_TRUE(Localiza(f.Q_Item_Entrada, 800002));
        bool visto = false;
        script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Novo& item) {
            visto = true;
            EXPECT_TRUE(f.Q_Item_Entrada.FieldByName(u"CODIGO_MATERIAL"_s).ReadOnly);
            // The form edits the list's own query and not a copy, so the lock set on the field
            // holds for both.
            EXPECT_EQ(item.MainTable, &f.Q_Item_Entrada);
            return ui::mrCancel;
        });
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        itens.b_modifica_item->click();
        // The checks above stand inside the form's callback; without this flag a form that never
        // opened would not be noticed here by name.
        EXPECT_TRUE(visto);
        f.Q_Item_Entrada.Append();
        // The lock belongs to the change command and not to the field for good, so the next append
        // has to lift it.
        EXPECT_FALSE(f.Q_Item_Entrada.FieldByName(u"CODIGO_MATERIAL"_s).ReadOnly) << "a new item takes one";
        EXPECT_TRUE(itens.ItemForm()->b_fornecedor->isEnabled());
        f.Q_Item_Entrada.Cancel();
    });
}

// The change command's code controls are those the user gets in the item
// form: the stock room open with its lookup, the material's lookup off.
TEST_F(ItensTest, AlteracaoAbreOAlmoxarifadoEFechaAPesquisaDoMaterial)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        // A new item first leaves the material's lookup open.
        f.Q_Item_Entrada.Append();
        // Asserted open first, so that finding it disabled in the form below is the work of the
        // change command.
        ASSERT_TRUE(itens.ItemForm()->b_fornecedor->isEnabled());
        f.Q_Item_Entrada.Cancel();
        ASSERT_TRUE(Localiza(f.Q_Item_Entrada, 800002));
        int vistos = 0;
        script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Novo& item) {
            ++vistos;
            // The controls are looked at while the form is shown, after its own show has run,
            // since that could set them again.
            EXPECT_TRUE(item.DBEdit11->isEnabled());
            EXPECT_TRUE(item.b_almoxarifado->isEnabled());
            EXPECT_FALSE(item.b_fornecedor->isEnabled());
            EXPECT_TRUE(f.Q_Item_Entrada.FieldByName(u"CODIGO_MATERIAL"_s).ReadOnly);
            return ui::mrCancel;
        });
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        itens.b_modifica_item->click();
        EXPECT_EQ(vistos, 1);
    });
}

// With asset control, an item whose asset code is set keeps it: the code's
// edit and lookup are locked.
TEST_F(ItensTest, CodigoDoBemInformadoFicaTravado)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        TF_Nota_Entrada_Detalhe_Item_Novo& item = *itens.ItemForm();
        // Set on the item form itself, as the lock depends on this switch together with the code.
        item.controle_patrimonial = 1;
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        // The checks are run without a post, so nothing is stored. The first run has no code and
        // leaves the edit open; the second finds 77 and locks it.
        itens.BeforePostItemEntrada();
        EXPECT_TRUE(item.DBEdit29->isEnabled());
        q.FieldByName(u"CODIGO_BEM"_s).SetAsString(u"77"_s);
        itens.BeforePostItemEntrada();
        EXPECT_FALSE(item.DBEdit29->isEnabled());
        // This lookup button is reached by its object name, so renaming it would make the search
        // give null.
        EXPECT_FALSE(item.findChild<QToolButton*>(u"SpeedButton8"_s)->isEnabled());
        q.Cancel();
        item.controle_patrimonial = 0;
    });
}

// An invoice whose items all went opens again in the editor.
TEST_F(ItensTest, NotaSemItensAbreDeNovo)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Itens& itens) {
        itens.MarcaTodosItens(1);
        script.expect(u"Deseja excluir todos os registros selecionados?"_s).answer(ui::mrYes);
        itens.b_exclui_item->click();
    });
    ASSERT_EQ(Itens(2), 0);
    // Opened twice, because the second time follows a showing in which the list was already empty.
    for (int vez = 0; vez < 2; ++vez) {
        SCOPED_TRACE(vez);
        ui::testing::DialogScript outra;
        // The opening helpers can give up early with an assertion that ends only themselves, so
        // the flag is checked here, after they return.
        bool aberta = false;
        NaNota(2, outra, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
            aberta = true;
            EXPECT_TRUE(f.Q_Item_Entrada.Active());
            EXPECT_EQ(f.Q_Item_Entrada.RecordCount(), 0);
            EXPECT_EQ(itens.grd_ItensEntrada->model()->rowCount(), 0);
        });
        EXPECT_TRUE(aberta);
    }
}

// One line per tax, nature and kind: the two items' IPI situations differ.
TEST_F(ItensTest, GeracaoDaTributacaoSubstituiAsLinhasAutomaticas)
{
    // Puts the automatic lines into one text of tax, nature and base, ordered by tax and base.
    // Typed lines are left out by the origin.
    const auto linhas = [this] {
        return Valor("SELECT LISTAGG(CODIGO_TIPO_IMPOSTO || ':' || CODIGO_NATUREZA_OPERACAO || ':' || "
                     "BASE_CALCULO, "
                     "' ') WITHIN GROUP (ORDER BY CODIGO_TIPO_IMPOSTO, BASE_CALCULO) FROM "
                     "KORDA_MAT.TRIBUTACAO_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2 AND ORIGEM = 'A'")
            .toString();
    };
    // Tax 2 has two lines, 1320 and 1800, because the items differ there; taxes 3 and 4 join them
    // into 3120. The comma in 2520,06 is the decimal sign of the database's text.
    const QString esperadas = u"1:2101:2520,06 2:2101:1320 2:2101:1800 3:2101:3120 4:2101:3120"_s;
    banco->Execute(u"BEGIN KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(2); END;"_s);
    EXPECT_EQ(linhas(), esperadas);
    // The second run has to give the same text: adding to the old lines instead of replacing them
    // would list each one twice.
    banco->Execute(u"BEGIN KORDA_MAT.PKG_TRIBUTACAO_ENTRADA.GERA_TRIBUTACAO_ITEM(2); END;"_s);
    EXPECT_EQ(linhas(), esperadas);
}

// The ICMS ST refusals are shown with the item form on its ICMS ST page and the
// edit at fault to hand; with substitution and a value the retained data go.
TEST_F(ItensTest, RecusasDoIcmsStNaAbaIcmsSt)
{
    Executa("INSERT INTO KORDA_FIS.SITUACAO_TRIBUTARIA (CODIGO_SITUACAO_TRIBUTARIA, DESCRICAO, "
            "SUBSTITUICAO_TRIBUTARIA) VALUES ('010', 'TRIBUTADA COM ST', 1)");
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        TF_Nota_Entrada_Detalhe_Item_Novo& item = *itens.ItemForm();
        db::Query& q = f.Q_Item_Entrada;
        // fields set before the check, its message
        const struct {
            std::vector<std::pair<const char*, rtl::Variant>> campos;
            const char* mensagem;
        } casos[] = {
            {{{"CODIGO_SITUACAO_TRIBUTARIA", rtl::Variant(u"010"_s)},
              {"BASE_CALCULO_ICMS_ST", rtl::Variant(0.0)},
              {"ALIQUOTA_ICMS_ST", rtl::Variant(0.0)},
              {"VALOR_ICMS_ST", rtl::Variant()}},
             "Informe Base Calculo ICMS ST "},
            {{{"BASE_CALCULO_ICMS_ST", rtl::Variant(100.0)}}, "Informe Aliquota ICMS ST "},
            {{{"ALIQUOTA_ICMS_ST", rtl::Variant(18.0)}}, "Informe Valor ICMS ST "},
            {{{"CODIGO_SITUACAO_TRIBUTARIA", rtl::Variant(u"000"_s)},
              {"VALOR_ICMS_ST", rtl::Variant(10.0)},
              {"FORMATO_ICMS_ST_RETIDO", rtl::Variant()}},
             "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o valor de ICMS ST, é Obrigatório "
             "Informar o Formato!"},
            {{{"FORMATO_ICMS_ST_RETIDO", rtl::Variant(2)},
              {"BASE_CALCULO_ICMS_ST_RETIDO", rtl::Variant(0.0)},
              {"ALIQUOTA_ICMS_ST_RETIDO", rtl::Variant(17.0)}},
             "Quando ICMS ST Sem Aproveitamento de Crédito e Formato ICMS/ST Apurado no Momento da Entrada "
             "no "
             "Estabecimento, é Obrigatório Informar Base de Calculo, Aliquota e Valor!"},
            {{{"FORMATO_ICMS_ST_RETIDO", rtl::Variant(1)}, {"VALOR_ICMS_ST_RETIDO", rtl::Variant(0.0)}},
             "Quando ICMS ST Sem Aproveitamento de Crédito e for informado o Formato, é Obrigatório Informar "
             "o "
             "valor de ICMS ST!"},
        };
        ASSERT_TRUE(Localiza(q, 800002));
        bool visto = false;
        // On the shown form, as its own save runs them.
        script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Novo&) {
            visto = true;
            if (q.State() == db::DataSetState::Browse)
                q.Edit();
            for (const auto& c : casos) {
                SCOPED_TRACE(c.mensagem);
                for (const auto& [campo, valor] : c.campos)
                    q.FieldByName(QString::fromUtf8(campo)).SetValue(valor);
                // Leaves the ICMS ST page before each check, so that finding it active afterwards
                // is the work of that refusal.
                item.PageControl2->setActivePage(u"TSICMS"_s);
                script.expect(QString::fromUtf8(c.mensagem)).ofType(ui::mtError).answer(ui::mrOk);
                EXPECT_FALSE(ui::guard([&] { itens.BeforePostItemEntrada(); }));
                EXPECT_EQ(script.pending(), 0u);
                // A refusal must not end the edit, since the next case continues with the same
                // row.
                EXPECT_EQ(q.State(), db::DataSetState::Edit);
                EXPECT_EQ(item.PageControl2->activePageName(), u"TSICMSST"_s);
            }
            // With format 1 the value is enough: the retained base is still 0 from the case
            // before, and the check passes.
            q.FieldByName(u"VALOR_ICMS_ST_RETIDO"_s).SetAsFloat(5);
            EXPECT_TRUE(ui::guard([&] { itens.BeforePostItemEntrada(); })) << "a complete retained ST passes";

            // Back to substitution, now with value, base and rate all given. Format 1, rate 17 and
            // reduction 3 are still set on the retained side, so the check has something to clear
            // there.
            q.FieldByName(u"CODIGO_SITUACAO_TRIBUTARIA"_s).SetAsString(u"010"_s);
            q.FieldByName(u"VALOR_ICMS_ST"_s).SetAsFloat(12);
            q.FieldByName(u"BASE_CALCULO_ICMS_ST"_s).SetAsFloat(100);
            q.FieldByName(u"ALIQUOTA_ICMS_ST"_s).SetAsFloat(18);
            q.FieldByName(u"ALIQUOTA_RED_ICMS_ST_RETIDO"_s).SetAsFloat(3);
            EXPECT_TRUE(ui::guard([&] { itens.BeforePostItemEntrada(); }));
            EXPECT_TRUE(q.FieldByName(u"FORMATO_ICMS_ST_RETIDO"_s).IsNull());
            for (const char* campo :
                 {"BASE_CALCULO_ICMS_ST_RETIDO", "ALIQUOTA_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO"})
                EXPECT_EQ(q.FieldByName(QString::fromUtf8(campo)).AsFloat(), 0) << campo;
            // The row is cancelled inside the form, so closing it brings no question about changed
            // data and none is scripted.
            q.Cancel();
            return ui::mrCancel;
        });
        itens.b_modifica_item->click();
        EXPECT_TRUE(visto);
    });
}

// A new item buys on its own account: the intermediary's label, edit, lookup
// and name are hidden even when the item before named one.
TEST_F(ItensTest, ItemNovoEscondeOIntermediador)
{
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        TItem_Importacao& aba = *itens.ItemForm()->Importacao;
        // The label has no member of its own and is found by name beside the edit it belongs to.
        QWidget* const controles[] = {
            aba.DBIntermediador, aba.b_Intermediador, aba.DBTxtIntermediador,
            aba.DBIntermediador->parentWidget()->findChild<QWidget*>(u"lblDBIntermediador"_s)};
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        q.Edit();
        // Type 2 brings the four controls into view first; without this step they might have been
        // hidden from the start and the second half would prove nothing.
        q.FieldByName(u"IMPORT_TIPO_INTERMEDIADOR"_s).SetAsInteger(2);
        aba.rgTipoIntermediadorClick();
        // isHidden() is asked and not isVisible(), because the item form is not on screen and
        // isVisible() would be false for every control in it.
        for (QWidget* w : controles) {
            ASSERT_NE(w, nullptr);
            EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();
        }
        q.Cancel();

        q.Append();
        EXPECT_EQ(q.FieldByName(u"IMPORT_TIPO_INTERMEDIADOR"_s).AsInteger(), 1);
        // The stored value 1 is the first choice of the group, which has index 0.
        EXPECT_EQ(aba.rgTipoIntermediador->ItemIndex(), 0);
        for (QWidget* w : controles)
            EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
        q.Cancel();
    });
}

// The distribution open in the item form keeps the key it was read with: a
// stock room typed since then still finds its rows; closed, the item's own
// key is used, and with no goods value the warning needs the form's rows.
TEST_F(ItensTest, RateioDoItemPelaDistribuicaoAbertaNoFormulario)
{
    Executa("DELETE FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
    Executa(
        "INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO) VALUES (9701, 'MANUTENCAO', 1)");
    // 600 and 400 make 1000, the goods value the test sets below. Both rows are filed under stock
    // room 20, and that part of the key is what the test changes.
    Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, "
            "CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, CODIGO_EMPENHO, VALOR) "
            "VALUES "
            "(970001, 1001, 20, 2, 800002, 9701, 600), (970002, 1001, 20, 2, 800002, 9701, 400)");
    // The two warnings are mirror images: no rows found against goods of 1000, and rows of 1000
    // against goods of 0.
    const QString diverge =
        u"O total do rateio custo ( 0,00 ) não confere com o \nvalor da nota ( 1.000,00 ) !"_s;
    const QString semValor =
        u"O total do rateio custo ( 1.000,00 ) não confere com o \nvalor da nota ( 0,00 ) !"_s;
    ui::testing::DialogScript script;
    NaNota(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Itens& itens) {
        db::Query& q = f.Q_Item_Entrada;
        ASSERT_TRUE(Localiza(q, 800002));
        bool visto = false;
        script.expectForm<TF_Nota_Entrada_Detalhe_Item_Novo>([&](TF_Nota_Entrada_Detalhe_Item_Novo& item) {
            visto = true;
            if (q.State() == db::DataSetState::Browse)
                q.Edit();
            db::Query& distribuicao = item.Q_Objeto_Custo_Empenho;
            item.ReabreDistribuicao();
            EXPECT_EQ(distribuicao.RecordCount(), 2);
            // The other parts of the value are set to zero, so that the amount compared with the
            // rows is 1000 and nothing else.
            for (const char* campo : {"DESCONTO_NOTA", "VALOR_FRETE", "DESPESAS_ACESSORIAS", "VALOR_ICMS_ST",
                                      "VALOR_ICMS_ST_RETIDO"})
                q.FieldByName(QString::fromUtf8(campo)).SetAsFloat(0);
            q.FieldByName(u"VALOR_TOTAL"_s).SetAsFloat(1000);
            q.FieldByName(u"VALOR_MERCADORIA"_s).SetAsFloat(1000);
            // From here on the item's key points to room 21, where there are no rows, while the
            // open distribution still holds those it read for room 20.
            q.FieldByName(u"CODIGO_ALMOXARIFADO"_s).SetAsInteger(21);
            EXPECT_TRUE(itens.Verifica_RateioItem()) << "the open distribution's rows add up";
            EXPECT_EQ(script.pending(), 0u);

            distribuicao.Close();
            script.expect(diverge).ofType(ui::mtWarning).answer(ui::mrOk);
            // True lets the post go on: a mismatch only warns here, and the message is checked
            // through the script.
            EXPECT_TRUE(itens.Verifica_RateioItem());
            EXPECT_EQ(script.pending(), 0u) << "closed, the item's stock room 21 has no rows";

            {
                // The earlier-generation mapping form open outside an XML
                // generation: the mismatch stops the post without a word.
                TF_Nota_Entrada_DE_PARA_Produtos mapeamento;
                // An empty handler takes the place of the form's own, so showing it does not run
                // its usual start.
                mapeamento.OnShow = [](QObject*) {};
                F_Nota_Entrada_DE_PARA_Produtos = &mapeamento;
                mapeamento.show();
                // False stops the post. Nothing is scripted, so a warning would be noticed.
                EXPECT_FALSE(itens.Verifica_RateioItem());
                EXPECT_EQ(script.pending(), 0u);
                itens.vNotaImportadaXML = true;
                script.expect(diverge).ofType(ui::mtWarning).answer(ui::mrOk);
                EXPECT_TRUE(itens.Verifica_RateioItem()) << "while generating from the XML it only warns";
                EXPECT_EQ(script.pending(), 0u);
                itens.vNotaImportadaXML = false;
                // The global pointer still leads to the form after hiding, so it is being visible
                // and not merely existing that counts.
                mapeamento.hide();
                EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos->isVisible());
                script.expect(diverge).ofType(ui::mtWarning).answer(ui::mrOk);
                EXPECT_TRUE(itens.Verifica_RateioItem()) << "hidden, the form counts for nothing";
                EXPECT_EQ(script.pending(), 0u);
            }
            // The form was destroyed at the end of the block and has cleared the global pointer,
            // so nothing after this can reach it.
            EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos, nullptr);

            // Room 20 has its rows in the table again, yet with goods of 0 and the distribution
            // closed there is no warning: only rows open in the form count in that case.
            q.FieldByName(u"CODIGO_ALMOXARIFADO"_s).SetAsInteger(20);
            q.FieldByName(u"VALOR_MERCADORIA"_s).SetAsFloat(0);
            EXPECT_TRUE(itens.Verifica_RateioItem()) << "closed, no rows of the form: no warning";
            EXPECT_EQ(script.pending(), 0u);
            // The same key and the same goods value, but now the form holds its two rows again,
            // and their 1000 against 0 brings the warning.
            item.ReabreDistribuicao();
            script.expect(semValor).ofType(ui::mtWarning).answer(ui::mrOk);
            EXPECT_TRUE(itens.Verifica_RateioItem());
            EXPECT_EQ(script.pending(), 0u);
            q.Cancel();
            return ui::mrCancel;
        });
        itens.b_modifica_item->click();
        EXPECT_TRUE(visto);
    });
}

} // namespace
