/*
 * Exercises the purchase-order section of the invoice editor: linking orders to an invoice,
 * refusing links, deleting them and opening an item's order history. A test prepares rows through
 * SQL or the fixture's Vincula and Item, then works inside the callback it gives to NaNota or
 * Adiciona. Each expected dialog is queued on the DialogScript before the click or post that
 * raises it. Results are read from the link query while the callback runs, and from the tables
 * once it has returned, which shows what was really stored.
 */
#include "tests/invoice_ordem_compra/OrdemCompraFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_OC_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Itens.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QGroupBox>
#include <QLabel>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Shared by two tests on purpose: the add button and the check before post must refuse with
// exactly the same words.
const QString kVariasOrdens =
    u"Operação não permitida! Está configurado nos Parâmetros Nota Entrada que não permite Várias Ordens "
    u"de Compra para a mesma nota fiscal. Por favor verifique."_s;
// Expected for order OC-9001, which does exist but belongs to another supplier; one text covers
// both reasons.
const QString kOutroFornecedor = u"Ordem compra inexistente ou não pertence ao mesmo fornecedor da nota !"_s;

} // namespace

// The group sits in the header with its grid and buttons; "Histórico OC" on
// the items tab, hidden while the item is on no linked order.
TEST_F(OrdemCompraTest, GrupoNoCabecalhoEHistoricoNaAbaItens)
{
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra& oc) {
        EXPECT_EQ(oc.GroupBox1->title(), u"Ordem Compra"_s);
        EXPECT_TRUE(f.Panel1->isAncestorOf(oc.GroupBox1));
        // The lookup by control name must give the very object the section holds, so renaming the
        // group breaks callers that find it by name.
        EXPECT_EQ(f.Controle<QWidget>(u"GroupBox1"), oc.GroupBox1);
        EXPECT_TRUE(oc.GroupBox1->isEnabled());
        EXPECT_TRUE(oc.b_add_ordem->isEnabled());
        EXPECT_TRUE(ui::isShown(oc.GroupBox1)) << "the category asks for purchase orders";
        EXPECT_TRUE(f.TabSheetItens->isAncestorOf(oc.b_Historico_OC));
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetItens"_s));
        EXPECT_FALSE(ui::isShown(oc.b_Historico_OC)) << "no items";
        QStringList colunas;
        // Captions are compared as an ordered list, so moving a column fails here just as renaming
        // one does.
        for (int i = 0; i < oc.grd_OC->ColumnCount(); ++i)
            colunas << oc.grd_OC->Columns(i).Caption;
        EXPECT_EQ(colunas, (QStringList{u"Ano"_s, u"Número"_s, u"Conta Contábil"_s, u"Prazo Pagamento"_s}));
    });
}

// With one order per invoice and a link present, add refuses before the
// form opens.
TEST_F(OrdemCompraTest, UmaOrdemPorNotaRecusaAdicionarComVinculo)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET PERMITE_VARIAS_ORDENS_COMPRA = 0");
    Vincula(2, 7003);
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Ordem_Compra& oc) {
        script.expect(kVariasOrdens).ofType(ui::mtError);
        oc.b_add_ordem->click();
    });
    // The single link is the one Vincula made for order 7003, so the refused click added nothing.
    EXPECT_EQ(Vinculos(2), 1);
}

// A second row started by save and new is refused by the check before post.
TEST_F(OrdemCompraTest, UmaOrdemPorNotaRecusaOSegundoVinculoDoGravarENovo)
{
    Executa("UPDATE KORDA_MAT.NOTA_ENTRADA_PARAMETROS SET PERMITE_VARIAS_ORDENS_COMPRA = 0");
    ui::testing::DialogScript script;
    Adiciona(script, [&](TF_Nota_Entrada_Detalhe_Ordem_Novo& f) {
        Digita(f, u"OC-7001"_s);
        // Save and new stores OC-7001, which passes because the invoice has no link yet, and
        // starts the row that the next lines fill.
        f.B_Novo->click();
        Digita(f, u"OC-7003"_s);
        script.expect(kVariasOrdens).ofType(ui::mtError);
        f.B_Novo->click();
        EXPECT_EQ(f.MainTable->FieldByName(u"NUMERO_ORDEM"_s).AsString(), u"OC-7003"_s) << "kept to correct";
        // The refused row is still being edited, so leaving asks whether to save it. Answering No
        // discards OC-7003, and the table keeps only 7001.
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        f.B_Sair->click();
    });
    EXPECT_EQ(Coluna("SELECT NUMERO_ORDEM_COMPRA FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE WHERE "
                     "SEQUENCIAL_NOTA_ENTRADA = 2"),
              QStringList{u"7001"_s});
}

// The check before post: the order by its trimmed number within the supplier
// family (a branch with the same head office counts), its key, commitment and
// terms copied; the emission date when the category asks.
TEST_F(OrdemCompraTest, VerificacaoAntesDeGravarOVinculo)
{
    // The order is inserted for supplier 101 so that the lookup fails on the supplier and not
    // because the number is missing.
    Executa("INSERT INTO KORDA_MAT.ORDEM_COMPRA (ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA, NUMERO_ORDEM, "
            "CODIGO_EMPRESA, CODIGO_FORNECEDOR, DATA_EMISSAO) VALUES (2026, 9001, 'OC-9001', 1, 101, "
            "TRUNC(SYSDATE) - 30)");
    // Yesterday is later than the invoice's own emission, six days back. If today is day 100, the
    // order is from day 99 and the invoice from day 94, so the order is refused when the category
    // validates the date and accepted when it does not.
    Executa("UPDATE KORDA_MAT.ORDEM_COMPRA SET DATA_EMISSAO = TRUNC(SYSDATE) - 1 WHERE NUMERO_ORDEM_COMPRA = "
            "7004");
    // The floor drops the time of day, leaving whole days as TRUNC(SYSDATE) does, so the dates in
    // the message match the rows.
    const double hoje = std::floor(dados->DataHoraServidor());
    const QString emissao = u"A emissão da ordem compra ("_s + rtl::DateToStr(hoje - 1) +
                            u") não pode ser maior que a emissão da nota ("_s + rtl::DateToStr(hoje - 6) +
                            u") !"_s;
    // An ordem of 0 means that Post must abort. The blank number has both an empty mensagem and
    // ordem 0, so it is refused without a scripted dialog. OC-7004 appears twice to show that only
    // validaEmissao decides its outcome.
    const struct {
        const char16_t* numero;
        int validaEmissao;
        QString mensagem; // empty: stored
        int ordem;
    } casos[] = {{u"  OC-7003 ", 0, {}, 7003}, {u"OC-9001", 0, kOutroFornecedor, 0},
                 {u"OC-7004", 1, emissao, 0},  {u"OC-7004", 0, {}, 7004},
                 {u"OC-7005", 0, {}, 7005},    {u"   ", 0, {}, 0}};
    for (const auto& c : casos) {
        SCOPED_TRACE(QString::fromUtf16(c.numero).toStdString());
        // All cases share one database, so links from the previous round must go before the table
        // is compared with this case's single expected order.
        Executa("DELETE FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE");
        // There is no WHERE, so the flag holds whichever category the invoice uses.
        banco->Execute(
            QStringLiteral("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET VALIDAR_EMISSAO_ORDEM_COMPRA = %1")
                .arg(c.validaEmissao));
        ui::testing::DialogScript script;
        NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra& oc) {
            EXPECT_EQ(oc.validar_emissao_compra(), c.validaEmissao == 1);
            db::Query& links = f.Q_Ordem_Compra_Entregue;
            links.Insert();
            // The test never assigns this key; the insert itself must tie the new row to invoice
            // 2.
            EXPECT_EQ(links.FieldByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).AsInteger(), 2);
            links.FieldByName(u"NUMERO_ORDEM"_s).SetAsString(QString::fromUtf16(c.numero));
            if (!c.mensagem.isEmpty())
                script.expect(c.mensagem).ofType(ui::mtError);
            if (c.ordem == 0) {
                EXPECT_THROW(links.Post(), rtl::AbortException);
                // The aborted post leaves the row in edit, so it is cancelled before the editor
                // closes. The return that follows leaves only the callback, and the table check
                // after it still runs.
                links.Cancel();
                return;
            }
            links.Post();
            // Post changes just the query's cached rows. ApplyUpdates writes them to the table
            // that is read below, and CommitUpdates then clears the pending changes.
            links.ApplyUpdates();
            links.CommitUpdates();
            EXPECT_EQ(links.FieldByName(u"ANO_ORDEM_COMPRA"_s).AsInteger(), 2026);
        });
        EXPECT_EQ(Coluna("SELECT NUMERO_ORDEM_COMPRA FROM KORDA_MAT.ORDEM_COMPRA_ENTREGUE"),
                  c.ordem ? QStringList{QString::number(c.ordem)} : QStringList{});
    }
}

// The link row takes the order's commitment and payment terms.
TEST_F(OrdemCompraTest, VinculoCopiaContaEPrazoDaOrdem)
{
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra&) {
        db::Query& links = f.Q_Ordem_Compra_Entregue;
        links.Insert();
        links.FieldByName(u"NUMERO_ORDEM"_s).SetAsString(u"OC-7003"_s);
        links.Post();
        EXPECT_EQ(links.FieldByName(u"NUMERO_ORDEM_COMPRA"_s).AsInteger(), 7003);
        EXPECT_EQ(links.FieldByName(u"CODIGO_EMPENHO"_s).AsInteger(), 4101);
        EXPECT_EQ(links.FieldByName(u"PRAZO_PAGAMENTO"_s).AsString(), u"30/60 DIAS"_s);
        // Drops the posted row, which was never applied, so the editor closes with no pending
        // link.
        links.CancelUpdates();
    });
}

// Items already on the invoice: the add asks first; No stops before
// anything is stored.
TEST_F(OrdemCompraTest, ItensLancadosPedemConfirmacao)
{
    Item(900001, 1004, 10, 98);
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo&, TNota_Entrada_Ordem_Compra& oc) {
        // The unsaved DOCUMENTO is a marker: if the add stored the header before asking, the text
        // would be in the table. Finding null there afterwards proves that the question comes
        // first.
        dados->Q_Nota_Entrada.Edit();
        F("DOCUMENTO").SetAsString(u"NAO GRAVAR"_s);
        script.expect(u"Atencão! Existem itens lançados na Nota de Entrada. Confirmar a Operação ?"_s)
            .ofType(ui::mtConfirmation)
            .withButtons(ui::mbYesNo)
            .answer(ui::mrNo);
        oc.b_add_ordem->click();
    });
    EXPECT_TRUE(ValorNota("DOCUMENTO").isNull()) << "the header was not stored";
    EXPECT_EQ(Vinculos(2), 0);
}

// Delete asks, removes the link and leaves the items generated from it.
TEST_F(OrdemCompraTest, ExcluirRemoveOVinculoEMantemOsItens)
{
    Vincula(2, 7001);
    Item(900001, 1004, 10, 98);
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra& oc) {
        ASSERT_EQ(f.Q_Ordem_Compra_Entregue.RecordCount(), 1);
        // Answering No must leave the link in the table, which is checked before the second click
        // answers Yes.
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrNo);
        oc.b_exclui_ordem->click();
        EXPECT_EQ(Vinculos(2), 1);
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        oc.b_exclui_ordem->click();
        EXPECT_TRUE(f.Q_Ordem_Compra_Entregue.IsEmpty());
        oc.b_exclui_ordem->click(); // nothing left: no question
    });
    EXPECT_EQ(Vinculos(2), 0);
    // Removing a link does not cascade to the items, so the line for material 1004 stays.
    EXPECT_EQ(Itens(2), 1);
}

// "Histórico OC" follows the current item: shown for a material on a linked
// order, hidden otherwise; it lists the order line and the invoices linked to
// the order that carry it.
TEST_F(OrdemCompraTest, HistoricoOCDoItemAtual)
{
    // Material 1004 is on order 7001 and material 1003 is not, which gives one item for each state
    // of the button.
    Vincula(2, 7001);
    Item(900001, 1004, 10, 98);
    Item(900002, 1003, 5, 1);
    ui::testing::DialogScript script;
    NaNota(script, [&](TF_Nota_Entrada_Detalhe_Novo& f, TNota_Entrada_Ordem_Compra& oc) {
        db::Query& itens = f.Q_Item_Entrada;
        // Moving the current row is all that happens between the checks, so the button has to
        // react to the item query's own scrolling.
        ASSERT_TRUE(itens.Locate(u"CODIGO_MATERIAL"_s, {rtl::Variant(1003)}));
        EXPECT_FALSE(ui::isShown(oc.b_Historico_OC)) << "1003 is on no linked order";
        ASSERT_TRUE(itens.Locate(u"CODIGO_MATERIAL"_s, {rtl::Variant(1004)}));
        EXPECT_TRUE(ui::isShown(oc.b_Historico_OC));
        script.expectForm<TF_Nota_Entrada_Detalhe_OC_Novo>([&](TF_Nota_Entrada_Detalhe_OC_Novo& h) {
            EXPECT_EQ(h.windowTitle(), u"Notas de Entrada vinculadas ao Item da Ordem de Compra"_s);
            EXPECT_EQ(h.lblMaterial->text(), u"1004 - POLIPROPILENO"_s);
            EXPECT_EQ(h.edtOrdem->text(), u"2026/7001"_s);
            // The figures belong together: 500 units at 9,80 give the total of 4.900,00. They are
            // compared as formatted text, with a decimal comma, four decimals for quantities and
            // the unit appended.
            EXPECT_EQ(h.edtUnitario->text(), u"9,80"_s);
            EXPECT_EQ(h.edtTotal->text(), u"4.900,00"_s);
            EXPECT_EQ(h.edtComprada->text(), u"500,0000 UN"_s);
            EXPECT_EQ(h.edtSaldo->text(), u"500,0000 UN"_s);
            QStringList notas;
            // Each invoice becomes one string of number, situation and model, so a single
            // comparison checks the rows, their values and their order.
            for (h.Q_Notas.First(); !h.Q_Notas.Eof(); h.Q_Notas.Next())
                notas << h.Q_Notas.FieldByName(u"NOTA_ENTRADA"_s).AsString() + u" "_s +
                             h.Q_Notas.FieldByName(u"SITUACAO"_s).AsString() + u" "_s +
                             h.Q_Notas.FieldByName(u"MODELO"_s).AsString();
            EXPECT_EQ(notas, (QStringList{u"88231 ABERTA 01"_s, u"87990 FECHADA 01"_s}));
            // Nothing is chosen in this form, so the script closes it by returning a modal result.
            return ui::mrCancel;
        });
        oc.b_Historico_OC->click();
    });
}
