/*
 * Tests sending, resending and cancelling a CFe through the SAT device, with a loopback service
 * playing the device. A test queues the service's answers, calls the client's method and then
 * compares the coupon row, the tape and the requests that reached the service. Answers are queued
 * by HTTP method and address, so a GET consultation and a POST send can wait side by side, while
 * answers for the same address must be queued in the order of the calls.
 */
#include "NFCeOperacoesFixture.h"

#include "module/fiscal_docs/U_F_SAT.h"
#include "platform/rtl/Abort.h"

using namespace Qt::StringLiterals;

namespace {

// The point of sale's SAT device answered by the same loopback service.
class CFeSATTest : public NFCeOperacoesTest {
protected:
    void SetUp() override
    {
        NFCeOperacoesTest::SetUp();
        DispositivoSAT();
        servico.servePrint(u"nfce"_s, chave(), fakes::FakeDocManager::samplePdf(u"CFe"_s), u"Impresso"_s);
    }
    // Queues one consultation answer as fields parted by bars, the key first and the status third:
    // Consulta(06000) answers key|x|06000|x|2026-12-17 and so on.
    void Consulta(const QString& stat)
    {
        servico.queue(
            "GET", fakes::FakeDocManager::nfceConsulta,
            fakes::HttpAnswer::text(chave() + u"|x|"_s + stat + u"|x|2026-12-17|10:15:30|000077|x|x|ok"_s));
    }
    int Envios() const { return int(servico.requests("POST", fakes::FakeDocManager::nfceEnvia).size()); }
};

} // namespace

TEST_F(CFeSATTest, AResendTheDeviceAnswersAuthorisedUpdatesTheCouponWithoutSending)
{
    Situacao(u"P"_s);
    Consulta(u"06000"_s);
    EXPECT_TRUE(f->ReenviarCFe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s) << "written by the client on the point-of-sale connection";
    EXPECT_EQ(Envios(), 0);
    EXPECT_TRUE(LinhasFita().contains(u"   Atualização realizada!"_s));
    EXPECT_TRUE(LinhasFita().contains(u"   Autorizado o uso da CFe pelo SAT."_s));
}

TEST_F(CFeSATTest, AResendTheDeviceDoesNotKnowPutsThePendingCouponBackAndSendsIt)
{
    Situacao(u"P"_s);
    // The first GET finds nothing, so the client goes on to send; the GET answer queued further
    // down then reports 06000 for the same coupon.
    servico.queue("GET", fakes::FakeDocManager::nfceConsulta,
                  fakes::HttpAnswer::text(u"Nenhum registro foi encontrado"_s));
    servico.queue("POST", fakes::FakeDocManager::nfceEnvia,
                  fakes::HttpAnswer::text(u"1|"_s + chave() + u"|06000|Emitido com sucesso"_s));
    Consulta(u"06000"_s);
    EXPECT_TRUE(f->ReenviarCFe(77, &fita, TFormaEmissao(), u"CAIXA"_s, TTipoEnvioNFCe::teNFCE));
    EXPECT_EQ(Envios(), 1);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    EXPECT_EQ(CorLinha(u"      Autorizado o uso da CFe"_s), QColor(Qt::darkGreen).name());
    EXPECT_TRUE(Cupom(u"TXT2"_s).startsWith(u"Formato=tx2\r\nIdIntegracao=77\r\nINCLUIR"_s));
}

TEST_F(CFeSATTest, ASendWithoutTapeLogsOnlyTheOperationLogAndReturnsTheError)
{
    // The third field is 06001 instead of 06000, and the send is reported as an error.
    servico.queue("POST", fakes::FakeDocManager::nfceEnvia,
                  fakes::HttpAnswer::text(u"1|x|06001|Erro no XML"_s));
    const TRetornoManager r = f->EnviarCFeSAT(77, nullptr, TFormaEmissao(), TTipoEnvioNFCe::TeCFE);
    EXPECT_TRUE(r.descricaoRetorno.startsWith(u"Ocorreu um erro ao enviar o CF-e ao SAT."_s))
        << r.descricaoRetorno.toStdString();
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"P"_s) << "the state it reached";
    EXPECT_EQ(Cupom(u"LOG_OPERACAO_ENVIO"_s), QString(40, u'-'));
    // NVL turns NULL into a dash, so this shows that the sale log was not written, while the
    // operation log above ends up holding the line of 40 dashes.
    EXPECT_EQ(Cupom(u"NVL(LOG_OPERACAO_VENDA, '-')"_s), u"-"_s);
}

// A failure before the send (the coupon's items cannot be read) still closes
// the tape's block (each tape line indented by three spaces).
TEST_F(CFeSATTest, AFailureBeforeTheSendStillEndsTheTapeBlock)
{
    exec(u"DROP TABLE KORDA_PDV.CUPOM_ITEM"_s);
    EXPECT_ANY_THROW(f->EnviarCFeSAT(77, &fita, TFormaEmissao(), TTipoEnvioNFCe::TeCFE));
    const QStringList linhas = LinhasFita();
    // Guards the mid() below, whose start would be negative with fewer than three lines.
    ASSERT_GE(linhas.size(), 3);
    EXPECT_EQ(linhas.mid(linhas.size() - 3),
              (QStringList{u"    "_s, u"   Término do Envio da CFe ao SAT"_s, u"   "_s + QString(40, u'-')}));
    EXPECT_EQ(Envios(), 0);
}

TEST_F(CFeSATTest, TheCancellationKeepsTheLocalMarkOnlyWhenTheDeviceConfirms)
{
    // The same coupon is cancelled twice: the 07001 answer must leave it authorised and without a
    // reason, and the 07000 answer then moves it to C.
    Situacao(u"A"_s);
    servico.queue("POST", fakes::ManagerStore::nfceCancela,
                  fakes::HttpAnswer::text(u"1|07001|Cupom fora do prazo"_s));
    f->CancelarCFe(77, chave(), u"Cliente desistiu"_s, &fita, u"CAIXA"_s, TTipoEnvioNFCe::TeCFE);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    EXPECT_TRUE(fita.toPlainText().contains(u"07001: Cupom fora do prazo"_s));
    EXPECT_EQ(Cupom(u"NVL(CANCELAMENTO_MOTIVO, '-')"_s), u"-"_s) << "rolled back";
    servico.queue("POST", fakes::ManagerStore::nfceCancela, fakes::HttpAnswer::text(u"1|07000|Cancelado"_s));
    f->CancelarCFe(77, chave(), u"Cliente desistiu"_s, &fita, u"CAIXA"_s, TTipoEnvioNFCe::TeCFE);
    // Joins the three columns so that situation, reason and user are compared in one query.
    EXPECT_EQ(Cupom(u"SITUACAO || '/' || CANCELAMENTO_MOTIVO || '/' || CANCELAMENTO_USER"_s),
              u"C/Cliente desistiu/CAIXA"_s);
    EXPECT_EQ(CorLinha(u"      Evento Registrado e Vinculado a CFe!"_s), QColor(Qt::darkGreen).name());
    EXPECT_FALSE(pdv->InTransaction());
}

TEST_F(CFeSATTest, OnlyAnAuthorisedCFeIsCancelledAndAClosedCashAborts)
{
    script.expect(u"Atenção! Somente é permitido cancelar um CFe-SAT na situação \"Autorizada\"!"_s)
        .ofType(ui::mtWarning);
    // The coupon is still in the fixture's situation D, so the call ends at the warning and
    // changes nothing.
    f->CancelarCFe(77, chave(), u"x"_s, &fita, u"CAIXA"_s, TTipoEnvioNFCe::TeCFE);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"D"_s);
    // With the situation now accepted, the closed cash is what stops the call: the error is shown
    // first and the abort is thrown after it.
    Situacao(u"A"_s);
    FechaCaixa();
    script.expect(u"Ocorreu um erro durante o cancelamento do Cupom! Fechamento de caixa já realizado."_s)
        .ofType(ui::mtError);
    EXPECT_THROW(f->CancelarCFe(77, chave(), u"x"_s, &fita, u"CAIXA"_s, TTipoEnvioNFCe::TeCFE),
                 rtl::AbortException);
    EXPECT_EQ(Cupom(u"SITUACAO"_s), u"A"_s);
    // Covers both halves of the test: neither refusal let a cancellation request out.
    EXPECT_TRUE(servico.requests("POST", fakes::ManagerStore::nfceCancela).isEmpty());
}
