/*
 * Checks how the transfer form moves shipped boxes from one order to another, back again, and what
 * it leaves in the tables. SetarPedidoOrigemDestino moves the boxes and shows the form,
 * DesfazerTransferenciaPedidoOrigemDestino returns them, and btnOrigemDestinoTodosClick makes the
 * move from fields already filled in. The tests start with C1 and C2 on item 1 and C3 on item 2 of
 * order 1000, which match items 21 and 22 of order 2000 by product. The last fixture swaps a
 * database routine for one that fails at the third box, to show how far a failed move is rolled
 * back.
 */
#include "CancelamentoFixture.h"

#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos.h"
#include "module/framework/Excecao.h"
#include "platform/db/Routines.h"
#include "platform/ui/NumEdit.h"

namespace {

using Transferencia = TF_ExportacaoProdutosExpedidos;

// Both helpers create a fresh form per call, so nothing but the database carries over from a
// transfer to its undo.
class TransferenciaTest : public CancelamentoTest {
protected:
    // Shows the form for a transfer, closes it as the user does and answers
    // whether the origin order was left without boxes.
    bool Transfere(double origem, double destino, ui::testing::DialogScript& script)
    {
        // The form has to be announced before SetarPedidoOrigemDestino shows it. Closing it with
        // mrCancel does not take the move back.
        script.expectForm<Transferencia>([](Transferencia&) { return ui::mrCancel; });
        Transferencia f;
        f.SetarPedidoOrigemDestino(origem, destino);
        return f.vFinalizadaTransferencia;
    }
    bool Desfaz(double origem, double destino)
    {
        // The orders are given as in the original transfer: (1000, 2000) brings boxes from 2000
        // back to 1000.
        Transferencia f;
        return f.DesfazerTransferenciaPedidoOrigemDestino(origem, destino);
    }
};

TEST_F(TransferenciaTest, EveryBoxGoesToTheItemOfItsProductMarkedShippedAndRecomputed)
{
    // Rows under keys 1 and 2 stand for lists held by someone else; the check at the end shows
    // that the move neither removes nor changes them.
    exec(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (1, 555)"));
    exec(QStringLiteral("INSERT INTO KORDA.CLAUSULA_IN (CHAVE, NUMERO) VALUES (2, 666)"));
    ui::testing::DialogScript script;
    EXPECT_TRUE(Transfere(1000, 2000, script));
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs}));
    // Item 21 receives C1 and C2, so its quantity is 2 and its weight 2 x 12,5 = 25; item 22
    // receives C3 alone, with 1 and 12,5.
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT sequencial_item_pedido, expedido, quantidade_expedida, peso_expedido FROM "
                  "KORDA_VEN.ITEM_PEDIDO WHERE sequencial_pedido = 2000 ORDER BY 1")),
              (QStringList{u"21|1|2|25"_qs, u"22|1|1|12,5"_qs}));
    // Date differences are in days, so 0.01 allows a little over 14 minutes between the move and
    // this query.
    EXPECT_EQ(Linhas(QStringLiteral(
                  "SELECT numero_caixa, sequencial_pedido_origem, sequencial_pedido_destino, "
                  "usuario_transferencia, CASE WHEN ABS(data_transferencia - SYSDATE) < 0.01 THEN "
                  "'agora' END FROM KORDA_VEN.CONTROLE_ETIQUETA ORDER BY numero_caixa")),
              (QStringList{u"C1|1000|2000|DEMO|agora"_qs, u"C2|1000|2000|DEMO|agora"_qs,
                           u"C3|1000|2000|DEMO|agora"_qs}));
    // The managers' key lists survive the move.
    EXPECT_EQ(
        Linhas(QStringLiteral("SELECT chave || ':' || numero FROM KORDA.CLAUSULA_IN WHERE chave IN (1, 2) "
                              "ORDER BY chave")),
        (QStringList{u"1:555"_qs, u"2:666"_qs}));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(TransferenciaTest, ABoxWithoutAReceivingItemStaysIsReportedOnceAndNoControlRecordIsWritten)
{
    // Item 22 was the only place for product 11 in order 2000, so C3 has nowhere to go.
    exec(QStringLiteral("DELETE FROM KORDA_VEN.ITEM_PEDIDO WHERE sequencial_item_pedido = 22"));
    // A second box of the same product, to show that the message lists a product once and not once
    // per box.
    Caixa(4, 2, QStringLiteral("C4"), 11);
    // The sending order keeps consistency rows: every box loses its own, moved or not.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, "
                        "GERA_CONSISTENCIA_ENTRADA) VALUES (5, 1)"));
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.PEDIDO SET sequencial_categoria_pedido = 5 WHERE sequencial_pedido = 1000"));
    for (const char* c : {"C1", "C3", "C4"})
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, "
                 "NUMERO_CAIXA, SEQUENCIAL_PEDIDO) VALUES (KORDA_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO.NEXTVAL, "
                 "'%1', 1000)")
                 .arg(QString::fromUtf8(c)));
    ui::testing::DialogScript script;
    // Transfere would announce the form after the message; here the form comes first, so the steps
    // are written out.
    script.expectForm<Transferencia>([](Transferencia&) { return ui::mrCancel; });
    script
        .expect(
            QStringLiteral("Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser "
                           "transferidos.\r 00000101 - PRODUTO B"))
        .ofType(ui::mtInformation);
    Transferencia f;
    f.SetarPedidoOrigemDestino(1000, 2000);
    // C3 and C4 are still with the origin, and that alone makes the transfer unfinished.
    EXPECT_FALSE(f.vFinalizadaTransferencia);
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:1000"_qs, u"C4:1000"_qs}));
    // Even C1 and C2, which did move, get no control record while the transfer is incomplete.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.CONTROLE_ETIQUETA")), u"0");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO")), u"0");
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(TransferenciaTest, MovingBackToTheOriginLeavesNoControlRecord)
{
    ui::testing::DialogScript script;
    ASSERT_TRUE(Transfere(1000, 2000, script));
    // The undo also removes the three control records that the transfer wrote, as the count below
    // shows.
    EXPECT_TRUE(Desfaz(1000, 2000));
    EXPECT_EQ(Caixas(), (QStringList{u"C1:1000"_qs, u"C2:1000"_qs, u"C3:1000"_qs}));
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.CONTROLE_ETIQUETA")), u"0");
    // Nothing left to undo: no message, True.
    EXPECT_TRUE(Desfaz(1000, 2000));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(TransferenciaTest, ABoxMovedToTheMasterKeepsItsNumberAndGetsTheMastersId)
{
    // The items go before their order. Afterwards order 2000 exists only on the master, so the
    // form has to find it through the link.
    exec(QStringLiteral("DELETE FROM KORDA_VEN.ITEM_PEDIDO WHERE sequencial_pedido = 2000"));
    exec(QStringLiteral("DELETE FROM KORDA_VEN.PEDIDO WHERE sequencial_pedido = 2000"));
    Pedido(2000, QStringLiteral("@MASTER"));
    Item(21, 2000, 10, QStringLiteral("M"), QStringLiteral("@MASTER"));
    Item(22, 2000, 11, QStringLiteral("M"), QStringLiteral("@MASTER"));
    // Uses up the first number of the master's sequence. The boxes then get ids 2, 3 and 4 there,
    // which shows that the ids come from the master and are not copied.
    exec(QStringLiteral("SELECT KORDA_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL@MASTER FROM DUAL"));
    ui::testing::DialogScript script;
    // The link can only be inspected while the form is shown, so the check sits in the callback.
    script.expectForm<Transferencia>([](Transferencia& f) {
        EXPECT_EQ(f.linkPedidoDestino(), u"REMOTO");
        return ui::mrCancel;
    });
    Transferencia f;
    f.SetarPedidoOrigemDestino(1000, 2000);
    EXPECT_TRUE(f.vFinalizadaTransferencia);
    // Caixas reads the local boxes, so an empty list means that the boxes were moved and not
    // merely copied.
    EXPECT_TRUE(Caixas().isEmpty());
    // NVL turns the columns that must stay null into -1, so that an unexpected value in one of
    // them would show in the comparison.
    EXPECT_EQ(
        Linhas(QStringLiteral(
            "SELECT id_item_pedido_lote, sequencial_item_pedido, numero_caixa, id_lote, peso, quantidade, "
            "liberado, usuario_criacao, codigo_almoxarifado, NVL(sequencial_conta_corrente, -1), "
            "NVL(data_devolucao, -1), NVL(id_item_recepcao_produto, -1), NVL(id_item_saida_produto, -1), "
            "NVL(conta_corrente_cancelada, -1) FROM KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER ORDER BY "
            "numero_caixa")),
        (QStringList{u"2|21|C1|7|12,5|1|1|DEMO|3|-1|-1|-1|-1|-1"_qs,
                     u"3|21|C2|7|12,5|1|1|DEMO|3|-1|-1|-1|-1|-1"_qs,
                     u"4|22|C3|7|12,5|1|1|DEMO|3|-1|-1|-1|-1|-1"_qs}));
    EXPECT_EQ(Linhas(QStringLiteral("SELECT sequencial_item_pedido, expedido, quantidade_expedida FROM "
                                    "KORDA_VEN.ITEM_PEDIDO@MASTER ORDER BY 1")),
              (QStringList{u"21|1|2"_qs, u"22|1|1"_qs}));
    // And back from the master.
    EXPECT_TRUE(Desfaz(1000, 2000));
    EXPECT_EQ(Caixas(), (QStringList{u"C1:1000"_qs, u"C2:1000"_qs, u"C3:1000"_qs}));
    // The way back must clear the master too, or the boxes would exist on both sides.
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.ITEM_PEDIDO_LOTE@MASTER")), u"0");
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.CONTROLE_ETIQUETA")), u"0");
}

TEST_F(TransferenciaTest, AnUndoForACompositeOriginIsRefusedWhileTheDestinationHoldsBoxes)
{
    // A composite product that is not the first item still makes the order composite.
    exec(
        QStringLiteral("UPDATE KORDA_VEN.PRODUTO SET romaneio_composicao = 1 WHERE sequencial_produto = 11"));
    // Puts one box at the destination directly, without a transfer, so that the undo has something
    // to return.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.ITEM_PEDIDO_LOTE SET sequencial_item_pedido = 21 WHERE numero_caixa = 'C1'"));
    ui::testing::DialogScript script;
    script
        .expect(QStringLiteral(
            "Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra "
            "serem transferidos para o Pedido de Destino! Por favor, clique novamente em "
            "\"Transferência Expedição\" de todos os Pedidos de Destino"))
        .ofType(ui::mtError);
    EXPECT_FALSE(Desfaz(1000, 2000));
    // The refusal comes before anything moves: C1 stays at 2000 and the other two at 1000.
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:1000"_qs, u"C3:1000"_qs}));
    exec(QStringLiteral("DELETE FROM KORDA_VEN.ITEM_PEDIDO_LOTE WHERE numero_caixa = 'C1'"));
    // With no box left at the destination there is nothing to return, so even a composite origin
    // gets True, and without a second message.
    EXPECT_TRUE(Desfaz(1000, 2000));
}

// A move that fails at its last box undoes the whole move; inside a caller's
// transaction it undoes only itself and commits nothing.
class FalhaNaUltimaCaixa : public TransferenciaTest {
protected:
    void SetUp() override
    {
        TransferenciaTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, "
                            "GERA_CONSISTENCIA_ENTRADA) VALUES (5, 1)"));
        // Applies to all orders, so origin and destination both keep consistency rows and the move
        // has to deal with them.
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET sequencial_categoria_pedido = 5"));
        exec(
            QStringLiteral("INSERT INTO KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO (ID_CONSISTENCIA_ITEM_RECEPCAO, "
                           "NUMERO_CAIXA, SEQUENCIAL_PEDIDO) VALUES "
                           "(KORDA_VEN.SQ_CONSISTENCIA_ITEM_RECEPCAO.NEXTVAL, 'C1', 1000)"));
        // An earlier record for C2, with order 1000 as its destination. It gives the rollback
        // check an existing control record that must survive unchanged.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.CONTROLE_ETIQUETA (ID_CONTROLE_ETIQUETA, NUMERO_CAIXA, "
                            "SEQUENCIAL_PEDIDO_ORIGEM, SEQUENCIAL_PEDIDO_DESTINO) VALUES "
                            "(KORDA_VEN.SQ_CONTROLE_ETIQUETA.NEXTVAL, 'C2', 3000, "
                            "1000)"));
        // Takes the place of the routine under this name. It fails only for argument 3, the last
        // box, so the first two have been processed by then and there is work to undo.
        db::routines::registerRoutine(
            {QStringLiteral("KORDA_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_CONSIST_ITEM_RECEPCAO"),
             {db::routines::Mode::In},
             false,
             [](sqlite3*, std::vector<rtl::Variant>& args) -> rtl::Variant {
                 if (args[0].toInt() == 3)
                     throw db::DbError(20001, QStringLiteral("ORA-20001: caixa bloqueada"));
                 return {};
             }});
        // Taken last, so that the snapshot includes the rows inserted above.
        estado = Estado();
    }
    void TearDown() override
    {
        // Restores the regular routines; the failing one would otherwise remain registered after
        // this test.
        hostdb::registerStandIns();
        TransferenciaTest::TearDown();
    }
    // Joins four lists into one, so a single comparison covers box positions, consistency rows,
    // shipped marks and control records.
    QStringList Estado()
    {
        return Caixas() +
               Linhas(QStringLiteral("SELECT numero_caixa FROM KORDA_VEN.CONSISTENCIA_ITEM_RECEPCAO")) +
               Linhas(QStringLiteral(
                   "SELECT sequencial_item_pedido || ':' || expedido FROM KORDA_VEN.ITEM_PEDIDO "
                   "ORDER BY 1")) +
               Linhas(QStringLiteral("SELECT numero_caixa || ':' || sequencial_pedido_destino FROM "
                                     "KORDA_VEN.CONTROLE_ETIQUETA"));
    }
    // The form loaded as the user leaves it before ">>".
    void Carrega(Transferencia& f)
    {
        // SetValue does not leave the field, so the exit handlers are called by hand. The orders
        // come first and no item is entered, which leaves the boxes of both items to be moved.
        f.nedtPedOrigem->SetValue(1000);
        f.nedtPedOrigemExit(nullptr);
        f.nedtPedDestino->SetValue(2000);
        f.nedtPedDestinoExit(nullptr);
        f.Edt_ItemOrigemExit(nullptr);
        f.Edt_ItemDestinoExit(nullptr);
    }
    QStringList estado;
};

TEST_F(FalhaNaUltimaCaixa, LeavesBoxesConsistencyMarksAndControlRecordsAsTheyWere)
{
    Transferencia f;
    Carrega(f);
    // Written as try and catch because the text matters too: the database error must arrive as an
    // Excecao with its message unchanged.
    try {
        f.btnOrigemDestinoTodosClick(nullptr);
        ADD_FAILURE() << "no error";
    } catch (const Excecao& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), u"ORA-20001: caixa bloqueada");
    }
    EXPECT_EQ(Estado(), estado);
    // The move opened its own transaction here, so it must also have ended it after the failure.
    EXPECT_FALSE(banco->InTransaction());
    // A retry behaves as the first try.
    EXPECT_THROW(f.btnOrigemDestinoTodosClick(nullptr), Excecao);
    EXPECT_EQ(Estado(), estado);
    // The form's own list must match the tables as well, with the three boxes back on the origin
    // side.
    EXPECT_EQ(f.Q_Origem.RecordCount(), 3);
}

TEST_F(FalhaNaUltimaCaixa, InsideTheCallersTransactionOnlyTheMoveIsUndoneAndNothingIsCommitted)
{
    Transferencia f;
    Carrega(f);
    banco->StartTransaction();
    // Work of the caller that is not yet committed. If the failing move rolled back the whole
    // transaction, this row would be gone.
    exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (9)"));
    EXPECT_THROW(f.btnOrigemDestinoTodosClick(nullptr), Excecao);
    // The checks below mean something only while the caller's transaction is still open.
    ASSERT_TRUE(banco->InTransaction());
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO WHERE sequencial_romaneio = 9")),
              u"1");
    EXPECT_EQ(Estado(), estado);
    // A move that succeeds inside it is the caller's to commit or roll back.
    hostdb::registerStandIns();
    // With the regular routines back, the same form completes the move it has just failed to make.
    f.btnOrigemDestinoTodosClick(nullptr);
    ASSERT_TRUE(banco->InTransaction());
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs}));
    // Rolling back removes both the successful move and the row in ROMANEIO, which could not
    // happen if the move had committed.
    banco->Rollback();
    EXPECT_EQ(Estado(), estado);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_VEN.ROMANEIO WHERE sequencial_romaneio = 9")),
              u"0");
}

} // namespace
