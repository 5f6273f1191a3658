/*
 * Drives list forms over an in-memory table and checks how they follow rights, sorting, refreshing
 * and editing. TF_Banco joins a query to an editor form: change and delete run the inherited
 * handler first and then hand the list's table to the editor. The fixture opens a new database for
 * each test, which also resets the rights, so a test withholds a right after SetUp and before it
 * builds its list. Modal forms are answered by a DialogScript, which must be filled before the
 * click or key that opens them.
 */
#include "module/framework/C_DetailGrid2.h"
#include "module/framework/C_EntryGrid2.h"
#include "module/framework/C_EntryGrid5.h"
#include "tests/framework_screens_a/Fixture.h"
#include "tests/framework_screens_a/ScreensTest.h"

#include "platform/db/Query.h"

#include <QAction>
#include <QToolButton>

namespace {

// A list form as a later screen writes one: its query, its editor, and the
// three actions calling the edit protocol.
class TF_Banco : public TF_EntryGrid2 {
public:
    TF_Banco(db::Database& database, TF_DetailGrid2& editor)
        : bancos(database)
        , F_Banco_Detalhe(editor)
    {
        setObjectName(QStringLiteral("F_Banco"));
        // The base gets a pointer to this form's own query, which is already open because bancos
        // is constructed before this body runs.
        MainTable = &bancos.Q_Banco;
        LigaClique(B_Novo, [this](QObject*) { F_Banco_Detalhe.NovoRegistro(*MainTable); });
    }
    void B_AlteraClick(QObject* sender) override
    {
        TF_EntryGrid2::B_AlteraClick(sender);
        F_Banco_Detalhe.AlteraRegistro(*MainTable);
    }
    void B_ExcluiClick(QObject* sender) override
    {
        TF_EntryGrid2::B_ExcluiClick(sender);
        F_Banco_Detalhe.ExcluiRegistro(*MainTable);
    }
    BancoQuery bancos;
    // Held by reference, so the editor must outlive the list; the tests pass the fixture's editor
    // to lists that are locals of the test body.
    TF_DetailGrid2& F_Banco_Detalhe;
};

class ListForm : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        database = bancosDatabase();
    }
    // Lists are locals of the test bodies and go away before this member, so a list's query does
    // not outlive the database it reads.
    std::unique_ptr<db::Database> database;
    TF_DetailGrid2 editor;
};

TEST_F(ListForm, WithoutTheUpdateRightChangeBecomesConsultAndTheEditorOpensReadOnly)
{
    // Insert stays allowed while update and delete are denied. The missing update right renames
    // the change button and leaves it enabled, whereas the missing delete right disables both the
    // button and its menu item.
    defineDireitos(false, true, true);
    TF_Banco list(*database, editor);
    showActive(&list);
    EXPECT_EQ(list.B_Altera->text(), QStringLiteral("&Visualiza"));
    EXPECT_TRUE(list.B_Altera->isEnabled());
    EXPECT_FALSE(list.B_Exclui->isEnabled());
    EXPECT_FALSE(list.Exclui1->isEnabled());
    EXPECT_TRUE(list.B_Novo->isEnabled());
    // The query was given one line without a line end; the saved text has one because the whole
    // list of lines is read as text.
    EXPECT_EQ(list.SQL_INICIAL_Filtro, QStringLiteral("SELECT CODIGO, NOME FROM BANCO\n"));
    EXPECT_EQ(list.MainTableFiltro, list.MainTable);

    ui::testing::DialogScript script;
    // These checks run while the editor is open, since its buttons must be seen in the state that
    // the click on the list produced.
    script.expectForm(QStringLiteral("F_DetailGrid2"), [](ui::Form& form) {
        auto& f = static_cast<TF_DetailGrid2&>(form);
        EXPECT_FALSE(f.B_Grava->isEnabled());
        EXPECT_FALSE(f.B_Novo->isEnabled());
        EXPECT_TRUE(f.B_Sair->isEnabled());
        return ui::mrCancel;
    });
    list.B_Altera->click();
    // Zero pending answers proves that the editor did open; otherwise the expectations inside the
    // lambda could be skipped and the test would still pass.
    EXPECT_EQ(script.pending(), 0u);

    defineDireitos(false, false, false);
    // A second list is built under the new rights but shares the editor, so the read-only visit
    // before must not affect what this list offers.
    TF_Banco again(*database, editor);
    showActive(&again);
    EXPECT_EQ(again.B_Altera->text(), QStringLiteral("&Altera"));
    EXPECT_TRUE(again.B_Exclui->isEnabled());
    EXPECT_EQ(errors, QStringList());
}

TEST_F(ListForm, TwoClicksOnATitleSortAscendingThenDescendingAndTheFilterStartsWithIt)
{
    TF_Banco list(*database, editor);
    showActive(&list);
    db::Query& q = *list.MainTable;
    // The first click wraps the statement in an outer SELECT, which puts the ordering on the line
    // with index 3. The second click rewrites that same line instead of wrapping again.
    list.OnCliqueTitulo(q, QStringLiteral("NOME"));
    EXPECT_EQ(q.SQL.Lines(), (QStringList{QStringLiteral("SELECT * FROM (SELECT CODIGO, NOME FROM BANCO"),
                                          QStringLiteral(") X"), QStringLiteral("/* Clausula ORDER BY */"),
                                          QStringLiteral("ORDER BY \"NOME\" ASC /* ORDER ASC */")}));
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Bradesco"));
    list.OnCliqueTitulo(q, QStringLiteral("NOME"));
    EXPECT_EQ(q.SQL[3], QStringLiteral("ORDER BY \"NOME\" DESC /* ORDER DESC */"));
    q.First();
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Itaú"));
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\""));

    db::Query other(database.get());
    other.SQL.Add(QStringLiteral("SELECT CODIGO FROM BANCO"));
    // This query is not the list's MainTableFiltro, so the column remembered for the filter must
    // stay NOME. The ordering written here also carries no direction, unlike the one from the
    // list's own title click.
    OrdenaGridPorColuna(other, QStringLiteral("CODIGO"), &list);
    EXPECT_EQ(other.SQL[3], QStringLiteral("ORDER BY \"CODIGO\""));
    EXPECT_EQ(list.ULTIMO_ORDER_BY_Filtro, QStringLiteral("\"NOME\"")) << "not the list's filtered query";
}

TEST_F(ListForm, RefreshingARowTakesTheStoredValuesWithoutWriting)
{
    TF_Banco list(*database, editor);
    showActive(&list);
    db::Query& q = *list.MainTable;
    // The refresh works on the current row, so the cursor must stand on code 3; ASSERT stops the
    // test here, as the later checks would read another row.
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGO"), {rtl::Variant(std::int64_t(3))}));
    // Kept for comparison: a statement left behind by the refresh would be used by the next real
    // edit in place of the update.
    const QString modify = list.bancos.Upd_Banco.ModifySQL.Text();
    // The change goes straight to the database, past the list's query, so the cached row keeps the
    // old name until the refresh.
    database->Execute(QStringLiteral("UPDATE BANCO SET NOME = 'Caixa Econômica' WHERE CODIGO = 3"));
    list.AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Caixa Econômica"));
    // A refresh that left a pending update would later write the fetched values back as if the
    // user had typed them.
    EXPECT_FALSE(q.UpdatesPending());
    EXPECT_EQ(q.State(), db::DataSetState::Browse);
    EXPECT_EQ(list.bancos.Upd_Banco.ModifySQL.Text(), modify)
        << "the update component gets its statement back";

    // A key gone from the database leaves the cached row as it was.
    database->Execute(QStringLiteral("DELETE FROM BANCO WHERE CODIGO = 3"));
    list.AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Caixa Econômica"));
    // Codes 1 and 2 remain, which shows that refreshing the vanished row did not store it again.
    EXPECT_EQ(nomesGravados(*database), (QStringList{QStringLiteral("Itaú"), QStringLiteral("Bradesco")}));
}

// A memo parameter binds as text; taken as a mere value it would bind as a
// blob, which no text column equals or passes.
TEST_F(ListForm, RefreshingARowBindsTheParametersWithTheirDataTypes)
{
    TF_Banco list(*database, editor);
    db::Query& q = *list.MainTable;
    // The three stored names all sort after "A", so the condition drops no row and code 3 can
    // still be located.
    q.SQL.SetText(QStringLiteral("SELECT CODIGO, NOME FROM BANCO WHERE NOME >= :DESDE"));
    q.Params.ParamByName(QStringLiteral("DESDE")).SetAsMemo(QStringLiteral("A"));
    showActive(&list);
    ASSERT_TRUE(q.Locate(QStringLiteral("CODIGO"), {rtl::Variant(std::int64_t(3))}));
    database->Execute(QStringLiteral("UPDATE BANCO SET NOME = 'Caixa Econômica' WHERE CODIGO = 3"));
    list.AtualizaValueFields(QStringLiteral("CODIGO"));
    EXPECT_EQ(q.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("Caixa Econômica"));
    EXPECT_EQ(q.Params.ParamByName(QStringLiteral("DESDE")).DataType(), db::FieldType::Memo);
    EXPECT_FALSE(q.UpdatesPending());
}

TEST_F(ListForm, NewSavesThroughTheEditorAndDeleteAsks)
{
    TF_Banco list(*database, editor);
    showActive(&list);
    ui::testing::DialogScript script;
    // The script plays the user: it fills the new record and saves. Returning mrNone supplies no
    // result of its own, leaving the outcome to the save button.
    script.expectForm(QStringLiteral("F_DetailGrid2"), [](ui::Form& form) {
        auto& f = static_cast<TF_DetailGrid2&>(form);
        f.MainTable->FieldByName(QStringLiteral("CODIGO")).SetAsInteger(8);
        f.MainTable->FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Inter"));
        f.B_Grava->click();
        return ui::mrNone;
    });
    // Code 8 is higher than the stored 1, 2 and 3, so the new name must come last in code order.
    tecla(&list, Qt::Key_Insert);
    EXPECT_EQ(nomesGravados(*database).last(), QStringLiteral("Inter"));
    script.expect(QStringLiteral("Deseja excluir registro?")).answer(ui::mrYes);
    tecla(&list, Qt::Key_Delete, Qt::ControlModifier);
    // Three stored rows and the new one make four; the confirmed delete brings them back to three.
    EXPECT_EQ(nomesGravados(*database).size(), 3);
    EXPECT_EQ(errors, QStringList());
}

} // namespace

namespace {

TEST_F(ListForm, TheNewerLineFollowsRowsAndRightsWithItsButtons)
{
    defineDireitos(false, false, true);
    // This form holds its query and update component as members, so the test fills them in
    // directly and needs no derived class.
    TF_EntryGrid5 list;
    list.MainTable.SetDatabase(database.get());
    // The stored codes are 1 to 3, so the list starts empty: change and print are off for lack of
    // a row, while insert is on.
    list.MainTable.SQL.Add(QStringLiteral("SELECT CODIGO, NOME FROM BANCO WHERE CODIGO > 100"));
    list.UPD_MainTable.InsertSQL.Add(
        QStringLiteral("INSERT INTO BANCO (CODIGO, NOME) VALUES (:CODIGO, :NOME)"));
    showActive(&list);
    EXPECT_TRUE(list.B_Novo->isEnabled());
    EXPECT_FALSE(list.B_Altera->isEnabled());
    EXPECT_FALSE(list.B_Exclui->isEnabled());
    EXPECT_FALSE(list.B_Print->isEnabled());
    EXPECT_FALSE(list.Imprime1->isEnabled());

    list.MainTable.Append();
    // Code 101 meets the condition CODIGO > 100, so the row belongs to the list. After Post the
    // buttons must follow by themselves, without the form being shown again.
    list.MainTable.FieldByName(QStringLiteral("CODIGO")).SetAsInteger(101);
    list.MainTable.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("Sofisa"));
    list.MainTable.Post();
    EXPECT_TRUE(list.B_Altera->isEnabled());
    EXPECT_TRUE(list.Altera1->isEnabled());
    EXPECT_TRUE(list.B_Print->isEnabled());
    EXPECT_FALSE(list.B_Exclui->isEnabled()) << "no delete right";

    // Here a title click appends marker lines and a plain ORDER BY to the statement, where the
    // list on TF_EntryGrid2 wraps it in an outer SELECT.
    list.CliqueTitulo(list.MainTable, QStringLiteral("NOME"));
    EXPECT_EQ(list.MainTable.SQL.Lines(),
              (QStringList{QStringLiteral("SELECT CODIGO, NOME FROM BANCO WHERE CODIGO > 100"),
                           QStringLiteral("/* Clausula WHERE */"), QStringLiteral("/* Clausula ORDER BY */"),
                           QStringLiteral("ORDER BY \"NOME\"")}));
    EXPECT_EQ(errors, QStringList());
}

} // namespace
