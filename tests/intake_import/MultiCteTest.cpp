/*
 * Imports CT-e rows through the workspace's own buttons and checks the outcome in the database,
 * mainly in the row's CTE_LOG_ERROS. A test inserts a row with Item, makes it current with
 * Posiciona, clicks the import button and reads the row's log with Erro. The click creates a
 * mapping form through a factory held by imp, and that form's save is redirected to the fixture's
 * grava, which a test may wrap to look at the form or to fail. The batch flag ImportacaoMultiCte,
 * the global form pointers and the error handler are shared with the rest of the program, so
 * several tests also check their state after the import.
 */
#include "ImportacaoFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Impostos.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "module/xml_import/U_Dados_XML_Novo.h"
#include "module/xml_import/U_ImportacaoXml.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos.h"
#include "module/xml_import/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/testing/DialogScript.h"

#include <QComboBox>
#include <QToolButton>

#include <stdexcept>

namespace {

// Carries the CNPJ of the supplier that the base fixture registers and the number 321, which Item
// also writes to CTE_NUMERO. The other keys in these tests differ in the number part.
const QString kChaveConhecimento = u"35251122222222000122570010000003211000003217"_s;

// The real mapping form; its save is the test's, so that what the import
// hands it can be seen and a saved invoice written.
class FormGravaTeste : public TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo {
public:
    using TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
    // Must be set before the save is pressed, since calling an empty std::function throws. The
    // factories in SetUp assign it right after construction.
    std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)> grava;
    void B_GravaClick(QObject*) override { grava(*this); }
};

// The same for the second-generation form.
class FormGravaTesteV2 : public TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo {
public:
    using TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo;
    // Takes the third-generation type although the form is of the second: the class derives from
    // it, so one callback serves both forms. A test that needs to know which form came has to use
    // dynamic_cast.
    std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)> grava;
    void B_GravaClick(QObject*) override { grava(*this); }
};

// Starts each test with a configuration that passes the import's checks and with a save that
// writes one invoice. A test then changes just the condition it is about.
class MultiCteTest : public ImportacaoTest {
protected:
    void SetUp() override
    {
        // Has to run first: it opens the workspace and sets ws and imp, which the steps below
        // dereference.
        ImportacaoTest::SetUp();
        exec(u"DELETE FROM KORDA_VEN.ITEM_MULTICTE"_s);
        // Account 310 is accepted without a cost object, so the NULL here is valid. Account 31010,
        // used in the refusal cases, is not accepted that way.
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 1, MULTICTE_COMP_CATEGORIA = 2, "
             u"MULTICTE_CONTA_CONTABIL = 310, MULTICTE_OBJETO_CUSTO = NULL WHERE CODIGO_EMPRESA = 1"_s);
        // The inner lambda looks up the fixture's grava when the save runs, not when the form is
        // created. That is why a test can replace grava after SetUp and still have its version
        // called.
        imp->CriaFormMapeamento = [this](QWidget* dono) {
            auto* f = new FormGravaTeste(dono);
            f->grava = [this](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& g) { grava(g); };
            return f;
        };
        // A separate factory for the second-generation form, with the same late lookup of grava.
        imp->CriaFormMapeamentoSegundaGeracao = [this](QWidget* dono) {
            auto* f = new FormGravaTesteV2(dono);
            f->grava = [this](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& g) { grava(g); };
            return f;
        };
        // The default save stores invoice 99001, number 321, under the key the import handed to
        // the form. That key is how the list later finds the invoice and how a second import
        // recognises it. The sequence is fixed, so this save is meant to succeed once per test.
        grava = [this](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& g) {
            db::Params p;
            p.CreateParam(u"K"_s).SetAsString(g.Motor.nChaveAcesso);
            banco->Execute(
                u"INSERT INTO KORDA_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NOTA_ENTRADA, "
                u"SERIE, DATA_EMISSAO, DATA_ENTRADA, SITUACAO, CHAVE_ACESSO_NFE) VALUES (99001, 1, 321, "
                u"'1', TRUNC(SYSDATE), TRUNC(SYSDATE), 'A', :K)"_s,
                p);
        };
        // The search button fills the list of the active tab, so this tab must be in front before
        // Posiciona presses it and reads Q_MultiCTE.
        ws->pgPrincipal->setActivePage(ws->tsMultiCte);
    }

    // The protocol also serves as the row's id, so it must be unique within a table. The table and
    // its id column are passed as a pair. The date is SQL text placed in the statement, which lets
    // a caller pass an expression such as TRUNC(SYSDATE) - 30.
    void Item(int protocolo, const QString& chave, const QString& xml,
              const QString& data = u"TRUNC(SYSDATE)"_s, const char* tabela = "ITEM_MULTICTE",
              const char* id = "ID_ITEM_MULTICTE")
    {
        db::Params p;
        p.CreateParam(u"P"_s).SetAsInteger(protocolo);
        p.CreateParam(u"K"_s).SetAsString(chave);
        p.CreateParam(u"X"_s).SetAsMemo(xml);
        // Identifiers and the date expression cannot be bound, so they are filled in as %1 to %3,
        // while the protocol, key and XML go in as parameters. Adjacent literals are joined before
        // arg runs, so the placeholders are replaced across the whole statement.
        banco->Execute(
            u"INSERT INTO KORDA_VEN.%1 (%2, PROTOCOLO_INTEGRACAO, CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO, "
            u"CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_XML, CTE_FINALIZADO) VALUES (:P, :P, 321, '1', :K, %3, "
            u"'A', :X, 0)"_s.arg(QString::fromUtf8(tabela), QString::fromUtf8(id), data),
            p);
    }

    // Reads the table itself, not the list, so it sees what was stored even if the list was not
    // refreshed. An empty result means either a row without an error or no row of that protocol in
    // the table.
    QString Erro(int protocolo, const char* tabela = "ITEM_MULTICTE")
    {
        return scalar(u"SELECT CTE_LOG_ERROS FROM KORDA_VEN.%1 WHERE PROTOCOLO_INTEGRACAO = %2"_s
                          .arg(QString::fromUtf8(tabela))
                          .arg(protocolo));
    }

    // Lists the tab and makes the row of the protocol current.
    void Posiciona(int protocolo)
    {
        // The import works on the current row, and listing again picks up what the test has just
        // written by SQL. A failed assertion here ends this helper, not the test that called it.
        ws->btnLocalizaClick(nullptr);
        ASSERT_TRUE(ws->Q_MultiCTE.Locate(u"PROTOCOLO_INTEGRACAO"_s, {rtl::Variant(protocolo)}));
    }

    // What the redirected saves run. A test that wraps it keeps the previous function in its
    // capture and calls that to have the invoice written.
    std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)> grava;
};

// Four rows are written and two are expected: protocol 1 and the complementary protocol 2.
// Protocol 3 lacks a retrieval row, and protocol 4 is both 30 days old and finished.
TEST_F(MultiCteTest, ListaAsDuasTabelasEPesquisa)
{
    Item(1, kChaveConhecimento, documentos::CTe());
    Item(2, u"35251122222222000122570010000003221000003220"_s, documentos::CTe(), u"TRUNC(SYSDATE)"_s,
         "MULTICTE_COMPLEMENTAR", "ID_MULTICTE_COMPLEMENTAR");
    // The retrieval row with the same key is what brings complementary protocol 2 into the list.
    Retorno(7, u"35251122222222000122570010000003221000003220"_s, u"CTE"_s);
    Item(3, u"35251122222222000122570010000003231000003230"_s, documentos::CTe(), u"TRUNC(SYSDATE)"_s,
         "MULTICTE_COMPLEMENTAR", "ID_MULTICTE_COMPLEMENTAR"); // no retrieval row: not listed
    Item(4, u"35251122222222000122570010000003241000003240"_s, documentos::CTe(), u"TRUNC(SYSDATE) - 30"_s);
    exec(u"UPDATE KORDA_VEN.ITEM_MULTICTE SET CTE_FINALIZADO = 1 WHERE PROTOCOLO_INTEGRACAO = 4"_s);
    ws->btnLocalizaClick(nullptr);
    db::Query& q = ws->Q_MultiCTE;
    ASSERT_EQ(q.RecordCount(), 2);
    // The query stands on its first row after listing, so this also fixes the order: the
    // complementary row comes before the ordinary one.
    EXPECT_EQ(q.FieldByName(u"TIPO"_s).AsString(), u"MultiCTe Complementar"_s);
    EXPECT_EQ(q.FieldByName(u"DESCRICAO_CTE_SITUACAO"_s).AsString(), u"Autorizada"_s);
    // Retorno stores no issuer name, so the joined column stays null and the row is still listed.
    EXPECT_EQ(q.FieldByName(u"NOMEEMITENTE"_s).IsNull(), true);
    ASSERT_EQ(ws->grd_MultiCTE->bands().size(), 2u);
    EXPECT_EQ(ws->grd_MultiCTE->bands()[1].Caption, u"Nota Entrada"_s);

    // "Documento" compares the invoice's number; a key search ignores the period.
    ws->ComboCampo->setCurrentIndex(0);
    // Both listed rows have CTE_NUMERO 321, yet none is found: the filter is on the invoice's
    // number, and no invoice has been written for them.
    ws->Word_Search->setText(u"321"_s);
    ws->btnLocalizaClick(nullptr);
    EXPECT_TRUE(q.SQL.Text().contains(u"AND N.NOTA_ENTRADA = :WP_PESQUISA"_s));
    EXPECT_EQ(q.RecordCount(), 0);
    // Leaves both ordinary rows unfinished and 30 days old. The key search that follows must then
    // find protocol 4 by its key alone, although its date was outside the listed period.
    exec(u"UPDATE KORDA_VEN.ITEM_MULTICTE SET CTE_FINALIZADO = 0, CTE_DATA_EMISSAO = TRUNC(SYSDATE) - 30"_s);
    ws->ComboCampo->setCurrentIndex(1);
    ws->Word_Search->setText(u"35251122222222000122570010000003241000003240"_s);
    ws->btnLocalizaClick(nullptr);
    ASSERT_EQ(q.RecordCount(), 1);
    EXPECT_EQ(q.FieldByName(u"PROTOCOLO_INTEGRACAO"_s).AsInteger(), 4);
    EXPECT_EQ(errors, QStringList());
}

// The cases follow the order of the checks: tax start date, category, account, cost object. Each
// refusal must end in the row's log, with no invoice written and no error dialog.
TEST_F(MultiCteTest, RecusasDeConfiguracaoVaoParaOErro)
{
    const QString onde = u"Verifique em: Parâmetros Módulo de Vendas -> Aba \"Deruv UVa\" -> "_s;
    // The start date is compared by day. Tomorrow at noon (+ 1 + 0.5) refuses a CT-e issued today,
    // while today at 16:48 (+ 0.7) lets it through, although its issue time is midnight. That case
    // then removes the category, so the category error proves that the date check was passed.
    const struct {
        const char* nome;
        QString preparo;
        QString erro;
    } casos[] = {
        {"impostos automáticos desligados",
         u"UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL"_s,
         u"É necessário ativar as Regras de Imposto Automático para realizar a importação do Deruv Uva"_s},
        {"emitido antes do início",
         u"UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) + 1 + 0.5"_s,
         u"Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"_s},
        {"no dia do início passa à categoria",
         u"UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) + 0.7; "
         u"UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = NULL"_s,
         u"Não foi configurado uma \"Categoria de Entrada\" para a importação do Deruv Uva!\r"_s + onde +
             u"\"Categoria CTe\"."_s},
        {"sem conta", u"UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = NULL"_s,
         u"Não foi configurado uma \"Conta Contábil\" para a importação do Deruv Uva!\r"_s + onde +
             u"Distribuição Financeira -> \"Conta Contábil\"."_s},
        {"conta com centro de custo sem objeto",
         u"UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CONTA_CONTABIL = 31010"_s,
         u"Não foi configurado um \"Objeto de Custo\" para a importação do Deruv Uva!\r"_s + onde +
             u"Distribuição Financeira -> \"Objeto de Custo\"."_s},
        {"sem linha de parâmetros", u"DELETE FROM KORDA_VEN.PARAMETROS"_s,
         u"Não foi configurado uma \"Categoria de Entrada\" para a importação do Deruv Uva!\r"_s + onde +
             u"\"Categoria CTe\"."_s},
    };
    Item(1, kChaveConhecimento, documentos::CTe());
    for (const auto& c : casos) {
        // One case needs two statements, and they are run one at a time.
        for (const QString& s : c.preparo.split(u"; "_s))
            exec(s);
        Posiciona(1);
        imp->btnImportarMultiCTE->click();
        EXPECT_EQ(Erro(1), c.erro) << c.nome;
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '"_s +
                         kChaveConhecimento + u"'"_s),
                  u"0"_s)
            << c.nome;
        // Read without listing again, so the import itself must have brought the new log text into
        // the list.
        EXPECT_EQ(ws->Q_MultiCTE.FieldByName(u"CTE_LOG_ERROS"_s).AsString(), c.erro) << "the list shows it";
        // Restores the valid configuration for the next case. The UPDATE of PARAMETROS cannot
        // bring back a deleted row, so the case that deletes it has to stay last.
        exec(u"UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = TRUNC(SYSDATE) - 365"_s);
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET MULTICTE_CATEGORIA = 1, MULTICTE_CONTA_CONTABIL = 310 WHERE "
             u"CODIGO_EMPRESA = 1"_s);
    }
    EXPECT_EQ(errors, QStringList());
}

TEST_F(MultiCteTest, ImportacaoLimpaPreencheANotaEDevolveOManipulador)
{
    Item(1, kChaveConhecimento, documentos::CTe());
    // A leftover error from an earlier attempt, which a successful import must clear.
    exec(u"UPDATE KORDA_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = 'antigo'"_s);
    bool sinal = false;
    QString categoria, entrada, conta;
    // The initialised capture copies the default save before grava is overwritten, so calling
    // anterior does not recurse. Capturing the locals by reference works because the click runs
    // the save before it returns.
    grava = [&, anterior = grava](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& g) {
        sinal = ImportacaoMultiCte;
        categoria = g.edt_CategoriaEntrada->text();
        entrada = g.edt_Data->text();
        conta = QString::number(g.Motor.MultiCte_CONTA) + u'/' + g.Motor.MultiCte_DESCR_CONTA_CONTABIL_MC;
        anterior(g);
    };
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), QString());
    EXPECT_TRUE(sinal) << "the mapping form saves with the batch flag set";
    EXPECT_FALSE(ImportacaoMultiCte);
    EXPECT_EQ(categoria, u"1"_s);
    EXPECT_EQ(entrada, scalar(u"SELECT TO_CHAR(SYSDATE, 'DD/MM/YYYY') FROM DUAL"_s));
    EXPECT_EQ(conta, u"310/DESPESAS ADMINISTRATIVAS"_s);
    // Uses Locate and not Posiciona: the invoice columns must already be filled by the import's
    // own refresh. It also makes the row current for the second press.
    ASSERT_TRUE(ws->Q_MultiCTE.Locate(u"PROTOCOLO_INTEGRACAO"_s, {rtl::Variant(1)}));
    EXPECT_EQ(ws->Q_MultiCTE.FieldByName(u"DOCUMENTO_NOTA_ENTRADA"_s).AsString(), u"321"_s);
    EXPECT_EQ(ws->Q_MultiCTE.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsInteger(), 99001);
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr) << "the form is released";

    // Pressed again: the invoice exists, the row is refused, nothing doubles.
    imp->btnImportarMultiCTE->click();
    EXPECT_TRUE(Erro(1).startsWith(u"Uma nota de entrada com esta chave de acesso já existe cadastrada no "
                                   u"sistema\r\rDocumento: 321\rData de Entrada: "_s))
        << Erro(1).toStdString();
    EXPECT_TRUE(Erro(1).endsWith(u"\rChave de Acesso: "_s + kChaveConhecimento));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '"_s +
                     kChaveConhecimento + u"'"_s),
              u"1"_s);

    // The error dialog handles other screens again.
    ui::Application::handleException(std::make_exception_ptr(std::runtime_error("outra tela")));
    EXPECT_EQ(errors, QStringList{u"outra tela"_s});
}

TEST_F(MultiCteTest, UmCTe200PassaPeloFormularioDaSegundaGeracao)
{
    QString antigo = documentos::CTe();
    antigo.replace(u"versao=\"4.00\""_s, u"versao=\"2.00\""_s);
    Item(1, kChaveConhecimento, antigo);
    bool segunda = false, sinal = false;
    QString categoria, chave, especie;
    // Starts at -1 so that a save that never ran cannot be taken for a form without items.
    int itens = -1;
    grava = [&, anterior = grava](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& g) {
        // Both factories lead to the same grava, so the dynamic type is what tells the
        // second-generation form from the third.
        segunda = dynamic_cast<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo*>(&g) != nullptr;
        sinal = ImportacaoMultiCte;
        categoria = g.edt_CategoriaEntrada->text();
        chave = g.Motor.nChaveAcesso;
        especie = g.Motor.nEspecie;
        itens = g.Motor.RxMemoryData.RecordCount();
        anterior(g);
    };
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), QString());
    EXPECT_TRUE(segunda);
    EXPECT_TRUE(sinal);
    EXPECT_EQ(categoria, u"1"_s);
    EXPECT_EQ(chave, kChaveConhecimento);
    EXPECT_EQ(especie, u"CTE"_s);
    EXPECT_EQ(itens, 1); // the one component
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V2_Novo, nullptr) << "the form is released";
}

// The first generation's form reads its kind and company from the import
// dialog: the batch puts the dialog on the document, and the form's own save
// stores the CT-e with its item and title.
TEST_F(MultiCteTest, UmCTe104ImportaPeloFormularioDaPrimeiraGeracao)
{
    ASSERT_NE(F_Dados_XML_Novo, nullptr);
    // Deliberately the wrong kind and company. The checks after the import expect 1 for both, so
    // they pass only if the batch has set the dialog itself.
    F_Dados_XML_Novo->RGPTIPO->setItemIndex(0);
    F_Dados_XML_Novo->codEmpresa = 2;
    const QString ufEmpresa = scalar(u"SELECT UF FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
    // The supplier is in SP, so a company in SP needs the in-state code 1353 and a company
    // elsewhere the interstate code 2353. The nature's type, DE or FE, follows the same choice.
    const QString cfop = ufEmpresa == u"SP" ? u"1353"_s : u"2353"_s;
    exec(u"DELETE FROM KORDA_MAT.NATUREZA_OPERACAO WHERE CODIGO_NATUREZA_OPERACAO = "_s + cfop);
    exec(u"INSERT INTO KORDA_MAT.NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO, DESCRICAO, OPERACAO, "
         u"TIPO_NATUREZA) VALUES ("_s +
         cfop + u", 'Frete', 'E', '"_s + (ufEmpresa == u"SP" ? u"DE"_s : u"FE"_s) + u"')"_s);
    exec(u"DELETE FROM KORDA_MAT.DEPARA_NATUREZA_OPERACAO WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 1"_s);
    // Maps the outgoing code 5353 to the chosen incoming code for category 1, the category set in
    // SetUp.
    exec(u"INSERT INTO KORDA_MAT.DEPARA_NATUREZA_OPERACAO (CODIGO_NATUREZA_OPERACAO_DE, "
         u"CODIGO_NATUREZA_OPERACAO_PARA, SEQUENCIAL_CATEGORIA_ENTRADA) VALUES (5353, "_s +
         cfop + u", 1)"_s);
    // The demo's steel sheet stands for the freight, with the situations of
    // the demo item it was bought as.
    exec(u"INSERT INTO KORDA_MAT.PARAMETRO_IMPORT_XML_CTE (ID_PARAMETRO_IMPORT_XML_CTE, "
         u"SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_MATERIAL, UNIDADE_MEDIDA, MATERIAL_DESCRICAO_DE, CST_ICMS, "
         u"ALIQUOTA_ICMS, CST_IPI, ALIQUOTA_IPI, CST_PIS_COFINS, ALIQUOTA_PIS, ALIQUOTA_COFINS) SELECT 9901, "
         u"1, 1001, M.CODIGO_UNIDADE_MEDIDA, 'FRETE', I.CODIGO_SITUACAO_TRIBUTARIA, 12, "
         u"I.SITUACAO_TRIBUTARIA_IPI, 0, I.SITUACAO_TRIBUTARIA_COFINS, 0, 0 FROM KORDA_MAT.ITEM_ENTRADA I, "
         u"KORDA_MAT.MATERIAL M WHERE I.SEQUENCIAL_ITEM_ENTRADA = 800002 AND M.CODIGO_MATERIAL = 1001"_s);
    // One instalment of 100.01, equal to the invoice total, so exactly one payable title is
    // expected.
    QString xml = documentos::CTe(u"<fat><nFat>321</nFat><vOrig>100.01</vOrig></fat><dup><nDup>1</nDup>"
                                  u"<dVenc>2026-01-10</dVenc><vDup>100.01</vDup></dup>"_s);
    xml.replace(u"versao=\"4.00\""_s, u"versao=\"1.04\""_s);
    Item(1, kChaveConhecimento, xml);
    Posiciona(1);
    ui::testing::DialogScript script;
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), QString());
    EXPECT_EQ(F_Dados_XML_Novo->RGPTIPO->ItemIndex(), 1);
    EXPECT_EQ(F_Dados_XML_Novo->codEmpresa.toInt(), 1);
    const QString nota = scalar(u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                                u"CHAVE_ACESSO_NFE = '"_s +
                                kChaveConhecimento + u"'"_s);
    // Stops here when no invoice was stored, because the number is pasted into the statements
    // below. The dialog texts collected by the script are printed to show why.
    ASSERT_FALSE(nota.isEmpty()) << script.texts().join(u" | "_s).toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) || '/' || MAX(CODIGO_MATERIAL) FROM KORDA_MAT.ITEM_ENTRADA WHERE "
                     u"SEQUENCIAL_NOTA_ENTRADA = "_s +
                     nota),
              u"1/1001"_s);
    EXPECT_EQ(
        scalar(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = "_s + nota),
        u"1"_s);
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos, nullptr) << "the form is released";
}

// Two errors reach the row by different routes, and the later one replaces the earlier. The first
// is caught by the guard and written to the log at once; the second leaves the save and ends it.
TEST_F(MultiCteTest, FalhaNaGravacaoVaiParaOErroDaLinha)
{
    Item(1, kChaveConhecimento, documentos::CTe());
    grava = [this](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&) {
        // One failure that reaches the application (a guarded handler of the
        // form), one that ends the save.
        ui::guard([] { throw std::runtime_error("Deruv UVa importado com inconsistências."); });
        EXPECT_EQ(Erro(1), u"Deruv UVa importado com inconsistências."_s);
        throw std::runtime_error("Conta Contábil não existe!");
    };
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), u"Conta Contábil não existe!"_s);
    EXPECT_EQ(errors, QStringList()) << "nothing reached the error dialog during the import";
    // After the import an unrelated error must reach the normal error dialog, which shows that the
    // batch's handler was removed.
    ui::Application::handleException(std::make_exception_ptr(std::runtime_error("depois")));
    EXPECT_EQ(errors, QStringList{u"depois"_s});
}

// The save's closing recomputes the unit costs of the new invoice's items
// through the editor's item rules: inside the batch an item whose lot total
// differs is written into the row's log and the item is stored.
TEST_F(MultiCteTest, LoteDivergenteNoFechamentoVaiParaOErroDaLinha)
{
    Item(1, kChaveConhecimento, documentos::CTe());
    bool lote = false, usuario = false;
    grava = [&, anterior = grava](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& g) {
        // The default save goes first, since the statements below change invoice 99001 and attach
        // an item to it.
        anterior(g);
        // The demo's open invoice 2 lends its supplier (of another state) and category.
        exec(
            u"UPDATE KORDA_MAT.NOTA_ENTRADA SET IMPORTADA = 1, (SEQUENCIAL_CATEGORIA_ENTRADA, "
            u"CODIGO_FORNECEDOR) = (SELECT SEQUENCIAL_CATEGORIA_ENTRADA, CODIGO_FORNECEDOR FROM "
            u"KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 2) WHERE SEQUENCIAL_NOTA_ENTRADA = 99001"_s);
        // The demo's steel-sheet item, its taxes as the rules give them.
        exec(u"INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA, "
             u"CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, QUANTIDADE, QUANTIDADE_UND, QUANTIDADE_CONVERSAO, "
             u"VALOR_UNITARIO_ITEM, VALOR_MERCADORIA, VALOR_TOTAL, UTILIZACAO, CODIGO_NATUREZA_OPERACAO, "
             u"CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, SITUACAO_TRIBUTARIA_PIS, "
             u"SITUACAO_TRIBUTARIA_COFINS, CODIGO_BASE_CREDITO, CODIGO_TIPO_CREDITO, ICMS, VALOR_ICMS_NFE, "
             u"IPI, VALOR_IPI_NFE, ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, ALIQUOTA_PERCENTUAL_COFINS, "
             u"VALOR_COFINS_NFE) SELECT 99101, 99001, 1001, 20, 200, 200, 200, 1, 200, 200, 'C', "
             u"CODIGO_NATUREZA_OPERACAO, CODIGO_SITUACAO_TRIBUTARIA, SITUACAO_TRIBUTARIA_IPI, "
             u"SITUACAO_TRIBUTARIA_PIS, SITUACAO_TRIBUTARIA_COFINS, 2, 101, 18, 36, 5, 10, 1.65, 3.3, 7.6, "
             u"15.2 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002"_s);
        exec(u"UPDATE KORDA_MAT.MATERIAL SET UTILIZA_LOTE_VALIDADE = 'S' WHERE CODIGO_MATERIAL = 1001"_s);
        // The lot holds 150 while the item has 200, a difference of 50 that the item rules must
        // report. The check applies because the material was just marked as using lots.
        exec(u"INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, QUANTIDADE) "
             u"VALUES (99201, 99101, 150)"_s);
        // The save's hand-over puts the workspace and the editor on the new
        // invoice; the editor's closing then refreshes the imported items'
        // unit costs, each item edited and posted through the item rules.
        g.LigaEntrega();
        g.Motor.Entrega.Abre(99001);
        // Sampled here because the hand-over above is what puts the editor on the invoice, and the
        // flag is cleared again by the end of the import.
        lote = F_Nota_Entrada_Detalhe_Novo->Itens->vImportacaoMultiCTe;
        F_Nota_Entrada_Detalhe_Novo->Impostos->atualizaDadosCustoMedioUnitario();
        // The editor shown to the user at the end of the save: its checks
        // are the user's while it is on screen.
        F_Nota_Entrada_Detalhe_Novo->show();
        usuario = !F_Nota_Entrada_Detalhe_Novo->Itens->vImportacaoMultiCTe;
        F_Nota_Entrada_Detalhe_Novo->hide();
        // True only if the flag was off while the editor was shown and came back on once it was
        // hidden, so the batch can continue with its own checks.
        usuario = usuario && F_Nota_Entrada_Detalhe_Novo->Itens->vImportacaoMultiCTe;
    };
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_TRUE(lote) << "the editor's item checks run as the batch's";
    EXPECT_TRUE(usuario) << "the shown editor's checks are the user's";
    EXPECT_EQ(Erro(1), u"Deruv UVa importado com inconsistências."_s);
    // The insert did not set ALIQUOTA_PIS, so 1,65 comes from the later processing of the item.
    // The quantity stays 200: the lot difference is logged, not corrected.
    EXPECT_EQ(scalar(u"SELECT ALIQUOTA_PIS || '/' || QUANTIDADE_UND FROM KORDA_MAT.ITEM_ENTRADA WHERE "
                     u"SEQUENCIAL_ITEM_ENTRADA = 99101"_s),
              u"1,65/200"_s)
        << "the rules went on and the item was stored";
    // Unlike the mapping forms, the editor outlives the import, so its batch flag and log callback
    // must be reset.
    ASSERT_NE(F_Nota_Entrada_Detalhe_Novo, nullptr);
    EXPECT_FALSE(F_Nota_Entrada_Detalhe_Novo->Itens->vImportacaoMultiCTe) << "the user's editor again";
    EXPECT_FALSE(static_cast<bool>(F_Nota_Entrada_Detalhe_Novo->Itens->LogImportacaoMultiCTe));
}

// Runs four refusals in turn: no XML, a key of another company, an unreadable layout and a
// complementary row. Each depends on the setup left by the previous one.
TEST_F(MultiCteTest, SemXmlOutraEmpresaEComplementar)
{
    Item(1, kChaveConhecimento, QString());
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), u"Erro ao importar XML do CTe: Chave de Acesso: "_s + kChaveConhecimento +
                           u" não encontrada!"_s);

    // The retrieval row of the key is another company's.
    exec(u"UPDATE KORDA_VEN.ITEM_MULTICTE SET CTE_XML = CTE_LOG_ERROS"_s);
    db::Params p;
    p.CreateParam(u"X"_s).SetAsMemo(documentos::CTe());
    banco->Execute(u"UPDATE KORDA_VEN.ITEM_MULTICTE SET CTE_XML = :X"_s, p);
    // The company comes from the retrieval row. Other tests import without such a row, so the
    // check applies when one exists for the key.
    Retorno(5, kChaveConhecimento, u"CTE"_s, u"S"_s, 2);
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), u"O CTe da Chave de Acesso "_s + kChaveConhecimento +
                           u" pertence à empresa 2, não à empresa selecionada."_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '"_s +
                     kChaveConhecimento + u"'"_s),
              u"0"_s);

    // A layout no mapping form reads.
    exec(u"DELETE FROM KORDA_FIS.MDE_CONSULTARETORNO"_s);
    QString antigo = documentos::CTe();
    // Changes the version on the cteProc wrapper alone. At 1.03 the import is cancelled, whereas
    // 1.04 is accepted by the first-generation form.
    antigo.replace(u"cteProc versao=\"4.00\""_s, u"cteProc versao=\"1.03\""_s);
    p.ParamByName(u"X"_s).SetAsMemo(antigo);
    banco->Execute(u"UPDATE KORDA_VEN.ITEM_MULTICTE SET CTE_XML = :X"_s, p);
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1),
              u"Erro ao importar XML: Operação cancelada - Chave de Acesso: "_s + kChaveConhecimento);

    // A complementary CT-e, its type in any case, logs into its own table.
    exec(u"UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL"_s);
    const QString outra = u"35251122222222000122570010000003221000003220"_s;
    Item(2, outra, documentos::CTe(), u"TRUNC(SYSDATE)"_s, "MULTICTE_COMPLEMENTAR",
         "ID_MULTICTE_COMPLEMENTAR");
    // Without this retrieval row the complementary CT-e would not be listed and Posiciona would
    // fail.
    Retorno(6, outra, u"CTE"_s);
    Posiciona(2);
    EXPECT_EQ(ws->Q_MultiCTE.FieldByName(u"TIPO"_s).AsString(), u"MultiCTe Complementar"_s);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(
        Erro(2, "MULTICTE_COMPLEMENTAR"),
        u"É necessário ativar as Regras de Imposto Automático para realizar a importação do Deruv Uva"_s);
    EXPECT_EQ(Erro(2), QString()) << "no item row of that protocol";
    EXPECT_EQ(errors, QStringList());
}

// The jump leads to the intake list when the key has no invoice and to the invoice list when it
// has one. In both cases it borrows the search line to look for the key and must then restore it.
TEST_F(MultiCteTest, PosicionarNaInconsistencia)
{
    Item(1, kChaveConhecimento, documentos::CTe());
    Retorno(5, kChaveConhecimento, u"CTE"_s);
    Posiciona(1);
    // A user's search that has nothing to do with the key. The one row found below shows that the
    // jump searched by key and not by this text.
    ws->ComboCampo->setCurrentIndex(4);
    ws->ComboOperador->setCurrentText(u"Contendo"_s);
    ws->Word_Search->setText(u"ABC"_s);
    imp->btnPosicinarInconcistencia->click();
    EXPECT_EQ(ws->pgPrincipal->activePage(), ws->tsImportacaoXML);
    ASSERT_EQ(ws->Q_ImportaXML.RecordCount(), 1);
    EXPECT_EQ(ws->Q_ImportaXML.FieldByName(u"CHAVE"_s).AsString(), kChaveConhecimento);
    EXPECT_EQ(ws->ComboCampo->currentIndex(), 4) << "the search line comes back";
    EXPECT_EQ(ws->ComboOperador->currentText(), u"Contendo"_s);
    EXPECT_EQ(ws->Word_Search->text(), u"ABC"_s);

    // With a closed invoice: the invoice list filtered by the key, no editor;
    // an open one is opened in the editor.
    const QString fechada = scalar(u"SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA WHERE "
                                   u"SITUACAO = 'F' AND CODIGO_EMPRESA = 1"_s);
    ASSERT_FALSE(fechada.isEmpty());
    exec(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = '"_s + kChaveConhecimento +
         u"' WHERE SEQUENCIAL_NOTA_ENTRADA = "_s + fechada);
    // The search text has to be empty while Posiciona lists the tab, or ABC would filter the row
    // away. It is typed again afterwards to check that the jump restores it.
    ws->Word_Search->clear();
    ws->pgPrincipal->setActivePage(ws->tsMultiCte);
    Posiciona(1);
    ws->Word_Search->setText(u"ABC"_s);
    // Created before the click so that a form opened by the jump would be recorded; the list of
    // forms must stay empty.
    ui::testing::DialogScript script;
    imp->btnPosicinarInconcistencia->click();
    EXPECT_EQ(ws->pgPrincipal->activePage(), ws->tsNotasEntrada);
    ASSERT_EQ(ws->Q_Nota_Entrada.RecordCount(), 1);
    EXPECT_EQ(ws->Q_Nota_Entrada.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsString(), fechada);
    EXPECT_EQ(script.forms(), QStringList()) << "a closed invoice is not opened";
    EXPECT_EQ(ws->Word_Search->text(), u"ABC"_s);
    EXPECT_EQ(errors, QStringList());
}

// The mapping form as the workspace creates it: the whole road through its
// save, which refuses a row without a mapped product, and the row says why.
TEST_F(MultiCteTest, FormularioDeMapeamentoRecusaEDizPorque)
{
    Item(1, kChaveConhecimento, documentos::CTe());
    // Replaces the factory from SetUp with the plain form, so its own save runs and grava is not
    // used.
    imp->CriaFormMapeamento = [](QWidget* dono) {
        return new TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(dono);
    };
    Posiciona(1);
    imp->btnImportarMultiCTE->click();
    EXPECT_EQ(Erro(1), u"Erro ao importar nota 321 - Existe campo Para do produto que deve ser informado."_s);
    // The flag must be cleared and the form released after a refused save too, not just after a
    // successful one.
    EXPECT_FALSE(ImportacaoMultiCte);
    EXPECT_EQ(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo, nullptr);
    EXPECT_EQ(errors, QStringList());
}

} // namespace
