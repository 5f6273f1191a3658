/*
 * Tests the cancellation of NF-e, through the TF_eDoc window and by calling TCancelamentoNFe
 * directly. Through the window the path is question, justification dialog, business cancellation
 * in the database, request to the service and, once the service accepts, the stored event. The
 * tests break that path at different points and then compare the NF-e row, the outgoing invoice,
 * the recorded database calls and the requests logged by the fake service. The dialog's answers
 * travel in the global DadosCancelamentoEdoc, so tests that skip the dialog fill or empty it
 * themselves before the call.
 */
#include "EnvioNFeFixture.h"

#include "hostdb/standins/PosFaturamentoStandIns.h"
#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Controls.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using Script = ui::testing::DialogScript;

const QString Pergunta = QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?");
// Typed into the dialog and also expected back in the request, in the database call and in the
// row, so one constant ties the whole path together.
const QString Justificativa = QStringLiteral("NOTA EMITIDA COM VALOR ERRADO");
const QString FalhouOCancelamento = QStringLiteral(
    "Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em vermelho no campo "
    "\"Progresso\" !");

// Company 1's NF-e 700 (number 123) authorised here and at the service, with
// its outgoing invoice 7000 invoiced on load list 88.
class CancelamentoNFeTest : public EnvioNFeTest {
protected:
    // The base fixture must run first, because Autorizada updates the row of NF-e 700 and does not
    // insert it. The final UPDATE has no WHERE, so it puts the outgoing invoices existing at that
    // point in situation I, the value the tests expect back after a rollback.
    void SetUp() override
    {
        EnvioNFeTest::SetUp();
        Autorizada(700, 123);
        NotaRomaneio(7000, 700, 88);
        exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'I'"));
    }
    void TearDown() override
    {
        // Needs the handle of the open connection, so it comes before the base class's TearDown.
        hostdb::clearSupplierPay(static_cast<sqlite3*>(banco->Handle()));
        EnvioNFeTest::TearDown();
    }
    // Brings both sides into agreement: the row gets situation A and a protocol, and the service
    // gets an authorised document with the same protocol under the key made from the number. The
    // row must exist already, since an UPDATE that matches nothing would leave just the service's
    // half.
    void Autorizada(int id, int numero)
    {
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A', NUMERO_PROTOCOLO = "
                            "'131000000000001' WHERE ID_NOTA_FISCAL = %1")
                 .arg(id));
        fakes::StoredDocument d;
        d.kind = QStringLiteral("nfe");
        d.key = Chave(numero);
        d.situation = QStringLiteral("AUTORIZADA");
        d.code = QStringLiteral("100");
        d.reason = QStringLiteral("Autorizado o uso da NF-e");
        d.number = QString::number(numero);
        d.series = QStringLiteral("1");
        d.protocol = QStringLiteral("131000000000001");
        d.authorisedAt = QStringLiteral("14/12/2026 08:00:00");
        d.xml = QStringLiteral("<nfeProc><chNFe>%1</chNFe></nfeProc>").arg(d.key);
        store.add(QStringLiteral("12345678000199"), d);
    }
    // "Yes" to the question and the dialog confirmed with the justification.
    void Confirma()
    {
        // Queued in the order in which they appear: the question first, then the dialog. A test
        // that expects a further message queues it after calling this.
        script.expect(Pergunta).ofType(ui::mtConfirmation).answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            d.MemoJustificativaCancelamento->setPlainText(Justificativa);
            d.B_Sair->click();
            return ui::mrOk;
        });
    }
    // Picks the cancellation requests out of the service's log, so consultations or other traffic
    // caused by the window do not disturb the counts.
    QList<fakes::LoggedManagerRequest> Cancelamentos() const
    {
        QList<fakes::LoggedManagerRequest> r;
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target == fakes::ManagerStore::nfeCancela)
                r << p;
        return r;
    }
    // The trailing blank ends the name, so a call whose name merely starts with CANCELAR_NFE is
    // not counted.
    QStringList CancelarNFe() { return Chamadas().filter(QStringLiteral("CANCELAR_NFE ")); }
    // Takes the invoice's own sequence number, not the NF-e id: 7000 belongs to NF-e 700, whereas
    // the load-list fixture gives both the same number.
    QString SituacaoSaida(int sequencial)
    {
        return Valor(
            QStringLiteral("SELECT SITUACAO FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = %1")
                .arg(sequencial));
    }
};

TEST_F(CancelamentoNFeTest, CanceladaNoServicoGuardaOEventoEOBancoUmaVez)
{
    // Fixes the service's clock, which is where the cancellation date of 16/12/2026 09:15:00
    // expected below comes from.
    store.setNow(QDateTime(QDate(2026, 12, 16), QTime(9, 15, 0)));
    NaTela(700, [&](TF_eDoc& t) {
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
        Confirma();
        // Drops the requests made while the window was opening, so the log starts at the
        // cancellation.
        store.clearLog();
        EXPECT_TRUE(t.btnCancela->isEnabled()) << t.btnCancela->toolTip().toStdString();
        t.btnCancela->click();
        EXPECT_TRUE(ui::isShown(t.GroupCancelamento));
        EXPECT_TRUE(Log(t).contains(QStringLiteral("Configurando Cancelamento...")));
        EXPECT_EQ(Cor(t, QStringLiteral("Evento registrado e vinculado a NF-e")), QColor(Qt::green));
        EXPECT_TRUE(t.btnCancela->isEnabled());
    });
    const QList<fakes::LoggedManagerRequest> cancela = Cancelamentos();
    // ASSERT rather than EXPECT, because the lines below index the first element.
    ASSERT_EQ(cancela.size(), 1);
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("ChaveNota")), Chave(123));
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("Justificativa")), Justificativa);
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("CNPJ")), u"12345678000199");
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("Grupo")), u"G");
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"C");
    // The expected XML contains both the key and the typed justification, so it shows that the
    // event stored in the row belongs to this very request.
    EXPECT_EQ(Campo(700, QStringLiteral("XML_CANCELAMENTO")),
              QStringLiteral("<procCancNFe><chNFe>%1</chNFe><xJust>%2</xJust></procCancNFe>")
                  .arg(Chave(123), Justificativa));
    EXPECT_EQ(Campo(700, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"200000000000001");
    EXPECT_EQ(Campo(700, QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"16/12/2026 09:15:00");
    // The business cancellation ran once, with the dialog's answers, and stays.
    const QStringList banco = CancelarNFe();
    ASSERT_EQ(banco.size(), 1) << Chamadas().join(u'\n').toStdString();
    // The call's text starts with the NF-e id, a number from the answers (0 here) and the
    // justification; the date follows, which is why only the start and the end are compared.
    EXPECT_TRUE(banco[0].startsWith(QStringLiteral("CANCELAR_NFE 700 0 ") + Justificativa + u' '))
        << banco[0].toStdString();
    // Outside the invoicing context the dialog answers "D" and no reception or order.
    EXPECT_TRUE(banco[0].endsWith(u" D NULL NULL")) << banco[0].toStdString();
    EXPECT_EQ(SituacaoSaida(7000), u"C");
    EXPECT_EQ(Campo(700, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), Justificativa);
    // The local list named banco hides the fixture's connection, hence the explicit this.
    EXPECT_FALSE(this->banco->InTransaction());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CancelamentoNFeTest, RecusaDoServicoDesfazOBancoEFicaEmProcessamento)
{
    // Makes the service reject the event for this key with 573; the stored document itself stays
    // authorised, as the last check confirms.
    store.script(Chave(123), {fakes::DocumentOutcome::Reject, QStringLiteral("573"),
                              QStringLiteral("Rejeicao: Duplicidade de evento")});
    NaTela(700, [&](TF_eDoc& t) {
        Confirma();
        t.btnCancela->click();
        // The service's answer closes the document's block in green, as any answer does.
        const std::vector<TLinhaLogEdoc>& log = t.nucleo().log();
        // The size is unsigned, so without this guard size() - 2 would wrap round on a shorter log
        // and index far outside it.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].texto, QString());
        EXPECT_EQ(log[log.size() - 2].cor, QColor(Qt::green));
        EXPECT_EQ(log.back().texto, u"Rejeicao: Duplicidade de evento");
        EXPECT_EQ(log.back().cor, QColor(Qt::green));
        EXPECT_FALSE(Log(t).contains(QStringLiteral("Evento registrado e vinculado a NF-e")));
    });
    // One request and one business cancellation: the database step did run before the refusal and
    // had to be undone, which the checks below verify.
    EXPECT_EQ(Cancelamentos().size(), 1);
    EXPECT_EQ(CancelarNFe().size(), 1);
    // Nothing of the business cancellation stays; the resolve brings the NF-e back.
    EXPECT_EQ(SituacaoSaida(7000), u"I");
    // NVL replaces NULL by a word, so a column that was rolled back to NULL can be told apart from
    // a query that returned no text.
    EXPECT_EQ(Campo(700, QStringLiteral("NVL(JUSTIFICATIVA_CANCELAMENTO, 'nenhuma')")), u"nenhuma");
    // The situation does not return to A: the NF-e waits in P, while the service still holds it as
    // authorised.
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"P");
    EXPECT_EQ(Campo(700, QStringLiteral("NVL(XML_CANCELAMENTO, 'nenhum')")), u"nenhum");
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(store.find(QStringLiteral("12345678000199"), QStringLiteral("nfe"), Chave(123))->situation,
              u"AUTORIZADA");
}

// Two ways of giving up in one window: answering No to the question, and answering Yes but leaving
// the dialog by its other button. The second attempt also shows that the first one left the window
// usable.
TEST_F(CancelamentoNFeTest, SairDoDialogoOuNaoNaoEnviaNada)
{
    NaTela(700, [&](TF_eDoc& t) {
        script.expect(Pergunta).answer(ui::mrNo);
        t.btnCancela->click();
        script.expect(Pergunta).answer(ui::mrYes);
        script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
            // The text is filled in on purpose, so that leaving the dialog, and not a missing
            // justification, is what prevents the cancellation.
            d.MemoJustificativaCancelamento->setPlainText(Justificativa);
            d.SpeedButton3->click();
            return ui::mrCancel;
        });
        t.btnCancela->click();
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
        EXPECT_TRUE(t.btnCancela->isEnabled());
    });
    // Neither the service nor the database was called, so giving up leaves nothing to undo.
    EXPECT_TRUE(Cancelamentos().isEmpty());
    EXPECT_TRUE(CancelarNFe().isEmpty());
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CancelamentoNFeTest, FalhaDoCancelamentoNoBancoMostraOErroENaoEnvia)
{
    // Makes the business cancellation of NF-e 700 fail in the database, the step that precedes the
    // request to the service.
    hostdb::refuseNfeCancellation(static_cast<sqlite3*>(banco->Handle()), 700);
    NaTela(700, [&](TF_eDoc& t) {
        Confirma();
        // Queued after Confirma because the error box appears once the question and the dialog
        // have been answered.
        script.expect(FalhouOCancelamento).ofType(ui::mtError);
        t.btnCancela->click();
        // Inside a lambda a failed ASSERT leaves just the lambda; here it protects the back()
        // calls that follow, which are undefined on an empty log.
        ASSERT_FALSE(t.nucleo().log().empty());
        EXPECT_EQ(t.nucleo().log().back().cor, QColor(Qt::red));
        EXPECT_TRUE(t.nucleo().log().back().texto.contains(u"Nota fiscal possui titulo recebido"))
            << t.nucleo().log().back().texto.toStdString();
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
    });
    // No request went out: a failure in the database has to stop the cancellation before the
    // authority hears of it.
    EXPECT_TRUE(Cancelamentos().isEmpty());
    // The NF-e stays in P although the invoice is back at I, so the change to P is not undone
    // together with the business cancellation.
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"P");
    EXPECT_EQ(SituacaoSaida(7000), u"I");
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(script.pending(), 0u);
}

// Calls cancelarNFe directly, without the window.
TEST_F(CancelamentoNFeTest, SoSeCancelaNotaAutorizada)
{
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    ASSERT_TRUE(nucleo.abreNFe(700));
    nucleo.setarParametrosEDoc();
    // The row changes after abreNFe has opened the NF-e, so the refusal must rest on the situation
    // read at the time of cancelling and not on the A it had when opened.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 700"));
    // Stands for the answers that the dialog would have left, because no dialog is shown on this
    // path.
    DadosCancelamentoEdoc = {Justificativa, QString(), 0, 0, 0, true};
    script
        .expect(QStringLiteral("Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação "
                               "\"Autorizada\"!"))
        .ofType(ui::mtWarning);
    TCancelamentoNFe(nucleo).cancelarNFe(Chave(123), 700);
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"D");
    // The log is empty altogether, so the refusal comes before any contact with the service.
    EXPECT_TRUE(store.log().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CancelamentoNFeTest, NotaDeMDFeQueAindaValeNaoSeCancela)
{
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    ASSERT_TRUE(nucleo.abreNFe(700));
    nucleo.setarParametrosEDoc();
    // MDF-e 9 in situation A, linked to NF-e 700 by the document row inserted next; both rows are
    // needed for the refusal.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE) VALUES (9, 1, 'A')"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
                        "ID_NOTA_FISCAL) VALUES (90, 9, 3, 700)"));
    // The description is taken from the database function instead of being written out here, so
    // the expected message follows whatever text that function gives for A.
    const QString situacao =
        Valor(QStringLiteral("SELECT KORDA_FIS.PKG_MDFE.DESCRICAO_SITUACAO('A') FROM DUAL"));
    // An empty description would make the expected message show empty quotes and hide a failed
    // lookup.
    ASSERT_FALSE(situacao.isEmpty());
    DadosCancelamentoEdoc = {Justificativa, QString(), 0, 0, 0, true};
    script
        .expect(
            QStringLiteral("Atenção! A Nota Fiscal não poderá ser cancelada pois está ligada a um MDFe que "
                           "está com a situação \"") +
            situacao + QStringLiteral("\"!"))
        .ofType(ui::mtWarning);
    TCancelamentoNFe(nucleo).cancelarNFe(Chave(123), 700);
    // Unlike a failure in the database step, this refusal leaves the NF-e in A, because it comes
    // before the row is touched.
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"A");
    EXPECT_TRUE(store.log().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

// The physical reception and destination order handed to the business
// cancellation: the dialog's, or the row's when the dialog answered per
// document; none when neither has one.
TEST_F(CancelamentoNFeTest, RecepcaoEPedidoDestinoDoDialogoOuDaLinha)
{
    // One combination of answers: porDocumento chooses between the dialog's pair and the row's
    // pair, and esperado is the end of the recorded call, reception first and order second.
    struct Caso {
        int recepcao, pedido;           // the dialog's answers
        int recepcaoLinha, pedidoLinha; // the selection row's
        bool porDocumento;
        const char* esperado;
    };
    // With 31 and 41 in the dialog and 55 and 66 in the row, porDocumento false gives 31 41 and
    // true gives 55 66. A value is handed over as NULL when both sides are zero. The last case
    // differs: the row has 55 and 66 but the answer is not per document, so the dialog's zeros are
    // passed as 0 and not as NULL.
    const Caso casos[] = {
        {0, 0, 0, 0, false, "NULL NULL"}, {31, 0, 0, 0, false, "31 NULL"}, {31, 41, 55, 66, false, "31 41"},
        {31, 41, 55, 66, true, "55 66"},  {0, 0, 55, 0, true, "55 NULL"},  {0, 0, 55, 66, false, "0 0"},
    };
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    TF_eDocCancelamento dialogo;
    // The cancellation reads the per-document choice through this global pointer, so it is aimed
    // at a local dialog that is not shown.
    F_eDocCancelamento = &dialogo;
    // List 1 is emptied before 700 goes in, so the selection holds this NF-e alone.
    LimpaClausulaIn(1);
    InsereClausulaIn(1, rtl::Variant(700));
    for (const Caso& c : casos) {
        // Forgets the calls of the previous case; otherwise the count of one below would fail from
        // the second case on.
        hostdb::clearNfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()));
        db::Query& selecao = nucleo.Q_NFeSelecionada();
        // Reopened for each case so that a current row exists to edit; the two fields can be
        // assigned only between Edit and Post.
        selecao.Close();
        selecao.Open();
        selecao.Edit();
        selecao.FieldByName(QStringLiteral("ID_RECEPCAO_PRODUTO")).SetAsInteger(c.recepcaoLinha);
        selecao.FieldByName(QStringLiteral("SEQUENCIAL_PEDIDO_DESTINO")).SetAsInteger(c.pedidoLinha);
        selecao.Post();
        dialogo.vVariosDocumentosComLeitor = c.porDocumento;
        // Shows where the answers land in the recorded call: the 1 follows the NF-e id, then come
        // the justification, the date, the N and finally the reception and the order. Case two
        // therefore ends in N 31 NULL.
        DadosCancelamentoEdoc = {Justificativa, QStringLiteral("N"), 1, c.recepcao, c.pedido, true};
        TCancelamentoNFe(nucleo).cancelarNFeBanco(700, rtl::EncodeDate(2026, 12, 16));
        ASSERT_EQ(CancelarNFe().size(), 1);
        EXPECT_EQ(CancelarNFe()[0], QStringLiteral("CANCELAR_NFE 700 1 ") + Justificativa +
                                        QStringLiteral(" 16/12/2026 00:00:00 N ") +
                                        QString::fromLatin1(c.esperado))
            << c.esperado;
    }
    // Cleared because the dialog is a local variable and the global pointer would outlive it.
    F_eDocCancelamento = nullptr;
}

// An NF-e cancelled at the service by other means, found by the resolve:
// the cancellation is stored with the business cancellation, which takes
// the default justification when neither the dialog nor the NF-e has one.
TEST_F(CancelamentoNFeTest, ResolveDeCanceladaGuardaComJustificativaPadrao)
{
    // The row is pending here while the service will report a cancellation, the mismatch that the
    // resolve has to settle.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 700"));
    // This is a copy, so the changes below reach the service only through the add() that follows,
    // under the same key.
    fakes::StoredDocument d =
        *store.find(QStringLiteral("12345678000199"), QStringLiteral("nfe"), Chave(123));
    d.situation = QStringLiteral("CANCELADA");
    d.code = QStringLiteral("135");
    d.reason = QStringLiteral("Evento registrado e vinculado a NF-e");
    d.cancelProtocol = QStringLiteral("200000000000777");
    d.cancelledAt = QStringLiteral("15/12/2026 18:00:00");
    d.cancelXml = QStringLiteral("<procCancNFe><chNFe>%1</chNFe></procCancNFe>").arg(d.key);
    store.add(QStringLiteral("12345678000199"), d);
    // Empties the global answers, so no justification from an earlier cancellation can take the
    // place of the default one.
    DadosCancelamentoEdoc = {};
    NaTela(700, [&](TF_eDoc& t) {
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
        t.btnResolve->click();
        // Re-marked cancelled, the NF-e tab shows its cancellation.
        EXPECT_TRUE(ui::isShown(t.GroupCancelamento));
    });
    EXPECT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"C");
    // Protocol, XML and date must be those the service holds, not values produced by a new
    // cancellation.
    EXPECT_EQ(Campo(700, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"200000000000777");
    EXPECT_EQ(Campo(700, QStringLiteral("XML_CANCELAMENTO")), d.cancelXml);
    EXPECT_EQ(Campo(700, QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')")),
              u"15/12/2026 18:00:00");
    const QStringList banco = CancelarNFe();
    ASSERT_EQ(banco.size(), 1);
    // Neither source gave a justification, so the call carries the default text; the 0 before it
    // is the number from the emptied answers.
    EXPECT_TRUE(banco[0].startsWith(u"CANCELAR_NFE 700 0 Erro na Digitação da Nota Fiscal "))
        << banco[0].toStdString();
    EXPECT_EQ(SituacaoSaida(7000), u"C");
}

// NF-e 701 (number 124) is pending here and was cancelled at the service by
// other means, with the justification it keeps.
class CancelamentoEResolveTest : public CancelamentoNFeTest {
protected:
    void SetUp() override
    {
        CancelamentoNFeTest::SetUp();
        NotaCompleta(701, QStringLiteral("P"), 124);
        // A justification already in the row, which must be used for 701 in place of the default
        // text.
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET JUSTIFICATIVA_CANCELAMENTO = "
                            "'MERCADORIA DEVOLVIDA NA PORTARIA' WHERE ID_NOTA_FISCAL = 701"));
        // The service's copy is cancelled from the start, so the window for 701 needs only a
        // resolve and no dialog.
        fakes::StoredDocument d;
        d.kind = QStringLiteral("nfe");
        d.key = Chave(124);
        d.situation = QStringLiteral("CANCELADA");
        d.code = QStringLiteral("135");
        d.reason = QStringLiteral("Evento registrado e vinculado a NF-e");
        d.number = QStringLiteral("124");
        d.series = QStringLiteral("1");
        d.cancelProtocol = QStringLiteral("200000000000888");
        d.cancelledAt = QStringLiteral("16/12/2026 11:00:00");
        store.add(QStringLiteral("12345678000199"), d);
    }
};

// Each cancellation keeps its own answers: cancelling 700 with the dialog and
// then resolving 701 in a new window gives 701 its own justification and no
// reason, reprint or order of 700's dialog.
TEST_F(CancelamentoEResolveTest, CadaCancelamentoComSuaJustificativa)
{
    NaTela(700, [&](TF_eDoc& t) {
        Confirma();
        t.btnCancela->click();
    });
    // The rest of the test has meaning only if 700 really was cancelled through the dialog.
    ASSERT_EQ(Campo(700, QStringLiteral("SITUACAO")), u"C");
    // The global answers must be empty again after a cancellation. Were they kept, the resolve of
    // 701 would pick up the justification typed for 700.
    EXPECT_EQ(DadosCancelamentoEdoc.justificativa, QString());
    EXPECT_FALSE(DadosCancelamentoEdoc.cancelamento_nota);
    NaTela(701, [&](TF_eDoc& t) { t.btnResolve->click(); });
    EXPECT_EQ(Campo(701, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(Campo(701, QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO")), u"200000000000888");
    const QStringList banco = CancelarNFe();
    // Exactly two calls, in the order of the windows: 700 first, then 701.
    ASSERT_EQ(banco.size(), 2) << banco.join(u'\n').toStdString();
    EXPECT_TRUE(banco[0].startsWith(QStringLiteral("CANCELAR_NFE 700 0 ") + Justificativa + u' '))
        << banco[0].toStdString();
    EXPECT_TRUE(banco[0].endsWith(u" D NULL NULL")) << banco[0].toStdString();
    EXPECT_TRUE(banco[1].startsWith(u"CANCELAR_NFE 701 0 MERCADORIA DEVOLVIDA NA PORTARIA "))
        << banco[1].toStdString();
    // Compare with the D NULL NULL of 700: the resolve had no dialog, so the value before the
    // reception and order is NULL too.
    EXPECT_TRUE(banco[1].endsWith(u" NULL NULL NULL")) << banco[1].toStdString();
    EXPECT_EQ(Campo(700, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), Justificativa);
    EXPECT_EQ(Campo(701, QStringLiteral("JUSTIFICATIVA_CANCELAMENTO")), u"MERCADORIA DEVOLVIDA NA PORTARIA");
    EXPECT_EQ(script.pending(), 0u);
}

// A cancellation found while the caller holds a transaction open is written
// inside it: the caller decides, nothing of its work is committed.
TEST_F(CancelamentoEResolveTest, CanceladaDentroDaTransacaoDeQuemChama)
{
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    ASSERT_TRUE(nucleo.abreNFe(701));
    nucleo.setarParametrosEDoc();
    // Opened by the test, playing the caller, after the NF-e has been opened and the parameters
    // set.
    banco->StartTransaction();
    // The X is the caller's own unfinished work, a marker that would survive the rollback if the
    // cancellation committed.
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'X' WHERE SEQUENCIAL_NOTA_SAIDA = 7000"));
    TCancelamentoNFe(nucleo).setarSituacaoNFeCancelada(Chave(124), QStringLiteral("200000000000888"),
                                                       QStringLiteral("16/12/2026 11:00:00"), 701);
    // Still open after the cancellation, so it neither committed nor rolled back what the caller
    // had started.
    EXPECT_TRUE(banco->InTransaction());
    // The cancellation is visible inside the transaction; after the rollback the NF-e returns to P
    // along with the caller's change.
    EXPECT_EQ(Campo(701, QStringLiteral("SITUACAO")), u"C");
    banco->Rollback();
    EXPECT_EQ(SituacaoSaida(7000), u"I") << "the caller's work was not committed";
    EXPECT_EQ(Campo(701, QStringLiteral("SITUACAO")), u"P");
}

// Load list 77 with NF-e 701 and 702 (numbers 101, 102), both ticked; 702
// has a return occurrence. The company monitors its trips with Ravex,
// without a service address; load list 77 was sent; customer 77's credit is
// analysed by Supplier Pay and order 701 has a transaction.
class CancelamentoRomaneioTest : public CancelamentoNFeTest {
protected:
    void SetUp() override
    {
        CancelamentoNFeTest::SetUp();
        for (int id : {701, 702}) {
            // The number is the id less 600, so 701 gets 101 and 702 gets 102. The row has to be
            // created before Autorizada, which updates it.
            NotaCompleta(id, QStringLiteral("A"), id - 600);
            Autorizada(id, id - 600);
            exec(QStringLiteral(
                     "INSERT INTO KORDA_VEN.PEDIDO (SEQUENCIAL_PEDIDO, NUMERO_PEDIDO, CODIGO_EMPRESA, "
                     "CODIGO_CLIENTE) VALUES (%1, %1, 1, 77)")
                     .arg(id));
            // Invoice and order carry the same number as the NF-e id, so 701 names all three; the
            // link from NF-e to order runs through this row.
            exec(QStringLiteral(
                     "INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, NOTA_SAIDA, "
                     "ID_NOTA_FISCAL, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO, CODIGO_CLIENTE, SITUACAO) "
                     "VALUES (%1, 1, %2, %1, 77, %1, 77, 'I')")
                     .arg(id)
                     .arg(id - 600));
        }
        // The occurrence names order 702, not the NF-e; it reaches NF-e 702 through the order on
        // its outgoing invoice.
        exec(QStringLiteral(
            "INSERT INTO KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM (ID_BOLETIM_OCORRENCIA_DEV_ITEM, "
            "ID_BOLETIM_OCORRENCIA_DEV, SEQUENCIAL_PEDIDO) VALUES (1, 1, 702)"));
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIN.CLIENTE (CODIGO_CLIENTE, RAZAO_SOCIAL, CGC, ID_ENTIDADE, "
            "FORMA_ANALISE_CREDITO) VALUES (77, 'CLIENTE DESTINO', '98.765.432/0001-10', 50, 2)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIN.TIPO_ANALISE_CREDITO (FORMA_ANALISE_CREDITO, DESCRICAO, "
                            "SUPPLIER_ENVIO_NFE_FSDA) VALUES (2, 'SUPPLIER PAY', 0)"));
        // Order 702 gets no transaction code, which is why a single Supplier Pay call is expected
        // even when both NF-e are cancelled.
        exec(QStringLiteral("UPDATE KORDA_VEN.PEDIDO SET SUPPLIER_CODIGO_TRANSACAO = 'TX-701' "
                            "WHERE SEQUENCIAL_PEDIDO = 701"));
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
                            "LAYOUT_INTEGRACAO = 'R'"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                            "UTILIZA_SISTEMA_MONITORAMENTO) VALUES (5, 'TRANSPORTES', 1)"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                            "SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO, PROTOCOLO_ENVIO_MONI) "
                            "VALUES (77, 1, 5, 'A', 4455)"));
        // List 14 is emptied first, so load list 77 is its single entry.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(77));
    }
    // The load-list window with `ids` ticked; `acao` runs with it shown.
    void NoRomaneio(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        // The form is built before the callback is queued but shown only by gerenciarRomaneio,
        // which is when the callback runs.
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& lista = t.nucleo().Q_Romaneio();
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                // The count is 1 for an id in the list and 0 for any other: with 701 alone, row
                // 701 gets 1 and row 702 gets 0. Rows left out are thus unticked explicitly. An id
                // given twice would write 2, so ids must not repeat.
                lista.FieldByName(QStringLiteral("SEL"))
                    .SetAsInteger(
                        std::count(ids.begin(), ids.end(),
                                   int(lista.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsInteger())));
                lista.Post();
            }
            // Runs after the ticks have been posted, so the buttons it clicks work on the wanted
            // selection.
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarRomaneio();
    }
    QStringList Supplier() { return hostdb::supplierPayCalls(static_cast<sqlite3*>(banco->Handle())); }
};

TEST_F(CancelamentoRomaneioTest, OcorrenciaDeDevolucaoFicaForaDoCancelamento)
{
    NoRomaneio({701, 702}, [&](TF_eDoc& t) {
        // This message comes before the question, so it is queued ahead of Confirma. The number in
        // brackets is 102, that of NF-e 702, padded to eight digits.
        script
            .expect(QStringLiteral("Nota fiscal [00000102] \rcontem Ocorrencia de Devolução não podendo ser "
                                   "cancelada!"))
            .ofType(ui::mtInformation);
        Confirma();
        t.btnCancela->click();
    });
    const QList<fakes::LoggedManagerRequest> cancela = Cancelamentos();
    // Both NF-e were ticked, yet a single request went out, with the key of 101: the blocked one
    // is dropped and the other goes on.
    ASSERT_EQ(cancela.size(), 1);
    EXPECT_EQ(CampoPedido(cancela[0], QStringLiteral("ChaveNota")), Chave(101));
    EXPECT_EQ(Campo(701, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(Campo(702, QStringLiteral("SITUACAO")), u"A");
    // The invoice of 702 was not touched either, so the exclusion also covers the database step.
    EXPECT_EQ(SituacaoSaida(702), u"I");
    EXPECT_EQ(CancelarNFe().size(), 1);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(CancelamentoRomaneioTest, CancelaOFaturamentoNoSupplierPayEAViagemSemNotas)
{
    // Without the return occurrence both NF-e are cancelled and the load
    // list keeps no invoice: its trip is cancelled at the provider.
    exec(QStringLiteral("DELETE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"));
    NoRomaneio({701, 702}, [&](TF_eDoc& t) {
        Confirma();
        t.btnCancela->click();
        const QStringList linhas = Log(t);
        EXPECT_TRUE(linhas.contains(QStringLiteral("Supplier Pay - Cancelamento Ok")));
        const qsizetype viagem =
            linhas.indexOf(QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."));
        // indexOf gives -1 when the line is missing, and the checks below would then look at the
        // wrong lines.
        ASSERT_GE(viagem, 0) << linhas.join(u'\n').toStdString();
        // The error is the expected outcome, since the fixture sets no service address; it shows
        // that the trip's cancellation was attempted. value() gives an empty string past the end,
        // so a missing line fails the comparison without a crash.
        EXPECT_EQ(linhas.value(viagem + 1), u"Erro: URL do webservice não está parametrizado!");
        // The last NF-e event must come before the trip's line, because the load list is without
        // invoices only after both cancellations.
        EXPECT_GT(viagem, linhas.lastIndexOf(QStringLiteral("Evento registrado e vinculado a NF-e")));
    });
    // Just the order with a transaction code is reported to Supplier Pay; 702 is cancelled without
    // a call.
    EXPECT_EQ(Supplier(), QStringList{QStringLiteral("CANCELARFATURAMENTO 701")});
    // The NF-e row records the date on which Supplier Pay accepted.
    EXPECT_FALSE(Valor(QStringLiteral("SELECT SUPPLIER_PAY_DATA_CANCELADA FROM KORDA_NFE.NOTA_FISCAL "
                                      "WHERE ID_NOTA_FISCAL = 701"))
                     .isEmpty());
    EXPECT_EQ(Campo(701, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(Campo(702, QStringLiteral("SITUACAO")), u"C");
    EXPECT_EQ(CancelarNFe().size(), 2);
    EXPECT_EQ(script.pending(), 0u);
}

// Supplier Pay refuses to cancel the invoicing of 701: the NF-e is cancelled
// at the authority and in the database, so it stays cancelled (a resolve of
// it back in processing would cancel it in the database a second time).
TEST_F(CancelamentoRomaneioTest, SupplierPayRecusandoOCancelamentoANotaFicaCancelada)
{
    exec(QStringLiteral("DELETE FROM KORDA_VEN.BOLETIM_OCORRENCIA_DEV_ITEM"));
    // The refusal is set for this operation and order 701, so the earlier steps of the
    // cancellation run normally.
    hostdb::failSupplierPay(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("CANCELARFATURAMENTO"),
                            701, QStringLiteral("Faturamento já liquidado"));
    NoRomaneio({701}, [&](TF_eDoc& t) {
        Confirma();
        // The same error box as for a failure in the database, although here the NF-e is already
        // cancelled.
        script.expect(FalhouOCancelamento).ofType(ui::mtError);
        t.btnCancela->click();
        EXPECT_EQ(Cor(t, QStringLiteral("Faturamento já liquidado")), QColor(Qt::red));
    });
    EXPECT_EQ(Campo(701, QStringLiteral("SITUACAO")), u"C");
    // One business cancellation and no repetition, in keeping with the situation C above.
    EXPECT_EQ(CancelarNFe().size(), 1);
    // The late failure must not leave a transaction open on the connection.
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(script.pending(), 0u);
}

} // namespace
