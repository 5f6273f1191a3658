/*
 * Checks the status parsing and transmission-mode helpers as plain functions, then the same rules
 * through the TF_eDoc window. The window tests share one flow: the database, store or service is
 * prepared first, a DialogScript queues the handler and the expected messages, and
 * gerenciarNFe(10) then opens the window and runs the handler inside it. Checks on controls
 * therefore sit in the lambdas, while checks on stored modes and logged requests come after the
 * window closes. Where script.pending() is compared with zero, the test also proves that each
 * queued expectation was met.
 */
#include "GerenciadorFixture.h"

#include "module/edoc_manager/core/U_eDoc_Modos.h"
#include "platform/ui/Application.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Mixes padded values, the NORMAL key, and a closing segment without "=", so the parser must trim
// values and must not let the statistics run into the last one.
const QString StatusFS = QStringLiteral("AMBIENTE=Homologação|MODOATUAL=FS|SCAN=    Desativado|NORMAL=    Em "
                                        "operação|[Estatística] 12 documentos");

TEST(StatusServico, LeAmbienteModoEServicos)
{
    const TStatusServico s = validarStatus(StatusFS);
    EXPECT_EQ(s.ambiente, u"Homologação");
    EXPECT_EQ(s.modo, u"FS");
    EXPECT_EQ(s.scan, u"Desativado");
    EXPECT_EQ(s.sefaz, u"Em operação");
    // "FS" maps to position 1, where modosNFe lists "FS-DA".
    EXPECT_EQ(indiceModoServico(s.modo), 1);
    // Line breaks separate the fields as well as bars do, and an empty last value does not disturb
    // the mode before it.
    EXPECT_EQ(validarStatus(QStringLiteral("AMBIENTE=Produção\r\nMODOATUAL=EPEC\r\nSCAN=")).modo, u"EPEC");
}

TEST(StatusServico, ModosEConversoes)
{
    // The argument fills only the third place; the other three entries are fixed.
    EXPECT_EQ(modosNFe(QStringLiteral("SVC-AN")),
              (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-AN"),
                           QStringLiteral("EPEC")}));
    // The emission code is not the list position plus one: positions 0 and 3 give 1 and 4, but 1
    // gives 5 and 2 with SVC-RS gives 7. The "(Desabilitado)" suffix does not change the code.
    EXPECT_EQ(formaEmissaoSelecionada(3, QStringLiteral("EPEC")).codigo, 4);
    EXPECT_EQ(formaEmissaoSelecionada(1, QStringLiteral("FS-DA (Desabilitado)")).codigo, 5);
    EXPECT_EQ(formaEmissaoSelecionada(2, QStringLiteral("SVC-RS")).codigo, 7);
    EXPECT_EQ(formaEmissaoSelecionada(0, QStringLiteral("Normal")).codigo, 1);
    // CT-e has its own order: position 3 is SVC-SP here but EPEC for NF-e.
    EXPECT_EQ(formaEmissaoCTeSelecionada(3).descricao, u"SVC-SP");
    // The service's name for SVC-RS has no hyphen; EPEC passes through unchanged.
    EXPECT_EQ(nomeModoServicoNFe(QStringLiteral("SVC-RS")), u"SVCRS");
    EXPECT_EQ(nomeModoServicoNFe(QStringLiteral("EPEC")), u"EPEC");
    // Marking an item twice must add the suffix once, so the call can be repeated on the same
    // text.
    EXPECT_EQ(desabilitarItemModo(desabilitarItemModo(QStringLiteral("FS-DA"))), u"FS-DA (Desabilitado)");
    // Reasons are split at ";", trimmed, and dropped when blank, so this text yields two entries.
    EXPECT_EQ(motivosContingencia(QStringLiteral(" A ;; B;")),
              (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    // The key is matched without regard to case.
    EXPECT_EQ(valorConfiguracaoServico(QStringLiteral("NumeroAutomatico=1\r\nModoOperacao=FSDA"),
                                       QStringLiteral("modooperacao")),
              u"FSDA");
    QString texto;
    EXPECT_TRUE(verificarCertificadoVencido(
        QStringLiteral("erro: Certificado vencido em 10/10/2026 10:00:00 (A1) - renove com a AC emissora"),
        texto));
    // The text keeps the part from "Certificado vencido" to the time with one trailing space; the
    // "erro: " prefix and everything from "(A1)" on are cut.
    EXPECT_EQ(texto, u"Atenção! Certificado vencido em 10/10/2026 10:00:00 ");
    EXPECT_FALSE(verificarCertificadoVencido(QStringLiteral("ok"), texto));
}

// Opens the window on note 10 with two contingency reasons configured. Tests that need other
// parameters change them before opening the window.
class ModosTelaTest : public GerenciadorTest {
protected:
    void SetUp() override
    {
        GerenciadorTest::SetUp();
        Nota(10, QStringLiteral("A"), 123);
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.PARAMETROS SET EDOC_MOTIVOS_CONTINGENCIA = 'Sefaz fora; Sem internet'"));
    }
    // Opens NF-e 10 and runs `acao` inside the window.
    void Abre(Script& script, std::function<void(TF_eDoc&)> acao)
    {
        // The handler must be queued before gerenciarNFe runs, because it is called during that
        // call. Returning mrOk ends the dialog.
        script.expectForm<TF_eDoc>([acao](TF_eDoc& t) {
            acao(t);
            return ui::mrOk;
        });
        TF_eDoc f(banco.get());
        f.gerenciarNFe(10);
    }
    static QStringList Itens(QComboBox* c)
    {
        QStringList itens;
        for (int i = 0; i < c->count(); ++i)
            itens << c->itemText(i);
        return itens;
    }
};

TEST_F(ModosTelaTest, AtualizaLeOStatusDoServico)
{
    store.setStatus(QStringLiteral("nfe"), StatusFS);
    Script script;
    Abre(script, [](TF_eDoc& t) {
        EXPECT_EQ(t.ComboBoxMotivoContingencia->count(), 2);
        EXPECT_EQ(t.ComboBoxMotivoContingencia->currentIndex(), -1);
        // ASSERT_TRUE compiles here because this lambda returns void; the handlers that return
        // ui::mrOk cannot use it. A failure leaves only the lambda, and Abre still closes the
        // window.
        ASSERT_TRUE(t.btnAtualizaStatus->isEnabled());
        t.btnAtualizaStatus->click();
        EXPECT_EQ(t.lblAmbiente->text(), u"Homologação");
        EXPECT_EQ(t.comboModo->currentIndex(), 1);
        EXPECT_TRUE(ui::isShown(t.GroupBoxMotivoContingencia));
        EXPECT_FALSE(t.btnAtualizaStatus->isEnabled());
        EXPECT_TRUE(t.TimerAtualizaStatus->Enabled());
        // The click disables the button and starts the timer. Calling the handler directly stands
        // for the timer firing, so the test need not wait for the interval.
        t.TimerAtualizaStatusTimer(nullptr);
        EXPECT_TRUE(t.btnAtualizaStatus->isEnabled());
    });
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ModosTelaTest, StatusEmEpecNaoReligaOAtualiza)
{
    store.setStatus(QStringLiteral("nfe"),
                    QStringLiteral("AMBIENTE=Produção|MODOATUAL=EPEC|SCAN=    x|NORMAL=    y|"));
    Script script;
    Abre(script, [](TF_eDoc& t) {
        t.btnAtualizaStatus->click();
        EXPECT_EQ(t.comboModo->currentText(), u"EPEC");
        EXPECT_FALSE(t.btnAtualizaStatus->isEnabled());
        // Unlike the FS case, EPEC leaves the timer off, so nothing scheduled enables the button
        // again.
        EXPECT_FALSE(t.TimerAtualizaStatus->Enabled());
    });
}

TEST_F(ModosTelaTest, CertificadoVencidoNoStatusMostraOPainel)
{
    // The message is in capitals here, so the expired certificate must be recognised whatever the
    // case, and the text shown keeps the service's capitals.
    store.setStatus(
        QStringLiteral("nfe"),
        QStringLiteral("EXCEPTION|EspdManNFeException|CERTIFICADO VENCIDO EM 10/10/2026 10:00:00 - "
                       "renove o certificado digital"));
    Script script;
    Abre(script, [](TF_eDoc& t) {
        t.btnAtualizaStatus->click();
        EXPECT_TRUE(ui::isShown(t.pnlStatusComunicacaoManager));
        EXPECT_EQ(t.MemoMensagemFalhaComunicacao->toPlainText(),
                  u"\n\nAtenção! CERTIFICADO VENCIDO EM 10/10/2026 10:00:00 ");
        EXPECT_FALSE(ui::isShown(t.GroupBoxProgresso));
        EXPECT_FALSE(t.btnAtualizaStatus->isEnabled());
    });
}

TEST_F(ModosTelaTest, FalhaAoLerOModoDeixaSemControle)
{
    // Only the configuration read fails with 503; other GETs on this route get an empty answer.
    // The lost control thus comes from that one read.
    servico.handle("GET", fakes::ManagerStore::nfeModo, [](const fakes::HttpRequest& r) {
        if (r.target.contains("getconfig"))
            return fakes::HttpAnswer::text(QStringLiteral("indisponível"), 503);
        return fakes::HttpAnswer::text(QString());
    });
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_TRUE(t.nucleo().FSemControle);
        EXPECT_TRUE(ui::isShown(t.pnlStatusComunicacaoManager));
        EXPECT_TRUE(t.MemoMensagemFalhaComunicacao->toPlainText().contains(
            u"Atenção! Falha de comunicação com o Manager eDoc! Verifique se ele está ativo. ["))
            << t.MemoMensagemFalhaComunicacao->toPlainText().toStdString();
        return ui::mrOk;
    });
    TF_eDoc f(banco.get());
    f.gerenciarNFe(10);
}

TEST_F(ModosTelaTest, ControleEpecComIntervaloEPendentes)
{
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 5"));
    // Notes 20 and 21 end in 4 and note 22 in 1. The label counts 2, so note 22 must stay out.
    Nota(20, QStringLiteral("P"), 201, QStringLiteral("1"), 4);
    Nota(21, QStringLiteral("P"), 202, QStringLiteral("1"), 4);
    Nota(22, QStringLiteral("P"), 203, QStringLiteral("1"), 1);
    Script script;
    Abre(script, [](TF_eDoc& t) {
        // Five minutes become 5 * 60 * 1000 = 300000 milliseconds.
        EXPECT_EQ(t.TimerStandBy->Interval(), 300000);
        EXPECT_TRUE(t.TimerStandBy->Enabled());
        EXPECT_EQ(t.lblTextoDocumentosPendentes->text(),
                  u"Documentos em Contingência não Autorizados: 2 (Transmitir)");
        EXPECT_TRUE(ui::isShown(t.pnlAlerta));
    });
}

TEST_F(ModosTelaTest, ControleEpecSemIntervaloAvisa)
{
    exec(QStringLiteral(
        "UPDATE KORDA_NFE.PARAMETROS SET ATIVA_CONTROLE_EPEC = 1, CONTROLE_EPEC_INTERVALO = 0"));
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        // With the control on but a zero interval, the timer must stay off and the user gets a
        // warning instead.
        EXPECT_FALSE(t.TimerStandBy->Enabled());
        return ui::mrOk;
    });
    script
        .expect(QStringLiteral(
            "Intervalo para o Controle de Contingência EPEC não configurado nos Parametros da NFe. "
            "Por favor Verique!"))
        .ofType(ui::mtWarning);
    TF_eDoc f(banco.get());
    f.gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ModosTelaTest, ModosPorEstado)
{
    Script script;
    Abre(script, [](TF_eDoc& t) {
        EXPECT_EQ(Itens(t.comboModo), (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA"),
                                                   QStringLiteral("SVC-AN"), QStringLiteral("EPEC")}));
    });
    // The company's state decides the third entry: BA turns SVC-AN into SVC-RS, seen in a newly
    // opened window.
    exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET UF = 'BA'"));
    Script script2;
    Abre(script2, [](TF_eDoc& t) { EXPECT_EQ(t.comboModo->itemText(2), u"SVC-RS"); });
}

TEST_F(ModosTelaTest, FSDARecusadoPelosParametrosComerciais)
{
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET PERMITE_CONTIGENCIA_FSDA = 0"));
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        EXPECT_EQ(t.comboModo->itemText(1), u"FS-DA (Desabilitado)");
        // Position 3 is chosen first so that the refused position 1 has an allowed choice to fall
        // back to.
        t.comboModo->setCurrentIndex(3);
        t.comboModo->setCurrentIndex(1);
        EXPECT_EQ(t.comboModo->currentIndex(), 3) << "back to the last allowed choice";
        {
            // With signals blocked, the change handler cannot undo the choice, so the close-up
            // handler meets the disabled entry itself. It then falls back to 0, not to the earlier
            // 3.
            const QSignalBlocker b(t.comboModo);
            t.comboModo->setCurrentIndex(1);
        }
        // The handler aborts silently after its warning, as under the guard of the list's close-up.
        ui::guard([&t] { t.comboModoCloseUp(t.comboModo); });
        EXPECT_EQ(t.comboModo->currentIndex(), 0);
        return ui::mrOk;
    });
    script.expect(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."))
        .ofType(ui::mtWarning);
    TF_eDoc f(banco.get());
    f.gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(ModosTelaTest, MudancaDeModoConfirmadaPedeAoServico)
{
    exec(QStringLiteral("UPDATE KORDA_FIS.EMPRESA SET UF = 'BA'"));
    Script script;
    script.expectForm<TF_eDoc>([](TF_eDoc& t) {
        t.comboModo->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt keeps for the user's own choice, so
        // the test emits it to start the mode change.
        Q_EMIT t.comboModo->activated(2);
        EXPECT_TRUE(ui::isShown(t.GroupBoxMotivoContingencia));
        return ui::mrOk;
    });
    script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
    script
        .expect(QStringLiteral(
            "Modo de Emissão alterado com sucesso para Contingência SVC-RS\rInforme o Motivo da "
            "Contingência."))
        .ofType(ui::mtInformation);
    TF_eDoc f(banco.get());
    f.gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(store.mode(QStringLiteral("nfe")), u"SVCRS");
    bool pediu = false;
    // The whole log is searched, so the mode request may stand anywhere among the others.
    for (const fakes::LoggedManagerRequest& r : store.log())
        pediu = pediu || r.target == "/ManagerAPIWeb/nfe/modo?Modo=SVCRS";
    EXPECT_TRUE(pediu);
}

} // namespace
