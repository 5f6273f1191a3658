/*
 * Drives the history notes that a user attaches to the assets of an entry invoice, from the
 * editor's equipment section down to the stored row. The fixture ties assets to invoice items,
 * then Altera opens the editor and hands it to a lambda that works the section. Dialogs are
 * answered by a DialogScript, so an expected message or form has to be queued before the call that
 * raises it, and a nested form queues its own from inside its handler. Results are checked in the
 * section's query and grid as well as in the database.
 */
#include "VinculosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Historico_Equipamento_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Equipamento.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

// Invoice 2's items apply to two of three assets; its category asks for
// equipment per item.
class EquipamentoTest : public VinculosTest {
protected:
    void SetUp() override
    {
        // The category rows updated below must already exist, or the UPDATE would pass while
        // changing nothing, so the base fixture goes first.
        VinculosTest::SetUp();
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET INFORMAR_EQUIPAMENTO_ITEM = 1");
        Executa("INSERT INTO KORDA_FIS.BEM (ID_BEM, CODIGO_BEM, DESCRICAO) VALUES "
                "(701, 'TRATOR-01', 'TRATOR JOHN DEERE'), (702, 'CAMINHAO-03', 'CAMINHAO VOLVO'), "
                "(703, 'GERADOR-02', 'GERADOR DIESEL')");
        // Asset 703 exists but belongs to invoice 3, so refusing it on invoice 2 proves that the
        // check goes by the invoice and not by the asset table. Invoice 4 gets no row, which gives
        // the lookup its empty case.
        Executa("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
                "SEQUENCIAL_NOTA_ENTRADA, SEQUENCIAL_ITEM_ENTRADA, VALOR, ID_BEM) VALUES "
                "(1, 2, 800001, 1000, 701), (2, 2, 800002, 320, 702), (3, 3, 800009, 10, 703)");
    }
};

// The asset typed must be one of the invoice's: refused on exit (singular
// text) and before the post (plural text); the note is stored whole, the grid
// shows 40 characters after the post and 50 once the list is read again.
TEST_F(EquipamentoTest, SoBensDaNotaRecebemHistorico)
{
    // The text has 77 characters, longer than both cuts: the first 40 end at "cabine" and the
    // first 50 at "eixo", so the two grid states cannot be mistaken for each other or for the
    // whole note.
    const QString nota = u"Troca dos parafusos de fixação da cabine e do eixo dianteiro e reaperto geral"_s;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        EXPECT_TRUE(f.PageControl1->isTabVisible(u"TabSheetEquipamento"_s));
        TNota_Entrada_Equipamento& secao = *f.Equipamento;
        db::Query& q = secao.Q_HistoricoEquip;
        script.expectForm<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo& form) {
                q.FieldByName(u"CODIGO_BEM"_s).SetAsString(u"GERADOR-02"_s);
                script.expect(u"Bem Inválido! Não existe lançamento para o mesmo nesta nota !"_s)
                    .ofType(ui::mtInformation);
                EXPECT_THROW(form.DBEdit4Exit(form.DBEdit4), rtl::AbortException);
                q.FieldByName(u"CODIGO_BEM"_s).SetAsString(u"TRATOR-01"_s);
                form.DBEdit4Exit(form.DBEdit4);
                EXPECT_EQ(q.FieldByName(u"ID_BEM"_s).AsInteger(), 701);
                EXPECT_EQ(q.FieldByName(u"DESCRICAO"_s).AsString(), u"TRATOR JOHN DEERE"_s);
                q.FieldByName(u"OBSERVACOES"_s).SetAsString(nota);

                // The rule before the post, whoever posts the row.
                q.FieldByName(u"ID_BEM"_s).SetAsInteger(703);
                script.expect(u"Bem Inválido! Não existe lançamentos para o mesmo nesta nota !"_s)
                    .ofType(ui::mtInformation);
                EXPECT_THROW(q.Post(), rtl::AbortException);
                // The refusal comes before the row is stored, so the query stays in Insert with
                // its values, and the same row can be put back to 701 and saved.
                EXPECT_EQ(q.State(), db::DataSetState::Insert);
                q.FieldByName(u"ID_BEM"_s).SetAsInteger(701);
                form.B_GravaClick(form.B_Grava);
                return ui::mrNone;
            });
        secao.b_AdicionaHistoricoClick();
        ASSERT_EQ(q.RecordCount(), 1);
        EXPECT_EQ(secao.grd_HistoricoEquip->model()->text(0, 2), nota.left(40));
        f.PageControl1->setActivePage(f.TabSheetEquipamento);
        // The page change handler rereads the list from the database, and that is what moves the
        // note column from 40 characters to 50.
        f.PageControl1Change(f.PageControl1);
        EXPECT_EQ(secao.grd_HistoricoEquip->model()->text(0, 0), u"TRATOR-01"_s);
        EXPECT_EQ(secao.grd_HistoricoEquip->model()->text(0, 2), nota.left(50));
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT ID_BEM || '|' || SEQUENCIAL_NOTA_ENTRADA || '|' || OBSERVACOES "
                    "FROM KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO")
                  .toString(),
              u"701|2|"_s + nota);
}

// The lookup offers the invoice's assets only (none for an invoice without
// them); the chosen code fills the note through the exit. A change that is
// cancelled still rereads the list, and a delete removes the note.
TEST_F(EquipamentoTest, PesquisaAlteracaoEExclusao)
{
    for (const int sequencial : {2, 4}) {
        SCOPED_TRACE(sequencial);
        ui::testing::DialogScript script;
        QStringList oferecidos;
        Altera(sequencial, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
            script.expectForm<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>(
                [&](TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo& form) {
                    // Queued inside the form's handler because the lookup opens within the button
                    // click; Lista collects the column into oferecidos, which outlives the dialogs
                    // and is compared after the editor closes.
                    script.expectForm<TF_PesquisaGlobal>(Lista<TF_PesquisaGlobal>(u"Código"_s, oferecidos));
                    form.b_equipamentoClick(form.b_equipamento);
                    // Nothing chosen: the new note closes without the save question.
                    return ui::mrCancel;
                });
            f.Equipamento->b_AdicionaHistoricoClick();
            f.B_Sair->click();
        });
        EXPECT_EQ(oferecidos,
                  (sequencial == 2 ? QStringList{u"CAMINHAO-03"_s, u"TRATOR-01"_s} : QStringList{}));
    }

    Executa("INSERT INTO KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO (ID_HISTORICO_NOTA_EQUIPAMENTO, ID_BEM, "
            "SEQUENCIAL_NOTA_ENTRADA, OBSERVACOES) VALUES (1, 701, 2, 'REVISAO')");
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Equipamento& secao = *f.Equipamento;
        f.PageControl1->setActivePage(f.TabSheetEquipamento);
        f.PageControl1Change(f.PageControl1);
        script.expectForm<TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo>(
            [&](TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo& form) {
                script.expectForm<TF_PesquisaGlobal>(
                    Escolhe<TF_PesquisaGlobal>(u"Código"_s, rtl::Variant(u"CAMINHAO-03"_s)));
                form.b_equipamentoClick(form.b_equipamento);
                EXPECT_EQ(secao.Q_HistoricoEquip.FieldByName(u"ID_BEM"_s).AsInteger(), 702);
                // The row now holds 702 in place of 701, so cancelling brings the save question;
                // No must throw the change away.
                script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
                return ui::mrCancel;
            });
        secao.b_ModificaHistClick();
        EXPECT_EQ(secao.grd_HistoricoEquip->model()->text(0, 0), u"TRATOR-01"_s) << "reread, unchanged";
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        secao.MenuItem8->trigger();
        EXPECT_TRUE(secao.Q_HistoricoEquip.IsEmpty());
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_MAT.HISTORICO_NOTA_EQUIPAMENTO").toInt(), 0);
    // All three assets remain: the delete acts on the history row and does not reach the asset
    // whose code and description the query shows beside it.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM KORDA_FIS.BEM").toInt(), 3);
}
