/*
 * Checks how the manager window cancels invoices that were printed rather than issued through the
 * service. The fixture turns NF-e off for company 1, and each test then drives the window through
 * scripted dialogs or calls TCancelamentoNFe directly. A test queues its expected answers first,
 * clicks, and afterwards compares three places: the invoice and outgoing-invoice rows, the
 * recorded package calls and the window's own state. The fixture's script and database connection
 * are shared by the helpers, so an answer left unused shows up in script.pending().
 */
#include "tests/fiscal_docs_mgr/EnvioNFeFixture.h"

#include "module/edoc_manager/core/U_eDoc_Cliente.h"
#include "module/edoc_manager/nfe/U_eDoc_CancelamentoNFe.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace {

using namespace Qt::StringLiterals;

const QString Pergunta = u"Deseja realmente Cancelar esta(s) Nota(s)?"_s;
const QString Justificativa = u"NOTA IMPRESSA COM VALOR ERRADO"_s;
// Each \"\" pair puts two quote characters in the text, so the expected message really reads
// ""Progresso"" with doubled quotes, and the \r is part of the comparison too.
const QString ErroCancelamento = u"Ocorreu um erro durante o cancelamento da Nota.\rVerifique a mensagem "
                                 u"destacada em vermelho no campo \"\"Progresso\"\" !"_s;

// Company 1 does not issue NF-e: it prints its invoices on pre-printed
// forms. Invoice 700 (number 123) was printed; its outgoing invoice 7000 is
// on load list 88.
class CancelamentoImpressaTest : public EnvioNFeTest {
protected:
    // The base fixture goes first because the statements below need its connection and tables.
    void SetUp() override
    {
        EnvioNFeTest::SetUp();
        exec(u"UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_NFE = 0 WHERE CODIGO_EMPRESA = 1"_s);
        exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 700"_s);
        NotaRomaneio(7000, 700, 88);
        // Without a WHERE this reaches each outgoing invoice present at that moment, so it has to
        // follow NotaRomaneio. A test that adds more outgoing invoices later must run it again, as
        // the load-list test does.
        exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'I'"_s);
    }
    // "Yes" to the question and the dialog confirmed with the justification;
    // the dialog was given the form flag.
    void Confirma(int imprime)
    {
        script.expect(Pergunta).ofType(ui::mtConfirmation).answer(ui::mrYes);
        // The flag is captured by value because the lambda runs at the later click, when Confirma
        // has already returned and its parameter is gone.
        script.expectForm<TF_eDocCancelamento>([imprime](TF_eDocCancelamento& d) {
            EXPECT_EQ(d.imprime, imprime);
            d.MemoJustificativaCancelamento->setPlainText(Justificativa);
            d.B_Sair->click();
            return ui::mrOk;
        });
    }
    // Keeps the recorded package calls of the cancellation, in their recorded order. The trailing
    // space in the filter stops a longer routine name with the same beginning from matching.
    QStringList CancelarNFe() { return Chamadas().filter(u"CANCELAR_NFE "_s); }
    QString SituacaoSaida(int sequencial)
    {
        return Valor(
            u"SELECT SITUACAO FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = %1"_s.arg(sequencial));
    }
    // True when the three buttons are enabled together; the tests use it to prove that a finished,
    // refused or failed cancellation gives the panel back to the user.
    static bool PainelHabilitado(TF_eDoc& t)
    {
        return t.BtnCancelaIntegral->isEnabled() && t.btnComprovantePy->isEnabled() &&
               t.btnDocumentosPy->isEnabled();
    }
    // The load-list window of load list 88 with `ids` ticked; `acao` runs with it shown.
    void NoRomaneio(std::initializer_list<int> ids, const std::function<void(TF_eDoc&)>& acao)
    {
        // List 14 is emptied first so that load list 88 is the sole entry the window is opened
        // with.
        LimpaClausulaIn(14);
        InsereClausulaIn(14, rtl::Variant(88));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            db::Query& lista = t.nucleo().Q_Romaneio();
            for (lista.First(); !lista.Eof(); lista.Next()) {
                lista.Edit();
                // The count of the row's id in `ids` serves as the tick: with {700, 701}, row 700
                // gets 1 and row 702 gets 0. The ids must be distinct, since a repeated one would
                // write 2.
                lista.FieldByName(u"SEL"_s).SetAsInteger(std::count(
                    ids.begin(), ids.end(), int(lista.FieldByName(u"ID_NOTA_FISCAL"_s).AsInteger())));
                lista.Post();
            }
            acao(t);
            return ui::mrOk;
        });
        // The handler above has to be queued before this call, which shows the window. The
        // handler's reference captures stay valid because the window is used up before the
        // function returns.
        f->gerenciarRomaneio();
    }
};

// Follows one printed invoice from the click on "Integral" to its cancelled rows, and proves that
// the work was done by the database package and not by a request to the service.
TEST_F(CancelamentoImpressaTest, IntegralCancelaANotaNoBancoSemOServico)
{
    NaTela(700, [&](TF_eDoc& t) {
        // An ASSERT inside the lambda leaves just the lambda, so the checks after NaTela still run
        // when it fails.
        ASSERT_TRUE(ui::isShown(t.Pnl_Impressao));
        EXPECT_FALSE(ui::isShown(t.Panel1));
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
        EXPECT_TRUE(t.BtnCancelaIntegral->isEnabled()) << t.BtnCancelaIntegral->toolTip().toStdString();
        // Off the load-list tab the form's own cancellation is not offered.
        EXPECT_FALSE(t.BtnCancelaFormulario->isEnabled());
        Confirma(0);
        // Drops the requests made while opening the window; the loop at the end then sees what the
        // cancellation itself sent.
        store.clearLog();
        t.BtnCancelaIntegral->click();
        // Who cancelled it is shown; a printed invoice has no protocol.
        EXPECT_TRUE(ui::isShown(t.GroupCancelamento));
        EXPECT_EQ(t.GroupCancelamento->height(), 50);
        EXPECT_FALSE(ui::isShown(t.PnlProtocolo));
        auto* feitoPor = t.GroupCancelamento->findChild<ui::DataEdit*>(u"DBEditUSUARIO_CANCELAMENTO"_s);
        ASSERT_NE(feitoPor, nullptr);
        EXPECT_EQ(feitoPor->text(), u"DEMO");
        EXPECT_TRUE(PainelHabilitado(t));
        EXPECT_FALSE(t.BtnCancelaFormulario->isEnabled());
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Campo(700, u"SITUACAO"_s), u"C");
    EXPECT_EQ(Campo(700, u"JUSTIFICATIVA_CANCELAMENTO"_s), Justificativa);
    EXPECT_EQ(SituacaoSaida(7000), u"C");
    // The package's cancellation ran once, with the reprint flag of "Integral".
    const QStringList banco = CancelarNFe();
    // The count is asserted before banco[0] is read, because indexing an empty list would be
    // invalid.
    ASSERT_EQ(banco.size(), 1) << Chamadas().join(u'\n').toStdString();
    // Start and end are matched separately, which leaves the arguments between the justification
    // and the final " D NULL NULL" open.
    EXPECT_TRUE(banco[0].startsWith(u"CANCELAR_NFE 700 0 "_s + Justificativa + u' '))
        << banco[0].toStdString();
    EXPECT_TRUE(banco[0].endsWith(u" D NULL NULL")) << banco[0].toStdString();
    // Nothing went to the document-manager service.
    for (const fakes::LoggedManagerRequest& p : store.log())
        EXPECT_FALSE(p.target.contains("cancela")) << p.target.toStdString();
    // The local list named `banco` hides the fixture's connection, hence the explicit this->.
    EXPECT_FALSE(this->banco->InTransaction());
}

// Three invoices are on load list 88 and two are ticked, so the third shows that the cancellation
// follows the ticks and not the whole list.
TEST_F(CancelamentoImpressaTest, FormularioCancelaAsNotasMarcadasDoRomaneio)
{
    Nota(701, u"A"_s, 124);
    NotaRomaneio(7001, 701, 88);
    Nota(702, u"A"_s, 125);
    NotaRomaneio(7002, 702, 88);
    exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'I'"_s);
    NoRomaneio({700, 701}, [&](TF_eDoc& t) {
        ASSERT_TRUE(ui::isShown(t.Pnl_Impressao));
        EXPECT_TRUE(t.BtnCancelaFormulario->isEnabled());
        // One question and one justification dialog cover both ticked invoices; a second round of
        // dialogs would find no scripted answer.
        Confirma(1);
        t.BtnCancelaFormulario->click();
        EXPECT_TRUE(t.BtnCancelaFormulario->isEnabled());
        EXPECT_TRUE(PainelHabilitado(t));
        // The list shows the cancelled invoices still ticked.
        db::Query& lista = t.nucleo().Q_Romaneio();
        QStringList linhas;
        for (lista.First(); !lista.Eof(); lista.Next())
            linhas << lista.FieldByName(u"ID_NOTA_FISCAL"_s).AsString() + u' ' +
                          lista.FieldByName(u"SITUACAO"_s).AsString() + u' ' +
                          lista.FieldByName(u"SEL"_s).AsString();
        EXPECT_EQ(linhas, (QStringList{u"700 C 1"_s, u"701 C 1"_s, u"702 A 0"_s}));
    });
    EXPECT_EQ(script.pending(), 0u);
    const QStringList banco = CancelarNFe();
    ASSERT_EQ(banco.size(), 2) << Chamadas().join(u'\n').toStdString();
    // One package call per ticked invoice, in list order, each with flag 1 where "Integral" passes
    // 0.
    EXPECT_TRUE(banco[0].startsWith(u"CANCELAR_NFE 700 1 "_s + Justificativa)) << banco[0].toStdString();
    EXPECT_TRUE(banco[1].startsWith(u"CANCELAR_NFE 701 1 "_s + Justificativa)) << banco[1].toStdString();
    EXPECT_EQ(Campo(702, u"SITUACAO"_s), u"A");
    EXPECT_EQ(SituacaoSaida(7001), u"C");
    EXPECT_EQ(SituacaoSaida(7002), u"I");
}

// State D is refused at two levels: by the window on the selection, and by cancelarNotaImpressa on
// the invoice itself. The warning of the first names the invoice number 123, not the id 700.
TEST_F(CancelamentoImpressaTest, NotaNaoImpressaNaoSeCancela)
{
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'D' WHERE ID_NOTA_FISCAL = 700"_s);
    NaTela(700, [&](TF_eDoc& t) {
        script
            .expect(
                u"Não é permitido o cancelamento da(s) nota(s) 123 pois somente é permitido o cancelamento "
                u"de notas fiscais Autorizadas! "_s)
            .ofType(ui::mtWarning);
        // Neither the question nor the justification dialog is scripted, so the refusal must come
        // before both.
        t.BtnCancelaIntegral->click();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_TRUE(PainelHabilitado(t));
    });
    // The invoice's own check, for an invoice that left state A after the selection.
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    // No dialog is shown on this path, so the shared cancellation data that it would otherwise
    // supply is set by hand.
    DadosCancelamentoEdoc = {Justificativa, QString(), 0, 0, 0, true};
    script
        .expect(
            u"Atenção! Somente é permitido cancelar uma nota fiscal eletrônica na situação \"Impressa\"!"_s)
        .ofType(ui::mtWarning);
    TCancelamentoNFe(nucleo).cancelarNotaImpressa(700);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Campo(700, u"SITUACAO"_s), u"D");
    EXPECT_EQ(SituacaoSaida(7000), u"I");
    EXPECT_TRUE(CancelarNFe().isEmpty());
}

// A refusal by the package must leave both rows as they were and close the transaction, and must
// not block a second attempt from the same window.
TEST_F(CancelamentoImpressaTest, FalhaDoPacoteDesfazMostraOErroEONovoPedidoCancela)
{
    hostdb::refuseNfeCancellation(static_cast<sqlite3*>(banco->Handle()), 700);
    NaTela(700, [&](TF_eDoc& t) {
        // The refusal comes after the user has confirmed, so the error message is queued behind
        // the question and the dialog.
        Confirma(0);
        script.expect(ErroCancelamento).ofType(ui::mtError);
        t.BtnCancelaIntegral->click();
        EXPECT_EQ(script.pending(), 0u);
        const std::vector<TLinhaLogEdoc>& log = t.nucleo().log();
        // Two entries are read from the end of the log, so its size is checked first: a blank red
        // line, then the red line with the package's message.
        ASSERT_GE(log.size(), 2u);
        EXPECT_EQ(log[log.size() - 2].texto, QString());
        EXPECT_EQ(log[log.size() - 2].cor, QColor(Qt::red));
        EXPECT_EQ(log.back().cor, QColor(Qt::red));
        EXPECT_TRUE(log.back().texto.contains(u"Nota fiscal possui titulo recebido"))
            << log.back().texto.toStdString();
        EXPECT_FALSE(ui::isShown(t.GroupCancelamento));
        EXPECT_TRUE(PainelHabilitado(t));
        // Read while the window is still open, to show that the rollback happened at the failure
        // and not on closing.
        EXPECT_EQ(Campo(700, u"SITUACAO"_s), u"A");
        EXPECT_EQ(SituacaoSaida(7000), u"I");
        EXPECT_FALSE(banco->InTransaction());

        // Once the package accepts it, the same button cancels it.
        hostdb::clearNfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()));
        // The first pair of answers was used up by the failed attempt, so the second click needs
        // its own.
        Confirma(0);
        t.BtnCancelaIntegral->click();
        EXPECT_TRUE(ui::isShown(t.GroupCancelamento));
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(CancelarNFe().size(), 1);
    EXPECT_EQ(Campo(700, u"SITUACAO"_s), u"C");
    EXPECT_EQ(SituacaoSaida(7000), u"C");
}

// Calls the cancellation without a window. With the configuration row below, the refusal reaches
// the caller as an Excecao and no message box is scripted for it.
TEST_F(CancelamentoImpressaTest, ComIvaInclusoOErroFicaSoNoLog)
{
    exec(u"INSERT INTO KORDA.CONFIG_KORDA (CODIGO_PAIS_EMPRESA) VALUES (5860)"_s);
    hostdb::refuseNfeCancellation(static_cast<sqlite3*>(banco->Handle()), 700);
    EdocManagerCore nucleo(banco.get(), std::make_unique<TEdocClienteWeb>());
    DadosCancelamentoEdoc = {Justificativa, QString(), 0, 0, 0, true};
    // Stays empty if nothing is thrown, which makes the contains() check below fail; a missing
    // exception is therefore caught as well.
    QString erro;
    try {
        TCancelamentoNFe(nucleo).cancelarNotaImpressa(700);
    } catch (const Excecao& e) {
        erro = MensagemDe(e);
    }
    EXPECT_TRUE(erro.contains(u"Nota fiscal possui titulo recebido")) << erro.toStdString();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Campo(700, u"SITUACAO"_s), u"A");
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace
