/*
 * Tests how an emission mode is offered, confirmed and carried into the document components, and
 * how the service status is shown. The first two tests call free functions that turn a state into
 * a list of modes and an entry's text into an emission code. The others build a form with Tela and
 * call its handlers directly, mostly after loading the combo and moving its index. A DialogScript
 * queues the dialogs a handler should raise, so expectations come before the call. The status
 * tests read the labels, the modes queried and the number of requests from the fixture's sefaz.
 */
#include "NativoFixture.h"

#include "platform/rtl/Abort.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Timer.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;
using edoc::OperationMode;
using fakes::FakeSefaz;

// Keeps the display order, so a comparison checks the position of the entries as well as their
// texts. The tests below select by index and depend on that order.
QStringList Itens(const QComboBox& c)
{
    QStringList l;
    for (int i = 0; i < c.count(); ++i)
        l << c.itemText(i);
    return l;
}

TEST(ModosNativo, ListasPorUF)
{
    // The contingency service varies with the state. For NF-e, PR gets SVC-RS while SP and RS get
    // SVC-AN; for CT-e, RS gets SVC-RS while PR and SP get SVC-SP. The empty state has no SVC
    // entry in either list and an empty NF-e title.
    const struct {
        const char* uf;
        QStringList nfe;
        QString tituloNFe;
        QStringList cte;
    } casos[] = {
        {"PR",
         {QStringLiteral("Normal"), QStringLiteral("SVC-RS"), QStringLiteral("EPEC")},
         QStringLiteral("Situação SVC-RS"),
         {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-SP"), QStringLiteral("EPEC"),
          QStringLiteral("NFF")}},
        {"SP",
         {QStringLiteral("Normal"), QStringLiteral("SVC-AN"), QStringLiteral("EPEC")},
         QStringLiteral("Situação SVC-AN"),
         {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-SP"), QStringLiteral("EPEC"),
          QStringLiteral("NFF")}},
        {"RS",
         {QStringLiteral("Normal"), QStringLiteral("SVC-AN"), QStringLiteral("EPEC")},
         QStringLiteral("Situação SVC-AN"),
         {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("SVC-RS"), QStringLiteral("EPEC"),
          QStringLiteral("NFF")}},
        {"",
         {QStringLiteral("Normal"), QStringLiteral("EPEC")},
         QString(),
         {QStringLiteral("Normal"), QStringLiteral("FS-DA"), QStringLiteral("EPEC"), QStringLiteral("NFF")}},
    };
    // A failed EXPECT does not end the loop, so the state is streamed into the messages to tell
    // which row failed.
    for (const auto& c : casos) {
        const QString uf = QString::fromLatin1(c.uf);
        EXPECT_EQ(modosNFeNativo(uf).modos, c.nfe) << c.uf;
        EXPECT_EQ(modosNFeNativo(uf).tituloScan, c.tituloNFe) << c.uf;
        EXPECT_EQ(modosCTeNativo(uf).modos, c.cte) << c.uf;
    }
    // NFC-e takes no state and offers Normal alone.
    EXPECT_EQ(modosNFCeNativo().modos, QStringList{QStringLiteral("Normal")});
}

TEST(ModosNativo, FormasDeEmissaoDaEntradaEscolhida)
{
    // The code depends on the text alone, not on what a list offers: FS-DA is in none of the NF-e
    // lists above and still gives 5. NFF and the empty text fall back to 1, the code of Normal.
    const std::pair<const char*, int> nfe[] = {{"Normal", 1}, {"SVC-AN", 6}, {"SVC-RS", 7}, {"EPEC", 4},
                                               {"FS-DA", 5},  {"NFF", 1},    {"", 1}};
    for (const auto& [texto, codigo] : nfe)
        EXPECT_EQ(formaEmissaoNativa(QString::fromLatin1(texto)).codigo, codigo) << texto;
    // A null string takes the same fallback as an empty one, and the description is filled in as
    // Normal.
    EXPECT_EQ(formaEmissaoNativa(QString()).descricao, u"Normal");
    // The two mappings are not interchangeable: EPEC is 4 for NF-e but 2 for CT-e, and NFF is 1
    // there but 3 here.
    const std::pair<const char*, int> cte[] = {{"Normal", 1}, {"FS-DA", 5}, {"SVC-RS", 7},
                                               {"SVC-SP", 8}, {"EPEC", 2},  {"NFF", 3}};
    for (const auto& [texto, codigo] : cte) {
        const TFormaEmissao f = formaEmissaoCTeNativa(QString::fromLatin1(texto));
        EXPECT_EQ(f.codigo, codigo) << texto;
        EXPECT_EQ(f.descricao, QString::fromLatin1(texto));
    }
    // No selection is a case of its own for CT-e: it gives code 0 and no description, where the
    // NF-e function falls back to 1 and Normal.
    const TFormaEmissao nenhuma = formaEmissaoCTeNativa(std::nullopt);
    EXPECT_EQ(nenhuma.codigo, 0);
    EXPECT_TRUE(nenhuma.descricao.isEmpty());
}

TEST_F(NativoTest, CTeSemFSDAMarcaDesabilitadoVoltaAEntradaAnteriorEAvisaAoFechar)
{
    auto f = Tela(QStringLiteral("SP"));
    f->nucleo().mostraSomente(TAbaEdoc::CTe);
    // Set before the list is loaded, because loading writes the suffix into the FS-DA entry. The
    // entry keeps its place, so SVC-SP has index 2 whether FS-DA is allowed or not.
    f->nucleo().vPermiteContigenciaFSDA = false;
    f->carregarModosCTe();
    EXPECT_EQ(Itens(*f->comboModo),
              (QStringList{QStringLiteral("Normal"), QStringLiteral("FS-DA (Desabilitado)"),
                           QStringLiteral("SVC-SP"), QStringLiteral("EPEC"), QStringLiteral("NFF")}));
    EXPECT_EQ(f->LblScanTitulo->text(), u"Situação SVC-SP");

    // Gives the change handler an allowed entry to return to. Ending on 2 rather than 0 shows that
    // it restores the previous choice and not simply Normal.
    f->comboModo->setCurrentIndex(2);
    f->comboModo->setCurrentIndex(1); // the change handler puts the last allowed entry back
    EXPECT_EQ(f->comboModo->currentIndex(), 2);

    {
        // With the signals blocked the change handler cannot undo the selection, so the disabled
        // entry is still current when the close-up runs. The inner scope lifts the block before
        // that call.
        const QSignalBlocker b(f->comboModo);
        f->comboModo->setCurrentIndex(1);
    }
    Script script;
    script.expect(QStringLiteral("O Modo \"FS-DA\" está desabilitado nos Parâmetros Comerciais."))
        .ofType(ui::mtWarning);
    // The close-up is stricter than the change handler: it warns, falls back to index 0 instead of
    // the previous entry, and leaves by exception with the component in Normal.
    EXPECT_THROW(f->comboModoCloseUp(f->comboModo), rtl::AbortException);
    EXPECT_EQ(f->comboModo->currentIndex(), 0);
    EXPECT_EQ(f->spdCTe().operationMode(), OperationMode::Normal);
}

TEST_F(NativoTest, CTeSVCSPTrocaOComponenteComConfirmacaoEForma8)
{
    auto f = Tela(QStringLiteral("SP"));
    f->nucleo().mostraSomente(TAbaEdoc::CTe);
    f->nucleo().vPermiteContigenciaFSDA = true;
    f->carregarModosCTe();
    f->comboModo->setCurrentIndex(2);
    Script script;
    script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
    // The part after \r asks for a reason and belongs to the contingency modes; the message for
    // Normal further down has no such line.
    script
        .expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência SVC-SP\r"
                               "Informe o Motivo da Contingência."))
        .ofType(ui::mtInformation);
    f->comboModoCloseUp(f->comboModo);
    EXPECT_EQ(f->spdCTe().operationMode(), OperationMode::SvcSp);
    EXPECT_EQ(f->formaEmissaoCTeSelecionada().codigo, 8);
    EXPECT_TRUE(ui::isShown(f->GroupBoxMotivoContingencia));
    // Both components live in the same form, and a change made for CT-e must not reach the NF-e
    // one.
    EXPECT_EQ(f->spdNFe().operationMode(), OperationMode::Normal);

    f->comboModo->setCurrentIndex(0);
    f->ComboBoxMotivoContingencia->setCurrentIndex(0);
    script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
    script.expect(QStringLiteral("Modo de Emissão alterado com sucesso para Normal"));
    f->comboModoCloseUp(f->comboModo);
    EXPECT_EQ(f->spdCTe().operationMode(), OperationMode::Normal);
    // Going back to Normal must also drop the reason, -1 being Qt's index for no current item, and
    // hide its group.
    EXPECT_EQ(f->ComboBoxMotivoContingencia->currentIndex(), -1);
    EXPECT_FALSE(ui::isShown(f->GroupBoxMotivoContingencia));
    // An expectation still pending would mean that a dialog was skipped.
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NativoTest, NFeSVCANTrocaOComponenteELigaOControleEPEC)
{
    auto f = Tela(QStringLiteral("SP"));
    f->nucleo().mostraSomente(TAbaEdoc::NFe);
    f->nucleo().abreParametros(1);
    f->carregarModosNFe();
    f->comboModo->setCurrentIndex(1);
    // The emission code follows the combo at once: it is already 6 here, while the component stays
    // in Normal until the change is confirmed.
    EXPECT_EQ(f->formaEmissaoSelecionada().codigo, 6);
    Script script;
    // A No leaves the component as it was and raises no second dialog. The next close-up needs no
    // new selection to ask again and apply SVC-AN.
    script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrNo);
    f->comboModoCloseUp(f->comboModo);
    EXPECT_EQ(f->spdNFe().operationMode(), OperationMode::Normal);
    script.expect(QStringLiteral("Deseja realmente mudar o Modo de Transmissão?")).answer(ui::mrYes);
    script.expect(QStringLiteral("Modo de Emissão alterado com sucesso para Contingência SVC-AN\r"
                                 "Informe o Motivo da Contingência."));
    f->comboModoCloseUp(f->comboModo);
    EXPECT_EQ(f->spdNFe().operationMode(), OperationMode::SvcAn);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NativoTest, StatusCTeConsultaOsDoisServicosERestauraOModo)
{
    auto f = Tela(QStringLiteral("SP"));
    // The status query does not use Nff itself, so finding it again at the end proves a restore,
    // not a leftover of NORMAL or SVCSP.
    f->spdCTe().setOperationMode(OperationMode::Nff);
    // Answers are used in the order they are queued: 107 goes to the normal service and 108 to
    // SVCSP.
    sefaz.answer(FakeSefaz::CteStatus, FakeSefaz::Answer::status(107, QStringLiteral("Serviço em Operação")));
    sefaz.answer(FakeSefaz::CteStatus, FakeSefaz::Answer::status(108, QStringLiteral("Serviço Paralisado")));
    f->consultarStatusServicoCTe();
    EXPECT_EQ(sefaz.statusModes(FakeSefaz::CteStatus),
              (QStringList{QStringLiteral("NORMAL"), QStringLiteral("SVCSP")}));
    // For 107 the label shows a fixed text, with a small "o" in "operação", and not the reply's
    // own wording. For 108 the reply's text is shown as it came.
    EXPECT_EQ(f->lblSefaz->text(), u"Serviço em operação");
    EXPECT_EQ(f->lblScan->text(), u"Serviço Paralisado");
    EXPECT_EQ(f->spdCTe().operationMode(), OperationMode::Nff);

    auto semUF = Tela(QString());
    semUF->spdCTe().setOperationMode(OperationMode::Epec);
    semUF->consultarStatusServicoCTe();
    EXPECT_EQ(semUF->lblScan->text(), u"UF não possui servidor de SCAN");
    // Without a state the status request holds no cUF: refused before it is sent.
    EXPECT_EQ(semUF->lblSefaz->text(), u"Não foi possível verificar o status do serviço");
    // Still the two requests of the SP form, so the form without a state added none. Its mode is
    // put back all the same.
    EXPECT_EQ(sefaz.count(FakeSefaz::CteStatus), 2);
    EXPECT_EQ(semUF->spdCTe().operationMode(), OperationMode::Epec);
}

TEST_F(NativoTest, StatusNFeSoConsultaOSVCComOServicoNormalForaDeOperacao)
{
    auto f = Tela(QStringLiteral("PR"));
    f->spdNFe().setOperationMode(OperationMode::Epec);
    // Nothing is queued here, so the fake's default reply counts as in operation and the
    // contingency service is not asked.
    f->consultarStatusServicoNFe();
    EXPECT_EQ(f->lblSefaz->text(), u"Serviço em operação");
    EXPECT_EQ(f->lblScan->text(), u"Status do serviço não consultado - SEFAZ em Operação");

    // The 109 puts the normal service out of operation, which leads to the second query; the HTTP
    // 500 then makes that one fail.
    sefaz.answer(FakeSefaz::NfeStatus,
                 FakeSefaz::Answer::status(109, QStringLiteral("Serviço Paralisado sem Previsão")));
    sefaz.answer(FakeSefaz::NfeStatus, FakeSefaz::Answer::http(500, QStringLiteral("falhou")));
    f->consultarStatusServicoNFe();
    // The record covers both calls: the first NORMAL is from the earlier query, the other NORMAL
    // and SVCRS from this one.
    EXPECT_EQ(sefaz.statusModes(FakeSefaz::NfeStatus),
              (QStringList{QStringLiteral("NORMAL"), QStringLiteral("NORMAL"), QStringLiteral("SVCRS")}));
    EXPECT_EQ(f->lblSefaz->text(), u"Serviço Paralisado sem Previsão");
    EXPECT_EQ(f->lblScan->text(), u"Não foi possível verificar o status do serviço");
    // The mode is restored even though the last query failed.
    EXPECT_EQ(f->spdNFe().operationMode(), OperationMode::Epec);
}

TEST_F(NativoTest, AtualizaDesligaOBotaoAteOTemporizadorELimpaOLog)
{
    auto f = Tela();
    f->nucleo().mostraSomente(TAbaEdoc::NFe);
    f->nucleo().abreParametros(1);
    f->carregarModosNFe();
    // Button on and timer off is the reverse of what the call must leave, so both checks show a
    // real change.
    f->btnAtualizaStatus->setEnabled(true);
    f->TimerAtualizaStatus->setEnabled(false);
    f->exibirLog(QStringLiteral("antes"), Qt::black);
    f->atualizarStatusServico();
    EXPECT_FALSE(f->btnAtualizaStatus->isEnabled());
    EXPECT_TRUE(f->TimerAtualizaStatus->Enabled());
    EXPECT_TRUE(f->nucleo().log().empty());
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeStatus), 1);
    f->atualizarStatusServico(); // the second press finds the button disabled
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeStatus), 1);
    // Calling the handler directly avoids waiting for the interval.
    f->TimerAtualizaStatusTimer(f->TimerAtualizaStatus);
    EXPECT_TRUE(f->btnAtualizaStatus->isEnabled());

    // An expired certificate keeps the button off and the log.
    ASSERT_TRUE(fakes::writeSelfSignedCertificate(certificado, -3));
    // Stopped by hand, so that finding it off after the call shows that this path does not start
    // it.
    f->TimerAtualizaStatus->setEnabled(false);
    f->atualizarStatusServico();
    EXPECT_FALSE(f->btnAtualizaStatus->isEnabled());
    EXPECT_FALSE(f->TimerAtualizaStatus->Enabled());
    ASSERT_FALSE(f->nucleo().log().empty());
    // The start message stays as the last entry, whereas the successful run above ended with an
    // empty log.
    EXPECT_EQ(f->nucleo().log().back().texto, u"Consultando Status do Serviço...");
}

TEST_F(NativoTest, AlertaEPECSoTransmiteNoModoNormal)
{
    auto f = Tela();
    f->carregarModosNFe();
    f->comboModo->setCurrentIndex(2);
    Script script;
    script
        .expect(QStringLiteral("A forma de emissão deve estar no Modo Normal para realizar as transmissões. "
                               "Por Favor Verifique"))
        .ofType(ui::mtWarning);
    // The selected EPEC entry is enough to refuse, as the close-up that would change the
    // component's mode was never called. The exception ends the click before a form is opened.
    EXPECT_THROW(f->btnContingenciaClick(f->btnContingencia), rtl::AbortException);
    EXPECT_TRUE(script.forms().isEmpty());
}

} // namespace
