/*
 * Checks which load lists the manager reports to the trip monitoring and traceability services,
 * and what it logs about each. Load lists and sales are seeded with chosen statuses, a list is
 * shown to supply the company, and TMonitoramentoRomaneios is then run directly or through its
 * button. No service address is configured, so the sends fail at once; the tests therefore read
 * the log lines to learn which load lists were tried, not whether a trip was accepted.
 */
#include "PosFaturamentoFixture.h"

#include "module/edoc_manager/after_invoicing/U_eDoc_Monitoramento.h"

#include "platform/ui/testing/DialogScript.h"

#include <QPushButton>

namespace {

using Script = ui::testing::DialogScript;

// Company 1 sends its trips to Ravex (layout R) but has no service address:
// every send answers code -1 with the parameter message. Carrier 5 takes
// part in trip monitoring.
class MonitoramentoTest : public PosFaturamentoTest {
protected:
    void SetUp() override
    {
        PosFaturamentoTest::SetUp();
        exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET UTILIZA_MONITORAMENTO_VIAGEM = 1, "
                            "LAYOUT_INTEGRACAO = 'R'"));
        exec(QStringLiteral("INSERT INTO KORDA_VEN.TRANSPORTADORA (SEQUENCIAL_TRANSPORTADORA, RAZAO_SOCIAL, "
                            "UTILIZA_SISTEMA_MONITORAMENTO) VALUES (5, 'TRANSPORTES', 1)"));
        // The parameters are loaded after the updates above, otherwise the core would not know
        // that monitoring is switched on.
        nucleo().abreParametros(1);
    }
    // The defaults describe a load list that qualifies: status 'P', not sent yet, and a carrier
    // that is monitored. Tests change one of them to make a load list drop out.
    void Romaneio(int romaneio, const QString& status = QStringLiteral("P"), int transportadora = 5)
    {
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO, CODIGO_EMPRESA, "
                            "SEQUENCIAL_TRANSPORTADORA, STATUS_MONITORAMENTO, PROTOCOLO_ENVIO_MONI) "
                            "VALUES (%1, 1, %2, '%3', 4455)")
                 .arg(romaneio)
                 .arg(transportadora)
                 .arg(status));
    }
    // The company of the calls is that of the list shown.
    void Lista(int id) { NaAbaNFe(id); }
    // Sets the status of the outgoing note itself, apart from the letter given to Venda. The
    // monitoring tests use it to make a sale count as not invoiced or as cancelled.
    void SituacaoSaida(int id, const QString& situacao)
    {
        exec(
            QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = '%1' WHERE SEQUENCIAL_NOTA_SAIDA = %2")
                .arg(situacao)
                .arg(id));
    }
    // Load lists 9001 and 9002 of sales 701 and 702 run through the trip
    // monitoring: one trip is sent, and the form answers it in red (Trafegus
    // has no API here: the form says why).
    void UmaViagemEnviada(TMonitoramentoRomaneios& monitoramento)
    {
        InsereClausulaIn(14, rtl::Variant(9001));
        InsereClausulaIn(14, rtl::Variant(9002));
        Lista(701);
        monitoramento.enviarMonitoramentoViagens();
        const QStringList linhas = Linhas();
        // The size is asserted first because the next lines index the list. It also shows that
        // just one of the two load lists was sent, as a second trip would have logged lines of its
        // own.
        ASSERT_EQ(linhas.size(), 3);
        EXPECT_EQ(linhas[0], u"Iniciando Integração");
        EXPECT_EQ(linhas[1], QString());
        EXPECT_TRUE(linhas[2].startsWith(u"Erro: ")) << linhas[2].toStdString();
        EXPECT_EQ(Cor(*tela, linhas[2]), QColor(Qt::red));
    }
    // The load lists whose sending started, in order.
    QStringList Enviados()
    {
        QStringList r;
        for (const QString& l : Linhas())
            if (l.startsWith(u"Iniciando o envio do XML da Viagem... Romaneio: "))
                r << l.mid(48);
        return r;
    }
};

TEST_F(MonitoramentoTest, SoRomaneiosFaturadosUmaVezCadaTransbordoPeloMestre)
{
    EXPECT_TRUE(nucleo().utilizaSistemaMonitoramento);
    Romaneio(9001); // two invoices: one send
    Venda(701, QStringLiteral("A"), 9001);
    Venda(702, QStringLiteral("A"), 9001);
    Romaneio(9002); // an invoice still to invoice: nothing
    Venda(703, QStringLiteral("A"), 9002);
    Venda(704, QStringLiteral("P"), 9002);
    SituacaoSaida(704, QStringLiteral("G"));
    Romaneio(9003); // a transshipment, sent under its master
    // The master's number is what appears in the log, so 9003 is expected as 9100 although 9100
    // has no sale of its own.
    exec(QStringLiteral(
        "UPDATE KORDA_VEN.ROMANEIO SET TRANSBORDO_CARGA = 1, SEQUENCIAL_ROMANEIO_MESTRE = 9100 "
        "WHERE SEQUENCIAL_ROMANEIO = 9003"));
    Venda(705, QStringLiteral("A"), 9003);
    Romaneio(9004, QStringLiteral("P"), 6); // a carrier without a row: not monitored
    Venda(706, QStringLiteral("A"), 9004);
    Romaneio(9005, QStringLiteral("A")); // already sent
    Venda(707, QStringLiteral("A"), 9005);
    Lista(701);
    TMonitoramentoRomaneios(nucleo(), tela.get()).enviarRomaneiosMonitoramento();
    EXPECT_EQ(Enviados(), (QStringList{QStringLiteral("9001"), QStringLiteral("9100")}));
    // Each load list logs a blank, a start line and the error, and the error of 9001 does not keep
    // 9100 from being tried.
    EXPECT_EQ(Linhas(), (QStringList{QStringLiteral(" "),
                                     QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 9001"),
                                     QStringLiteral("Erro: URL do webservice não está parametrizado!"),
                                     QStringLiteral(" "),
                                     QStringLiteral("Iniciando o envio do XML da Viagem... Romaneio: 9100"),
                                     QStringLiteral("Erro: URL do webservice não está parametrizado!")}));
    EXPECT_EQ(Cor(*tela, QStringLiteral("Erro: URL do webservice não está parametrizado!")), QColor(Qt::red));
}

TEST_F(MonitoramentoTest, RomaneioComNotaPendenteNaoEnviaNemRegistra)
{
    Romaneio(9002);
    Venda(703, QStringLiteral("A"), 9002);
    Venda(704, QStringLiteral("P"), 9002);
    // A missing status must count as not invoiced, like 'G' in the test above. In SQL a comparison
    // with NULL is neither true nor false, so this case needs its own test.
    exec(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 704"));
    Lista(703);
    TMonitoramentoRomaneios(nucleo(), tela.get()).enviarRomaneiosMonitoramento();
    EXPECT_TRUE(Linhas().isEmpty());
}

TEST_F(MonitoramentoTest, CancelamentoSoSemNotaFaturadaNoRomaneio)
{
    Romaneio(9001, QStringLiteral("A"));
    Venda(701, QStringLiteral("C"), 9001);
    Venda(702, QStringLiteral("A"), 9001); // still invoiced
    SituacaoSaida(701, QStringLiteral("C"));
    Lista(701);
    TMonitoramentoRomaneios monitoramento(nucleo(), tela.get());
    monitoramento.cancelarRomaneiosMonitoramento();
    EXPECT_TRUE(Linhas().isEmpty());
    // The outgoing note's status is what changes here; the letter given to Venda stays 'A'. With
    // both notes cancelled, the second call goes ahead.
    SituacaoSaida(702, QStringLiteral("C"));
    monitoramento.cancelarRomaneiosMonitoramento();
    EXPECT_EQ(Linhas(),
              (QStringList{QString(), QStringLiteral("Iniciando o cancelamento da Integração da Viagem..."),
                           QStringLiteral("Erro: URL do webservice não está parametrizado!")}));
    // The service did not confirm the cancellation, so the load list keeps its status and can be
    // cancelled again. The query needs no filter because there is one load list.
    EXPECT_EQ(Valor(QStringLiteral("SELECT STATUS_MONITORAMENTO FROM KORDA_VEN.ROMANEIO")), u"A");
}

TEST_F(MonitoramentoTest, BotaoPerguntaENaoFazNadaComNao)
{
    Romaneio(9001);
    Venda(701, QStringLiteral("A"), 9001);
    Lista(701);
    // Clicking a disabled Qt button does nothing, so it is enabled by hand to be sure that the
    // question comes up.
    tela->BtnMonitoramento->setEnabled(true);
    {
        // The block ends the first script before another one is created for the second click.
        Script script;
        script.expect(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?"))
            .ofType(ui::mtConfirmation)
            .answer(ui::mrNo);
        tela->BtnMonitoramento->click();
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_TRUE(Linhas().isEmpty());
    Script script;
    script.expect(QStringLiteral("Confirma o envio do XML Viagem para Monitoramento?")).answer(ui::mrYes);
    tela->BtnMonitoramento->click();
    EXPECT_EQ(Enviados(), QStringList{QStringLiteral("9001")});
}

TEST_F(MonitoramentoTest, RastreabilidadeFalhaNaoRegistraMaisEOProximoSegue)
{
    // The company sends traceability data but has no service address.
    exec(QStringLiteral("UPDATE KORDA_FIN.CLIENTE SET ATIVO_SAFE_TRACE = 1"));
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET INTEGRA_SAFE_TRACE = 1"));
    Romaneio(9001);
    Venda(701, QStringLiteral("A"), 9001);
    Romaneio(9002);
    Venda(702, QStringLiteral("A"), 9002);
    Lista(701);
    TMonitoramentoRomaneios(nucleo(), tela.get()).enviarRomaneiosSafeTrace();
    // Unlike the trip monitoring, a failed send adds no error line here: each load list shows its
    // blank and its start line, and 9002 follows although 9001 failed.
    EXPECT_EQ(Linhas(),
              (QStringList{QStringLiteral(" "),
                           QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 9001"),
                           QStringLiteral(" "),
                           QStringLiteral("Iniciando o envio do XML da Safe Trace... Romaneio: 9002")}));
}

TEST_F(MonitoramentoTest, FormularioDeMonitoramentoParaOsLayoutsTEA)
{
    TMonitoramentoRomaneios monitoramento(nucleo(), tela.get());
    // The fixture's layout 'R' does not use the monitoring form. After the change to 'T' the same
    // object answers true, so the layout is read at each call and not kept.
    EXPECT_FALSE(monitoramento.utilizaMonitoramentoIntegracao(1));
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T'"));
    EXPECT_TRUE(monitoramento.utilizaMonitoramentoIntegracao(1));
    Romaneio(9001);
    Venda(701, QStringLiteral("A"), 9001);
    Romaneio(9002); // an invoice still to invoice: nothing
    Venda(702, QStringLiteral("A"), 9002);
    SituacaoSaida(702, QStringLiteral("G"));
    UmaViagemEnviada(monitoramento);
}

// A status other than 'P' counts as a number: "00" is 0 and is sent, "2" is
// not.
TEST_F(MonitoramentoTest, StatusDiferenteDePComparadoComoNumero)
{
    TMonitoramentoRomaneios monitoramento(nucleo(), tela.get());
    exec(QStringLiteral("UPDATE KORDA_VEN.PARAMETROS SET LAYOUT_INTEGRACAO = 'T'"));
    // Both sales are invoiced and both carriers are monitored, so the status alone separates the
    // two load lists. A plain text comparison with "0" would miss "00".
    Romaneio(9001, QStringLiteral("00"));
    Venda(701, QStringLiteral("A"), 9001);
    Romaneio(9002, QStringLiteral("2"));
    Venda(702, QStringLiteral("A"), 9002);
    UmaViagemEnviada(monitoramento);
}

} // namespace
