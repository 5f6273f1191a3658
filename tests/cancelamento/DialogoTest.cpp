/*
 * Drives the two cancellation dialogs through their widgets and checks what they hand back and
 * where the shipped boxes end up. Abre opens the first dialog over two queries of the fixture and
 * a callback that appends the dialog's fields to respostas, which the tests compare with the
 * answers they expect. Messages and forms are announced to a DialogScript before the action that
 * raises them. A confirmed answer is followed by a second one, with cancelar false, once the
 * dialog is destroyed, so the place of f.reset() in a test matters. The web dialog answers through
 * a global manager pointer and gives a single answer.
 */
#include "CancelamentoFixture.h"

#include "module/edoc_manager/native/U_eDocNFeCancelamento.h"
#include "module/fiscal_docs/U_ExportacaoProdutosExpedidos.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/fiscal_docs/U_eDocCancelamentoBotaoCelula.h"
#include "module/framework/U_PesquisaGlobal5.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

namespace {

// One hand-back of the dialog, as the manager copies it.
struct Resposta {
    // True when B_Sair confirms, false in the answer given by leaving or destroying the dialog.
    bool cancelar;
    // Holds 1 only in a confirmed answer; the closing answer with cancelar false is back at 0 even
    // if a reprint was confirmed just before.
    int reimprime;
    // "D" for a withdrawn sale, which is also the value outside the invoicing context, and "N"
    // once rdbNovoFaturamento is chosen.
    QString motivo;
    // The reception and the destination order are 0 when none was entered.
    int recepcao;
    int destino;
    QString justificativa;
    // Compares the six fields, so whole vectors of answers can be checked at once, including their
    // number and order.
    bool operator==(const Resposta&) const = default;
};

// GoogleTest finds this operator through the namespace of Resposta and uses it to print a
// mismatch. The brackets keep a justification of blanks visible: a confirmed answer with fifteen
// spaces starts 1/0/D/0/0/[ and ends with the bracket after them.
std::ostream& operator<<(std::ostream& os, const Resposta& r)
{
    return os << r.cancelar << '/' << r.reimprime << '/' << r.motivo.toStdString() << '/' << r.recepcao << '/'
              << r.destino << "/[" << r.justificativa.toStdString() << ']';
}

const QString kJustificativa = QStringLiteral("CLIENTE DESISTIU");
const QString kDestinoCampo = QStringLiteral("sequencial_pedido_destino");

// The manager's selection of documents (cached, never written back) and
// its sales parameters; the dialog is driven as the in-process manager does.
class DialogoTest : public CancelamentoTest {
protected:
    // The base SetUp has to run first, because it provides the database that both queries are
    // bound to here.
    void SetUp() override
    {
        CancelamentoTest::SetUp();
        selecao.SetDatabase(banco.get());
        // The order by sequencial_nota_saida fixes the rows the tests rely on: invoice 77
        // (document 123) comes before invoice 78 (document 124). The subselect counts distinct
        // orders within a single order, so it gives 1 if that order has an item with modo_embarque
        // 'L' and 0 if not.
        selecao.SQL.SetText(QStringLiteral(
            "SELECT ns.sequencial_nota_saida sequencial_nota, ns.codigo_empresa, ns.nota_saida "
            "numero_documento,\n"
            "       ns.sequencial_pedido,\n"
            "       (SELECT COUNT(DISTINCT ip.sequencial_pedido) FROM KORDA_VEN.ITEM_PEDIDO ip\n"
            "         WHERE ip.sequencial_pedido = ns.sequencial_pedido AND ip.modo_embarque = 'L') "
            "qtd_itens_leitor,\n"
            "       0 id_recepcao_produto, 0 sequencial_pedido_destino, 0 finalizada_tranferencia_pedido\n"
            "  FROM KORDA_MAT.NOTA_SAIDA ns ORDER BY ns.sequencial_nota_saida"));
        // The last three columns are literal zeros with no table column behind them, so what is
        // posted into them can only live in the cache.
        selecao.SetCachedUpdates(true);
        parametros.SetDatabase(banco.get());
        parametros.SQL.SetText(
            QStringLiteral("SELECT utiliza_nfe FROM KORDA_VEN.PARAMETROS WHERE codigo_empresa = 1"));
    }

    // Reopening both queries makes rows inserted and parameters changed since SetUp visible to the
    // new dialog. The caller owns the dialog, and destroying it produces one more answer through
    // the callback, which writes into this fixture.
    std::unique_ptr<TF_eDocNFeCancelamento> Abre(bool romaneio, int imprime = 0)
    {
        selecao.Close();
        selecao.Open();
        parametros.Close();
        parametros.Open();
        auto f = std::make_unique<TF_eDocNFeCancelamento>(
            nullptr, &selecao, &parametros, romaneio, [this](QObject* sender) {
                // ASSERT_NE returns from the lambda alone: a wrong sender is reported as a failure
                // and adds no answer, while the test itself goes on.
                auto* d = dynamic_cast<TF_eDocNFeCancelamento*>(sender);
                ASSERT_NE(d, nullptr);
                respostas.push_back({d->vCancelar, d->vReimprime, d->vMotivoCancelamento, d->vRecepcaoFisica,
                                     d->vPedidoDestino, d->MemoJustificativaCancelamento->toPlainText()});
            });
        f->MemoJustificativaCancelamento->clear();
        f->validaReimpressao(QStringLiteral("0"));
        // The request for a reprint. It reaches the answer as vReimprime only when utiliza_nfe is
        // 0.
        f->imprime = imprime;
        f->show();
        return f;
    }
    // Types the destination order and leaves the field.
    void Destino(TF_eDocNFeCancelamento& f, const QString& pedido)
    {
        // setText does not move the focus, so the exit handler is called by hand. Calling it
        // directly also lets its AbortException reach the test instead of passing through Qt's
        // event handling.
        f.rdbNovoFaturamento->setChecked(true);
        f.edtPedidoDestino->setText(pedido);
        f.edtPedidoDestinoExit(f.edtPedidoDestino);
    }
    void TransfereTudo(TF_eDocNFeCancelamento& f, ui::testing::DialogScript& script)
    {
        // The form is closed at once with mrCancel and the boxes have moved all the same, since
        // opening it for two orders already does the transfer. Destino must have been called
        // before, and the message is expected after the form.
        script.expectForm<TF_ExportacaoProdutosExpedidos>(
            [](TF_ExportacaoProdutosExpedidos&) { return ui::mrCancel; });
        script.expect(QStringLiteral("Transferência Concluída")).ofType(ui::mtInformation);
        f.btnTranferenciaExpedicao->click();
        EXPECT_TRUE(f.ckbRealizaTransferencia->isChecked());
    }

    db::Query selecao;
    db::Query parametros;
    // Grows over the dialogs of one test, so tests that loop over cases clear it at the start of a
    // round.
    std::vector<Resposta> respostas;
};

// With romaneio false neither the motive panel nor the document list appears, and the length of
// the justification decides alone: fifteen characters pass, fourteen do not, and blanks count like
// other characters.
TEST_F(DialogoTest, OutsideTheInvoicingContextOnlyTheJustificationIsAsked)
{
    struct Caso {
        const char* nome;
        QString justificativa;
        int utilizaNfe;
        int imprime;
        bool aceita;
        int reimprime;
    };
    // imprime 1 gives reimprime 1 in the first case, where utilizaNfe is 0, and reimprime 0 in the
    // third, where it is 1.
    const Caso casos[] = {
        {"quinze caracteres", QStringLiteral("123456789012345"), 0, 1, true, 1},
        {"quinze brancos", QString(15, u' '), 0, 0, true, 0},
        {"com NF-e o formulário não reimprime", QStringLiteral("JUSTIFICATIVA DA NOTA"), 1, 1, true, 0},
        {"catorze caracteres", QStringLiteral("12345678901234"), 0, 0, false, 0},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Has to come before Abre, which is where the parameters are read again.
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET utiliza_nfe = %1").arg(c.utilizaNfe));
        respostas.clear();
        ui::testing::DialogScript script;
        if (!c.aceita)
            script.expect(QStringLiteral("A justificativa deve conter mais de 15 caracteres!"))
                .ofType(ui::mtError);
        auto f = Abre(false, c.imprime);
        EXPECT_FALSE(ui::isShown(f->pnlMotivoCancelamento));
        EXPECT_FALSE(ui::isShown(f->pnlDocumentosItensLeitor));
        f->MemoJustificativaCancelamento->setPlainText(c.justificativa);
        f->B_Sair->click();
        // A refused confirmation leaves the dialog open, so the user can correct the text.
        EXPECT_EQ(f->isVisible(), !c.aceita);
        // Destroying the dialog triggers its closing answer, so this must happen before the
        // answers are compared.
        f.reset();
        std::vector<Resposta> esperadas;
        if (c.aceita)
            esperadas.push_back({true, c.reimprime, QStringLiteral("D"), 0, 0, c.justificativa});
        // Given in accepted and refused cases alike. The first case therefore yields two answers,
        // cancelar true with reimprime 1 and then cancelar false with 0; the last case yields only
        // this one.
        esperadas.push_back({false, 0, QStringLiteral("D"), 0, 0, c.justificativa});
        EXPECT_EQ(respostas, esperadas);
        EXPECT_EQ(script.pending(), 0u);
    }
}

TEST_F(DialogoTest, TheDestinationOrderMustBeAnApprovedOrderOfAManifestOtherThanTheOrigin)
{
    auto f = Abre(true);
    // One document with a reader order uses the single destination field instead of the list, and
    // the rest of the test depends on that field.
    ASSERT_TRUE(ui::isShown(f->pnlPedidoDestino));
    {
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral("Não é possível cancelar a Nota porque o Pedido informado não é valido, não "
                               "possui Romaneio ou não está na situação de Aprovado! Por favor, verifique!"))
            .ofType(ui::mtWarning);
        // After the warning the exit handler throws, so a refused order stops whatever the user
        // was about to do next.
        EXPECT_THROW(Destino(*f, QStringLiteral("9999")), rtl::AbortException);
    }
    {
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! "))
            .ofType(ui::mtWarning);
        // Called directly, ValidaPedido shows the warning and returns false, where the exit
        // handler throws.
        EXPECT_FALSE(f->ValidaPedido(1000, 1000, 0));
    }
    {
        // A destination with a similar product must be transferred by hand.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.GRUPO_PRODUTO (ID_GRUPO_PRODUTO, SEQUENCIAL_PRODUTO, "
                            "PRODUTO_SUBSTITUIDO) VALUES (1, 99, 11)"));
        ui::testing::DialogScript script;
        script.expect(
            QStringLiteral("O Pedido de Destino informado possui itens de Composição ou Similares e será "
                           "obrigado a fazer a transferência de produtos Expedidos manualmente! "));
        // Order 2000 is refused only because the row just inserted makes product 11 a substitute;
        // the same order is accepted below.
        EXPECT_THROW(Destino(*f, QStringLiteral("2000")), rtl::AbortException);
        // Without this the last step would be refused for the similar product as well.
        exec(QStringLiteral("DELETE FROM KORDA_VEN.GRUPO_PRODUTO"));
    }
    // Nothing is announced to this script, so the empty list of texts shows that a valid
    // destination passes without a message.
    ui::testing::DialogScript script;
    Destino(*f, QStringLiteral("2000"));
    EXPECT_TRUE(script.texts().isEmpty());
}

TEST_F(DialogoTest, OnlyAClosedReceptionOfTheDocumentsOwnInvoiceWithItemsIsAccepted)
{
    // encerramento goes into the statement as an SQL expression, not as quoted text, so that
    // SYSDATE gives a closed reception and NULL an open one. The item, if wanted, reuses the id of
    // its reception.
    const auto recepcao = [this](int id, int nota, const QString& encerramento, bool itens) {
        exec(QStringLiteral(
                 "INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
                 "TIPO_RECEPCAO, DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) VALUES (%1, 1, 'N', %2, %3)")
                 .arg(id)
                 .arg(encerramento)
                 .arg(nota));
        if (itens)
            exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, "
                                "ID_RECEPCAO_PRODUTO) VALUES (%1, %1)")
                     .arg(id));
    };
    // Each refused reception breaks one rule only: 5 belongs to invoice 78 instead of 77, 7 is
    // still open and 8 has no items. Reception 6 meets the three conditions.
    recepcao(5, 78, QStringLiteral("SYSDATE"), true);
    recepcao(6, 77, QStringLiteral("SYSDATE"), true);
    recepcao(7, 77, QStringLiteral("NULL"), true);
    recepcao(8, 77, QStringLiteral("SYSDATE"), false);
    auto f = Abre(true);
    ASSERT_TRUE(f->edtRecepcaoFisica->isEnabled());
    // The three causes share one message, so the trace with the number is what tells a failing
    // case apart.
    for (const char* recusada : {"5", "7", "8"}) {
        SCOPED_TRACE(recusada);
        ui::testing::DialogScript script;
        script
            .expect(
                QStringLiteral("Não é possível cancelar a Nota porque a Recepção Física informada não foi "
                               "Encerrado! Por favor, verifique!"))
            .ofType(ui::mtWarning);
        f->edtRecepcaoFisica->setText(QString::fromUtf8(recusada));
        EXPECT_THROW(f->edtRecepcaoFisicaExit(nullptr), rtl::AbortException);
    }
    ui::testing::DialogScript script;
    f->edtRecepcaoFisica->setText(QStringLiteral("6"));
    f->edtRecepcaoFisicaExit(nullptr);
    f->MemoJustificativaCancelamento->setPlainText(kJustificativa);
    f->B_Sair->click();
    EXPECT_TRUE(script.texts().isEmpty());
    // There is a single answer here because the dialog still exists; its closing answer would come
    // with its destruction.
    ASSERT_EQ(respostas.size(), 1u);
    EXPECT_EQ(respostas[0], (Resposta{true, 0, QStringLiteral("D"), 6, 0, kJustificativa}));
}

// Both rounds make the same transfer and differ in the button pressed afterwards, which decides
// whether the boxes stay with order 2000 or return to 1000.
TEST_F(DialogoTest, LeavingAfterATransferMovesTheBoxesBackAndConfirmingKeepsThem)
{
    for (const bool confirma : {false, true}) {
        SCOPED_TRACE(confirma ? "confirmando" : "saindo");
        respostas.clear();
        auto f = Abre(true);
        ui::testing::DialogScript script;
        Destino(*f, QStringLiteral("2000"));
        // No confirmation before the transfer is done.
        f->MemoJustificativaCancelamento->setPlainText(kJustificativa);
        script.expect(
            QStringLiteral("ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram itens "
                           "da expedição pra serem transferidos para o Pedido de Destino! Por favor, "
                           "clique novamente em \"Transferência Expedição."));
        // A destination is set but its boxes have not moved yet, so confirming is refused and the
        // dialog stays open for the transfer that follows.
        f->B_Sair->click();
        TransfereTudo(*f, script);
        EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs}));
        if (confirma)
            f->B_Sair->click();
        else
            f->SpeedButton3->click();
        EXPECT_FALSE(f->isVisible());
        // The boxes are read again only after destruction, which shows that destroying a confirmed
        // dialog does not undo its transfer.
        f.reset();
        EXPECT_EQ(Caixas(), confirma ? (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs})
                                     : (QStringList{u"C1:1000"_qs, u"C2:1000"_qs, u"C3:1000"_qs}));
        std::vector<Resposta> esperadas;
        if (confirma)
            esperadas.push_back({true, 0, QStringLiteral("N"), 0, 2000, kJustificativa});
        // Motive and destination are handed back even when the user leaves: {false, 0, "N", 0,
        // 2000} is then the only answer, and cancelar tells the receiver that nothing was
        // confirmed.
        esperadas.push_back({false, 0, QStringLiteral("N"), 0, 2000, kJustificativa});
        EXPECT_EQ(respostas, esperadas);
        EXPECT_EQ(script.pending(), 0u);
        // Put the boxes back for the next round.
        exec(QStringLiteral("UPDATE KORDA_VEN.ITEM_PEDIDO_LOTE SET sequencial_item_pedido = "
                            "CASE numero_caixa WHEN 'C3' THEN 2 ELSE 1 END"));
        // A confirmed transfer leaves control records, unlike one that was undone. Together with
        // the boxes on items 1 and 2 of order 1000, clearing them restores the starting point.
        exec(QStringLiteral("DELETE FROM KORDA_VEN.CONTROLE_ETIQUETA"));
    }
}

// Changing the motive and leaving the dialog both try to move the boxes back. When that is
// refused, neither may take effect, or the boxes would stay at the destination with no open dialog
// to deal with them.
TEST_F(DialogoTest, AFailedUndoKeepsNovoFaturamentoChosenAndTheDialogOpen)
{
    auto f = Abre(true);
    ui::testing::DialogScript script;
    Destino(*f, QStringLiteral("2000"));
    TransfereTudo(*f, script);
    // The origin now counts as composite: the boxes cannot come back.
    exec(
        QStringLiteral("UPDATE KORDA_VEN.PRODUTO SET romaneio_composicao = 1 WHERE sequencial_produto = 11"));
    const QString recusa = QStringLiteral("Não é possível prosseguir com o Cancelamento porque restaram "
                                          "itens da expedição pra serem transferidos para "
                                          "o Pedido de Destino! Por favor, clique novamente em "
                                          "\"Transferência Expedição\" de todos os Pedidos de "
                                          "Destino");
    script.expect(recusa);
    // Checking the other motive starts the undo; its refusal switches the choice back to
    // rdbNovoFaturamento.
    f->rdbDesistenciaVenda->setChecked(true);
    EXPECT_TRUE(f->rdbNovoFaturamento->isChecked());
    // Announced a second time because leaving makes a new attempt to undo, with the same refusal.
    script.expect(recusa);
    f->SpeedButton3->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs}));
    EXPECT_EQ(script.pending(), 0u);
    // Hides the window without a close event, since the regular way out has just been refused.
    f->hide();
}

// With two reader documents the list replaces the single fields. Confirmation goes through its
// rows and stops at the first incomplete one, which is why both messages name document 123 and
// never 124.
TEST_F(DialogoTest, SeveralDocumentsAreAnsweredRowByRow)
{
    Pedido(3000);
    // The 'L' item makes the second document count as a reader document too, which is what brings
    // up the list.
    Item(31, 3000, 10, QStringLiteral("L"));
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "SEQUENCIAL_PEDIDO) VALUES (78, 1, 124, 3000)"));
    auto f = Abre(true);
    EXPECT_TRUE(f->vVariosDocumentosComLeitor);
    EXPECT_TRUE(ui::isShown(f->pnlDocumentosItensLeitor));
    EXPECT_FALSE(ui::isShown(f->pnlPedidoDestino));
    f->MemoJustificativaCancelamento->setPlainText(kJustificativa);
    ui::testing::DialogScript script;
    script.expect(
        QStringLiteral("ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório informar uma "
                       "Recepção Física encerrada para Documento Nº 123,\r e a mesma se encontra sem "
                       "preenchimento! Por favor, verifique!"));
    f->B_Sair->click();
    // Nothing has been transferred yet, so the motive changes without a message and the next check
    // asks for a destination instead of a reception.
    f->rdbNovoFaturamento->setChecked(true);
    script.expect(
        QStringLiteral("ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de "
                       "Destino para Documento Nº 123,\r e o mesmo se encontra sem preenchimento! Por "
                       "favor, verifique!"));
    f->B_Sair->click();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(script.pending(), 0u);
    f->hide();
}

TEST_F(DialogoTest, EachListedDocumentIsTransferredFromItsRowBeforeTheConfirmation)
{
    Pedido(3000);
    Item(31, 3000, 10, QStringLiteral("L"));
    // Order 3000 gets a box of product 10, and item 41 of order 4000 takes the same product, so
    // the second row has something to move and a place for it.
    Caixa(9, 31, QStringLiteral("C9"), 10);
    Pedido(4000);
    Item(41, 4000, 10);
    exec(
        QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                       "SEQUENCIAL_PEDIDO) VALUES (78, 1, 124, 3000)"));
    auto f = Abre(true);
    f->rdbNovoFaturamento->setChecked(true);
    f->MemoJustificativaCancelamento->setPlainText(kJustificativa);
    ui::testing::DialogScript script;
    selecao.First();
    // The destinations follow the row order: 1000 goes to 2000 on the first row and 3000 to 4000
    // on the second.
    for (const int destino : {2000, 4000}) {
        selecao.Edit();
        selecao.FieldByName(QStringLiteral("sequencial_pedido_destino")).SetAsInteger(destino);
        selecao.Post();
        script.expectForm<TF_ExportacaoProdutosExpedidos>(
            [](TF_ExportacaoProdutosExpedidos&) { return ui::mrCancel; });
        script.expect(QStringLiteral("Transferência Concluída"));
        // The handler takes origin and destination from the current row of selecao, so the cursor
        // must already be there and the destination posted. The sender is not needed.
        f->cxGrid2Level1NotasFatbotaoTranferenciaExpedicaoPropertiesButtonClick(nullptr);
        // Read before moving on, because the flag is kept per row.
        EXPECT_EQ(selecao.FieldByName(QStringLiteral("finalizada_tranferencia_pedido")).AsInteger(), 1);
        selecao.Next();
    }
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs, u"C9:4000"_qs}));
    f->B_Sair->click();
    EXPECT_FALSE(f->isVisible());
    // The manager goes on using this query, so confirming must not leave a filter on it.
    EXPECT_FALSE(selecao.Filtered());
    ASSERT_EQ(respostas.size(), 1u);
    EXPECT_TRUE(respostas[0].cancelar);
    EXPECT_EQ(respostas[0].motivo, u"N");
    f.reset();
    // Destroying the dialog after a confirmation leaves the boxes of both rows where they were
    // sent.
    EXPECT_EQ(Caixas(), (QStringList{u"C1:2000"_qs, u"C2:2000"_qs, u"C3:2000"_qs, u"C9:4000"_qs}));
    EXPECT_EQ(script.pending(), 0u);
}

// Two documents with barcode-reader orders answered in the list: the
// reception or destination cell's own button opens its lookup and the
// chosen value goes into that row; a click beside the button opens nothing.
class ListaDialogoTest : public DialogoTest {
protected:
    // Order 4000 has no items because it only has to be found and chosen, not receive boxes.
    void SetUp() override
    {
        DialogoTest::SetUp();
        Pedido(3000);
        Item(31, 3000, 10, QStringLiteral("L"));
        Pedido(4000);
        exec(QStringLiteral(
            "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
            "SEQUENCIAL_PEDIDO) VALUES (78, 1, 124, 3000)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME, FANTASIA) "
                            "VALUES (500, 500, 'CLIENTE', 'CLIENTE')"));
        // Reception 6 belongs to invoice 78, the second row, so it can be offered for that row.
        exec(QStringLiteral("INSERT INTO KORDA_VEN.RECEPCAO_PRODUTO (ID_RECEPCAO_PRODUTO, CODIGO_EMPRESA, "
                            "TIPO_RECEPCAO, DATA_ENCERRAMENTO, SEQUENCIAL_NOTA_SAIDA) "
                            "VALUES (6, 1, 'N', SYSDATE, 78)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ITEM_RECEPCAO_PRODUTO (ID_ITEM_RECEPCAO_PRODUTO, "
                            "ID_RECEPCAO_PRODUTO) VALUES (6, 6)"));
    }
    // The centre of a cell of the list, or of its button.
    static QPoint Ponto(TF_eDocNFeCancelamento& f, int linha, const QString& campo, bool botao)
    {
        ui::DataGrid& g = *f.cxGrid2Level1NotasFat;
        // Stays -1 if no column shows the field; the rectangle is then invalid and the check below
        // names the missing field.
        int coluna = -1;
        for (int i = 0; i < g.ColumnCount(); ++i)
            if (g.Columns(i).FieldName == campo)
                coluna = i;
        const QRect celula = g.view()->visualRect(g.model()->index(linha, coluna));
        EXPECT_TRUE(celula.isValid()) << campo.toStdString();
        // Without the button, the right edge is drawn in by the cell's height plus 4 before taking
        // the centre. A cell 100 wide and 20 high keeps 76, so the click lands near x = 37, left
        // of the button.
        return botao ? TBotaoCelula::RetanguloBotao(celula).center()
                     : celula.adjusted(0, 0, -celula.height() - 4, 0).center();
    }
};

TEST_F(ListaDialogoTest, TheCellButtonOfEachMotivesColumnWritesTheChosenValueIntoItsRow)
{
    struct Caso {
        bool novoFaturamento;
        const char* campo;
        const char* colunaPesquisa;
        int escolhido;
    };
    for (const Caso& caso : {Caso{false, "id_recepcao_produto", "Nº Recepção Física", 6},
                             Caso{true, "sequencial_pedido_destino", "Nº Pedido Destino", 4000}}) {
        SCOPED_TRACE(caso.campo);
        auto f = Abre(true);
        (caso.novoFaturamento ? f->rdbNovoFaturamento : f->rdbDesistenciaVenda)->click();
        ASSERT_TRUE(ui::isShown(f->pnlDocumentosItensLeitor));
        // visualRect works in viewport coordinates, so the clicks must go to the viewport and not
        // to the view.
        QWidget* celulas = f->cxGrid2Level1NotasFat->view()->viewport();
        const QString campo = QString::fromUtf8(caso.campo);
        ui::testing::DialogScript script;
        // The click beside the button comes first, while nothing is announced, so a lookup opened
        // by mistake would show up in dialogs().
        QTest::mouseClick(celulas, Qt::LeftButton, {}, Ponto(*f, 1, campo, false));
        EXPECT_TRUE(script.dialogs().empty());
        script.expectForm<TF_PesquisaGlobal5>([&caso](TF_PesquisaGlobal5& p) {
            EXPECT_TRUE(
                p.Query.Locate(QString::fromUtf8(caso.colunaPesquisa), {rtl::Variant(caso.escolhido)}));
            // The lookup is closed by its own OK button, so the callback returns mrNone instead of
            // a result of its own.
            p.B_OK->click();
            return ui::mrNone;
        });
        QTest::mouseClick(celulas, Qt::LeftButton, {}, Ponto(*f, 1, campo, true));
        EXPECT_EQ(script.pending(), 0u);
        // Both rows are read: the first must still hold 0, which shows that the value went to the
        // row that was clicked and not to the cursor's starting row.
        selecao.First();
        EXPECT_EQ(selecao.FieldByName(campo).AsInteger(), 0);
        selecao.Next();
        EXPECT_EQ(selecao.FieldByName(campo).AsInteger(), caso.escolhido);
        f->hide();
    }
}

TEST_F(ListaDialogoTest, ADestinationTypedInTheListIsStoredOnEnterAndTheNextRowFollows)
{
    auto f = Abre(true);
    f->rdbNovoFaturamento->click();
    QTableView* vista = f->cxGrid2Level1NotasFat->view();
    selecao.First();
    // Clicking beside the button makes the cell current without opening the lookup, so the key
    // press below goes to this cell.
    QTest::mouseClick(vista->viewport(), Qt::LeftButton, {}, Ponto(*f, 0, kDestinoCampo, false));
    ui::testing::DialogScript script;
    QTest::keyClick(vista, Qt::Key_4); // typing opens the cell's editor
    auto* editor = qobject_cast<QLineEdit*>(vista->indexWidget(vista->currentIndex()));
    ASSERT_NE(editor, nullptr);
    // The 4 that opened the editor is already in it, so three zeros complete 4000.
    QTest::keyClicks(editor, QStringLiteral("000"));
    EXPECT_EQ(editor->text(), QStringLiteral("4000"));
    // The key as the editor receives it (the test window is never active,
    // so the key is not routed through the window's shortcuts).
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(editor, &enter);
    EXPECT_TRUE(script.dialogs().empty());
    // Enter has moved the cursor to the second document, and the Browse state below shows that the
    // first row was posted rather than left in edit.
    EXPECT_EQ(selecao.FieldByName(QStringLiteral("numero_documento")).AsInteger(), 124);
    EXPECT_EQ(selecao.State(), db::DataSetState::Browse);
    selecao.First();
    EXPECT_EQ(selecao.FieldByName(kDestinoCampo).AsInteger(), 4000);
    f->hide();
}

// The web-API manager's dialog: the same body, answering through the manager.
struct GerenciadorGravador : IGerenciadorCancelamento {
    // Both pointers are borrowed and must be set before a dialog uses the manager, because the
    // accessors dereference them unchecked.
    db::Query* selecao = nullptr;
    db::Query* parametros = nullptr;
    bool romaneio = false;
    QStringList dados;
    db::Query& Q_NFeSelecionada() override { return *selecao; }
    db::Query& Q_ParametrosVendas() override { return *parametros; }
    bool TabSheetRomaneioVisivel() const override { return romaneio; }
    void dadosCancelamento(const QString& justificativa, const QString& motivo, int reimprime, int recepcao,
                           int destino, bool cancelamento) override
    {
        // Flattens an answer to one line with the flag last, as 1 or 0. A confirmed reprint reads
        // CLIENTE DESISTIU|D|1|0|0|1.
        dados << QStringLiteral("%1|%2|%3|%4|%5|%6")
                     .arg(justificativa, motivo)
                     .arg(reimprime)
                     .arg(recepcao)
                     .arg(destino)
                     .arg(cancelamento);
    }
};

TEST_F(DialogoTest, TheWebManagersDialogAnswersThroughItsManager)
{
    // Abre is not used here, so the queries have to be opened by hand.
    selecao.Open();
    parametros.Open();
    GerenciadorGravador gerenciador;
    gerenciador.selecao = &selecao;
    gerenciador.parametros = &parametros;
    // The dialog finds its manager through this global. It is set before the first dialog exists
    // and cleared after the last one is gone, since the manager is a local object.
    GerenciadorCancelamentoWeb = &gerenciador;
    for (const bool confirma : {true, false}) {
        TF_eDocCancelamento f;
        f.imprime = 1;
        f.show();
        f.MemoJustificativaCancelamento->setPlainText(kJustificativa);
        (confirma ? f.B_Sair : f.SpeedButton3)->click();
        EXPECT_FALSE(f.isVisible());
    }
    GerenciadorCancelamentoWeb = nullptr;
    // Two dialogs give exactly two lines, so destroying a confirmed web dialog adds no further
    // answer. The reprint asked for through imprime is dropped when the user leaves.
    EXPECT_EQ(gerenciador.dados,
              (QStringList{u"CLIENTE DESISTIU|D|1|0|0|1"_qs, u"CLIENTE DESISTIU|D|0|0|0|0"_qs}));
}

} // namespace
