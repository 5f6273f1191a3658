/*
 * Exercises the records hanging from an invoice item through the item form: cost rows, trip
 * expenses, assets and their locations, CIAP instalments, batches, suspended processes and import
 * additions. The form shares its queries with the detail forms it opens, so a test sets fields in
 * the form's query while the detail form is up, from inside an expectForm callback. Sub-records
 * are written as soon as they are confirmed, and so remain although most tests then drop the item
 * itself with No. Expected dialogs are queued in the order they appear, and pending() must end at
 * 0.
 */
#include "tests/invoice_items/AvisoRateio.h"
#include "tests/invoice_items/ItemFormFixture.h"

#include "hostdb/ItemFormDemoData.h"
#include "hostdb/SubRegistrosDemoData.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "module/invoice_items/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_BemCiap.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "module/invoice_items/U_Nota_Entrada_Detalhe_Item_Processos.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/PageControl.h"

#include "module/framework/U_RotinasGlobais.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QLabel>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using Detalhe = TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
using Despesa = TF_Nota_Entrada_Detalhe_Item_Despesa_Novo;
using Processos = TF_Nota_Entrada_Detalhe_Item_Processos;

// Invoice 2 with its items' sub-records: the steel sheet (800002, goods 1320,
// IPI 66) holds a cost row of 660 (demo: the whole 1320) and is the asset 5001; the polypropylene
// (800001, 1500 kg) has one batch of 1500 kg.
class SubRegistrosTest : public ItemFormTest {
protected:
    // The two fill routines have to come before the updates, because cost row 940001 must exist to
    // be halved. The automatic entry tax is turned off so that the amounts stay those of the demo
    // data.
    void SetUp() override
    {
        ItemFormTest::SetUp();
        Executa("INSERT INTO KORDA_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, NOME, USERNAME) VALUES (1, 'DEMO', "
                "'DEMO')");
        hostdb::fillSubRegistrosDemoData(*banco);
        hostdb::fillItemFormDemoData(*banco);
        // Half of the steel sheet is left to distribute.
        Executa(
            "UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 660 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = "
            "940001");
        Executa("UPDATE KORDA.CONFIG_KORDA SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    }

    // Meant for COUNT queries: the first value of the result as an integer.
    int Linhas(const char* sql) { return Valor(sql).toInt(); }

    // 48 instalments of a 1000.00 credit asked for; `parcelas` of them
    // stored, the last one `ultima`, the others 20.8333.
    void Parcelas(int parcelas, double ultima)
    {
        // The item asks for 48 instalments of 1000 whatever is stored, so the count and the last
        // amount passed in decide alone whether the check at the close succeeds. With parcelas 0
        // the table stays empty.
        Executa("UPDATE KORDA_MAT.ITEM_ENTRADA SET GERAR_CIAP_BEM = 1, VALOR_BASE_CIAP_BEM = 1000, "
                "NUMERO_PARCELA_CIAP_BEM = 48 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
        Executa("DELETE FROM KORDA_MAT.ITEM_ENTRADA_BEM_CIAP");
        for (int i = 1; i <= parcelas; ++i)
            banco->Execute(
                QStringLiteral("INSERT INTO KORDA_MAT.ITEM_ENTRADA_BEM_CIAP (ID_ITEM_ENTRADA_BEM_CIAP, "
                               "SEQUENCIAL_ITEM_ENTRADA, NUMERO_PARCELA, VALOR) VALUES (%1, 800002, %1, %2)")
                    .arg(i)
                    .arg(i == parcelas ? ultima : 20.8333, 0, 'f', 4));
    }

    // The item is left unstored when the form closes.
    // `aviso`: the cost-distribution warning the dropped item gives, if any.
    void FechaSemGravar(Item& f, ui::testing::DialogScript& script, const QString& aviso = {})
    {
        // The order matters: the form asks about saving first and gives the distribution warning
        // after the answer No.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        if (!aviso.isEmpty())
            script.expect(aviso).ofType(ui::mtWarning);
        f.B_Sair->click();
    }
};

TEST_F(SubRegistrosTest, FullyDistributedItemRefusesAnotherRow)
{
    // The second row of 660 brings the total to 1320, the full value of the goods, so nothing is
    // left to offer and the close gives no warning either.
    Executa(
        "INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
        "SEQUENCIAL_NOTA_ENTRADA, "
        "SEQUENCIAL_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, CODIGO_EMPENHO, VALOR) "
        "SELECT 5, 2, 800002, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, 4101, 660 FROM KORDA_MAT.ITEM_ENTRADA "
        "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TS_DistribuicaoFinanceira"_s));
        EXPECT_EQ(f.Q_Objeto_Custo_Empenho.RecordCount(), 2);
        script.expect(u"Não há mais Saldo a ser Distribuído!!!"_s).ofType(ui::mtWarning);
        // No detail form is expected: the button refuses before opening one, and the count below
        // stays at 2.
        f.b_add_obj_custo_empenho->click();
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
               "800002"),
        2);
}

TEST_F(SubRegistrosTest, RowAboveTheBalanceIsRefusedAndOneWithinIsStored)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        // The callback runs while the detail form is open. The new row is already in the item
        // form's query, which both forms share.
        script.expectForm<Detalhe>([&](Detalhe& d) {
            db::Query& linha = f.Q_Objeto_Custo_Empenho;
            // The proposal counts the goods alone, 1320 - 660 = 660, whereas the limit checked on
            // saving also includes the IPI.
            EXPECT_EQ(linha.FieldByName(u"VALOR"_s).AsFloat(), 660) << "a new row takes what is left";
            EXPECT_EQ(d.lblADistribuir->text(), u"660,00"_s);
            linha.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(4101);
            // Goods 1320 + IPI 66 less the other row's 660 leave 726.
            linha.FieldByName(u"VALOR"_s).SetAsFloat(726.01);
            script.expect(u"Valor maior que saldo a ser Distribuído!!!"_s).ofType(ui::mtWarning);
            d.B_Grava->click();
            // A refused row must leave the form open, so that the user can correct the amount.
            EXPECT_FALSE(d.modalEnded());
            // 726.004 is above 726 but equal to it to the cent, so the comparison has to work on
            // rounded amounts.
            linha.FieldByName(u"VALOR"_s).SetAsFloat(726.004);
            d.B_Grava->click();
            return ui::mrNone;
        });
        f.b_add_obj_custo_empenho->click();
        // The rows now total 660 + 726 = 1386, more than the goods of 1320, and the close warns of
        // it.
        FechaSemGravar(f, script, kRateio1386);
    });
    EXPECT_EQ(script.pending(), 0u);
    // The row is in the table although the item was dropped, because the detail form stores it on
    // its own.
    EXPECT_EQ(
        Linhas(
            "SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002 "
            "AND CODIGO_EMPENHO = 4101 AND ROUND(VALOR, 2) = 726"),
        1);
}

TEST_F(SubRegistrosTest, WrittenOffAssetIsRefused)
{
    // Makes the detail form ask for an asset, which PedeBem confirms below; without it the asset
    // code would not be under test.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1");
    Executa("UPDATE KORDA_FIS.BEM SET DATA_BAIXA = TRUNC(SYSDATE) - 1 WHERE ID_BEM = 940001");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        script.expectForm<Detalhe>([&](Detalhe& d) {
            EXPECT_TRUE(d.PedeBem());
            db::Query& linha = f.Q_Objeto_Custo_Empenho;
            linha.FieldByName(u"CODIGO_EMPENHO"_s).SetAsInteger(4101);
            // 10 is well within the balance, so the refusal can come from the asset alone.
            linha.FieldByName(u"VALOR"_s).SetAsFloat(10);
            linha.FieldByName(u"CODIGO_BEM"_s).SetAsString(u"5001"_s);
            script.expect(u"OPERAÇÃO NÃO PERMITIDA! O Bem informado já foi baixado. Por favor verifique."_s)
                .ofType(ui::mtError);
            d.B_Grava->click();
            EXPECT_FALSE(d.modalEnded());
            // The detail form asks its own question about the unsaved row; No drops it, which
            // leaves the original row of 660 for the item form to warn about.
            script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
            d.B_Sair->click();
            return ui::mrNone;
        });
        f.b_add_obj_custo_empenho->click();
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
               "800002"),
        1);
}

TEST_F(SubRegistrosTest, CiapInstalmentsMustMatchTheirCountAndTheCredit)
{
    // The cases are a missing instalment, a sum one cent short and no instalments, and each has a
    // message of its own.
    struct Caso {
        const char* nome;
        int parcelas;
        double ultima;
        QString mensagem;
    };
    // 47 × 20.8333 = 979.1651; 48 with the last 20.8251 sum 999.99.
    const Caso casos[] = {
        {"47 instalments", 47, 20.8333,
         u"A quantidade de parcelas do CIAP não confere com o número de parcelas informado. \rPor favor, "
         u"verifique "
         u"na aba CIAP dentro da aba Patrimônio!"_s},
        {"999.99 against 1000.00", 48, 20.8251,
         u"A Soma das parcelas do CIAP (R$ 999,99) não confere com o valor do Crédito (R$ 1.000,00). \rPor "
         u"favor, "
         u"verifique os valores na aba CIAP dentro da aba Patrimônio!"_s},
        {"none", 0, 0,
         u"As parcelas do CIAP não foram geradas. \rPor favor, verifique na aba CIAP dentro da aba Patrimônio!"_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Parcelas(c.parcelas, c.ultima);
        ui::testing::DialogScript script;
        // Set inside the callback and checked after it, so the test also fails if the callback
        // never got that far.
        bool aberto = false;
        AbreItem(2, 800002, script, [&](Item& f) {
            EXPECT_EQ(f.vOperacaoControlePatrimonial, u"A"_s);
            // This message comes in place of the question about saving: with the instalments
            // wrong, the form refuses to close before it asks anything else.
            script.expect(c.mensagem).ofType(ui::mtInformation);
            f.B_Sair->click();
            aberto = !f.modalEnded();
            // The instalments are corrected in the table while the form is open, so the close has
            // to read them afresh. Otherwise the second attempt would be refused too and the form
            // could never be left.
            Parcelas(48, 20.8349); // 47 × 20.8333 + 20.8349 = 1000.00
            FechaSemGravar(f, script, kRateio660);
        });
        EXPECT_TRUE(aberto);
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(SubRegistrosTest, BatchChecksRunBeforeTheRowIsStored)
{
    struct Caso {
        const char* nome;
        const char* validade; // days from today
        double quantidade;
        QString mensagem;
    };
    // Each row breaks one rule and keeps to the others. A validity of today is already too early,
    // and half a kilo over 1500 is too much.
    const Caso casos[] = {
        {"validity of today", "0", 1500, u"Data de Validade tem que ser maior que a Data Atual !"_s},
        {"over the item's quantity", "30", 1500.5,
         u"Quantidade do Lote não pode ser maior que a Quantidade da Nota !"_s},
        {"no quantity", "30", 0, u"Quantidade do Lote não pode ser zero! "_s},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // The quantities below assume a single open batch; a second one would change the total
            // compared with the item.
            ASSERT_TRUE(f.Q_LoteValidade.Active());
            ASSERT_EQ(f.Q_LoteValidade.RecordCount(), 1);
            f.b_ModificaLote->click();
            f.Q_LoteValidade.FieldByName(u"QUANTIDADE"_s).SetAsFloat(c.quantidade);
            // Counted from the server's date, since the local clock could be on another day around
            // midnight and turn "today" into yesterday or tomorrow.
            f.Q_LoteValidade.FieldByName(u"DATA_VALIDADE"_s)
                .SetAsDateTime(std::floor(DataHoraServidor()) + QString::fromUtf8(c.validade).toDouble());
            script.expect(c.mensagem).ofType(ui::mtError);
            // The check shows its message and then aborts the Post, so the row stays in edit and
            // never reaches the table.
            EXPECT_THROW(f.Q_LoteValidade.Post(), rtl::AbortException);
            // The refused edit is cancelled before the form is closed, so that the close meets the
            // batch as it was stored.
            f.Q_LoteValidade.Cancel();
            FechaSemGravar(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(
            Valor("SELECT QUANTIDADE FROM KORDA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 940001").toFloat(),
            1500);
    }
}

TEST_F(SubRegistrosTest, BatchWithinTheQuantityIsStoredAtOnce)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        f.b_ModificaLote->click();
        f.Q_LoteValidade.FieldByName(u"NUMERO_LOTE_FABRICA"_s).SetAsString(u"PP-2026-200"_s);
        // Post alone has to write the new batch number: the item is dropped on the next line, and
        // the number is still in the table afterwards.
        f.Q_LoteValidade.Post();
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT NUMERO_LOTE_FABRICA FROM KORDA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 940001")
                  .toString(),
              u"PP-2026-200"_s);
}

TEST_F(SubRegistrosTest, ReinfProcessNeedsItsAmount)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // The lookup is opened by a button of the process form, so its expectation is nested and
        // is queued once that form is up.
        script.expectForm<Processos>([&](Processos& p) {
            script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5& l) {
                EXPECT_TRUE(l.Query.Locate(u"ID"_s, {rtl::Variant(940001)}));
                l.B_OK->click();
                return ui::mrNone;
            });
            p.b_add_obj_custo_empenho->click();
            // Number and kind are copied from the chosen process; the test itself sets no more
            // than the amount.
            EXPECT_EQ(p.qryItemProcesso.FieldByName(u"NUMERO_PROCESSO"_s).AsString(),
                      u"50012345620264036000"_s);
            EXPECT_EQ(p.qryItemProcesso.FieldByName(u"DESCRICAO_TIPO_PROCESSO"_s).AsString(), u"Judicial"_s);
            // Leaving with a process that has no amount is refused and the form stays open. With
            // 150 filled in, the same button closes it.
            script.expect(u"O valor retido não foi informado"_s).ofType(ui::mtError);
            p.B_Sair->click();
            EXPECT_FALSE(p.modalEnded());
            p.qryItemProcesso.FieldByName(u"VALOR"_s).SetAsFloat(150);
            p.B_Sair->click();
            return ui::mrNone;
        });
        // The processes open only while the item has the contribution.
        f.chkPossuiContribuicao->click();
        f.btnProcessoPrincipal->click();
        // On closing, the amount of the processes is carried into the item's own field, here the
        // 150 of the single process.
        EXPECT_EQ(f.MainTable->FieldByName(u"PREV_VALOR_PROCESSO_PRINCIPAL"_s).AsFloat(), 150);
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    // TIPO 'P' marks the row as belonging to the principal contribution, whose button opened the
    // form. It is stored although the item was not.
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.ITEM_ENTRADA_PROCESSO WHERE SEQUENCIAL_ITEM_ENTRADA = 800001 "
               "AND TIPO = 'P' AND VALOR = 150 AND ID_REINF_PROCESSO_SUSPENSAO = 940001"),
        1);
}

TEST_F(SubRegistrosTest, TwoSelectedTripExpensesGiveTwoRowsAndTwoLinks)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        script.expectForm<Despesa>([&](Despesa& d) {
            // The demo data offers two expenses, which total 53.50; the label shows the sum in a
            // fixed mask padded with zeros.
            EXPECT_EQ(d.Q_ViagemDespesa.RecordCount(), 2);
            d.btnMarcarTodosImportar->click();
            EXPECT_EQ(d.lblTotal->text(), u"00.000.053,50"_s);
            d.btnGravar->click();
            return ui::mrNone;
        });
        f.btnDespesa->click();
        // The existing cost row plus one for each expense. The total is then 660 + 53.50 = 713.50,
        // still different from the goods, so the close warns.
        EXPECT_EQ(f.Q_Objeto_Custo_Empenho.RecordCount(), 3);
        FechaSemGravar(f, script, kRateio713);
    });
    EXPECT_EQ(script.pending(), 0u);
    // The join follows the link from the expense to its cost row, so the count is 2 only if both
    // were written, with the amounts matching pair by pair.
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA O\n"
               "  JOIN KORDA_FIS.CTE_VIAGEM_DESPESA D ON D.ID_OBJETO_CUSTO_ITEM_ENTRADA = "
               "O.ID_OBJETO_CUSTO_ITEM_ENTRADA\n"
               " WHERE O.SEQUENCIAL_ITEM_ENTRADA = 800002 AND O.VALOR = D.VALOR AND O.CODIGO_EMPENHO = 4102\n"
               "   AND O.CODIGO_OBJETO_CUSTO = 41 AND O.ID_BEM = 940001"),
        2);
}

// Expenses beyond what is left of the item write neither rows nor links.
TEST_F(SubRegistrosTest, TripExpensesAboveTheBalanceWriteNothing)
{
    // At 400 apiece one expense would fit into the balance, but the two together, 800, do not. The
    // check therefore has to work on the sum, before the first row is written.
    Executa("UPDATE KORDA_FIS.CTE_VIAGEM_DESPESA SET VALOR = 400");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        script.expectForm<Despesa>([&](Despesa& d) {
            d.btnMarcarTodosImportar->click();
            script.expect(u"Valor maior que saldo a ser Distribuído!!!"_s).ofType(ui::mtWarning);
            d.btnGravar->click();
            EXPECT_FALSE(d.modalEnded());
            // After the refusal the form can be left without a question.
            d.B_Sair->click();
            return ui::mrNone;
        });
        f.btnDespesa->click();
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
    // Rows and links are counted separately, so that a half-finished write of either kind would
    // show.
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = "
               "800002"),
        1);
    EXPECT_EQ(
        Linhas("SELECT COUNT(*) FROM KORDA_FIS.CTE_VIAGEM_DESPESA WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA IS NOT "
               "NULL"),
        0);
}

// The assets of an item take the typed code when its whole range is free,
// else the next code after the highest.
TEST_F(SubRegistrosTest, GeneratedAssetsNeverTakeACodeInUse)
{
    struct Caso {
        const char* digitado;
        const char* codigos;
    };
    // Two assets are needed, and 5001 is taken. 7000 is free with 7001, so it is used. 5000 is
    // free itself, but its range runs into 5001, so it moves to 5002 like the others.
    const Caso casos[] = {
        {"7000", "7000,7001"}, {"5001", "5002,5003"}, {"5000", "5002,5003"}, {"", "5002,5003"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.digitado);
        // Removes the assets of the previous case; with 7000 and 7001 still there, the next code
        // after the highest would be 7002.
        Executa("DELETE FROM KORDA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 800001");
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // The stock quantity decides how many assets are generated, so 2 keeps the list short.
            f.MainTable->FieldByName(u"QUANTIDADE_UND"_s).SetAsFloat(2);
            f.MainTable->FieldByName(u"DESCRICAO_BEM"_s).SetAsString(u"BALANÇA DE PLATAFORMA"_s);
            f.codBemNew = QString::fromUtf8(c.digitado);
            EXPECT_TRUE(f.GerarBem());
            EXPECT_EQ(f.MainTable->FieldByName(u"CODIGO_BEM_INICIAL"_s).AsString(),
                      QString::fromUtf8(c.codigos).section(u',', 0, 0));
            // The item's real quantity is put back because its batch holds 1500 and the close
            // compares the two.
            f.MainTable->FieldByName(u"QUANTIDADE_UND"_s).SetAsFloat(1500);
            FechaSemGravar(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        db::Query q(banco.get());
        // All the codes have four digits, so ordering them as text gives the numeric order the
        // joined list expects.
        q.SQL.SetText(u"SELECT CODIGO_BEM, DESCRICAO, CODIGO_EMPRESA FROM KORDA_FIS.BEM\n"
                      u" WHERE SEQUENCIAL_ITEM_ENTRADA = 800001 ORDER BY CODIGO_BEM"_s);
        q.Open();
        QStringList codigos;
        for (; !q.Eof(); q.Next()) {
            codigos << q.Fields(0).AsString();
            EXPECT_EQ(q.Fields(1).AsString(), u"BALANÇA DE PLATAFORMA"_s);
            EXPECT_EQ(q.Fields(2).AsInteger(), 1);
        }
        EXPECT_EQ(codigos.join(u','), QString::fromUtf8(c.codigos));
    }
}

TEST_F(SubRegistrosTest, SubRecordTabsShowWithTheirRows)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TS_Patrimonio"_s));
        EXPECT_EQ(f.cxGridDistribuicao->ColumnCount(), 10);
        // The footer adds up the cost rows, of which there is one here, for 660.
        EXPECT_EQ(f.cxGridDistribuicao->footerText(5), u"660,00"_s);
        EXPECT_EQ(f.DBEdit34->Field()->AsString(), u"5001"_s);
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace

namespace {

TEST_F(SubRegistrosTest, AssetDataExitsFollowTheTypedCodes)
{
    // Category 41 depreciates but has no rate, while 42 does not depreciate. Together with
    // category 40 of the demo data they cover the three ways the exit of the category field can
    // go.
    Executa(
        "INSERT INTO KORDA_FIS.CATEGORIA (ID_CATEGORIA, DESCRICAO, CALCULAR_DEPRECIACAO, TAXA_DEPRECIACAO) "
        "VALUES (41, 'FERRAMENTAS', 1, 0), (42, 'TERRENOS', 0, 0)");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        // The references are kept for the whole test, because the handlers change these two fields
        // of the same record.
        db::Field& taxa = f.MainTable->FieldByName(u"TAXA_DEPRECIACAO_BEM"_s);
        db::Field& vida = f.MainTable->FieldByName(u"VIDA_UTIL_BEM"_s);
        // Category 40 has a rate of its own: it is taken and locked.
        f.MainTable->FieldByName(u"ID_CATEGORIA_BEM"_s).SetAsInteger(40);
        // Setting the field does not leave the control, so the exit handler is called directly
        // after each new code.
        f.DBEdit22Exit(f.DBEdit22);
        // A rate of 10 % a year gives a life of 100 / 10 = 10 years.
        EXPECT_EQ(taxa.AsFloat(), 10);
        EXPECT_EQ(vida.AsFloat(), 10);
        EXPECT_FALSE(f.DBEdit31->isEnabled());
        EXPECT_FALSE(f.DBEdit27->isEnabled());
        EXPECT_EQ(ui::controlColor(f.DBEdit31), ui::clMenu);
        EXPECT_EQ(ui::controlColor(f.DBEdit27), ui::clMenu);
        EXPECT_TRUE(f.BemCiap->pcPatrimonio->isTabVisible(u"TS_Depreciacao"_s));
        // Without one the rate is typed and gives the life.
        f.MainTable->FieldByName(u"ID_CATEGORIA_BEM"_s).SetAsInteger(41);
        f.DBEdit22Exit(f.DBEdit22);
        EXPECT_TRUE(f.DBEdit31->isEnabled());
        EXPECT_TRUE(f.DBEdit27->isEnabled());
        EXPECT_EQ(ui::controlColor(f.DBEdit31), ui::clWindow);
        EXPECT_EQ(ui::controlColor(f.DBEdit27), ui::clWindow);
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_CATEGORIA_BEM"_s).AsString(), u"FERRAMENTAS"_s);
        taxa.SetAsFloat(12.5);
        f.DBEdit31Exit(f.DBEdit31);
        // 100 / 12.5 = 8.
        EXPECT_EQ(vida.AsFloat(), 8);
        // A category without depreciation keeps the values as they were.
        f.MainTable->FieldByName(u"ID_CATEGORIA_BEM"_s).SetAsInteger(42);
        f.DBEdit22Exit(f.DBEdit22);
        EXPECT_EQ(taxa.AsFloat(), 12.5);
        EXPECT_EQ(vida.AsFloat(), 8);
        EXPECT_FALSE(f.BemCiap->pcPatrimonio->isTabVisible(u"TS_Depreciacao"_s));
        EXPECT_EQ(f.MainTable->FieldByName(u"CALCULAR_DEPRECIACAO"_s).AsInteger(), 0);
        // Back on a depreciating category the page comes back with its rate.
        f.MainTable->FieldByName(u"ID_CATEGORIA_BEM"_s).SetAsInteger(40);
        f.DBEdit22Exit(f.DBEdit22);
        EXPECT_TRUE(f.BemCiap->pcPatrimonio->isTabVisible(u"TS_Depreciacao"_s));
        EXPECT_EQ(f.MainTable->FieldByName(u"CALCULAR_DEPRECIACAO"_s).AsInteger(), 1);
        EXPECT_EQ(taxa.AsFloat(), 10);
        // The aggregate's code brings its asset; clearing it clears both.
        f.MainTable->FieldByName(u"CODIGO_AGREGADO"_s).SetAsString(u"5001"_s);
        f.DBEdit35Exit(f.DBEdit35);
        EXPECT_EQ(f.MainTable->FieldByName(u"ID_AGREGADO"_s).AsInteger(), 940001);
        f.MainTable->FieldByName(u"CODIGO_AGREGADO"_s).Clear();
        f.DBEdit35Exit(f.DBEdit35);
        EXPECT_TRUE(f.MainTable->FieldByName(u"ID_AGREGADO"_s).IsNull());
        EXPECT_EQ(f.MainTable->FieldByName(u"DESC_AGREGADO"_s).AsString(), QString());
        // A written-off asset's code still copies its data.
        Executa("UPDATE KORDA_FIS.BEM SET DATA_BAIXA = TRUNC(SYSDATE), COMPLEMENTO = 'CHAPA 3MM' "
                "WHERE ID_BEM = 940001");
        f.MainTable->FieldByName(u"CODIGO_BEM"_s).SetAsString(u"5001"_s);
        // Besides the complement, the exit fills the asset's key and the description of its
        // category.
        f.DBEdit29Exit(f.DBEdit29);
        EXPECT_EQ(f.MainTable->FieldByName(u"COMPLEMENTO_BEM"_s).AsString(), u"CHAPA 3MM"_s);
        EXPECT_EQ(f.MainTable->FieldByName(u"ID_BEM"_s).AsInteger(), 940001);
        EXPECT_EQ(f.MainTable->FieldByName(u"DESCRICAO_CATEGORIA_BEM"_s).AsString(),
                  u"MÁQUINAS E EQUIPAMENTOS"_s);
        FechaSemGravar(f, script, kRateio660);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// The show lays out the depreciation page by the operation, the item's flag
// and the rate of its asset category.
class DepreciacaoTest : public SubRegistrosTest {
protected:
    // The cost-distribution warning the shown item gives when it is dropped.
    QString avisoAoFechar;

    // Sets up category 40 and the operation, opens item 800002, runs the checks and drops the
    // item. The updates come before AbreItem, as the form lays out its pages while it opens. A
    // derived test that expects a warning at the close must set avisoAoFechar first.
    void Mostra(const char* operacao, int calcula, double taxa, const std::function<void(Item&)>& confere)
    {
        SCOPED_TRACE(std::string(operacao) + " " + std::to_string(calcula) + " " + std::to_string(taxa));
        banco->Execute(QStringLiteral("UPDATE KORDA_FIS.CATEGORIA SET CALCULAR_DEPRECIACAO = %1, "
                                      "TAXA_DEPRECIACAO = %2 WHERE ID_CATEGORIA = 40")
                           .arg(calcula)
                           .arg(taxa));
        banco->Execute(
            QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET OPERACAO_CONTROLE_PATRIMONIAL = '%1'")
                .arg(QString::fromUtf8(operacao)));
        ui::testing::DialogScript script;
        AbreItem(2, 800002, script, [&](Item& f) {
            EXPECT_TRUE(f.PageControl1->isTabVisible(u"TS_Patrimonio"_s));
            confere(f);
            FechaSemGravar(f, script, avisoAoFechar);
        });
        EXPECT_EQ(script.pending(), 0u);
    }
};

TEST_F(DepreciacaoTest, CategoryRateLocksOrReleasesTheRateAndTheLife)
{
    // The item still has its cost row of 660 against goods of 1320, so dropping it gives the
    // distribution warning.
    avisoAoFechar = kRateio660;
    struct Caso {
        const char* operacao;
        double taxa;
        bool livre;
        ui::TColor cor;
    };
    // The first two differ in the operation alone and must look the same; the third shows that it
    // is the category's rate that locks both fields.
    const Caso casos[] = {
        {"A", 10, false, ui::clMenu}, // the category's own rate
        {"T", 10, false, ui::clMenu},
        {"A", 0, true, ui::clWindow}, // without one both are typed
    };
    for (const Caso& c : casos)
        Mostra(c.operacao, 1, c.taxa, [&](Item& f) {
            EXPECT_TRUE(f.BemCiap->pcPatrimonio->isTabVisible(u"TS_Depreciacao"_s));
            EXPECT_TRUE(ui::isShown(f.pnlDepreciacao));
            EXPECT_EQ(f.DBEdit31->isEnabled(), c.livre);
            EXPECT_EQ(f.DBEdit27->isEnabled(), c.livre);
            EXPECT_EQ(ui::controlColor(f.DBEdit31), c.cor);
            EXPECT_EQ(ui::controlColor(f.DBEdit27), c.cor);
        });
}

TEST_F(DepreciacaoTest, PageHiddenWithoutDepreciationOrOnAReturnFromRepair)
{
    avisoAoFechar = kRateio660;
    // The rate stays at 10 in all three, so it is the flag in the first two and the operation 'R'
    // in the third that hides the page.
    const std::pair<const char*, int> casos[] = {{"A", 0}, {"T", 0}, {"R", 1}};
    for (const auto& [operacao, calcula] : casos)
        Mostra(operacao, calcula, 10, [&](Item& f) {
            EXPECT_FALSE(f.BemCiap->pcPatrimonio->isTabVisible(u"TS_Depreciacao"_s));
            EXPECT_FALSE(ui::isShown(f.pnlDepreciacao));
            // The item's flag follows the category even for 'R', where the page is hidden although
            // the flag is 1.
            EXPECT_EQ(f.MainTable->FieldByName(u"CALCULAR_DEPRECIACAO"_s).AsInteger(), calcula);
        });
}

// The asset tab by the category's operation: new assets of an acquisition or
// a transfer, or an asset of the register back from repair.
TEST_F(DepreciacaoTest, AssetTabFollowsTheOperation)
{
    // novos stands for operations that create assets and drives most of the checks. The other
    // flags mark the exceptions: a first code still open, an asset code still open, accumulated
    // depreciation and the aggregate tab.
    struct Caso {
        const char* operacao;
        const char* ajuste; // the item before it opens
        bool novos, inicialLivre, bemLivre, acumulada, agregado;
    };
    // A first code already given, 5001, is locked, and so is a register asset once ID_BEM is set.
    // The aggregate tab needs operation 'A' with a quantity of 1, so neither 200 units nor a
    // transfer shows it.
    const Caso casos[] = {
        {"A", "CODIGO_BEM_INICIAL = '5001', QUANTIDADE_CONVERSAO = 200", true, false, false, false, false},
        {"A", "CODIGO_BEM_INICIAL = NULL, QUANTIDADE_CONVERSAO = 1", true, true, false, false, true},
        {"T", "CODIGO_BEM_INICIAL = NULL, QUANTIDADE_CONVERSAO = 1", true, true, false, true, false},
        {"R", "ID_BEM = NULL", false, false, true, true, false},
        {"R", "ID_BEM = 940001", false, false, false, true, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ajuste);
        // Not applied at once: the item's state does not unlock the whole page afterwards.
        banco->Execute(QStringLiteral("UPDATE KORDA_MAT.ITEM_ENTRADA SET APLICACAO_DIRETA = 0, %1 "
                                      "WHERE SEQUENCIAL_ITEM_ENTRADA = 800002")
                           .arg(QString::fromUtf8(c.ajuste)));
        // The locations hold the whole purchase quantity, so the close asks nothing of them.
        Executa(
            "UPDATE KORDA_FIS.LOCALIZACAO_BEM SET QUANTIDADE = (SELECT QUANTIDADE_CONVERSAO FROM "
            "KORDA_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_ITEM_ENTRADA = 800002) WHERE SEQUENCIAL_ITEM_ENTRADA = "
            "800002");
        // avisoAoFechar stays empty in this test: with APLICACAO_DIRETA at 0 the close is expected
        // to give no distribution warning.
        Mostra(c.operacao, 1, 10, [&](Item& f) {
            ui::PageControl* paginas = f.BemCiap->pcPatrimonio;
            // These buttons are found by object name. The name must exist in the form, since the
            // result is used without a check.
            const auto botao = [&f](const char* nome) {
                return f.findChild<QToolButton*>(QString::fromUtf8(nome));
            };
            EXPECT_EQ(ui::isShown(f.DBEdit34), c.novos);
            EXPECT_EQ(ui::isShown(f.findChild<QLabel*>(u"lblDBEdit34"_s)), c.novos);
            EXPECT_EQ(f.DBEdit34->isEnabled(), c.inicialLivre);
            EXPECT_EQ(ui::isShown(f.DBEdit29), !c.novos);
            EXPECT_EQ(ui::isShown(botao("SpeedButton8")), !c.novos);
            EXPECT_EQ(f.DBEdit29->isEnabled(), c.bemLivre);
            EXPECT_EQ(botao("SpeedButton8")->isEnabled(), c.bemLivre);
            EXPECT_EQ(ui::isReadOnly(f.DBEdit21), !c.novos);
            EXPECT_EQ(ui::controlColor(f.DBEdit21), c.novos ? ui::clWindow : ui::clMenu);
            EXPECT_EQ(ui::isShown(f.pnlGeralBem), c.novos);
            EXPECT_EQ(paginas->isTabVisible(u"TS_Depreciacao"_s), c.novos);
            EXPECT_EQ(ui::isShown(f.pnlDepreciacao), c.novos);
            EXPECT_EQ(ui::isShown(f.DBEdit32), c.acumulada);
            EXPECT_EQ(ui::isShown(f.findChild<QLabel*>(u"lblDBEdit32"_s)), c.acumulada);
            EXPECT_EQ(f.PageControl1->isTabVisible(u"TS_Agregado"_s), c.agregado);
            EXPECT_EQ(f.PageControl1->isTabVisible(u"TS_ObjetoCusto"_s), c.novos);
            EXPECT_EQ(ui::isShown(f.pnlLocalizacaoBem), !c.novos);
            EXPECT_EQ(paginas->isTabVisible(u"TS_LocalizacaoBem"_s), !c.novos);
            EXPECT_EQ(f.DBEdit23->isEnabled(), !c.novos);
            EXPECT_EQ(botao("SpeedButton7")->isEnabled(), !c.novos);
            EXPECT_EQ(paginas->isTabVisible(u"tsSeriePlaca"_s), c.novos);
            EXPECT_EQ(paginas->isTabVisible(u"tsCiap"_s), c.novos);
            EXPECT_EQ(ui::isShown(f.pnlCiap), c.novos);
            // New assets open on the first page. A return from repair has most pages hidden and
            // must open on the location page, at index 3.
            EXPECT_EQ(paginas->currentIndex(), c.novos ? 0 : 3);
            EXPECT_EQ(paginas->currentWidget() == f.TS_LocalizacaoBem, !c.novos);
        });
    }
}

// Storing a changed item carries its asset data to its first asset.
TEST_F(SubRegistrosTest, StoredItemUpdatesItsAsset)
{
    // The cost row covers the full 1320 again, so the item can be saved without a distribution
    // warning.
    Executa("UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 1320 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA "
            "= 940001");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        f.MainTable->FieldByName(u"DESCRICAO_BEM"_s).SetAsString(u"CHAPA DE AÇO - PISO DA EXPEDIÇÃO"_s);
        f.MainTable->FieldByName(u"RESPONSAVEL_BEM"_s).SetAsString(u"MANUTENÇÃO"_s);
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT DESCRICAO FROM KORDA_FIS.BEM WHERE ID_BEM = 940001").toString(),
              u"CHAPA DE AÇO - PISO DA EXPEDIÇÃO"_s);
    EXPECT_EQ(Valor("SELECT RESPONSAVEL FROM KORDA_FIS.BEM WHERE ID_BEM = 940001").toString(),
              u"MANUTENÇÃO"_s);
    // The goods of 1320 are spread over the 200 units bought, which makes 6.60 for one asset.
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR_AQUISICAO FROM KORDA_FIS.BEM WHERE ID_BEM = 940001").toFloat(), 6.6);
}

TEST_F(SubRegistrosTest, AdditionStoresTheManufacturersEntity)
{
    // The import tab, and with it the additions, shows for categories marked as IMPORTACAO.
    Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET IMPORTACAO = 1");
    // An active supplier with an entity is needed, because the entity is what the addition stores.
    const int fornecedor =
        Valor("SELECT MIN(CODIGO_FORNECEDOR) FROM KORDA_MAT.FORNECEDOR WHERE SITUACAO = 'A' "
              "AND ID_ENTIDADE IS NOT NULL")
            .toInt();
    // The supplier with the highest code is made inactive to serve as the invalid manufacturer;
    // its code is read back below.
    Executa("UPDATE KORDA_MAT.FORNECEDOR SET SITUACAO = 'I' WHERE CODIGO_FORNECEDOR = (SELECT "
            "MAX(CODIGO_FORNECEDOR) "
            "FROM KORDA_MAT.FORNECEDOR)");
    const int inativo = Valor("SELECT MAX(CODIGO_FORNECEDOR) FROM KORDA_MAT.FORNECEDOR").toInt();
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TS_Importacao"_s));
        script.expectForm<TF_NotaEntradaDetalheItemAdicao_Novo>([&](TF_NotaEntradaDetalheItemAdicao_Novo& a) {
            db::Query& adicao = f.Q_Adicao;
            adicao.FieldByName(u"NUMERO_ADICAO"_s).SetAsString(u"1"_s);
            adicao.FieldByName(u"CODIGO_FORNECEDOR"_s).SetAsInteger(inativo);
            // For an inactive supplier the exit clears the entity and the name, so the save that
            // follows finds no manufacturer and refuses.
            a.DBEdtCodFabricanteExit(a.DBEdtCodFabricante);
            EXPECT_TRUE(adicao.FieldByName(u"CODIGO_FABRICANTE"_s).IsNull());
            EXPECT_TRUE(adicao.FieldByName(u"RAZAO_SOCIAL_FABRICANTE"_s).IsNull());
            script.expect(u"Código do Fabricante inválido ou não informado!"_s).ofType(ui::mtWarning);
            a.B_Grava->click();
            // The same row is corrected and saved, which shows that the refusal left both the form
            // and the row usable.
            adicao.FieldByName(u"CODIGO_FORNECEDOR"_s).SetAsInteger(fornecedor);
            a.DBEdtCodFabricanteExit(a.DBEdtCodFabricante);
            a.B_Grava->click();
            return ui::mrNone;
        });
        f.b_AdicionaAdicao->click();
        ASSERT_EQ(f.Q_Adicao.RecordCount(), 1);
        EXPECT_EQ(f.Q_Adicao.FieldByName(u"CODIGO_FORNECEDOR"_s).AsInteger(), fornecedor);
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    // CODIGO_FABRICANTE holds the supplier's entity and not its code, so subtracting that entity
    // must leave 0.
    EXPECT_EQ(
        Valor(
            u"SELECT A.CODIGO_FABRICANTE - F.ID_ENTIDADE FROM KORDA_MAT.ITEM_ENTRADA_ADICAO A, "
            u"KORDA_MAT.FORNECEDOR F WHERE A.SEQUENCIAL_ITEM_ENTRADA = 800001 AND F.CODIGO_FORNECEDOR = "_s +
            QString::number(fornecedor))
            .toInt(),
        0);
}

} // namespace

namespace {

TEST_F(SubRegistrosTest, LocationsHandTheAssetsToTheirCostObjects)
{
    // With the demo asset the item now has three, all on cost object 40, to be handed out
    // according to the quantities of the locations.
    Executa(
        "INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, SEQUENCIAL_ITEM_ENTRADA, CODIGO_OBJETO_CUSTO) VALUES "
        "(940002, '5002', 800002, 40), (940003, '5003', 800002, 40)");
    Executa("UPDATE KORDA_FIS.LOCALIZACAO_BEM SET QUANTIDADE = 150 WHERE SEQUENCIAL_ITEM_ENTRADA = 800002");
    // A full distribution keeps the cost warning out of the close, so the quantity question stands
    // alone there.
    Executa("UPDATE KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET VALOR = 1320 WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA "
            "= 940001");
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        ASSERT_EQ(f.Q_Localizacao_Bem.RecordCount(), 1);
        // The running total of the locations must already be there on opening, since new
        // quantities are added to it.
        EXPECT_EQ(f.qtde_objeto.toFloat(), 150);
        // 150 + 60 = 210 goes over the 200 bought, so this message comes up while the row is
        // entered. The row is stored all the same, as the count of 2 below shows.
        script
            .expect(u"A soma das quantidades não poderá ultrapassar a quantidade Compra do Item da Nota! "_s)
            .ofType(ui::mtError);
        f.b_AdicionaHistorico->click();
        f.Q_Localizacao_Bem.FieldByName(u"CODIGO_OBJETO_CUSTO"_s).SetAsInteger(41);
        f.Q_Localizacao_Bem.FieldByName(u"QUANTIDADE"_s).SetAsFloat(60);
        f.Q_Localizacao_Bem.Post();
        // 150 + 60 against 200 bought: the close asks, and No keeps it open.
        script
            .expect(
                u"A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser "
                u"igual a quantidade Compra do Item da Nota! Deseja continuar?"_s)
            .answer(ui::mrNo);
        f.B_Sair->click();
        EXPECT_FALSE(f.modalEnded());
        // Queued a second time because the form asks again at the next attempt. Yes lets it go on
        // to the question about saving that FechaSemGravar answers.
        script
            .expect(
                u"A soma das quantidades informada na aba Patrimônio->Localização->Objeto Custo deverá ser "
                u"igual a quantidade Compra do Item da Nota! Deseja continuar?"_s)
            .answer(ui::mrYes);
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM KORDA_FIS.LOCALIZACAO_BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 800002"),
              2);
    // The first row's 150 take all three assets: the second row gets none.
    EXPECT_EQ(Linhas("SELECT COUNT(*) FROM KORDA_FIS.BEM WHERE SEQUENCIAL_ITEM_ENTRADA = 800002 AND "
                     "CODIGO_OBJETO_CUSTO = 40"),
              3);
}

// Typing a batch in the grid: leaving the manufacturer's batch (or the last
// column) stores the row; leaving the validity stores a changed row only with
// its quantity, validity and manufacturer's batch filled.
TEST_F(SubRegistrosTest, LeavingTheBatchGridsColumnsStoresTheRow)
{
    // coluna and destino are neighbours, so one arrow key makes the move, and the sign of their
    // difference gives its direction.
    struct Caso {
        const char* nome;
        int coluna;      // the column the cell leaves
        int destino;     // for this one
        bool semLote;    // the manufacturer's batch cleared
        bool semProduto; // the row lost its product
        bool gravado;    // the new validity reached the table
    };
    const Caso casos[] = {
        {"manufacturer's batch", 6, 7, false, false, true},
        {"germination, the last column", 9, 8, false, false, true},
        {"validity with everything filled", 5, 6, false, false, true},
        {"validity without the manufacturer's batch", 5, 4, true, false, false},
        {"quantity without the manufacturer's batch", 4, 5, true, false, false},
        {"a row without product", 6, 7, false, true, false},
        {"a column that stores nothing", 7, 8, false, false, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Puts the batch back to 180 days and its old number, as an earlier case may have stored
        // the 200 days this one looks for.
        Executa("UPDATE KORDA_MAT.LOTE_VALIDADE SET DATA_VALIDADE = TRUNC(SYSDATE) + 180, "
                "NUMERO_LOTE_FABRICA = 'PP-2026-118' WHERE ID_LOTE_VALIDADE = 940001");
        // The row that goes leaves the other batch, of the whole quantity.
        if (c.semProduto)
            Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, "
                    "SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA) VALUES (940003, "
                    "800001, 940001, 1500, TRUNC(SYSDATE) + 90, 'PP-2026-119')");
        // Differs from the 180 days just stored, so finding it in the table proves that the row
        // was written.
        const double validade = std::floor(DataHoraServidor()) + 200;
        ui::testing::DialogScript script;
        AbreItem(2, 800001, script, [&](Item& f) {
            // The case with a second batch has two rows, so the cursor is placed on the one under
            // test.
            ASSERT_TRUE(f.Q_LoteValidade.Locate(u"ID_LOTE_VALIDADE"_s, {rtl::Variant(940001)}));
            f.DBGrid2->setCurrentColumn(c.coluna);
            f.b_ModificaLote->click();
            f.Q_LoteValidade.FieldByName(u"DATA_VALIDADE"_s).SetAsDateTime(validade);
            if (c.semLote)
                f.Q_LoteValidade.FieldByName(u"NUMERO_LOTE_FABRICA"_s).Clear();
            if (c.semProduto)
                f.Q_LoteValidade.FieldByName(u"CODIGO_PRODUTO"_s).Clear();
            // The user leaves the cell with the arrow key.
            QTest::keyClick(f.DBGrid2->view(), c.destino > c.coluna ? Qt::Key_Right : Qt::Key_Left);
            // A row that is not stored stays in edit for the user to complete. One without a
            // product is removed instead, which returns the dataset to Browse.
            const bool emEdicao = !c.gravado && !c.semProduto;
            EXPECT_EQ(f.Q_LoteValidade.State(), emEdicao ? db::DataSetState::Edit : db::DataSetState::Browse);
            // When the row is removed the cell does not move on; in the other cases the move
            // succeeds, even if nothing was stored.
            EXPECT_EQ(f.DBGrid2->currentColumn(), c.semProduto ? c.coluna : c.destino);
            if (emEdicao)
                f.Q_LoteValidade.Cancel();
            FechaSemGravar(f, script);
        });
        EXPECT_EQ(script.pending(), 0u);
        // The row without a product is gone from the table too, not just from the grid.
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM KORDA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 940001"),
                  c.semProduto ? 0 : 1);
        EXPECT_EQ(Linhas("SELECT COUNT(*) FROM KORDA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 940001 "
                         "AND DATA_VALIDADE = TRUNC(SYSDATE) + 200"),
                  c.gravado ? 1 : 0);
        // The surviving batch takes over id 940001, because the later cases reset and locate the
        // batch by that id.
        if (c.semProduto)
            Executa("UPDATE KORDA_MAT.LOTE_VALIDADE SET ID_LOTE_VALIDADE = 940001 WHERE ID_LOTE_VALIDADE = "
                    "940003");
    }
}

TEST_F(SubRegistrosTest, LeavingAColumnOfAnEmptyBatchGridStaysPut)
{
    Executa("DELETE FROM KORDA_MAT.LOTE_VALIDADE");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        ASSERT_TRUE(f.Q_LoteValidade.IsEmpty());
        // On an empty grid both kinds of column abort the exit without a message, so no dialog is
        // queued.
        EXPECT_THROW(f.DBGrid2ColExit(u"NUMERO_LOTE_FABRICA"_s), rtl::AbortException);
        EXPECT_THROW(f.DBGrid2ColExit(u"QUANTIDADE"_s), rtl::AbortException);
        // The batch the close asks for.
        Executa("INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, "
                "SEQUENCIAL_PRODUTO, QUANTIDADE) VALUES (940001, 800001, 940001, 1500)");
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Batches of a packaging in another unit count in the material's stock unit:
// 1000 kg and 20 bags of 25 kg make the item's 1500 kg.
TEST_F(SubRegistrosTest, BatchesInAnotherUnitCountConverted)
{
    // Unit, conversion and product build on one another: a bag is 25 kg of material 1004, and
    // product 940002 is that material packed in bags.
    Executa("INSERT INTO KORDA_MAT.UNIDADE_MEDIDA (CODIGO_UNIDADE_MEDIDA, DESCRICAO) VALUES ('SC', 'SACO 25 "
            "KG')");
    Executa("INSERT INTO KORDA_MAT.CONVERSAO_UNIDADE (CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
            "UNIDADE_MEDIDA_CONVERSAO, FATOR_CONVERSAO) VALUES (1004, 'SC', 'KG', 25)");
    Executa("INSERT INTO KORDA_VEN.PRODUTO (SEQUENCIAL_PRODUTO, CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, "
            "CODIGO_PRODUTO, DESCRICAO, QUANTIDADE_CAIXA) VALUES (940002, 1004, 'SC', 'PP-SC25', "
            "'POLIPROPILENO SACO 25 KG', 1)");
    Executa("UPDATE KORDA_MAT.LOTE_VALIDADE SET QUANTIDADE = 1000 WHERE ID_LOTE_VALIDADE = 940001");
    Executa(
        "INSERT INTO KORDA_MAT.LOTE_VALIDADE (ID_LOTE_VALIDADE, SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_PRODUTO, "
        "QUANTIDADE, DATA_VALIDADE, NUMERO_LOTE_FABRICA) VALUES (940002, 800001, 940002, 20, "
        "TRUNC(SYSDATE) + 90, 'PP-SC-7')");
    ui::testing::DialogScript script;
    AbreItem(2, 800001, script, [&](Item& f) {
        // 1000 kg plus 20 × 25 kg; adding the plain numbers would give 1020.
        EXPECT_DOUBLE_EQ(f.Q_TotalLote.FieldByName(u"QUANTIDADE"_s).AsFloat(), 1500);
        // One bag more is 25 kg above the item.
        ASSERT_TRUE(f.Q_LoteValidade.Locate(u"ID_LOTE_VALIDADE"_s, {rtl::Variant(940002)}));
        f.b_ModificaLote->click();
        // 21 bags bring the total to 1525 kg, above the 1500 of the item.
        f.Q_LoteValidade.FieldByName(u"QUANTIDADE"_s).SetAsFloat(21);
        script.expect(u"Quantidade do Lote não pode ser maior que a Quantidade da Nota !"_s)
            .ofType(ui::mtError);
        EXPECT_THROW(f.Q_LoteValidade.Post(), rtl::AbortException);
        // The aborted Post left the row in edit, so the quantity can be corrected at once. With 19
        // bags the total is 1000 + 475 = 1475, which is allowed, as a batch row may fall short.
        f.Q_LoteValidade.FieldByName(u"QUANTIDADE"_s).SetAsFloat(19);
        f.Q_LoteValidade.Post();
        EXPECT_DOUBLE_EQ(f.Q_TotalLote.FieldByName(u"QUANTIDADE"_s).AsFloat(), 1475);
        f.b_ModificaLote->click();
        // Back to 20 bags, so that the total equals the item's quantity again before the close
        // compares them.
        f.Q_LoteValidade.FieldByName(u"QUANTIDADE"_s).SetAsFloat(20);
        f.Q_LoteValidade.Post();
        FechaSemGravar(f, script);
    });
    EXPECT_EQ(script.pending(), 0u) << "the converted total matches: no divergence at the close";
    // The batch is stored in its own unit, 20 bags, and not as the 500 kg it counts for.
    EXPECT_EQ(
        Valor("SELECT QUANTIDADE FROM KORDA_MAT.LOTE_VALIDADE WHERE ID_LOTE_VALIDADE = 940002").toFloat(),
        20);
}

// The grid's menu entry "Despesa" does what the button beside the grid does.
TEST_F(SubRegistrosTest, TripExpensesFromTheGridMenu)
{
    ui::testing::DialogScript script;
    AbreItem(2, 800002, script, [&](Item& f) {
        EXPECT_EQ(f.btnDespesa->toolTip(), u"Incluir despesas de viagem"_s);
        // Checked before use, since the lines below call the menu entry through this pointer.
        ASSERT_NE(f.Despesa1, nullptr);
        EXPECT_EQ(f.Despesa1->text(), u"Despesa"_s);
        script.expectForm<Despesa>([&](Despesa& d) {
            EXPECT_EQ(d.Q_ViagemDespesa.RecordCount(), 2);
            d.btnMarcarTodosImportar->click();
            d.btnGravar->click();
            return ui::mrNone;
        });
        // trigger() runs the action at once and returns after the expense form has closed, so the
        // new rows can be counted on the next line.
        f.Despesa1->trigger();
        EXPECT_EQ(f.Q_Objeto_Custo_Empenho.RecordCount(), 3);
        FechaSemGravar(f, script, kRateio713);
    });
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
