/*
 * Opens the item form on demo invoice 2 through AbreItem and checks the state of its controls when
 * it is shown, entered, moved and closed. A test first writes the rows its case needs by SQL, then
 * works in the callback that receives the open form, and ends there by leaving through B_Sair.
 * Before that click it either cancels MainTable or queues an answer to the save question. Expected
 * dialogs go on a DialogScript ahead of the action that raises them, and pending() must be 0
 * afterwards, which shows that none was missed.
 */
#include "tests/invoice_items/ItemFormFixture.h"

#include "module/framework/C_ToolBarStrip.h"
#include "module/invoice_editor/U_Nota_Entrada_BO.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QGuiApplication>
#include <QScreen>

namespace {

// Item 800001 of demo invoice 2: 1500 kg of polypropylene, category 1
// keeping stock; no discount, freight or expenses, so the item's cost is its
// total.
class ItemShowCloseTest : public ItemFormTest {
protected:
    void SetUp() override
    {
        ItemFormTest::SetUp();
        // SemImpostoAutomatico in ItemValoresTest clears the same setting; the material tests that
        // leave it set find tax fields filled and locked by rules.
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET DESCONTOS = 0, DESPESAS_ACESSORIAS = 0 "
                "WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET VALOR_FRETE = 0, DESPESAS_ACESSORIAS = 0, "
                "VALOR_ICMS_ST_RETIDO = 0 WHERE SEQUENCIAL_NOTA_ENTRADA = 2");
        // The updates above go straight to the tables, so the dataset is reopened to read the
        // changed invoice row.
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
    }

    static db::Field& F(Item& f, const char* nome)
    {
        return f.MainTable->FieldByName(QString::fromUtf8(nome));
    }

    // Reads the table by SQL instead of the form's MainTable, so it shows what was really stored.
    // The column name becomes part of the SQL text.
    double Gravado(const char* coluna)
    {
        return Valor(QStringLiteral(
                         "SELECT %1 FROM KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800001")
                         .arg(QString::fromUtf8(coluna)))
            .toFloat();
    }

    // A return report of invoice 2 whose order item ships loose (or not).
    void BoletimDaNota(const char* modoEmbarque)
    {
        // The three rows form a chain: report 9400 joins invoice 2 to order 77, its item names
        // product 501, and the order item for 77 and 501 carries the shipping mode.
        Executa("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV (ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO, "
                "SEQUENCIAL_NOTA_ENTRADA) VALUES (9400, 77, 2)");
        Executa("INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
                "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PRODUTO) VALUES (1, 9400, 501)");
        banco->Execute(u"INSERT INTO KORDA_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, "
                       u"SEQUENCIAL_PRODUTO, MODO_EMBARQUE) VALUES (1, 77, 501, '"_s +
                       QString::fromUtf8(modoEmbarque) + u"')"_s);
    }
};

// With the auxiliary stock quantity typed, the stock quantity is an edit the
// user types unless a loose-shipped report item is linked to the invoice.
TEST_F(ItemShowCloseTest, StockQuantityIsTypedWithoutLooseReportItems)
{
    struct Caso {
        const char* caso;
        int informa;
        const char* modoEmbarque; // nullptr: no report
        bool digitada;
    } casos[] = {{"sem boletim", 1, nullptr, true},
                 {"boletim solto", 1, "L", false},
                 {"boletim em caixas", 1, "C", true},
                 {"quantidade calculada", 0, nullptr, false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.caso);
        // The cases share one database and BoletimDaNota inserts fixed keys, so the second report
        // would collide with the first without these deletes.
        Executa("DELETE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV");
        Executa("DELETE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM");
        Executa("DELETE FROM KORDA_VEN.ITEM_PEDIDO");
        // The first case stores 1480; putting 1500 back keeps that result out of the next cases.
        Executa(
            "UPDATE KORDA_MAT.ITEM_ENTRADA SET QUANTIDADE_UND = 1500 WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
        if (c.modoEmbarque)
            BoletimDaNota(c.modoEmbarque);
        ui::testing::DialogScript script;
        // The last lambda sets the switch on the invoice form. The checks that open the first
        // lambda already depend on it, so it has to take effect before the item form is shown.
        AbreItem(
            2, 800001, script,
            [&](Item& f) {
                EXPECT_EQ(ui::isReadOnly(f.DBTxtQdtEstoque), !c.digitada);
                EXPECT_EQ(f.vCalculaQtdeEstoque, !c.digitada);
                if (c.digitada) {
                    EXPECT_FALSE(ui::isShown(f.DBEdit19));
                    F(f, "QUANTIDADE_UND").SetAsFloat(1480);
                }
                // The save question is expected in all four cases, including those where the test
                // itself changes no field.
                script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
                f.B_Sair->click();
            },
            [&] { F_Nota_Entrada_Detalhe_Novo->vInformarQtdeAuxMovEstoque = c.informa; });
        EXPECT_EQ(script.pending(), 0u);
        // A typed 1480 must reach the table, while a quantity the form looks after must still be
        // 1500.
        EXPECT_DOUBLE_EQ(Gravado("QUANTIDADE_UND"), c.digitada ? 1480 : 1500);
    }
}

// Under a CT-e whose freight owes the difference of rates the DIFAL tab is
// open on every item; on another model it follows the item's CFOP.
TEST_F(ItemShowCloseTest, CteWithDifalOpensTheDifalTab)
{
    // The item opened has CFOP 1353 in each case. With model 57 and 2353 on item 800002 the tab
    // still opens, so the other item decides; with model 55 the same 2353 has no effect and the
    // tab stays closed.
    struct Caso {
        const char* modelo;
        const char* cfopOutro; // of item 800002
        bool aba;
    } casos[] = {{"57", "2353", true}, {"57", "1353", false}, {"55", "2353", false}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.modelo) + " " + c.cfopOutro);
        Executa("DELETE FROM KORDA_FIS.MODELO_DOCUMENTO_EFD WHERE ID_MODELO_DOCUMENTO_EFD = 9057");
        banco->Execute(
            u"INSERT INTO KORDA_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO) VALUES (9057, '"_s +
            QString::fromUtf8(c.modelo) + u"')"_s);
        Executa("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_MODELO_DOCUMENTO_EFD = 9057 WHERE "
                "SEQUENCIAL_NOTA_ENTRADA = 2");
        banco->Execute(u"UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = "_s +
                       QString::fromUtf8(c.cfopOutro) + u" WHERE SEQUENCIAL_ITEM_ENTRADA = 800002"_s);
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET CODIGO_NATUREZA_OPERACAO = 1353 "
                "WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(f.V_CteDifal, c.aba);
            EXPECT_EQ(f.PageControl2->isTabVisible(u"tbDifal"_s), c.aba);
            // Cancelling the edit first lets the form close without the save question, for which
            // this script has no answer.
            f.MainTable->Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// Entering the quantity, price or goods value of an invoice tied to a
// return report warns and locks the three edits.
TEST_F(ItemShowCloseTest, ReturnReportLocksTheValuesOnEntry)
{
    BoletimDaNota("L");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        TF_Nota_Entrada_Detalhe_Novo& editor = *F_Nota_Entrada_Detalhe_Novo;
        // The flag and the report query are set by hand on the invoice form, because the item's
        // OnEnter handlers look there for a linked report.
        editor.FsolicitarBoletimOcorrencia = 1;
        editor.BO->Q_BO.Close();
        editor.BO->Q_BO.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetAsInteger(2);
        editor.BO->Q_BO.Open();
        // An empty query would mean no report, and the warning and the locks below could not be
        // expected.
        ASSERT_FALSE(editor.BO->Q_BO.IsEmpty());
        script
            .expect(
                u"Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado "
                u"na Nota de Entrada "_s)
            .ofType(ui::mtWarning);
        // Only the price edit is entered, yet the quantity and goods value edits must be locked
        // with it.
        ui::events(f.DBEdit3).OnEnter(f.DBEdit3);
        for (ui::DataEdit* e : {f.DBEdit13, f.DBEdit3, f.DBEdit14})
            EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
        // Without a report the edits open again, silently.
        Executa("DELETE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV");
        // The lock follows the rows Q_BO holds, so the query has to be read again after the
        // delete.
        editor.BO->Q_BO.Close();
        editor.BO->Q_BO.Open();
        ui::events(f.DBEdit14).OnEnter(f.DBEdit14);
        for (ui::DataEdit* e : {f.DBEdit13, f.DBEdit3, f.DBEdit14})
            EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Only a service's item takes details in words.
TEST_F(ItemShowCloseTest, DetailsAreForServices)
{
    for (const char* tipo : {"S", "M"}) {
        SCOPED_TRACE(tipo);
        // Material 1004 is the polypropylene of item 800001, so its type decides how the form
        // treats the memo.
        banco->Execute(u"UPDATE KORDA_MAT.MATERIAL SET TIPO_MATERIAL = '"_s + QString::fromUtf8(tipo) +
                       u"' WHERE CODIGO_MATERIAL = 1004"_s);
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(f.DBMemo1->isEnabled(), *tipo == 'S');
            EXPECT_EQ(ui::controlColor(f.DBMemo1), *tipo == 'S' ? ui::clWindow : ui::clMenu);
            f.MainTable->Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}

// A form dragged partly off the screen snaps back inside it.
TEST_F(ItemShowCloseTest, DraggedOffTheScreenSnapsBack)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // A form without a screen of its own is measured against the primary one.
        const QRect tela = f.screen() ? f.screen()->geometry() : QGuiApplication::primaryScreen()->geometry();
        f.move(-40, -25);
        EXPECT_EQ(f.pos(), QPoint(0, 0));
        f.move(tela.width() - f.width() / 2, 0);
        // On a screen 1920 wide, a form 800 wide is moved to 1520 and must return to 1120. A form
        // wider than the screen gives a negative difference, so max() keeps its left edge at 0.
        EXPECT_EQ(f.x(), std::max(0, tela.width() - f.width()));
        f.MainTable->Cancel();
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace

// The location grid's menu is unlocked only on an invoice open to change and
// not imported; its "Adiciona" stores the item and starts a location row.
TEST_F(ItemShowCloseTest, LocationMenuFollowsTheInvoiceState)
{
    for (int importada : {1, 0}) {
        SCOPED_TRACE(importada);
        banco->Execute(u"UPDATE KORDA_MAT.NOTA_ENTRADA SET IMPORTADA = "_s + QString::number(importada) +
                       u" WHERE SEQUENCIAL_NOTA_ENTRADA = 2"_s);
        dados->Q_Nota_Entrada.Close();
        dados->Q_Nota_Entrada.Open();
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            EXPECT_EQ(f.MenuItem1->text(), u"Adiciona"_s);
            EXPECT_EQ(f.MenuItem2->text(), u"Exclui"_s);
            EXPECT_EQ(f.MenuItem1->isEnabled(), importada == 0);
            EXPECT_EQ(f.MenuItem2->isEnabled(), importada == 0);
            if (importada == 0) {
                // The item already exists, so the new location row can carry its key, 800001, as
                // soon as it is started.
                f.MenuItem1->trigger();
                EXPECT_EQ(f.Q_Localizacao_Bem.State(), db::DataSetState::Insert);
                EXPECT_EQ(f.Q_Localizacao_Bem.FieldByName(u"SEQUENCIAL_ITEM_ENTRADA"_s).AsInteger(), 800001);
                // The unfinished location row is dropped before the item, so neither dataset is
                // still being edited when the form closes.
                f.Q_Localizacao_Bem.Cancel();
            }
            f.MainTable->Cancel();
            f.B_Sair->click();
        });
        EXPECT_EQ(script.pending(), 0u);
    }
}
