#include "ScreensFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/framework/U_PesquisaGlobal2.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/framework/U_PesquisaGlobal_Busca.h"
#include "platform/db/Query.h"
#include "platform/ui/DataGrid.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

const QString SqlFornecedores =
    QStringLiteral("SELECT ROWID, CODIGO \"Código\", NOME \"Nome\" FROM KORDA.TESTE_FORNECEDOR");

class PesquisaTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        exec(QStringLiteral("CREATE TABLE KORDA.TESTE_FORNECEDOR (CODIGO NUMBER(10), NOME VARCHAR2(60))"));
        for (const char* linha : {"(1, 'Casa D''Água Ltda')", "(2, 'Silva & Filhos')",
                                  "(3, 'Silveira 100% Ltda')", "(4, 'Souza')"})
            exec(QStringLiteral("INSERT INTO KORDA.TESTE_FORNECEDOR VALUES ") + QString::fromUtf8(linha));
    }
    QStringList linhas(const db::Query& q) const { return q.SQL.Lines(); }
};

class Pesquisa5Test : public PesquisaTest {
protected:
    void SetUp() override
    {
        PesquisaTest::SetUp();
        dialogo = std::make_unique<TF_PesquisaGlobal5>();
    }
    std::unique_ptr<TF_PesquisaGlobal5> dialogo;
};

TEST_F(Pesquisa5Test, SearchWithOneHitReturnsItWithoutAClick)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        EXPECT_EQ(f.Query.RecordCount(), 4);
        // Field names come back upper case from the dataset layer.
        EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("NOME")); // counted with ROWID
        EXPECT_EQ(f.ComboBox1->findText(QStringLiteral("ROWID")), -1);
        EXPECT_EQ(f.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_FALSE(f.B_Localiza->isEnabled());
        f.Word_Search->setText(QStringLiteral("d'água"));
        EXPECT_TRUE(f.B_Localiza->isEnabled());
        f.B_Localiza->click();
        EXPECT_TRUE(f.modalEnded());
        return ui::mrNone;
    });
    const rtl::Variant codigo = dialogo->Open(SqlFornecedores, 2, 3, 3, pgWordSearch, QStringLiteral("Nome"));
    EXPECT_EQ(codigo.toInt(), 1);
    EXPECT_FALSE(dialogo->Query.Active());
    EXPECT_EQ(linhas(dialogo->Query),
              (QStringList{QStringLiteral("SELECT * FROM ("), SqlFornecedores, QStringLiteral(")"),
                           QStringLiteral("/* Clausula WHERE */"),
                           QStringLiteral("WHERE Upper(\"NOME\") LIKE :KPESQUISA ESCAPE '\\'"),
                           QStringLiteral("/* Clausula ORDER BY */"), QStringLiteral("ORDER BY \"Nome\"")}));
    EXPECT_EQ(dialogo->Query.ParamByName(QStringLiteral("KPESQUISA")).AsString(), QStringLiteral("%D'ÁGUA%"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// What is typed is found as typed: "%" and "_" are no wildcards of the
// search ("Contendo" "%" finds the one name holding it, "_ILVA" no "SILVA").
TEST_F(Pesquisa5Test, TypedWildcardsAreSearchedAsTheyStand)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        f.Word_Search->setText(QStringLiteral("%"));
        f.B_Localiza->click();
        EXPECT_TRUE(f.modalEnded()) << "one hit: the dialog returns it";
        return ui::mrNone;
    });
    EXPECT_EQ(dialogo->Open(SqlFornecedores, 2, 3, 3, pgWordSearch, QStringLiteral("Nome")).toInt(), 3);
    EXPECT_EQ(script.pending(), 0u);

    db::Query q(database.get());
    EscreveConsultaPesquisa(q.SQL, SqlFornecedores);
    const std::pair<const char*, int> casos[] = {{"_ILVA", 0}, {"SILV", 2}, {"100%", 1}, {"\\", 0}};
    for (const auto& [texto, linhas] : casos) {
        SCOPED_TRACE(texto);
        InsereCondicaoPesquisa(q, QStringLiteral("Nome"), TCasoPesquisa::Maiusculas,
                               QStringLiteral("Contendo"), QString::fromUtf8(texto));
        EXPECT_EQ(q.RecordCount(), linhas);
    }
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

// The lookup reads at a glance: its title has no trailing blank and each
// column is as wide as the longest value it shows.
TEST_F(Pesquisa5Test, ColumnsFitTheirContents)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Pesquisa"));
        QTableView* view = f.DBGrid1->view();
        const int nome = f.DBGrid1->model()->columnOf(QStringLiteral("Nome"));
        EXPECT_GE(nome, 0);
        EXPECT_GE(view->columnWidth(nome),
                  view->fontMetrics().horizontalAdvance(QStringLiteral("Silveira 100% Ltda")));
        return ui::mrCancel;
    });
    dialogo->Open(SqlFornecedores, 2, 3, 3, pgWordSearch, QStringLiteral("Nome"));
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(Pesquisa5Test, CancelReturnsNullAlsoAfterASearch)
{
    for (const char* saida : {"button", "escape", "close"}) {
        SCOPED_TRACE(saida);
        ui::testing::DialogScript script;
        script.expectForm<TF_PesquisaGlobal5>([saida](TF_PesquisaGlobal5& f) {
            f.Word_Search->setText(QStringLiteral("sil"));
            f.B_Localiza->click();
            EXPECT_FALSE(f.modalEnded());
            EXPECT_EQ(f.Query.RecordCount(), 2);
            EXPECT_EQ(f.Query.FieldByName(QStringLiteral("NOME")).AsString(),
                      QStringLiteral("Silva & Filhos"));
            if (QByteArray(saida) == "button")
                f.B_Cancela->click();
            else if (QByteArray(saida) == "escape")
                QTest::keyClick(f.Word_Search, Qt::Key_Escape);
            else
                f.close();
            return ui::mrNone;
        });
        EXPECT_TRUE(rtl::VarIsNull(dialogo->Open(SqlFornecedores, 2, 3, 1, pgWordSearch, {})));
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(Pesquisa5Test, PercentKeepsItsLikeMeaningAndSearchingTwiceReplacesTheCondition)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5& f) {
        f.Word_Search->setText(QStringLiteral("100%"));
        f.ComboBox2->setCurrentText(QStringLiteral("Contendo"));
        f.B_Localiza->click(); // one hit: accepted
        return ui::mrNone;
    });
    EXPECT_EQ(dialogo->Open(SqlFornecedores, 2, 3, 1, pgWordSearch, {}).toInt(), 3);

    script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& f) {
        f.ComboBox2->setCurrentText(QStringLiteral("Iniciado"));
        f.B_Localiza->click(); // the text stays from the previous use: nothing starts with it
        EXPECT_EQ(f.Query.RecordCount(), 0);
        EXPECT_FALSE(f.modalEnded());
        f.Word_Search->setText(QStringLiteral("s"));
        f.B_Localiza->click();
        EXPECT_EQ(f.Query.RecordCount(), 3);
        EXPECT_EQ(f.Query.SQL.Lines().filter(QStringLiteral("WHERE")).size(),
                  2); // the marker and one condition
        f.DBGrid1->view()->setFocus();
        QTest::keyClick(f.DBGrid1->view(), Qt::Key_Return);
        return ui::mrNone;
    });
    EXPECT_EQ(dialogo->Open(SqlFornecedores, 2, 3, 1, pgWordSearch, {}).toInt(), 2);
}

TEST_F(Pesquisa5Test, FailingSearchReachesTheErrorDialogAndTheDialogStaysOpen)
{
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal5>([this](TF_PesquisaGlobal5& f) {
        exec(QStringLiteral("DROP TABLE KORDA.TESTE_FORNECEDOR"));
        f.Word_Search->setText(QStringLiteral("x"));
        f.B_Localiza->click();
        EXPECT_FALSE(f.modalEnded());
        return ui::mrCancel;
    });
    dialogo->Open(SqlFornecedores, 2, 3, 1, pgWordSearch, {});
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(PesquisaTest, Operators2And5InTheirOwnOrder)
{
    TF_PesquisaGlobal2 d2;
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal2>([](TF_PesquisaGlobal2& f) {
        EXPECT_EQ(f.ComboBox2->currentText(), QStringLiteral("Contendo"));
        EXPECT_EQ(f.ComboBox1->currentText(), QStringLiteral("CÓDIGO"));
        f.ComboBox1->setCurrentText(QStringLiteral("NOME"));
        f.RadioIdentico->setChecked(true);
        f.Word_Search->setText(QStringLiteral("Silva"));
        QTest::keyClick(f.Word_Search, Qt::Key_Return); // searches, then the grid has the focus
        EXPECT_EQ(f.Query.RecordCount(), 1);
        EXPECT_FALSE(f.modalEnded()); // no automatic acceptance here
        f.DBGrid1TitleClick(QStringLiteral("CÓDIGO"));
        EXPECT_EQ(f.Query.SQL.Lines().last(), QStringLiteral("ORDER BY \"CÓDIGO\""));
        f.B_OK->click();
        return ui::mrNone;
    });
    const QString sql = QStringLiteral("SELECT CODIGO \"Código\", NOME \"Nome\" FROM KORDA.TESTE_FORNECEDOR");
    EXPECT_EQ(d2.Open(sql, 2, 1, 1, pgWordSearch).toString(), QStringLiteral("Silva & Filhos"));
    TF_PesquisaGlobal5 d5;
    EXPECT_EQ(d5.ComboBox2->itemText(0), QStringLiteral("Iniciado"));
}

TEST_F(PesquisaTest, ClassicLookupBindsWordSearchAndAlternatesTheOrdering)
{
    TF_PesquisaGlobal d;
    d.Query.SQL.Add(
        QStringLiteral("SELECT CODIGO, NOME FROM KORDA.TESTE_FORNECEDOR WHERE UPPER(NOME) LIKE :WordSearch"));
    d.ResultField = 2;
    d.WordSearch = true;
    ui::testing::DialogScript script;
    script.expectForm<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) {
        EXPECT_EQ(f.Query.RecordCount(), 4);
        f.Word_Search->setText(QStringLiteral(" d'á "));
        f.B_PesquisaClick(nullptr);
        EXPECT_EQ(f.Query.ParamByName(QStringLiteral("WordSearch")).AsString(), QStringLiteral("%D'Á%"));
        EXPECT_EQ(f.Query.RecordCount(), 1);
        f.Word_Search->setText(QStringLiteral("s"));
        f.RadioButton2->setChecked(true);
        f.B_PesquisaClick(nullptr);
        EXPECT_EQ(f.Query.RecordCount(), 3);
        f.OrdenaPesquisaPorColuna(QStringLiteral("CODIGO"));
        f.OrdenaPesquisaPorColuna(QStringLiteral("CODIGO"));
        EXPECT_TRUE(f.Query.SQL.Text().contains(QStringLiteral("order by \"CODIGO\" DESC /* ORDER DESC */")))
            << f.Query.SQL.Text().toStdString();
        EXPECT_EQ(f.Query.FieldByName(QStringLiteral("CODIGO")).AsInteger(), 4);
        f.B_OK->click();
        return ui::mrNone;
    });
    EXPECT_EQ(d.Open().toString(), QStringLiteral("Souza"));
    EXPECT_EQ(d.GetResults(1).toInt(), 4);
    script.expectForm<TF_PesquisaGlobal>([](TF_PesquisaGlobal& f) { return ui::mrCancel; });
    EXPECT_TRUE(rtl::VarIsNull(d.Open()));
    EXPECT_EQ(d.GetResults(2).toString(), QStringLiteral("Souza")); // the last accepted row stays
}

TEST(PesquisaTexto, TitleClickOnAFreeStatement)
{
    EXPECT_EQ(OrdenaTextoPorColuna(QStringLiteral("SELECT A FROM T WHERE A > 1\n"), QStringLiteral("A")),
              QStringLiteral("SELECT A FROM T  where A > 1 order by \"A\" ASC /* ORDER ASC */"));
    EXPECT_EQ(OrdenaTextoPorColuna(QStringLiteral("SELECT A FROM T order by \"A\" ASC /* ORDER ASC */"),
                                   QStringLiteral("A")),
              QStringLiteral("SELECT A FROM T  order by \"A\" DESC /* ORDER DESC */"));
    EXPECT_EQ(OrdenaTextoPorColuna(QStringLiteral("SELECT A FROM T order by \"A\"\n"), QStringLiteral("A")),
              QStringLiteral("SELECT A FROM T "));
}

} // namespace
