/*
 * Checks two filter dialogs and the functions that build their conditions, most of it against a
 * three-row table made anew for each test. A test first queues in a DialogScript what the user
 * will do, then calls Filtro, which opens the form and runs the queued lambda; checks inside the
 * lambda see the form while it is open, checks after the call see the outcome. TF_FiltroGlobal
 * returns a statement with the condition written as text. TF_FiltroGlobal2 rewrites the SQL lines
 * of the list query itself and binds the values as KFILTRO_n parameters. The tests at the end call
 * the builders with no dialog or database.
 */
#include "ScreensFixture.h"

#include "module/framework/U_FiltroGlobal.h"
#include "module/framework/U_FiltroGlobal2.h"
#include "module/framework/U_FiltroGlobal_Criterio.h"
#include "platform/db/Params.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataControlGrid.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

namespace {

// Serves as the list's statement, as the dialog's SQL_MAINTABLE and as a piece of the expected
// strings. It has three columns, and the UNION texts further down select three as well, so a wrong
// column count is not what gets them refused.
const QString SqlClientes = QStringLiteral("SELECT ID, NOME, CADASTRO FROM KORDA.TESTE_CLIENTE");

class FiltroTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        exec(QStringLiteral(
            "CREATE TABLE KORDA.TESTE_CLIENTE (ID NUMBER(10), NOME VARCHAR2(60), CADASTRO DATE)"));
        // The doubled quote is SQL for one apostrophe: the stored name is O'Brien, which a filter
        // can find only if it quotes or binds the value properly.
        exec(QStringLiteral(
            "INSERT INTO KORDA.TESTE_CLIENTE VALUES (1, 'O''Brien', TO_DATE('10/01/2024', 'DD/MM/YYYY'))"));
        exec(QStringLiteral(
            "INSERT INTO KORDA.TESTE_CLIENTE VALUES (2, 'Silva', TO_DATE('15/02/2024', 'DD/MM/YYYY'))"));
        // A null name is matched by neither = nor LIKE, so this row stays out of any filter on
        // NOME alone that uses them.
        exec(QStringLiteral(
            "INSERT INTO KORDA.TESTE_CLIENTE VALUES (3, NULL, TO_DATE('20/03/2024', 'DD/MM/YYYY'))"));
        // The list is already open when a test hands it to Filtro, which lets a test check that a
        // refused filter leaves it open.
        lista = std::make_unique<db::Query>(database.get());
        lista->SQL.Add(SqlClientes);
        lista->Open();
    }

    // Copies the statement line by line, because TF_FiltroGlobal2 works on whole lines and the
    // tests compare which lines were added, replaced or kept.
    QStringList linhas(const db::Query& q) const
    {
        QStringList l;
        for (int i = 0; i < q.SQL.Count(); ++i)
            l << q.SQL[i];
        return l;
    }

    std::unique_ptr<db::Query> lista;
};

// ---- TF_FiltroGlobal ------------------------------------------------------

class FiltroGlobalTest : public FiltroTest {
protected:
    void SetUp() override
    {
        // The base step must come first: it creates the table and opens the list that each test
        // passes to Filtro.
        FiltroTest::SetUp();
        filtro = std::make_unique<TF_FiltroGlobal>();
        filtro->SQL_MAINTABLE = SqlClientes;
    }
    void seleciona(TF_FiltroGlobal& f, const QString& campo)
    {
        // value(0) turns a name with no exact match into a null item instead of reading past the
        // end of an empty result.
        f.ListFieldWhere->setCurrentItem(f.ListFieldWhere->findItems(campo, Qt::MatchExactly).value(0));
    }
    std::unique_ptr<TF_FiltroGlobal> filtro;
};

TEST_F(FiltroGlobalTest, EmptyCriterionWrapsTheInitialStatement)
{
    ui::testing::DialogScript script;
    // The lambda runs once the form is shown. Returning mrNone adds no result of its own, so the
    // click on B_OK has to be what closes the form.
    script.expectForm<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        f.B_OK->click();
        return ui::mrNone;
    });
    // With neither a typed nor an extra condition there is no where part at all, just the wrapped
    // statement and its alias X.
    EXPECT_EQ(filtro->Filtro(*lista, false),
              QStringLiteral("SELECT * FROM ( ") + SqlClientes + QStringLiteral(") X"));
}

TEST_F(FiltroGlobalTest, CancelReturnsTheListsCurrentText)
{
    ui::testing::DialogScript script;
    // The memo is filled before cancelling to show that a typed condition is dropped: the result
    // is the list's own text, without the wrapper.
    script.expectForm<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        f.MemoWhere->setPlainText(QStringLiteral("ID = 1"));
        f.B_Cancela->click();
        return ui::mrNone;
    });
    EXPECT_EQ(filtro->Filtro(*lista, false), lista->SQL.Text());
}

TEST_F(FiltroGlobalTest, OrderingAndExtraCondition)
{
    // This is comma text, so an entry containing a space needs double quotes. The two entries are
    // ID and NOME desc.
    filtro->SetOrdemCommaText(QStringLiteral("ID,\"NOME desc\""));
    filtro->CONDICAO_EXTRA = QStringLiteral("ID > 0");
    filtro->MemoWhere->setPlainText(QStringLiteral("NOME IS NOT NULL"));
    // Passing true builds the statement from the properties set above without showing the form, so
    // no script is queued. Each condition gets its own parentheses, which keeps an OR inside one
    // of them from changing what the AND joins. In the ordering only the entry with desc is
    // rewritten: NOME desc becomes "NOME" desc, with the direction outside the quotes.
    EXPECT_EQ(filtro->Filtro(*lista, true),
              QStringLiteral("SELECT * FROM ( ") + SqlClientes +
                  QStringLiteral(") X where (NOME IS NOT NULL) AND (ID > 0)/* Clausula ORDER BY */ order by "
                                 "ID,\"NOME\" desc"));
    EXPECT_EQ(filtro->OrdemCommaText(), QStringLiteral("ID,\"NOME desc\""));
    EXPECT_EQ(filtro->ListFieldOrder->count(), 1); // only CADASTRO is left to choose
}

TEST_F(FiltroGlobalTest, TypedApostropheIsQuotedAndFiltersCorrectly)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        // A column has to be current before a value button is used. SpeedButton3 then adds an
        // equality, SpeedButton8 the OR and SpeedButton11 a like, so the two value boxes appear in
        // that order.
        seleciona(f, QStringLiteral("NOME"));
        f.SpeedButton3->click();
        f.SpeedButton8->click();
        f.SpeedButton11->click();
        f.B_OK->click();
        return ui::mrNone;
    });
    script.expect(QStringLiteral("Valor"))
        .withTitle(QStringLiteral("Valor igual a"))
        .answerText(QStringLiteral("O'Brien"));
    // The outer spaces are trimmed and the apostrophes kept: the answer becomes 'x', then ''x''
    // inside the literal, and the like pattern reads '%''x''%'.
    script.expect(QStringLiteral("Valor"))
        .withTitle(QStringLiteral("Contendo"))
        .answerText(QStringLiteral(" 'x' "));
    const QString sql = filtro->Filtro(*lista, false);
    EXPECT_EQ(filtro->MemoWhere->toPlainText(),
              QStringLiteral(" \"NOME\" = 'O''Brien' OR  \"NOME\" like '%''x''%'"));
    // Running the returned text in a query of its own shows that it is valid SQL. Only O'Brien
    // equals the first value and no name contains 'x' with its apostrophes, so one row is left.
    db::Query resultado(database.get());
    resultado.SQL.Add(sql);
    resultado.Open();
    ASSERT_EQ(resultado.RecordCount(), 1);
    EXPECT_EQ(resultado.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("O'Brien"));
}

TEST_F(FiltroGlobalTest, ValueButtonsCheckColumnAndDate)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        f.SpeedButton3->click(); // no column: box first, then the message
        f.SpeedButton7->click(); // no column: message only
        seleciona(f, QStringLiteral("CADASTRO"));
        // SpeedButton15 is answered with 31/02/2024, a day that does not exist, and adds nothing
        // to the memo. SpeedButton16 gets 01/02/2024 and writes the > condition, which is why the
        // memo holds a single comparison.
        f.SpeedButton15->click();
        f.SpeedButton16->click();
        // Read while the form is open, since the cancel that follows returns the list's text and
        // would hide what the buttons wrote.
        EXPECT_EQ(f.MemoWhere->toPlainText(),
                  QStringLiteral(" \"CADASTRO\" > TO_DATE('01/02/2024', 'DD-MM-YYYY')"));
        return ui::mrCancel;
    });
    // The boxes are queued in the order of the clicks: one value box and one message for
    // SpeedButton3, one message for SpeedButton7, then a value box for each date button.
    script.expect(QStringLiteral("Valor")).answerText(QStringLiteral("1"));
    script.expect(QStringLiteral("Selecione um campo disponível!")).ofType(ui::mtError);
    script.expect(QStringLiteral("Nenhum campo foi selecionado !")).ofType(ui::mtError);
    script.expect(QStringLiteral("Valor")).answerText(QStringLiteral("31/02/2024"));
    script.expect(QStringLiteral("Data Inválida!\n\rEstilo válido : DD/MM/AAAA"));
    script.expect(QStringLiteral("Valor")).answerText(QStringLiteral("01/02/2024"));
    filtro->Filtro(*lista, false);
    // Nothing left in the queue means that each expected box did appear, including the value box
    // that comes before the missing column is noticed.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(FiltroGlobalTest, ConditionThatIsNotOneConditionIsRefusedAndNothingRuns)
{
    // None of these can stand as one condition between the parentheses that Filtro writes around
    // the memo. The first adds a second statement. The second closes the parenthesis early and
    // hides the real closing one behind a comment. The third opens a comment that would swallow
    // the rest, and the fourth ends its text after the O. The last closes and reopens the
    // parentheses after a NUL character, so a plain count would still balance.
    const QStringList ataques = {
        QStringLiteral("1 = 1; DELETE FROM KORDA.TESTE_CLIENTE"),
        QStringLiteral("1 = 1) UNION SELECT 1, 'x', NULL FROM DUAL --"),
        QStringLiteral("1 = 1 /*"),
        QStringLiteral("NOME = 'O'Brien'"),
        // The embedded engine's own name quotes hide a parenthesis from a
        // plain count and read another table.
        QStringLiteral("EXISTS (SELECT 1 AS [(] FROM DUAL)) UNION SELECT ID_ENTIDADE, NOME, NULL FROM "
                       "KORDA_VEN.ENTIDADE WHERE (1 = 1 OR EXISTS (SELECT 1 AS [)] FROM DUAL)"),
        QStringLiteral("EXISTS (SELECT 1 AS `(` FROM DUAL)) UNION SELECT ID_ENTIDADE, NOME, NULL FROM "
                       "KORDA_VEN.ENTIDADE WHERE (1 = 1 OR EXISTS (SELECT 1 AS `)` FROM DUAL)"),
        QStringLiteral("1 = 1") + QChar(0) + QStringLiteral(") OR (1 = 1"),
    };
    for (const QString& memo : ataques) {
        SCOPED_TRACE(memo.toStdString());
        // The script is new in each round, but the dialog is the same object, so the lambda has to
        // overwrite the memo left by the round before.
        ui::testing::DialogScript script;
        script.expectForm<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
            f.MemoWhere->setPlainText(memo);
            f.B_OK->click();
            // A refusal keeps the form open with the text as typed, so the user can correct it;
            // the form ends only through the mrCancel returned below.
            EXPECT_FALSE(f.modalEnded());
            EXPECT_EQ(f.MemoWhere->toPlainText(), memo);
            return ui::mrCancel;
        });
        // Only the type of the box is fixed here. Its text is compared afterwards by its
        // beginning, since what follows the last \r is not part of this check.
        script.next().ofType(ui::mtError);
        filtro->Filtro(*lista, false);
        // An ASSERT, because the next line reads element 0. The form is not counted among the
        // dialogs, only the message box is.
        ASSERT_EQ(script.dialogs().size(), 1u);
        EXPECT_TRUE(script.dialogs()[0].request.text.startsWith(
            QStringLiteral("Erro no filtro!\rVerifique se o CRITÉRIO DE SELEÇÃO não possui erros.\r")));
    }
    // All three rows are still there, so the DELETE in the first text never ran.
    EXPECT_EQ(count(QStringLiteral("KORDA.TESTE_CLIENTE")), 3);
}

TEST_F(FiltroGlobalTest, InvalidConditionShowsTheDatabaseText)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal>([&](TF_FiltroGlobal& f) {
        // This is a well-formed single condition, so the refusal has to come from the database,
        // which does not know the column. B_OK therefore tries the statement before it lets the
        // form end.
        f.MemoWhere->setPlainText(QStringLiteral("COLUNA_QUE_NAO_EXISTE = 1"));
        f.B_OK->click();
        EXPECT_FALSE(f.modalEnded());
        return ui::mrCancel;
    });
    script.next();
    filtro->Filtro(*lista, false);
    ASSERT_EQ(script.dialogs().size(), 1u);
    // Compared without regard to case, since the engine is free to change the case of a name in
    // its message.
    EXPECT_TRUE(script.dialogs()[0].request.text.contains(QStringLiteral("COLUNA_QUE_NAO_EXISTE"),
                                                          Qt::CaseInsensitive))
        << script.dialogs()[0].request.text.toStdString();
}

TEST_F(FiltroGlobalTest, ListParametersReachTheValidation)
{
    db::Query comParametro(database.get());
    // The wrapped statement keeps the :MINIMO placeholder, so it can be tried only if the list's
    // parameter values are carried over to it.
    comParametro.SQL.Add(QStringLiteral("SELECT ID, NOME FROM KORDA.TESTE_CLIENTE WHERE ID >= :MINIMO"));
    comParametro.ParamByName(QStringLiteral("MINIMO")).SetAsInteger(2);
    comParametro.Open();
    filtro->SQL_MAINTABLE = comParametro.SQL[0];
    filtro->MemoWhere->setPlainText(QStringLiteral("ID < 3"));
    filtro->Filtro(comParametro, true);
    // The dialog also hands the parameters on with its result, so a caller can bind them to the
    // statement it gets. The count is asserted because entry 0 is read next.
    ASSERT_EQ(filtro->ParametersCount, 1);
    EXPECT_EQ(filtro->ParametersValues[0].Nome, QStringLiteral("MINIMO"));
    EXPECT_EQ(filtro->ParametersValues[0].Valor.toInt(), 2);
}

// ---- TF_FiltroGlobal2 -----------------------------------------------------

class FiltroGlobal2Test : public FiltroTest {
protected:
    void SetUp() override
    {
        FiltroTest::SetUp();
        // The query is closed before its lines are replaced and opened again once the new
        // statement is complete.
        lista->Close();
        lista->SQL.Clear();
        // The two marker comments sit on lines of their own and split the statement into base,
        // condition and ordering. Filtro replaces the condition part and leaves the other two as
        // they are.
        lista->SQL.Add(QStringLiteral("SELECT * FROM (SELECT ID, NOME, CADASTRO FROM KORDA.TESTE_CLIENTE)"));
        lista->SQL.Add(QStringLiteral("/* Clausula WHERE */"));
        // No row has an ID above 100, so the list starts empty and any row seen later proves that
        // this old condition is gone.
        lista->SQL.Add(QStringLiteral("WHERE \"ID\" > 100"));
        lista->SQL.Add(QStringLiteral("/* Clausula ORDER BY */"));
        lista->SQL.Add(QStringLiteral("ORDER BY \"ID\""));
        lista->Open();
        filtro = std::make_unique<TF_FiltroGlobal2>();
    }
    // Stores one row in Q_Criterio without going through the editor boxes. Operators that take a
    // single value leave v2 empty. The connector joins a row to the one before it, so that of the
    // first row never reaches the statement.
    void criterio(const QString& conector, const QString& campo, const QString& op, const QString& v1,
                  const QString& v2 = {})
    {
        filtro->Q_Criterio.Append();
        filtro->Q_Criterio.FieldByName(QStringLiteral("CONECTOR")).SetAsString(conector);
        filtro->Q_Criterio.FieldByName(QStringLiteral("CAMPO")).SetAsString(campo);
        filtro->Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).SetAsString(op);
        filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR1")).SetAsString(v1);
        filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR2")).SetAsString(v2);
        filtro->Q_Criterio.Post();
    }
    // Queues a form that is accepted as it stands. Call it before Filtro, and add any message box
    // expected after the OK to the same script afterwards.
    void aceita(ui::testing::DialogScript& script)
    {
        script.expectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
            f.B_OK->click();
            return ui::mrNone;
        });
    }
    std::unique_ptr<TF_FiltroGlobal2> filtro;
};

TEST_F(FiltroGlobal2Test, CriteriaAreBoundAndReplaceThePreviousCondition)
{
    criterio(QStringLiteral("E"), QStringLiteral("NOME"), QStringLiteral("IGUAL"),
             QStringLiteral(" O'Brien "));
    // DENTRO takes a comma list and makes one parameter of each item: "2, 3" becomes two, numbered
    // on from the first row's KFILTRO_1.
    criterio(QStringLiteral("OU"), QStringLiteral("ID"), QStringLiteral("DENTRO"), QStringLiteral("2, 3"));
    ui::testing::DialogScript script;
    aceita(script);
    filtro->Filtro(*lista);

    EXPECT_TRUE(filtro->OK);
    EXPECT_EQ(linhas(*lista),
              (QStringList{
                  QStringLiteral("SELECT * FROM (SELECT ID, NOME, CADASTRO FROM KORDA.TESTE_CLIENTE)"),
                  QStringLiteral("/* Clausula WHERE */"),
                  QStringLiteral("WHERE "),
                  QStringLiteral("  \"NOME\" = :KFILTRO_1"),
                  QStringLiteral("OR  \"ID\" IN (:KFILTRO_2, :KFILTRO_3)"),
                  QStringLiteral("/* Clausula ORDER BY */"),
                  QStringLiteral("ORDER BY \"ID\""),
              }));
    // The spaces around the typed value are trimmed. The apostrophe is bound as it is, with no
    // doubling, since it never becomes part of the SQL text.
    EXPECT_EQ(lista->ParamByName(QStringLiteral("KFILTRO_1")).AsString(), QStringLiteral("O'Brien"));
    ASSERT_TRUE(lista->Active());
    // O'Brien comes from the first criterion and rows 2 and 3 from the second, so all three are
    // listed; ordered by ID, O'Brien is the current row.
    EXPECT_EQ(lista->RecordCount(), 3);
    EXPECT_EQ(lista->FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("O'Brien"));
}

// The user's road through the criteria editor: rows added with the
// navigator, their column, operator and values chosen and typed in the row's
// boxes, the other row picked in the grid and joined by OU.
TEST_F(FiltroGlobal2Test, TheCriteriaEditorBuildsTheRowsTheUserTypes)
{
    // Setting the index from code does not emit activated, which Qt sends only for a choice made
    // by the user, so it is emitted by hand. A failed ASSERT here leaves only this lambda, not the
    // test.
    const auto escolhe = [](ui::DataComboBox* c, const QString& item) {
        const int i = c->findText(item);
        ASSERT_GE(i, 0) << item.toStdString();
        c->setCurrentIndex(i);
        Q_EMIT c->activated(i);
    };
    const auto digita = [](TF_FiltroGlobal2& f, ui::DataEdit* e, const QString& texto) {
        e->setFocus();
        QTest::keyClicks(e, texto);
        // Typing must not move the focus away, for example by rebuilding the row's boxes after a
        // key.
        EXPECT_EQ(f.ActiveControl(), e);
    };
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
        EXPECT_EQ(f.Label5->text(), QStringLiteral("Critério de Seleção"));
        EXPECT_EQ(f.Label1->text(), QStringLiteral("Campo"));
        EXPECT_EQ(f.Label2->text(), QStringLiteral("Operador"));
        EXPECT_EQ(f.Label3->text(), QStringLiteral("Valor"));
        EXPECT_EQ(f.DBComboBox1->Items(),
                  (QStringList{QStringLiteral("ID"), QStringLiteral("NOME"), QStringLiteral("CADASTRO")}));
        EXPECT_EQ(f.DBComboBox2->Items(), TF_FiltroGlobal2::ItensOperador());
        EXPECT_EQ(f.DBComboBox3->Items(), (QStringList{QStringLiteral("E"), QStringLiteral("OU")}));
        EXPECT_EQ(f.DBCtrlGrid1->RowCount(), 8);
        // The click further down relies on this height: grid row n starts at 29 * n.
        EXPECT_EQ(f.DBCtrlGrid1->PanelHeight(), 29);

        f.nbInsert->click();
        EXPECT_EQ(f.DBComboBox1->currentText(), QStringLiteral("ID"))
            << "a new row starts on the first column";
        EXPECT_EQ(f.DBComboBox2->currentText(), QStringLiteral("IGUAL"));
        escolhe(f.DBComboBox1, QStringLiteral("NOME"));
        escolhe(f.DBComboBox2, QStringLiteral("CONTENDO"));
        // The click handler is called directly. It sets whether the second value can be edited
        // from the operator of the current row.
        f.DBEdit2Click(f.DBEdit2);
        EXPECT_TRUE(f.DBEdit2->isReadOnly()) << "a second value only for ENTRE";
        digita(f, f.DBEdit1, QStringLiteral("Bri"));

        // The navigator inserts before the current row, as Insert does.
        f.nbInsert->click();
        // Grid row 0 shows the row being inserted, row 1 the stored record 0, and row 2 is empty.
        EXPECT_EQ(f.DBCtrlGrid1->recordAtRow(0), ui::DataControlGrid::kInsertRecord);
        EXPECT_EQ(f.DBCtrlGrid1->recordAtRow(1), 0);
        EXPECT_EQ(f.DBCtrlGrid1->recordAtRow(2), -1);
        // textAt counts stored records, not grid rows: record 0 is still "Bri" although it now
        // stands on the second grid row.
        EXPECT_EQ(f.DBCtrlGrid1->textAt(0, QStringLiteral("VALOR1")), QStringLiteral("Bri"));
        escolhe(f.DBComboBox1, QStringLiteral("ID"));
        escolhe(f.DBComboBox2, QStringLiteral("ENTRE"));
        digita(f, f.DBEdit1, QStringLiteral("2"));
        f.DBEdit2Click(f.DBEdit2);
        EXPECT_FALSE(f.DBEdit2->isReadOnly());
        digita(f, f.DBEdit2, QStringLiteral("2"));

        // A click on the other row stores this one and makes that current.
        QTest::mouseClick(f.DBCtrlGrid1, Qt::LeftButton, {}, QPoint(300, 29 + 14));
        // The click at y = 29 + 14 falls in the middle of the second grid row. RecNo counts from
        // 1, so 2 is the same row that the grid calls record 1, and the edit panel has moved down
        // to y = 29.
        EXPECT_EQ(f.Q_Criterio.RecNo(), 2);
        EXPECT_EQ(f.DBCtrlGrid1->panel()->y(), 29);
        EXPECT_EQ(f.DBEdit1->text(), QStringLiteral("Bri"));
        // The ENTRE row is stored by the click and has become record 0, ahead of the "Bri" row.
        EXPECT_EQ(f.DBCtrlGrid1->textAt(0, QStringLiteral("VALOR2")), QStringLiteral("2"));
        // OU goes on the second row, because that is the row whose connector is written into the
        // statement.
        escolhe(f.DBComboBox3, QStringLiteral("OU"));

        // A third row added and removed leaves the two.
        f.nbInsert->click();
        f.nbDelete->click();
        f.B_OK->click();
        return ui::mrNone;
    });
    filtro->Filtro(*lista);
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_TRUE(filtro->OK);
    EXPECT_EQ(filtro->Q_Criterio.RecordCount(), 2);
    // mid(2, 3) skips the base statement and the WHERE marker. In C++ source '\\' is one
    // backslash, the character that makes a typed % or _ literal in the pattern.
    EXPECT_EQ(
        linhas(*lista).mid(2, 3),
        (QStringList{QStringLiteral("WHERE "), QStringLiteral("  \"ID\" BETWEEN :KFILTRO_1 AND :KFILTRO_2"),
                     QStringLiteral("OR  \"NOME\" LIKE :KFILTRO_3 ESCAPE '\\'")}));
    QStringList nomes;
    for (lista->First(); !lista->Eof(); lista->Next())
        nomes << lista->FieldByName(QStringLiteral("NOME")).AsString();
    // ID between 2 and 2 gives Silva and the name containing "Bri" gives O'Brien; the kept
    // ordering by ID puts O'Brien first.
    EXPECT_EQ(nomes, (QStringList{QStringLiteral("O'Brien"), QStringLiteral("Silva")}));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(FiltroGlobal2Test, NoCriteriaRemovesTheConditionAndKeepsTheOrdering)
{
    ui::testing::DialogScript script;
    aceita(script);
    filtro->Filtro(*lista);
    EXPECT_TRUE(filtro->OK);
    // The WHERE marker goes together with its condition, so no empty clause is left, while the
    // ordering part is untouched.
    EXPECT_EQ(
        linhas(*lista),
        (QStringList{QStringLiteral("SELECT * FROM (SELECT ID, NOME, CADASTRO FROM KORDA.TESTE_CLIENTE)"),
                     QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"ID\"")}));
    EXPECT_EQ(lista->RecordCount(), 3);
}

TEST_F(FiltroGlobal2Test, InvalidDateOrCriterionLeavesTheListUnchanged)
{
    // Taken before the first attempt, so both refusals below are compared with the same starting
    // statement.
    const QStringList antes = linhas(*lista);
    {
        // The first date is valid and the second is not, so both ends of ENTRE have to be checked.
        criterio(QStringLiteral("E"), QStringLiteral("CADASTRO"), QStringLiteral("ENTRE"),
                 QStringLiteral("01/01/2024"), QStringLiteral("amanhã"));
        ui::testing::DialogScript script;
        aceita(script);
        script.expect(QStringLiteral("Data Inválida!\n\rFormato válido : DD/MM/AAAA"));
        // A bad date shows its message and then leaves Filtro by an exception, before any line of
        // the list has changed.
        EXPECT_THROW(filtro->Filtro(*lista), rtl::AbortException);
    }
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(linhas(*lista), antes);
    {
        // The row with the bad date must go first, or the second attempt would stop at the date
        // again.
        filtro->Q_Criterio.EmptyTable();
        criterio(QStringLiteral("E"), QStringLiteral("ID"), QStringLiteral("IGUAL"), QStringLiteral("1"));
        // The statement no longer parses: its table is gone.
        exec(QStringLiteral("DROP TABLE KORDA.TESTE_CLIENTE"));
        ui::testing::DialogScript script;
        aceita(script);
        script.expect(QStringLiteral("Erro no Critério de Seleção!")).ofType(ui::mtError);
        // A statement the database refuses is reported in a box and Filtro returns normally, so a
        // caller has to look at OK and cannot rely on an exception.
        filtro->Filtro(*lista);
    }
    EXPECT_FALSE(filtro->OK);
    EXPECT_EQ(linhas(*lista), antes);
    // With its table dropped the list could not be opened again, so being active here means that
    // the failed attempt never closed it.
    EXPECT_TRUE(lista->Active());
}

TEST_F(FiltroGlobal2Test, NewRowDefaultsAndOperatorRules)
{
    // Set before Append, since the new row receives its defaults at that moment. The row is never
    // posted and no form is shown in this test.
    filtro->CampoDefault = QStringLiteral("ID");
    filtro->Q_Criterio.Append();
    EXPECT_EQ(filtro->Q_Criterio.FieldByName(QStringLiteral("CONECTOR")).AsString(), QStringLiteral("E"));
    EXPECT_EQ(filtro->Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).AsString(), QStringLiteral("IGUAL"));
    EXPECT_EQ(filtro->Q_Criterio.FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("ID"));
    filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR1")).SetAsString(QStringLiteral("a"));
    filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR2")).SetAsString(QStringLiteral("b"));
    filtro->Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("MAIOR"));
    // The change handler is called by hand after the field is set. It clears the values that the
    // new operator does not use: MAIOR keeps "a" and drops "b".
    filtro->DBComboBox2Change(nullptr);
    EXPECT_EQ(filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR1")).AsString(), QStringLiteral("a"));
    EXPECT_TRUE(filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR2")).IsNull());
    EXPECT_FALSE(filtro->Valor2Editavel());
    // NULO compares with nothing, so the first value is cleared as well and can no longer be
    // edited.
    filtro->Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("NULO"));
    filtro->DBComboBox2Change(nullptr);
    EXPECT_TRUE(filtro->Q_Criterio.FieldByName(QStringLiteral("VALOR1")).IsNull());
    EXPECT_FALSE(filtro->Valor1Editavel());
}

// ---- the builders -----------------------------------------------------------

TEST(FiltroCriterio, OperatorsGiveTheirComparisonAndBoundValues)
{
    // linha is the expected SQL line and valores the values expected in the parameters, in the
    // order of their numbers.
    struct Case {
        QString operador, valor1, valor2, linha;
        QStringList valores;
    };
    // Typed text appears only among the bound values, never in the line. "5%" shows the escaping:
    // the typed % becomes \% and the pattern is then wrapped, giving %5\%%. NULO ignores its value
    // and binds nothing. The text with quotes and OR in DIFERENTE stays one plain value.
    const std::vector<Case> cases = {
        {QStringLiteral("INICIADO"),
         QStringLiteral("ab"),
         {},
         QStringLiteral("  \"C\" LIKE :KFILTRO_1 ESCAPE '\\'"),
         {QStringLiteral("ab%")}},
        {QStringLiteral("FINALIZADO"),
         QStringLiteral("ab"),
         {},
         QStringLiteral("  \"C\" LIKE :KFILTRO_1 ESCAPE '\\'"),
         {QStringLiteral("%ab")}},
        {QStringLiteral("CONTENDO"),
         QStringLiteral("5%"),
         {},
         QStringLiteral("  \"C\" LIKE :KFILTRO_1 ESCAPE '\\'"),
         {QStringLiteral("%5\\%%")}},
        {QStringLiteral("ENTRE"),
         QStringLiteral("a"),
         QStringLiteral("b"),
         QStringLiteral("  \"C\" BETWEEN :KFILTRO_1 AND :KFILTRO_2"),
         {QStringLiteral("a"), QStringLiteral("b")}},
        {QStringLiteral("NULO"), QStringLiteral("x"), {}, QStringLiteral("  \"C\" IS NULL "), {}},
        {QStringLiteral("DIFERENTE"),
         QStringLiteral("x' OR '1'='1"),
         {},
         QStringLiteral("  \"C\" <> :KFILTRO_1"),
         {QStringLiteral("x' OR '1'='1")}},
        {QStringLiteral("MENOR IGUAL"),
         QStringLiteral("3"),
         {},
         QStringLiteral("  \"C\" <= :KFILTRO_1"),
         {QStringLiteral("3")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operador.toStdString());
        // A fresh parameter list for each case, so that it holds that case's values and nothing
        // else.
        db::Params p;
        // The function argument tells the type of a column. Answering String for each one keeps
        // dates and numbers out of this test.
        const QStringList l = MontaCriterios(
            {{QStringLiteral("E"), QStringLiteral("C"), c.operador, c.valor1, c.valor2}},
            [](const QString&) { return db::FieldType::String; }, p);
        // One criterion gives three lines, with the comparison in the last; the size is asserted
        // before l[2] is read.
        ASSERT_EQ(l.size(), 3);
        EXPECT_EQ(l[2], c.linha);
        QStringList valores;
        for (int i = 0; i < p.Count(); ++i)
            valores << p[i].AsString();
        EXPECT_EQ(valores, c.valores);
    }
}

TEST(FiltroCriterio, ConditionIsolation)
{
    // True means that the text can stand between parentheses as one condition. The semicolon here
    // is inside a text, and the subquery closes its own parenthesis.
    EXPECT_TRUE(CondicaoIsolada(QStringLiteral("(A = 1 OR B = 'x;y') AND C IN (SELECT 1 FROM DUAL)")));
    EXPECT_TRUE(CondicaoIsolada(QStringLiteral("NOME = 'O''Brien' AND \"a\"\"b\" = 1")));
    // Two minus signs with a space between them are arithmetic; only "--" outside quotes starts a
    // comment.
    EXPECT_TRUE(CondicaoIsolada(QStringLiteral("A - -1 = 2 AND B = '--'")));
    // A comment at the end would hide the closing parenthesis written after the condition.
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 1 -- x")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 1)")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("(A = 1")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 'x")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 1; COMMIT")));
    // Judged by the dialect's tokens: quotes inside quotes are text, other
    // name quotes and NUL are refused.
    EXPECT_TRUE(CondicaoIsolada(QStringLiteral("NOME = '[(`' AND \"x)\" = ')'")));
    // A plain count is fooled here: the parentheses read ( ) ( ) and balance, although the first
    // and last belong to names.
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("[(] = 1) OR (1 = [)]")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("`(` = 1) OR (1 = `)`")));
    // The doubled quote at the end is one apostrophe inside the text, so the text is never closed.
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 'x''")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = \"x")));
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 1") + QChar(0)));
    // Even a comment that is properly closed is refused.
    EXPECT_FALSE(CondicaoIsolada(QStringLiteral("A = 1 /* x */")));
}

TEST(FiltroCriterio, LiteralsByColumnType)
{
    EXPECT_EQ(FormataValorFiltro(db::FieldType::String, QStringLiteral("O'Brien")),
              QStringLiteral("'O''Brien'"));
    EXPECT_EQ(FormataValorFiltro(db::FieldType::Float, QStringLiteral("10.5")), QStringLiteral("10.5"));
    // Text that is not a number is quoted even for a numeric column, so it stays a single value
    // and cannot add an OR.
    EXPECT_EQ(FormataValorFiltro(db::FieldType::Integer, QStringLiteral("1 OR 1=1")),
              QStringLiteral("'1 OR 1=1'"));
    // The day comes first and both parts are padded to two digits: 5/3/2024 is 5 March, written
    // 05/03/2024.
    EXPECT_EQ(FormataValorFiltro(db::FieldType::DateTime, QStringLiteral("5/3/2024")),
              QStringLiteral("TO_DATE('05/03/2024', 'DD-MM-YYYY')"));
    // Only an entry ending in desc has its name quoted; ID passes through unchanged.
    EXPECT_EQ(AjustaOrdemDecrescente({QStringLiteral("NOME desc"), QStringLiteral("ID")}),
              QStringLiteral("\"NOME\" desc,ID"));
}

} // namespace
