/*
 * Exercises the dialog that takes a template id, builds an editor for the template's parameters,
 * runs its queries and shows, prints or previews the result. Each test stores templates,
 * parameters and queries first, then picks the id through Escolhe, queues the expected boxes in
 * script and clicks a button. Document templates go through the fake office suite and shell, with
 * one filled copy per query row; report templates open a preview fed from data components. Helpers
 * for key lists, file names and data components are also tested directly.
 */
#include "ModelosFixture.h"

#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_Preview.h"
#include "module/printing/U_ImprimeDocumento.h"
#include "module/printing/U_ModeloDocumento.h"
#include "platform/db/Params.h"
#include "platform/report/Document.h"
#include "platform/report/PreviewWidget.h"
#include "platform/rtl/Clock.h"
#include "platform/ui/ControlEvents.h"
#include "platform/ui/DataEdit.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// Template 5 "Carta ao Cliente", an ODT letter over the clients of a query.
class ImprimeDocumentoTest : public ModelosTest {
protected:
    // No query is stored here, so template 5 is shown unfilled unless a test adds one with
    // Consulta.
    void SetUp() override
    {
        ModelosTest::SetUp();
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CIDADE) VALUES "
             "(1, 1001, 'ATACADO UM', 'DOURADOS'), (2, 1002, 'ATACADO DOIS', 'CAMPO GRANDE'), "
             "(3, 1003, 'ATACADO TRES', 'CORUMBA')"_s);
        Modelo(5, u"Carta ao Cliente"_s, u"D"_s,
               Odt({u"Prezado <<NOME>>,"_s, u"de <<CIDADE>>: <<NOME>> (código <<CODIGO_ENTIDADE>>)."_s}),
               u"carta.odt"_s);
    }
    std::unique_ptr<TF_ImprimeDocumento> Dialogo()
    {
        auto d = std::make_unique<TF_ImprimeDocumento>();
        // The global is a plain pointer to the dialog that the caller owns through the returned
        // unique_ptr.
        F_ImprimeDocumento = d.get();
        return d;
    }
    // The warning of a template the suite could not fill or show.
    void EsperaAvisoDeAcesso()
    {
        script
            .expect(
                u"Não foi possível acessar o modelo do OpenOffice.\r\nVerifique se existe layout do modelo "
                u"cadastrado ou se o mesmo não está sendo visualizado!"_s)
            .withTitle(u".:: Advertência ::."_s);
    }
    void Escolhe(TF_ImprimeDocumento& d, const QString& id)
    {
        // Setting the text from code does not move the focus, so the exit handler, which looks up
        // the template and builds its editors, is called by hand.
        d.edtDocumento->setText(id);
        d.edtDocumentoExit(d.edtDocumento);
    }
};

// Rows are placed from top to bottom, 25 pixels apart starting at 25, and a list takes 50. With
// these rows CLIENTE lies at 50, CARGAS at 75 and VALOR at 125. An internal row such as EMPRESA
// takes no space.
TEST_F(ImprimeDocumentoTest, ParameterRowsGiveEditorsNamedAfterThem)
{
    Parametro(5, {u"DATA_INICIO"_s, u"Início"_s, u"Data"_s, u"01/01/2020"_s, 90, 1});
    Parametro(5, {u"CLIENTE"_s, u"Cliente"_s, u"Caracter"_s, u"1002"_s, 80, 2, 1});
    Parametro(5, {u"CARGAS"_s, u"Cargas"_s, u"Lista de Valores"_s, QString(), 150, 3, 1});
    Parametro(5, {u"VALOR"_s, u"Valor"_s, u"NUMÉRICO"_s, u"10,5"_s, 60, 4});
    Parametro(5, {u"EMPRESA"_s, u"Empresa"_s, u"Caracter"_s, u"7"_s, 60, 5, 0, 1});
    Parametro(5, {u"OBS"_s, u"Observação"_s, u"Texto livre"_s, QString(), 60, 6});
    auto d = Dialogo();
    EXPECT_EQ(d->lblDocumento->text(), u"<Nenhum>"_s);
    Escolhe(*d, u"5"_s);
    EXPECT_EQ(d->lblDocumento->text(), u"Carta ao Cliente"_s);

    auto* data = qobject_cast<ui::DateEdit*>(d->Editor(u"DATA_INICIO"_s));
    ASSERT_NE(data, nullptr);
    // A date editor starts at the clock's date; the row's default of 01/01/2020 is not used.
    EXPECT_EQ(data->Date(), rtl::Date());
    auto* cliente = qobject_cast<QLineEdit*>(d->Editor(u"CLIENTE"_s));
    ASSERT_NE(cliente, nullptr);
    EXPECT_EQ(cliente->text(), u"1002"_s);
    EXPECT_EQ(cliente->geometry(), QRect(104, 50, 80, 21));
    // The sixth value of a parameter row ends up as the editor's Tag. For list parameters the same
    // value is the key under which the lines are stored in CLAUSULA_IN, as the tests with 41 and
    // 43 show.
    EXPECT_EQ(cliente->property("Tag").toInt(), 2);
    auto* cargas = qobject_cast<QPlainTextEdit*>(d->Editor(u"CARGAS"_s));
    ASSERT_NE(cargas, nullptr);
    EXPECT_EQ(cargas->toPlainText(), u""_s);
    EXPECT_EQ(cargas->placeholderText(), u"Pressione Ctrl+ENTER para adicionar itens"_s);
    EXPECT_EQ(cargas->geometry(), QRect(104, 75, 150, 50));
    // The row after a list starts 50 pixels lower.
    EXPECT_EQ(d->Editor(u"VALOR"_s)->geometry().top(), 125);
    EXPECT_EQ(qobject_cast<QLineEdit*>(d->Editor(u"VALOR"_s))->text(), u"10,5"_s);
    EXPECT_EQ(d->Editor(u"EMPRESA"_s), nullptr) << "an internal parameter has no editor";
    // An unrecognised type gets its label but no editor, and still uses up a row.
    EXPECT_EQ(d->Editor(u"OBS"_s), nullptr);
    auto* obs = d->gbParametros->findChild<QLabel*>(u"lblOBS"_s);
    ASSERT_NE(obs, nullptr);
    EXPECT_EQ(obs->text(), u"Observação"_s);
    // VALOR is at 125 and the internal EMPRESA is skipped, so this row starts at 150; the label
    // sits 3 pixels lower, at 153.
    EXPECT_EQ(obs->geometry().topLeft(), QPoint(2, 153));
    // Searches: a text row has its button and description, a list only its button.
    EXPECT_NE(d->gbParametros->findChild<QToolButton*>(u"psqCLIENTE"_s), nullptr);
    EXPECT_NE(d->gbParametros->findChild<QLabel*>(u"lblPsqCLIENTE"_s), nullptr);
    EXPECT_NE(d->gbParametros->findChild<QToolButton*>(u"psqCARGAS"_s), nullptr);
    EXPECT_EQ(d->gbParametros->findChild<QLabel*>(u"lblPsqCARGAS"_s), nullptr);
    // Five rows and a list: 25 + 5 * 25 + 28.
    EXPECT_EQ(d->gbParametros->height(), 25 + 5 * 25 + 28);
}

TEST_F(ImprimeDocumentoTest, InternalParametersTakeNoDefaultWhileOthersDo)
{
    Parametro(5, {u"CODIGO"_s, u"Código"_s, u"Caracter"_s, u"1003"_s, 80, 1, 0, 1});
    Parametro(5, {u"CIDADE"_s, u"Cidade"_s, u"Caracter"_s, u"CORUMBA"_s, 80, 2, 0, 1});
    Consulta(1, 5, u"CLIENTES"_s,
             u"SELECT NOME FROM KORDA_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = NVL(:CODIGO, 1001) "
             "ORDER BY ID_ENTIDADE"_s);
    TDadosModelo dados(u"RBqry_"_s);
    // Both rows address the parameter :CODIGO, because names match regardless of case; the lookup
    // of "clientes" below depends on the same rule.
    dados.Monta(5, false,
                {{u"CODIGO"_s, u"Caracter"_s, u"1003"_s, true}, {u"codigo"_s, u"X"_s, u"9"_s, false}});
    db::Query* q = dados.Consulta(u"clientes"_s)->Query.get();
    EXPECT_EQ(q->Name, u"RBqry_CLIENTES"_s);
    EXPECT_EQ(q->ParamByName(u"CODIGO"_s).DataType(), db::FieldType::String);
    // The second row of the same name gives its default: only internal ones give none.
    EXPECT_EQ(q->ParamByName(u"CODIGO"_s).Value().toString(), u"9"_s);
    // With the internal row alone the parameter stays null and NVL falls back to 1001, which is
    // ATACADO UM. Had the default 1003 been bound, the query would have returned ATACADO TRES.
    dados.Monta(5, false, {{u"CODIGO"_s, u"Caracter"_s, u"1003"_s, true}});
    q = dados.Consulta(u"CLIENTES"_s)->Query.get();
    EXPECT_TRUE(q->ParamByName(u"CODIGO"_s).IsNull());
    q->Open();
    EXPECT_EQ(q->FieldByName(u"NOME"_s).AsString(), u"ATACADO UM"_s);
    // After two calls of Monta there is still one query and one data source, so a new call
    // replaces the earlier set. Called with false it lists no RBpp_ entry, unlike the report run
    // at the end.
    EXPECT_EQ(dados.Componentes(), (QStringList{u"RBqry_CLIENTES"_s, u"RBds_CLIENTES"_s}));
}

// One document is made per query row, numbered from 0 in query order, which is why the query needs
// its ORDER BY. The number and extension are added to the full template name, giving
// carta.odt0.odt.
TEST_F(ImprimeDocumentoTest, ThreeRowsGiveThreeFilledDocumentsThenDone)
{
    Consulta(1, 5, u"CLIENTES"_s,
             u"SELECT NOME, CIDADE, CODIGO_ENTIDADE FROM KORDA_VEN.ENTIDADE ORDER BY ID_ENTIDADE"_s);
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    script.expect(u"Processo Concluído!"_s).withTitle(u".:: Aviso ::."_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(suite.shown().size(), 3);
    // The template and its copies in a folder of the run's own.
    const QString pasta = QFileInfo(suite.shown()[0]).absolutePath();
    EXPECT_EQ(QFileInfo(pasta).absolutePath(), PastaModelos());
    const QString modelo = pasta + u"/carta.odt"_s;
    EXPECT_TRUE(QFileInfo::exists(modelo));
    EXPECT_EQ(suite.shown(), (QStringList{modelo + u"0.odt"_s, modelo + u"1.odt"_s, modelo + u"2.odt"_s}));
    // The template holds NOME in two paragraphs; both occurrences must be replaced, and the
    // paragraphs are read back separated by a line feed.
    EXPECT_EQ(Texto(suite.shown()[0]), u"Prezado ATACADO UM,\nde DOURADOS: ATACADO UM (código 1001)."_s);
    EXPECT_EQ(Texto(suite.shown()[2]), u"Prezado ATACADO TRES,\nde CORUMBA: ATACADO TRES (código 1003)."_s);
    EXPECT_TRUE(shell.printed().isEmpty());
    // The run's data components are gone afterwards.
    EXPECT_TRUE(d->Dados.Componentes().isEmpty());
}

TEST_F(ImprimeDocumentoTest, WithoutQueriesTheStoredDocumentIsShownAsItIs)
{
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    ASSERT_EQ(suite.shown().size(), 1);
    // With no query there is no row to fill from, so the stored bytes reach the suite unchanged,
    // placeholders included.
    EXPECT_EQ(suite.shownContents()[0],
              Odt({u"Prezado <<NOME>>,"_s, u"de <<CIDADE>>: <<NOME>> (código <<CODIGO_ENTIDADE>>)."_s}));
}

TEST_F(ImprimeDocumentoTest, PrintGoesToTheChosenPrinterAndWaitsForItsJob)
{
    Consulta(1, 5, u"CLIENTES"_s,
             u"SELECT NOME, CIDADE, CODIGO_ENTIDADE FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE < 3 "
             "ORDER BY ID_ENTIDADE"_s);
    // Another job already waits on the same printer, and each own job stays queued for two pauses.
    // Waiting for an empty queue would not end, so the code has to follow its own job.
    shell.addForeignJob(u"Laser"_s, u"Laser-77"_s);
    shell.setJobPauses(2);
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    // The printer is asked for once, although two documents follow; both go to the chosen one.
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, u"Laser"_s);
    script.expect(u"Processo Concluído!"_s).withTitle(u".:: Aviso ::."_s);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(suite.shown().isEmpty()) << "printing loads the documents hidden";
    ASSERT_EQ(shell.printed().size(), 2);
    EXPECT_EQ(Nome(shell.printed()[0]), u"carta.odt0.pdf"_s);
    EXPECT_EQ(Texto(shell.printed()[1]),
              u"Prezado ATACADO DOIS,\nde CAMPO GRANDE: ATACADO DOIS (código 1002)."_s);
    EXPECT_EQ(shell.printOptions()[1], (os::PrintOptions{u"Laser"_s, 1, false}));
    // Two pauses per document, not a wait for the other user's job.
    EXPECT_EQ(shell.pauses().size(), 4);
    EXPECT_EQ(shell.printJobs(u"Laser"_s), QStringList{u"Laser-77"_s});
}

TEST_F(ImprimeDocumentoTest, PrintsTheCopiesChosenInTheDialog)
{
    Consulta(1, 5, u"CLIENTES"_s,
             u"SELECT NOME, CIDADE, CODIGO_ENTIDADE FROM KORDA_VEN.ENTIDADE WHERE ID_ENTIDADE = 1"_s);
    // None or a number that is not positive: one copy.
    const struct {
        int escolhidas;
        int impressas;
    } casos[] = {{1, 1}, {3, 3}, {0, 1}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.escolhidas);
        // shell keeps the print options of earlier rounds, so each round checks that exactly one
        // entry was added and looks at the last.
        const qsizetype antes = shell.printOptions().size();
        auto d = Dialogo();
        Escolhe(*d, u"5"_s);
        script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, u"Laser"_s).answerCopies(c.escolhidas);
        script.expect(u"Processo Concluído!"_s);
        d->B_Imprime->click();
        EXPECT_EQ(script.pending(), 0u);
        ASSERT_EQ(shell.printOptions().size(), antes + 1);
        EXPECT_EQ(shell.printOptions().last(), (os::PrintOptions{u"Laser"_s, c.impressas, false}));
    }
}

// The suite fails while a document is made (not an office or database
// error): the access warning, then the end of the run, nothing printed.
TEST_F(ImprimeDocumentoTest, AnyFailureWhileFillingGivesTheAccessWarning)
{
    // The query returns three clients, but a single warning is queued: the first failure ends the
    // filling instead of warning once per row.
    Consulta(1, 5, u"CLIENTES"_s, u"SELECT NOME FROM KORDA_VEN.ENTIDADE"_s);
    suite.failUnexpectedly(u"falha inesperada"_s);
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    EsperaAvisoDeAcesso();
    script.expect(u"Processo Concluído!"_s).withTitle(u".:: Aviso ::."_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(shell.printed().isEmpty());
}

// Two templates whose stored file names end alike each fill a file of
// their own: the second run leaves the first one's documents as they were.
TEST_F(ImprimeDocumentoTest, TemplatesWhoseNamesEndAlikeKeepTheirOwnFiles)
{
    // Without its directories this name is carta.odt, the same as template 5, so the two runs
    // could collide if they shared a folder.
    Modelo(9, u"Carta antiga"_s, u"D"_s, Odt({u"Carta antiga"_s}), u"../antigas/carta.odt"_s);
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    Escolhe(*d, u"9"_s);
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(suite.shown().size(), 2);
    EXPECT_NE(suite.shown()[0], suite.shown()[1]);
    EXPECT_EQ(Nome(suite.shown()[0]), Nome(suite.shown()[1]));
    // Read after the second run, so it shows that template 5's document was not overwritten. The
    // placeholders are still there because neither template has a query.
    EXPECT_EQ(Texto(suite.shown()[0]),
              u"Prezado <<NOME>>,\nde <<CIDADE>>: <<NOME>> (código <<CODIGO_ENTIDADE>>)."_s);
    EXPECT_EQ(Texto(suite.shown()[1]), u"Carta antiga"_s);
    // Only the user may open the folders.
    for (const QString& documento : suite.shown()) {
        const QFileInfo pasta(QFileInfo(documento).absolutePath());
        // Masks out the read and enter bits for group and others; the result must be empty,
        // whatever the owner's own bits are.
        EXPECT_EQ(pasta.permissions() &
                      (QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther),
                  QFile::Permissions());
    }
}

TEST_F(ImprimeDocumentoTest, CancelledPrintDialogPrintsNothing)
{
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    // Cancelling ends the run without the closing box, so none is queued.
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrCancel);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(shell.printed().isEmpty());
}

TEST_F(ImprimeDocumentoTest, ScreenlessListGivesKeyListRowsAndItsText)
{
    Modelo(6, u"Termo"_s, u"D"_s, Odt({u"<<NOME>> [<<TAMANHO>>]"_s}), u"termo.odt"_s);
    // 41 is the key the query below reads from CLAUSULA_IN, so the two numbers must agree.
    Parametro(6, {u"SEQUENCIAL_ROMANEIO"_s, u"Cargas"_s, u"Lista de Valores"_s, QString(), 150, 41});
    // The list's text, "1001" CR LF "1002", is ten characters long.
    Consulta(2, 6, u"CLIENTES"_s,
             u"SELECT NOME, LENGTH(:SEQUENCIAL_ROMANEIO) AS TAMANHO FROM KORDA_VEN.ENTIDADE WHERE "
             "TO_CHAR(CODIGO_ENTIDADE) IN (SELECT CARACTER FROM KORDA.CLAUSULA_IN WHERE CHAVE = 41) "
             "ORDER BY ID_ENTIDADE"_s);
    auto d = Dialogo();
    db::Params params;
    params.CreateParam(u"SEQUENCIAL_ROMANEIO"_s).SetAsString(u"1001\r\n1002"_s);
    // The template has no parameter of this name; a surplus value must be passed over without
    // disturbing the run.
    params.CreateParam(u"SEM_EDITOR"_s).SetAsString(u"x"_s);
    script.next().ofKind(ui::DialogKind::Print).answer(ui::mrOk, u"Laser"_s);
    script.expect(u"Processo Concluído!"_s);
    d->ImprimeDocumentoSemTela(6, params, d->B_Visualiza);
    EXPECT_EQ(script.pending(), 0u);
    // The text is split at its line breaks into one key row per line, while the parameter itself
    // keeps the whole text: 4 + 2 + 4 characters give the 10 seen in the documents.
    EXPECT_EQ(Coluna(u"SELECT CARACTER FROM KORDA.CLAUSULA_IN WHERE CHAVE = 41 ORDER BY CARACTER"_s),
              (QStringList{u"1001"_s, u"1002"_s}));
    // Sender B_Visualiza: the documents open for the user as well as print.
    ASSERT_EQ(suite.shown().size(), 2);
    EXPECT_EQ(Texto(suite.shown()[0]), u"ATACADO UM [10]"_s);
    EXPECT_EQ(Texto(suite.shown()[1]), u"ATACADO DOIS [10]"_s);
    EXPECT_EQ(shell.printed().size(), 2);
}

// A list editor's key list is written whole, or left as it was when one of
// its lines cannot be stored; other keys are not touched.
TEST_F(ImprimeDocumentoTest, AKeyListIsWrittenWholeOrLeftAsItWas)
{
    GravaListaModelo(41, {u"1001"_s, u"1002"_s});
    GravaListaModelo(42, {u"9"_s});
    // Writing key 41 again replaces its earlier lines rather than adding to them, so only 1003
    // remains; key 42 serves as the neighbour that must not change.
    GravaListaModelo(41, {u"1003"_s});
    const QString lista = u"SELECT CARACTER FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY CARACTER"_s;
    EXPECT_EQ(Coluna(lista.arg(41)), QStringList{u"1003"_s});
    // The trigger makes SQLite refuse the value X. RAISE(ABORT) undoes just the failing insert, so
    // the removal of 1003 and the insert of 1004 have to be rolled back by GravaListaModelo
    // itself.
    ASSERT_EQ(
        sqlite3_exec(static_cast<sqlite3*>(banco->Handle()),
                     "CREATE TRIGGER RECUSA_X BEFORE INSERT ON KORDA__CLAUSULA_IN WHEN NEW.CARACTER = 'X' "
                     "BEGIN SELECT RAISE(ABORT, 'recusado'); END",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    EXPECT_THROW(GravaListaModelo(41, {u"1004"_s, u"X"_s}), db::DbError);
    EXPECT_EQ(Coluna(lista.arg(41)), QStringList{u"1003"_s});
    EXPECT_EQ(Coluna(lista.arg(42)), QStringList{u"9"_s});
}

TEST_F(ImprimeDocumentoTest, SearchesFillTheEditorAndItsDescription)
{
    Consulta(3, 5, u"PSQ_CLIENTE"_s,
             u"SELECT CODIGO_ENTIDADE AS \"Código\", NOME AS \"Nome\" FROM KORDA_VEN.ENTIDADE ORDER BY 1"_s,
             1);
    Consulta(4, 5, u"PSQ_CARGA"_s,
             u"SELECT CODIGO_ENTIDADE AS \"Código\", NOME FROM KORDA_VEN.ENTIDADE WHERE CIDADE = :CIDADE"_s,
             1);
    // The last value, 3, is the id of the search query stored above; the list parameter refers to
    // query 4 in the same way.
    Parametro(5, {u"CLIENTE"_s, u"Cliente"_s, u"Caracter"_s, QString(), 80, 1, 1, 0, 3});
    Parametro(5, {u"CIDADE"_s, u"Cidade"_s, u"Caracter"_s, u"CORUMBA"_s, 80, 2});
    Parametro(5, {u"CARGAS"_s, u"Cargas"_s, u"Lista de Valores"_s, QString(), 80, 43, 1, 0, 4});
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    auto* cliente = qobject_cast<QLineEdit*>(d->Editor(u"CLIENTE"_s));
    auto* descricao = d->gbParametros->findChild<QLabel*>(u"lblPsqCLIENTE"_s);
    ASSERT_NE(cliente, nullptr);
    ASSERT_NE(descricao, nullptr);
    cliente->setText(u"1002"_s);
    // Leaving the editor looks the typed code up in the search query and shows its name, without
    // opening the search form. An emptied editor clears the description and raises no warning.
    ui::events(cliente).OnExit(cliente);
    EXPECT_EQ(descricao->text(), u"ATACADO DOIS"_s);
    cliente->clear();
    ui::events(cliente).OnExit(cliente);
    EXPECT_EQ(descricao->text(), u""_s);

    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        EXPECT_EQ(f.Query.RecordCount(), 3);
        EXPECT_TRUE(f.Query.Locate(u"Código"_s, {rtl::Variant(1003)}));
        // The click on OK makes the choice, so the handler returns mrNone and gives no answer of
        // its own. The code goes into the editor, the name into the label.
        f.B_OK->click();
        return ui::mrNone;
    });
    d->gbParametros->findChild<QToolButton*>(u"psqCLIENTE"_s)->click();
    EXPECT_EQ(cliente->text(), u"1003"_s);
    EXPECT_EQ(descricao->text(), u"ATACADO TRES"_s);

    // The list search binds the other editors and appends its choice.
    auto* cargas = qobject_cast<QPlainTextEdit*>(d->Editor(u"CARGAS"_s));
    ASSERT_NE(cargas, nullptr);
    cargas->setPlainText(u"1001"_s);
    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        // The search takes :CIDADE from the CIDADE editor, which holds its default CORUMBA, so
        // only client 1003 is offered.
        EXPECT_EQ(f.Query.RecordCount(), 1);
        f.B_OK->click();
        return ui::mrNone;
    });
    d->gbParametros->findChild<QToolButton*>(u"psqCARGAS"_s)->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(cargas->toPlainText(), u"1001\n1003"_s);
    // The key list was written from the text as it stood when the search began. The chosen 1003 is
    // appended to the editor afterwards and is not in the stored list yet.
    EXPECT_EQ(Coluna(u"SELECT CARACTER FROM KORDA.CLAUSULA_IN WHERE CHAVE = 43"_s), QStringList{u"1001"_s});
}

TEST_F(ImprimeDocumentoTest, RetypingTheSameIdKeepsTheEditorsAnotherDiscardsThem)
{
    Parametro(5, {u"CLIENTE"_s, u"Cliente"_s, u"Caracter"_s, u"1002"_s, 80, 1});
    Modelo(6, u"Outro"_s, u"D"_s, Odt({u"x"_s}), u"outro.odt"_s);
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    auto* cliente = qobject_cast<QLineEdit*>(d->Editor(u"CLIENTE"_s));
    ASSERT_NE(cliente, nullptr);
    cliente->setText(u"1003"_s);
    Escolhe(*d, u"5"_s);
    // Compares the widget's address: leaving the field with an unchanged id must not rebuild the
    // editors, or the value typed by the user would be lost.
    EXPECT_EQ(d->Editor(u"CLIENTE"_s), cliente);
    EXPECT_EQ(cliente->text(), u"1003"_s);
    Escolhe(*d, u"6"_s);
    EXPECT_EQ(d->Editor(u"CLIENTE"_s), nullptr);
    EXPECT_EQ(d->lblDocumento->text(), u"Outro"_s);
    // Template 6 has no parameters, so the box shrinks to its base height of 25 with no rows
    // added.
    EXPECT_EQ(d->gbParametros->height(), 25);
}

TEST_F(ImprimeDocumentoTest, NoSuiteShowsTheMissingSoftwareBoxAndNothingElse)
{
    office::setSuite(nullptr);
    auto d = Dialogo();
    Escolhe(*d, u"5"_s);
    script
        .expect(u"Não existe nenhum Software necessário para visualizar o documento!\rVerifique a instalação "
                u"do Microsoft Office ou OpenOffice"_s)
        .withTitle(u".:: Advertência ::."_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    // Unlike the trip documents dialog, this one stops at the missing software box: no closing
    // message follows, and the template is not written to disk.
    EXPECT_EQ(script.dialogs().size(), 1u);
    EXPECT_TRUE(suite.shown().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(CaminhoArquivoModelo(u"carta.odt"_s)));
}

TEST_F(ImprimeDocumentoTest, TemplatesOutsideTheUsersGroupsAreNotFound)
{
    // The last argument puts the template in group 20, outside the groups this user can read.
    Modelo(7, u"Reservado"_s, u"D"_s, Odt({u"x"_s}), u"r.odt"_s, 20);
    // A wildcard in a group's user name admits no one else.
    exec(u"INSERT INTO KORDA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (2, '%')"_s);
    auto d = Dialogo();
    // A template of another group, an unknown id and a text that is no number give the same
    // warning, so the message does not reveal that template 7 exists.
    for (const QString& id : {u"7"_s, u"99"_s, u"abc"_s}) {
        SCOPED_TRACE(id.toStdString());
        script.expect(u"Atenção! Documento não localizado. Por favor verifique."_s).ofType(ui::mtWarning);
        Escolhe(*d, id);
        EXPECT_EQ(script.pending(), 0u);
    }
    // Printing it anyway reads nothing either.
    script.expect(u"Problemas ao buscar o modelo. Verifique o cadastro de modelos!"_s)
        .withTitle(u".:: Advertência ::."_s);
    // The field still holds the last rejected id. The button repeats the lookup by itself and
    // reports its own message, so it does not depend on the exit handler having succeeded.
    d->B_Visualiza->click();
    EXPECT_TRUE(suite.shown().isEmpty());
    // Spaces count as no id at all, which is caught before any lookup.
    d->edtDocumento->setText(u"  "_s);
    script.expect(u"Informe um modelo antes !!!"_s).withTitle(u".:: Advertência ::."_s);
    d->B_Imprime->click();
    EXPECT_EQ(script.pending(), 0u);
    // The screenless call stops at the warning.
    script.expect(u"Atenção! Documento não localizado. Por favor verifique."_s);
    // One box is queued and no print dialog: the call returns once the template is not found.
    d->ImprimeDocumentoSemTela(7, db::Params(), d->B_Visualiza);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(shell.printed().isEmpty());
}

TEST_F(ImprimeDocumentoTest, TheFileNameStaysInTheModulesFolder)
{
    const QString pasta = PastaModelos();
    EXPECT_TRUE(pasta.startsWith(shell.tempFolder()));
    struct Caso {
        QString guardado;
        QString nome;
    } casos[] = {{u"contrato.odt"_s, u"contrato.odt"_s},
                 {u"..\\x"_s, u"x"_s},
                 {u"C:\\modelos\\..\\..\\carta.docx"_s, u"carta.docx"_s},
                 {u"/etc/passwd"_s, u"passwd"_s},
                 {u".."_s, u"modelo"_s},
                 {u""_s, u"modelo"_s},
                 {u"a:b*c?.odt"_s, u"a-b-c-.odt"_s}};
    for (const Caso& c : casos)
        EXPECT_EQ(CaminhoArquivoModelo(c.guardado), pasta + u'/' + c.nome) << c.guardado.toStdString();
}

TEST_F(ImprimeDocumentoTest, AnUnreadableTemplateFileGivesTheAccessWarningThenDone)
{
    // The bytes are no ODT, so the template has to pass through the suite's conversion, which is
    // made to fail first and to succeed later in the same dialog.
    Modelo(8, u"Quebrado"_s, u"D"_s, QByteArray("nao e documento"), u"q.doc"_s);
    suite.failWith(u"sem conversão"_s);
    auto d = Dialogo();
    Escolhe(*d, u"8"_s);
    EsperaAvisoDeAcesso();
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    // A failed conversion is not recorded, so the single entry expected further down belongs to
    // the second attempt.
    EXPECT_TRUE(suite.conversions().isEmpty());
    // An old binary document goes to the suite to become ODT; with no query
    // it is shown as converted.
    suite.failWith(QString());
    script.expect(u"Processo Concluído!"_s);
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(suite.conversions().size(), 1);
    const QString pasta = QFileInfo(suite.conversions()[0].path).absolutePath();
    EXPECT_EQ(QFileInfo(pasta).absolutePath(), PastaModelos());
    EXPECT_EQ(Nome(suite.conversions()[0].path), u"q.doc"_s);
    EXPECT_EQ(suite.conversions()[0].format, u"odt"_s);
    // The converted file goes to a subfolder of the run's folder under the same base name, which
    // leaves the original q.doc beside it untouched.
    EXPECT_EQ(suite.shown(), QStringList{pasta + u"/convertidos/q.odt"_s});
}

} // namespace

namespace {

class RelatorioModeloTest : public ModelosTest {};

// The report finds its data by name: "source" must equal the name of a stored query and "field"
// one of that query's columns. The detail band repeats for each row.
constexpr char RelatorioClientes[] =
    R"({"format": "korda-report", "version": 1, "name": "Clientes", "title": "Clientes", "source": "CLIENTES",
        "bands": [{"type": "detail", "name": "DetailBand1", "height": 20, "controls": [
          {"type": "data", "name": "DBText1", "left": 0, "top": 0, "width": 300, "height": 16, "field": "NOME"}]}]})";

TEST_F(RelatorioModeloTest, AReportTemplateReadsItsPipelinesByName)
{
    exec(u"INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, CIDADE) VALUES "
         "(1, 1001, 'ATACADO UM', 'DOURADOS'), (2, 1002, 'ATACADO DOIS', 'CAMPO GRANDE'), "
         "(3, 1003, 'ATACADO TRES', 'DOURADOS')"_s);
    Modelo(9, u"Relação de Clientes"_s, u"R"_s, QByteArray(RelatorioClientes), QString());
    Parametro(9, {u"CIDADE"_s, u"Cidade"_s, u"Caracter"_s, u"DOURADOS"_s, 100, 1});
    // CIDADE starts at its default DOURADOS, which selects clients 1 and 3 of the three; ATACADO
    // DOIS must be missing from the preview.
    Consulta(1, 9, u"CLIENTES"_s,
             u"SELECT NOME FROM KORDA_VEN.ENTIDADE WHERE CIDADE = :CIDADE ORDER BY ID_ENTIDADE"_s);
    auto d = std::make_unique<TF_ImprimeDocumento>();
    F_ImprimeDocumento = d.get();
    d->edtDocumento->setText(u"9"_s);
    d->edtDocumentoExit(d->edtDocumento);
    QStringList textos;
    QStringList componentes;
    script.expectForm<TF_Preview>([&](TF_Preview& f) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&f));
        // Read while the preview is open, because the components are gone once the run ends. A
        // report adds the RBpp_ pipeline to the query and data source that documents use.
        componentes = d->Dados.Componentes();
        if (const report::Document* doc = f.ppViewer1->document())
            for (const report::Page& page : doc->pages)
                for (const report::PageItem& item : page.items)
                    if (const auto* t = std::get_if<report::TextItem>(&item))
                        textos << t->text;
        return ui::mrOk;
    });
    d->B_Visualiza->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(textos, (QStringList{u"ATACADO UM"_s, u"ATACADO TRES"_s}));
    EXPECT_EQ(componentes, (QStringList{u"RBqry_CLIENTES"_s, u"RBds_CLIENTES"_s, u"RBpp_CLIENTES"_s}));
    EXPECT_TRUE(d->Dados.Componentes().isEmpty());
    // A report is drawn by the preview alone and does not pass through the office suite.
    EXPECT_TRUE(suite.shown().isEmpty());
}

} // namespace
