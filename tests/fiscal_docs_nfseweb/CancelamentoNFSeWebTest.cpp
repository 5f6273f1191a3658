/*
 * Presses the cancel button of the manager window, and in the last test its resolve button, and
 * then checks what that leaves in the service's recorded requests, the database rows and the
 * window log. Confirma just queues dialog answers in roteiro, so it has to come before Cancela,
 * which opens the window, clicks and copies the log. The tests go through a service that cancels,
 * one that refuses, one that raises an exception, and a user or a state that stops the
 * cancellation early. Whether the transaction was committed or rolled back shows in two rows, the
 * NFS-e and its outgoing invoice.
 */
#include "NFSeWebFixture.h"

#include "hostdb/standins/EpecStandIns.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using fakes::NfseStore;

const QString Pergunta = u"Deseja realmente Cancelar esta(s) NFe(s)?"_s;
// Characters that would change the form if they were not encoded once.
const QString Justificativa = u"Serviço não prestado & valor=errado"_s;

// "Cancela" on the NFS-e tab of the web-API manager: company 1's NFS-e 15
// (id 9001) authorised here and at the city hall, its outgoing invoice 7701
// invoiced.
class CancelamentoNFSeWebTest : public NFSeWebTest {
protected:
    // The base SetUp comes first because the two steps after it write to its database and store.
    // The outgoing invoice starts at 'I', so a test can tell a kept cancellation ('C') from one
    // rolled back (still 'I'). The UPDATE has no WHERE and reaches every outgoing invoice present.
    void SetUp() override
    {
        NFSeWebTest::SetUp();
        Autorizada(9001, 15);
        exec(u"UPDATE KORDA_MAT.NOTA_SAIDA SET SITUACAO = 'I'"_s);
    }
    // The recorded calls are looked up by database handle, so they are cleared while banco can
    // still supply it, before the base teardown.
    void TearDown() override
    {
        hostdb::clearNfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()));
        NFSeWebTest::TearDown();
    }
    // "Yes" to the question and the dialog confirmed with the justification.
    void Confirma()
    {
        // One step holds both answers, in the order the window asks for them: the question, then
        // the form. B_Sair is the button that confirms this dialog; SpeedButton3, clicked in the
        // test of refused selections, leaves it without confirming.
        roteiro.push_back([this] {
            script.expect(Pergunta).ofType(ui::mtConfirmation).answer(ui::mrYes);
            script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
                d.MemoJustificativaCancelamento->setPlainText(Justificativa);
                d.B_Sair->click();
                return ui::mrOk;
            });
        });
    }
    // The button must be enabled again after the click whatever the outcome, success or failure. A
    // failed ASSERT inside the callback leaves just the callback, so the calling test goes on with
    // the log it had before.
    void Cancela()
    {
        NaTela({9001}, [&](TF_eDoc& f) {
            ASSERT_TRUE(f.btnCancela->isEnabled()) << f.btnCancela->toolTip().toStdString();
            f.btnCancela->click();
            log = Linhas(f);
            EXPECT_TRUE(f.btnCancela->isEnabled());
        });
    }
    QString SituacaoSaida()
    {
        return Valor(u"SELECT SITUACAO FROM KORDA_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 9001"_s);
    }
    // Gives the recorded calls that contain this name; the blank at its end keeps out longer names
    // that begin alike. A call stays recorded even when its transaction is rolled back, which is
    // why the refusal test still counts one.
    QStringList CancelarNFe()
    {
        return hostdb::nfeGenerationCalls(static_cast<sqlite3*>(banco->Handle())).filter(u"CANCELAR_NFE "_s);
    }
    QStringList log;
};

TEST_F(CancelamentoNFSeWebTest, TheCityHallsCancellationIsStoredWithTheConsultsProtocolAndDate)
{
    Confirma();
    Cancela();
    const QList<NfseStore::Request> pedidos = nfse.requests(NfseStore::cancela);
    ASSERT_EQ(pedidos.size(), 1) << log.join(u'\n').toStdString();
    // The id 9001 and the RPS number 15 differ, so swapping them between NumRPS and IDIntegracao
    // would fail here. The values are compared after decoding.
    EXPECT_EQ(pedidos[0].fields, (QList<QPair<QString, QString>>{{u"NomeCidade"_s, u"Uberlândia"_s},
                                                                 {u"SerieRPS"_s, u"1"_s},
                                                                 {u"NumRPS"_s, u"15"_s},
                                                                 {u"IDIntegracao"_s, u"9001"_s},
                                                                 {u"CNPJ"_s, u"12345678000199"_s},
                                                                 {u"Grupo"_s, u"G"_s}}));
    // Then the city hall's word, by the integration id.
    const QList<NfseStore::Request> consultas = nfse.requests(NfseStore::consulta);
    ASSERT_EQ(consultas.size(), 1);
    EXPECT_TRUE(consultas[0].target.endsWith("&visao=TspdNFSe&Filtro=idintegracao=9001"));

    // The test sets neither this protocol nor this date; both come with the service's answers.
    EXPECT_EQ(Campo(9001, u"SITUACAO"_s), u"C");
    EXPECT_EQ(Campo(9001, u"NUMERO_PROTOCOLO_CANCELAMENTO"_s), u"C9001");
    EXPECT_EQ(Campo(9001, u"TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"_s), u"17/12/2026 09:30:00");
    EXPECT_TRUE(Campo(9001, u"XML_CANCELAMENTO"_s).isEmpty());
    // The business cancellation ran once, with the dialog's justification, and stays.
    const QStringList banco = CancelarNFe();
    ASSERT_EQ(banco.size(), 1);
    // Compares the start of the call alone; what follows the justification is left open. The blank
    // after it proves that the text arrived whole, with its '&' and '=' unchanged.
    EXPECT_TRUE(banco[0].startsWith(u"CANCELAR_NFE 9001 0 "_s + Justificativa + u' '))
        << banco[0].toStdString();
    EXPECT_EQ(Campo(9001, u"JUSTIFICATIVA_CANCELAMENTO"_s), Justificativa);
    EXPECT_EQ(SituacaoSaida(), u"C");
    // The local list named banco hides the fixture's database, hence this->.
    EXPECT_FALSE(this->banco->InTransaction());
    EXPECT_EQ(log, (QStringList{u"preto|Configurando Cancelamento..."_s,
                                u"preto|Carregando dados Cancelamento..."_s, u"preto|Recebendo Retorno..."_s,
                                u"verde|"_s, u"verde|Cancelamento de NFSe feito com sucesso!"_s}));
}

// The city hall's answer closes the document's block in green, as any answer.
TEST_F(CancelamentoNFSeWebTest, ARefusalOfTheCityHallRollsBackAndLogsItsReasonInGreen)
{
    nfse.refuseCancellation(u"9001"_s, u"Prazo de cancelamento expirado"_s);
    Confirma();
    Cancela();
    EXPECT_EQ(nfse.requests(NfseStore::cancela).size(), 1);
    // Nothing of the business cancellation stays; the NFS-e waits for the resolve.
    EXPECT_EQ(Campo(9001, u"SITUACAO"_s), u"P");
    // NVL makes a column without a value read as 'nenhuma', so the check does not depend on how a
    // null comes back as text.
    EXPECT_EQ(Campo(9001, u"NVL(JUSTIFICATIVA_CANCELAMENTO, 'nenhuma')"_s), u"nenhuma");
    EXPECT_EQ(SituacaoSaida(), u"I");
    EXPECT_EQ(CancelarNFe().size(), 1);
    EXPECT_FALSE(banco->InTransaction());
    // Skips the three black progress lines that the success test spells out, leaving the lines
    // that close the block.
    EXPECT_EQ(log.mid(3), (QStringList{u"verde|"_s, u"verde|Prazo de cancelamento expirado"_s}));
}

// The stored document's id becomes 9999 while the manager still asks for 9001, so the lookup
// fails. Unlike a refusal, this brings up an error box, so roteiro needs a second step after the
// confirmation, and the block closes in red. No consult follows the failed request.
TEST_F(CancelamentoNFSeWebTest, AnExceptionOfTheServiceShowsTheErrorBoxAndLeavesTheNFSeInProcessing)
{
    // The city hall does not know the RPS under that id.
    const_cast<fakes::NfseDocument&>(*nfse.find(u"9001"_s)).integrationId = u"9999"_s;
    Confirma();
    roteiro.push_back([this] {
        script
            .expect(u"Ocorreu um erro durante o cancelamento da NFe.\rVerifique a mensagem destacada em "
                    u"vermelho no campo \"Progresso\" !"_s)
            .ofType(ui::mtError);
    });
    Cancela();
    EXPECT_TRUE(nfse.requests(NfseStore::consulta).isEmpty());
    EXPECT_EQ(Campo(9001, u"SITUACAO"_s), u"P");
    EXPECT_EQ(SituacaoSaida(), u"I");
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(log.mid(3), (QStringList{u"vermelho|"_s,
                                       u"vermelho|EXCEPTION,EspdManNFSeException,RPS 15 não encontrado"_s}));
}

TEST_F(CancelamentoNFSeWebTest, RefusedSelectionsAndAnswersSendNothing)
{
    // situacao is both the state written before the round and the state expected after it;
    // dialogos queues the dialogs that round brings up.
    struct Caso {
        const char16_t* situacao;
        std::function<void(ui::testing::DialogScript&)> dialogos;
    };
    // State 'D' is turned away before the question is asked. The two rounds in state 'A' stop
    // later, one at the question and one at the justification form.
    const Caso casos[] = {
        {u"D",
         [](ui::testing::DialogScript& s) {
             s.expect(u"Não é permitido o cancelamento da(s) nota(s) 15 pois somente é permitido o "
                      u"cancelamento de notas fiscais Autorizadas! "_s)
                 .ofType(ui::mtWarning);
         }},
        {u"A", [](ui::testing::DialogScript& s) { s.expect(Pergunta).answer(ui::mrNo); }},
        // The dialog left without confirming.
        {u"A",
         [](ui::testing::DialogScript& s) {
             s.expect(Pergunta).answer(ui::mrYes);
             s.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
                 d.MemoJustificativaCancelamento->setPlainText(Justificativa);
                 d.SpeedButton3->click();
                 return ui::mrCancel;
             });
         }},
    };
    for (const Caso& c : casos) {
        exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = '%1' WHERE ID_NOTA_FISCAL = 9001"_s.arg(
            QString::fromUtf16(c.situacao)));
        // The step refers to c and script by reference, which holds because Cancela runs within
        // the same round. The rounds share one store, so a request sent in an early round would
        // also fail the later ones.
        roteiro.push_back([&] { c.dialogos(script); });
        Cancela();
        EXPECT_TRUE(nfse.requests(NfseStore::cancela).isEmpty());
        EXPECT_EQ(Campo(9001, u"SITUACAO"_s), QString::fromUtf16(c.situacao));
        EXPECT_TRUE(CancelarNFe().isEmpty());
    }
}

// The protocol CX1 and the date of 16/12 differ from what the cancel button's test expects, so
// they can be traced to the document edited here. The resolve also has to run the business
// cancellation, since the outgoing invoice must end at 'C' too.
TEST_F(CancelamentoNFSeWebTest, AResolveThatFindsTheNFSeCancelledStoresTheCancellation)
{
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 9001"_s);
    fakes::NfseDocument& d = const_cast<fakes::NfseDocument&>(*nfse.find(u"9001"_s));
    d.situation = u"CANCELADA"_s;
    d.reason = u"Cancelada"_s;
    d.cancelledAt = u"16/12/2026 18:00:00"_s;
    d.cancelProtocol = u"CX1"_s;
    NaTela({9001}, [&](TF_eDoc& f) {
        f.btnResolve->click();
        log = Linhas(f);
    });
    EXPECT_EQ(Campo(9001, u"SITUACAO"_s), u"C");
    EXPECT_EQ(Campo(9001, u"NUMERO_PROTOCOLO_CANCELAMENTO"_s), u"CX1");
    EXPECT_EQ(Campo(9001, u"TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"_s), u"16/12/2026 18:00:00");
    EXPECT_EQ(CancelarNFe().size(), 1);
    EXPECT_EQ(SituacaoSaida(), u"C");
    EXPECT_TRUE(log.contains(u"verde|NFS-e: 15 : Cancelada"_s)) << log.join(u'\n').toStdString();
}

} // namespace
