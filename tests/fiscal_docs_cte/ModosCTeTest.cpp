/*
 * Checks how the CT-e status text is parsed and how the manager window shows and changes the
 * transmission mode. The first test calls the parser directly; the others open the window on CT-e
 * 10 through NaTela and act on its controls while it is shown. The window talks to a fake store,
 * whose status and mode are set before it opens and whose log tells which requests were sent.
 * Dialogs must be queued before the signal or click that raises them.
 */
#include "CTeFixture.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

TEST(StatusServicoCTe, LeAmbienteModoEServicos)
{
    // The values of SCAN and NORMAL carry leading spaces that must be trimmed, and SVCSP must
    // become index 3, the position of SVC-SP in the mode combo.
    const TStatusServicoCTe s = validarStatusCTe(
        QStringLiteral("AMBIENTE=Homologação|MODOATUAL=SVCSP|SCAN=    Desativado|NORMAL=    Em operação|"
                       "[Estatística] 3 documentos"));
    EXPECT_EQ(s.ambiente, u"Homologação");
    EXPECT_EQ(s.indiceModo, 3);
    EXPECT_EQ(s.scan, u"Desativado");
    EXPECT_EQ(s.sefaz, u"Em operação");
    struct Caso {
        const char16_t* modo;
        int indice;
    };
    // Covers the remaining positions: Normal 0, FSDA 1 and SVCRS 2. EPEC is not among the combo's
    // modes and yields -1.
    for (const Caso& c : {Caso{u"FSDA", 1}, Caso{u"SVCRS", 2}, Caso{u"Normal", 0}, Caso{u"EPEC", -1}})
        EXPECT_EQ(validarStatusCTe(QStringLiteral("AMBIENTE=Produção|MODOATUAL=") +
                                   QString::fromUtf16(c.modo) + QStringLiteral("|SCAN=    x|NORMAL=    y|"))
                      .indiceModo,
                  c.indice)
            << QString::fromUtf16(c.modo).toStdString();
}

// The manager opened on CT-e 10 through its entry.
class ModosCTeTest : public CTeTest {
protected:
    void SetUp() override
    {
        CTeTest::SetUp();
        CTe(10, QStringLiteral("D"), 10);
    }
    void NaTela(const std::function<void(TF_eDoc&)>& acao)
    {
        LimpaClausulaIn(15);
        InsereClausulaIn(15, rtl::Variant(10));
        auto f = std::make_unique<TF_eDoc>(banco.get());
        script.expectForm<TF_eDoc>([&](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        f->gerenciarCTe();
    }
    bool Pediu(const QByteArray& alvo) const
    {
        // The whole target is compared, query string included, so a request for the same path with
        // other parameters does not count.
        for (const fakes::LoggedManagerRequest& p : store.log())
            if (p.target == alvo)
                return true;
        return false;
    }
    Script script;
};

TEST_F(ModosCTeTest, AtualizaLeOStatusDoCTe)
{
    store.setStatus(QStringLiteral("cte"),
                    QStringLiteral("AMBIENTE=Homologação|MODOATUAL=SVCSP|SCAN=    Desativado|NORMAL=    Em "
                                   "operação|[Estatística]"));
    NaTela([&](TF_eDoc& t) {
        // A failed ASSERT leaves just this lambda; the window is still answered and closed.
        ASSERT_TRUE(t.btnAtualizaStatus->isEnabled());
        t.btnAtualizaStatus->click();
        EXPECT_TRUE(Pediu("/ManagerAPIWeb/cte/status"));
        // The status route of the other document type must stay untouched when the window was
        // opened for CT-e.
        EXPECT_FALSE(Pediu("/ManagerAPIWeb/nfe/status"));
        EXPECT_EQ(t.comboModo->currentIndex(), 3);
        EXPECT_EQ(t.comboModo->currentText(), u"SVC-SP");
        EXPECT_EQ(t.lblAmbiente->text(), u"Homologação");
        EXPECT_EQ(t.lblSefaz->text(), u"Em operação");
        EXPECT_FALSE(ui::isShown(t.GroupBoxMotivoContingencia));
        // After a good read the button is locked and the timer runs; the expired certificate test
        // expects both to be off.
        EXPECT_FALSE(t.btnAtualizaStatus->isEnabled());
        EXPECT_TRUE(t.TimerAtualizaStatus->Enabled());
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ModosCTeTest, MudancaParaSvcRsPedeSVCRS)
{
    NaTela([&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
        script.expect(QStringLiteral("Modo de Emissão alterado com sucesso para SVC-RS"))
            .ofType(ui::mtInformation);
        // In Qt, setCurrentIndex does not emit activated, which is reserved for a user's choice.
        // The signal is therefore emitted by hand to trigger the change.
        t.comboModo->setCurrentIndex(2);
        Q_EMIT t.comboModo->activated(2);
        EXPECT_FALSE(ui::isShown(t.GroupBoxMotivoContingencia));
        EXPECT_TRUE(Pediu("/ManagerAPIWeb/cte/status")) << "a mode other than FS-DA reads the status again";
    });
    EXPECT_EQ(script.pending(), 0u);
    // The service receives the mode as SVCRS, without the hyphen that the message on screen shows.
    EXPECT_TRUE(Pediu("/ManagerAPIWeb/cte/modo?Modo=SVCRS"));
    EXPECT_EQ(store.mode(QStringLiteral("cte")), u"SVCRS");
}

TEST_F(ModosCTeTest, MudancaParaFsdaPedeOMotivo)
{
    NaTela([&](TF_eDoc& t) {
        script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
        script
            .expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência FS-DA\rInforme o "
                                   "Motivo da Contingência."))
            .ofType(ui::mtInformation);
        t.comboModo->setCurrentIndex(1);
        Q_EMIT t.comboModo->activated(1);
        EXPECT_TRUE(ui::isShown(t.GroupBoxMotivoContingencia));
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Pediu("/ManagerAPIWeb/cte/modo?Modo=FSDA"));
    // The log covers the window from opening to closing, so opening it does not read the status
    // under this target either.
    EXPECT_FALSE(Pediu("/ManagerAPIWeb/cte/status")) << "FS-DA reads no status";
}

TEST_F(ModosCTeTest, CertificadoVencidoNoStatusDoCTe)
{
    store.setStatus(
        QStringLiteral("cte"),
        QStringLiteral("EXCEPTION|EspdManCTeException|CERTIFICADO VENCIDO EM 10/10/2026 10:00:00 - "
                       "renove o certificado digital"));
    NaTela([&](TF_eDoc& t) {
        // The timer is stopped first, so finding it stopped at the end shows that a failed read
        // does not start it again, unlike a successful one.
        t.TimerAtualizaStatus->setEnabled(false);
        t.btnAtualizaStatus->click();
        EXPECT_TRUE(ui::isShown(t.pnlStatusComunicacaoManager));
        // The first two parts of the answer are dropped and the message is cut at the hyphen: the
        // advice to renew disappears, while the space before the hyphen stays.
        EXPECT_EQ(t.MemoMensagemFalhaComunicacao->toPlainText(),
                  u"\n\nAtenção! CERTIFICADO VENCIDO EM 10/10/2026 10:00:00 ");
        EXPECT_FALSE(t.btnAtualizaStatus->isEnabled());
        EXPECT_FALSE(t.TimerAtualizaStatus->Enabled());
    });
}

TEST_F(ModosCTeTest, ModoFsdaDoServicoAoAbrir)
{
    // Must be set before the window opens. Nothing is clicked in this test, so the index, the
    // environment and the reason box all come from the opening itself.
    store.setMode(QStringLiteral("cte"), QStringLiteral("FSDA"));
    NaTela([&](TF_eDoc& t) {
        EXPECT_EQ(t.comboModo->currentIndex(), 1);
        EXPECT_EQ(t.lblAmbiente->text(), u"Produção");
        EXPECT_TRUE(ui::isShown(t.GroupBoxMotivoContingencia));
    });
    EXPECT_TRUE(Pediu("/ManagerAPIWeb/cte/modo?getconfig"));
}

} // namespace
