/*
 * Runs the filter and print actions of the list screens on a table of four banks, one of them with
 * an apostrophe in its name. TF_ListaBancos builds on the classic entry grid, whose filter dialog
 * works with condition text; TF_ListaBancos5 builds on the newer one, whose dialog keeps criteria
 * as rows. Steps for a dialog are queued before the button is pressed, because the click returns
 * only after the dialog has closed. The tests also check that the pointers to the open dialog or
 * listing are set while it runs and null again afterwards.
 */
#include "module/framework/C_EntryGrid2.h"
#include "module/framework/C_EntryGrid5.h"
#include "module/framework/C_Listagem.h"
#include "module/framework/U_BancoFramework.h"
#include "module/framework/U_FiltroGlobal.h"
#include "module/framework/U_FiltroGlobal2.h"
#include "module/framework/U_Preview.h"
#include "tests/framework_screens_a/Fixture.h"
#include "tests/framework_screens_a/ScreensTest.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

// The bank list with its grid, as a screen declares it.
class TF_ListaBancos : public TF_EntryGrid2 {
public:
    // fonte takes the address of a dataset inside bancos, so bancos has to stay declared before
    // it.
    explicit TF_ListaBancos(db::Database& database)
        : bancos(database)
        , fonte(&bancos.Q_Banco)
    {
        setWindowTitle(QStringLiteral("Bancos"));
        MainTable = &bancos.Q_Banco;
        grade.setDataSource(&fonte);
        grade.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
        grade.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
        Grid = grade.view();
    }
    BancoQuery bancos;
    db::DataSource fonte;
    ui::DataGrid grade;
};

class TF_ListaBancos5 : public TF_EntryGrid5 {
public:
    // Here the query is a member of the base class, already constructed when fonte takes its
    // address; the classic screen has to point MainTable at a query of its own.
    explicit TF_ListaBancos5(db::Database& database)
        : fonte(&MainTable)
    {
        setWindowTitle(QStringLiteral("Bancos"));
        MainTable.SetDatabase(&database);
        // The inner SELECT is wrapped so that conditions can be put on its result columns. The two
        // marker lines are ordinary SQL comments, so the statement also runs unfiltered as it
        // stands.
        MainTable.SQL.Add(QStringLiteral("SELECT * FROM (SELECT CODIGO, NOME FROM BANCO)"));
        MainTable.SQL.Add(QStringLiteral("/* Clausula WHERE */"));
        MainTable.SQL.Add(QStringLiteral("/* Clausula ORDER BY */"));
        MainTable.SQL.Add(QStringLiteral("ORDER BY \"CODIGO\""));
        grade.setDataSource(&fonte);
        grade.addColumn(QStringLiteral("CODIGO"), QStringLiteral("Código"), 50);
        grade.addColumn(QStringLiteral("NOME"), QStringLiteral("Nome"), 200);
        Grid = grade.view();
    }
    db::DataSource fonte;
    ui::DataGrid grade;
};

// Walks the whole dataset from the first row and leaves the cursor at the end; an empty dataset
// gives an empty list.
QStringList nomes(db::Dataset& d)
{
    QStringList result;
    for (d.First(); !d.Eof(); d.Next())
        result << d.FieldByName(QStringLiteral("NOME")).AsString();
    return result;
}

class FiltroImpressao : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        database = bancosDatabase();
        // The doubled apostrophe is SQL's escape, so the stored name is O'Brien. This is the
        // fourth bank, with code 4.
        database->Execute(QStringLiteral("INSERT INTO BANCO VALUES (4, 'O''Brien')"));
        DefineBancoFramework(database.get());
        defineDireitos(false, false, false);
    }
    void TearDown() override
    {
        // The framework holds a plain pointer to the database, so it is cleared while the fixture
        // still owns the object.
        DefineBancoFramework(nullptr);
        ScreensTest::TearDown();
    }
    std::unique_ptr<db::Database> database;
};

TEST_F(FiltroImpressao, EmptyFilterWrapsTheInitialStatementAndCancelChangesNothing)
{
    TF_ListaBancos list(*database);
    showActive(&list);
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        EXPECT_EQ(F_FiltroGlobal, &f);
        f.B_OK->click();
        return ui::mrNone;
    });
    list.B_Filtro->click();
    // Zero pending steps proves that the dialog really opened; otherwise the checks inside it
    // would be skipped unnoticed.
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_FiltroGlobal, nullptr);
    // With nothing typed, the original statement is wrapped as the derived table X and gets no
    // WHERE, so all 4 rows come back.
    EXPECT_EQ(list.MainTable->SQL.Text(),
              QStringLiteral("SELECT * FROM ( SELECT CODIGO, NOME FROM BANCO\n) X\n"));
    EXPECT_TRUE(list.MainTable->Active());
    EXPECT_EQ(list.MainTable->RecordCount(), 4);

    // Cancel keeps the query as it is (and open), whatever was typed.
    const QString antes = list.MainTable->SQL.Text();
    script.expectForm<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        f.MemoWhere->setPlainText(QStringLiteral("CODIGO = 1"));
        f.B_Cancela->click();
        return ui::mrNone;
    });
    list.B_Filtro->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(list.MainTable->SQL.Text(), antes);
    EXPECT_EQ(list.GetCriterioFiltro(), QString());
    EXPECT_TRUE(list.MainTable->Active());
    EXPECT_EQ(errors, QStringList());
}

TEST_F(FiltroImpressao, ApostropheValueIsQuotedAndTheCriterionIsKeptForTheNextFilter)
{
    TF_ListaBancos list(*database);
    showActive(&list);
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal>([](TF_FiltroGlobal& f) {
        // Picks the field, then SpeedButton3 asks for the value to compare with.
        // findItems(...).value(0) gives a null item if NOME is missing from the list, instead of
        // reading past its end.
        f.ListFieldWhere->setCurrentItem(
            f.ListFieldWhere->findItems(QStringLiteral("NOME"), Qt::MatchExactly).value(0));
        f.SpeedButton3->click();
        f.B_OK->click();
        return ui::mrNone;
    });
    // Queued second because this prompt opens while the filter form's step is still running.
    script.expect(QStringLiteral("Valor"))
        .withTitle(QStringLiteral("Valor igual a"))
        .answerText(QStringLiteral("O'Brien"));
    list.B_Filtro->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(nomes(*list.MainTable), QStringList{QStringLiteral("O'Brien")});
    // The kept criterion is SQL text: the column in double quotes, the value in single quotes with
    // its apostrophe doubled.
    EXPECT_EQ(list.GetCriterioFiltro(), QStringLiteral(" \"NOME\" = 'O''Brien'"));

    // The next dialog starts with the kept criterion; the extra condition
    // of AplicaFiltro narrows it further without showing the dialog.
    list.AplicaFiltro(QStringLiteral("CODIGO > 10"));
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(list.ULTIMA_CONDICAO_EXTRA, QStringLiteral("CODIGO > 10"));
    // Both conditions apply: O'Brien has code 4, and 4 > 10 is false, so no row is left.
    EXPECT_EQ(nomes(*list.MainTable), QStringList());
    // The extra condition is kept apart in ULTIMA_CONDICAO_EXTRA and does not leak into the
    // criterion that the next dialog starts with.
    EXPECT_EQ(list.GetCriterioFiltro(), QStringLiteral(" \"NOME\" = 'O''Brien'"));
    EXPECT_EQ(errors, QStringList());
}

TEST_F(FiltroImpressao, CriteriaFilterBindsTheValueAndKeepsTheRowsForTheNextDialog)
{
    TF_ListaBancos5 list(*database);
    showActive(&list);
    ui::testing::DialogScript script;
    script.expectForm<TF_FiltroGlobal2>([&](TF_FiltroGlobal2& f) {
        // The newer list keeps the dialog pointer in a member of its own, not in a global as the
        // classic one does.
        EXPECT_EQ(list.F_FiltroGlobal2, &f);
        EXPECT_TRUE(f.Q_Criterio.IsEmpty());
        // One criterion row reads: and, NOME equals O'Brien. It has to be posted before OK is
        // pressed, so that the dialog finds a complete row.
        f.Q_Criterio.Append();
        f.Q_Criterio.FieldByName(QStringLiteral("CONECTOR")).SetAsString(QStringLiteral("E"));
        f.Q_Criterio.FieldByName(QStringLiteral("CAMPO")).SetAsString(QStringLiteral("NOME"));
        f.Q_Criterio.FieldByName(QStringLiteral("OPERADOR")).SetAsString(QStringLiteral("IGUAL"));
        f.Q_Criterio.FieldByName(QStringLiteral("VALOR1")).SetAsString(QStringLiteral("O'Brien"));
        f.Q_Criterio.Post();
        f.B_OK->click();
        return ui::mrNone;
    });
    list.B_Filtro->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(list.F_FiltroGlobal2, nullptr);
    EXPECT_EQ(nomes(list.MainTable), QStringList{QStringLiteral("O'Brien")});
    // The value is absent from the statement although the filter works, so it is passed as a
    // parameter and needs no quoting.
    EXPECT_FALSE(list.MainTable.SQL.Text().contains(QStringLiteral("Brien")));
    // Stops the test here if the row was not kept, since the next check reads a field of it.
    ASSERT_EQ(list.Q_Criterio_Filtro2.RecordCount(), 1);
    EXPECT_EQ(list.Q_Criterio_Filtro2.FieldByName(QStringLiteral("VALOR1")).AsString(),
              QStringLiteral("O'Brien"));

    // The next dialog starts with the saved row; Cancel leaves them as they are.
    script.expectForm<TF_FiltroGlobal2>([](TF_FiltroGlobal2& f) {
        EXPECT_EQ(f.Q_Criterio.RecordCount(), 1);
        EXPECT_EQ(f.Q_Criterio.FieldByName(QStringLiteral("CAMPO")).AsString(), QStringLiteral("NOME"));
        f.B_Cancela->click();
        return ui::mrNone;
    });
    list.B_Filtro->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(list.Q_Criterio_Filtro2.RecordCount(), 1);
    EXPECT_EQ(errors, QStringList());
}

// The band must hold nothing but DataText controls, because static_cast does not check the type.
QStringList camposDetalhe(const report::Band& band)
{
    QStringList names;
    for (const auto& c : band.controls())
        names << static_cast<const report::DataText&>(*c).field;
    return names;
}

TEST_F(FiltroImpressao, PrintBuildsTheListingOfTheGridAndPreviewsIt)
{
    TF_ListaBancos list(*database);
    showActive(&list);
    // Hides CODIGO, so the listing is expected to print NOME alone; the newer list below hides
    // nothing and prints both columns.
    list.grade.view()->setColumnHidden(0, true);
    ui::testing::DialogScript script;
    script.expectForm<TF_Preview>([](TF_Preview&) {
        EXPECT_NE(F_Listagem, nullptr);
        // EXPECT_NE records a failure but carries on, so the pointer is tested again before it is
        // used.
        if (F_Listagem) {
            EXPECT_EQ(F_Listagem->QRLabel1->text, QStringLiteral("Listagem Bancos"));
            EXPECT_EQ(camposDetalhe(*F_Listagem->DetailBand1), QStringList{QStringLiteral("NOME")});
        }
        return ui::mrCancel;
    });
    // Calls the handler directly with a null sender, while the newer list goes through its button.
    list.B_PrintClick(nullptr);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_Listagem, nullptr);

    TF_ListaBancos5 list5(*database);
    showActive(&list5);
    EXPECT_TRUE(list5.B_Print->isEnabled());
    script.expectForm<TF_Preview>([](TF_Preview&) {
        EXPECT_NE(F_Listagem5, nullptr);
        if (F_Listagem5) {
            EXPECT_EQ(F_Listagem5->QRLabel1->text, QStringLiteral("Listagem Bancos"));
            EXPECT_EQ(camposDetalhe(*F_Listagem5->DetailBand1),
                      (QStringList{QStringLiteral("CODIGO"), QStringLiteral("NOME")}));
        }
        return ui::mrCancel;
    });
    list5.B_Print->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(F_Listagem5, nullptr);

    // Without a grid there is nothing to print.
    list.Grid = nullptr;
    // No step is queued for this call: without a grid it has to return without opening a preview
    // or raising an error.
    list.B_PrintClick(nullptr);
    EXPECT_EQ(errors, QStringList());
}

} // namespace
