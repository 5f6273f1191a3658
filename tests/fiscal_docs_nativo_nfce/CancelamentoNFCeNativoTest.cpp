/*
 * Cancels the fixture's NFC-e through the window and follows the effects: the requests sent, the
 * fiscal row, the event file, the point-of-sale coupon and the business cancellation. Each test
 * queues the authority's answer, calls PressionaCancela once and then compares the results through
 * the small reading helpers. The window's log is copied to `linhas` during the press, because the
 * checks run after the window has been left. One test has the event registered and the other has
 * it refused.
 */
#include "NFCeNativoFixture.h"

#include "hostdb/standins/EpecStandIns.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

// Shared by the dialog and the expected values, so what is typed and what is looked for cannot
// drift apart.
const QString Justificativa = QStringLiteral("CUPOM EMITIDO EM DUPLICIDADE");

// The NFC-e of the fixture cancelled; the state's time-zone offset "-03:00".
class CancelamentoNFCeNativoTest : public NFCeNativoTest {
protected:
    void SetUp() override
    {
        NFCeNativoTest::SetUp();
        // This offset is the one expected later in the event's fusoHorario field.
        exec(QStringLiteral("INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('PR', 'PARANA', "
                            "'-03:00')"));
    }

    // The window of the NFC-e open, its "Cancela" pressed with "Yes" to the
    // question and the dialog confirmed with the justification.
    void PressionaCancela()
    {
        Script script;
        // The handler adds the two inner dialogs to the same script while the window is showing;
        // both must be queued before btnCancela is pressed.
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(t.FIs_NFCe);
            EXPECT_NE(t.spdNFCe(), nullptr);
            // EXPECT_NE records the failure but goes on, so the pointer is tested again before
            // use. An ASSERT cannot stand in a lambda that returns a value. The folder set here is
            // the one ArquivoEvento reads from.
            if (t.spdNFCe())
                t.spdNFCe()->recipientXmlFolder = pasta.filePath(QStringLiteral("xml-nfce"));
            script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"))
                .ofType(ui::mtConfirmation)
                .answer(ui::mrYes);
            script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
                d.MemoJustificativaCancelamento->setPlainText(Justificativa);
                d.B_Sair->click();
                return ui::mrOk;
            });
            t.btnCancela->click();
            // Taken after the click and before the handler returns, while the window still exists.
            linhas = t.nucleo().log();
            return ui::mrOk;
        });
        tela->gerenciarNFe(1);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    QStringList LogCancela(const QColor& cor = QColor()) const
    {
        QStringList r;
        for (const TLinhaLogEdoc& l : linhas)
            if (!cor.isValid() || l.cor == cor)
                r << l.texto;
        return r;
    }
    // Leaves the service status checks out, so the tests can compare the exact order of the
    // remaining requests.
    QStringList Caminhos() const
    {
        QStringList r;
        for (const FakeSefaz::Request& p : sefaz.requests())
            if (!p.path.endsWith(u"/status"))
                r << p.path;
        return r;
    }
    // Gives the first cancellation request, or null when there was none, so a caller has to test
    // it before use.
    const FakeSefaz::Request* Evento() const
    {
        for (const FakeSefaz::Request& p : sefaz.requests())
            if (p.path == u"/nfe/cancelamento")
                return &p;
        return nullptr;
    }
    // A file that is missing or cannot be opened gives an empty string, which the refusal test
    // takes as no event stored.
    QString ArquivoEvento()
    {
        QFile f(QDir(pasta.filePath(QStringLiteral("xml-nfce"))).filePath(ChaveNFCe() + u"-caneve.xml"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // The space after the name keeps out calls whose longer name merely begins the same way.
    QStringList CancelarNFe()
    {
        return hostdb::nfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()))
            .filter(QStringLiteral("CANCELAR_NFE "));
    }
    // Joins five columns into one text so a single comparison covers the coupon. NULLs show as
    // "-", and the date shows only as "data" when present. An untouched coupon reads "A|-|-|-|-".
    QString Cupom()
    {
        return Valor(QStringLiteral("SELECT SITUACAO || '|' || NVL(CANCELAMENTO_MOTIVO, '-') || '|' || "
                                    "NVL(CANCELAMENTO_USER, '-') || '|' || NVL(SITUACAO_WS_OFFLINE, '-') || "
                                    "'|' || NVL2(CANCELAMENTO_DATA, 'data', '-') FROM KORDA_PDV.CUPOM "
                                    "WHERE ID_CUPOM = 300"));
    }

    std::vector<TLinhaLogEdoc> linhas;
};

// The event goes through the NFC-e component; the authority's 135 cancels
// the NFC-e, stores its event file and marks the coupon.
TEST_F(CancelamentoNFCeNativoTest, EventoRegistradoCancelaANFCeEMarcaOCupom)
{
    // Prepares the reply to the query that follows the event; its text is the one the log must end
    // with.
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e "
                                                                                    "homologado")));
    PressionaCancela();

    EXPECT_EQ(Caminhos(),
              (QStringList{QStringLiteral("/nfe/cancelamento"), QStringLiteral("/nfe/consulta")}));
    const FakeSefaz::Request* evento = Evento();
    // Stops here on null, since the lines below dereference the pointer.
    ASSERT_NE(evento, nullptr);
    EXPECT_EQ(evento->attribute(QStringLiteral("modelo")), u"NFCE");
    EXPECT_EQ(evento->field(QStringLiteral("chave")), ChaveNFCe());
    // The protocol of the authorisation. The event's own, 141260000009999, is checked in the row
    // below.
    EXPECT_EQ(evento->field(QStringLiteral("protocolo")), u"141260000000001");
    EXPECT_EQ(evento->field(QStringLiteral("justificativa")), Justificativa);
    EXPECT_EQ(evento->field(QStringLiteral("sequencia")), u"1");
    EXPECT_EQ(evento->field(QStringLiteral("fusoHorario")), u"-03:00");
    EXPECT_EQ(evento->field(QStringLiteral("idLote")), u"1");

    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"C");
    // An ASSERT, so that the next comparison cannot succeed with both the file and the column
    // empty.
    ASSERT_TRUE(ArquivoEvento().contains(u"<procEventoNFe")) << ArquivoEvento().toStdString();
    EXPECT_EQ(Campo(QStringLiteral("XML_CANCELAMENTO"), 1), ArquivoEvento());
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO"), 1), u"141260000009999");
    EXPECT_EQ(Campo(QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"), 1),
              u"11/12/2026 09:15:00");
    // Cancelled, with the typed reason, the user DEMO, offline situation "P" and a date filled in.
    EXPECT_EQ(Cupom(), u"C|" + Justificativa + u"|DEMO|P|data");
    // The business cancellation ran once, with the stored state.
    const QStringList chamadas = CancelarNFe();
    ASSERT_EQ(chamadas.size(), 1);
    // The closing space marks the end of the justification, so a longer text would not match; the
    // arguments after it are left open.
    EXPECT_TRUE(chamadas[0].startsWith(QStringLiteral("CANCELAR_NFE 1 0 ") + Justificativa + u' '))
        << chamadas[0].toStdString();
    // The cancellation must not leave a transaction open on the shared connection.
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(LogCancela(Qt::red), QStringList());
    EXPECT_EQ(LogCancela(), (QStringList{QStringLiteral("Configurando Cancelamento..."),
                                         QStringLiteral("Carregando dados Cancelamento..."),
                                         QStringLiteral("Recebendo Retorno..."), QString(),
                                         QStringLiteral("Cancelamento de NF-e homologado")}));
    // The blank line carries the colour of the result that follows it, green here and red in the
    // refusal.
    EXPECT_EQ(LogCancela(Qt::green),
              (QStringList{QString(), QStringLiteral("Cancelamento de NF-e homologado")}));
}

// A refused event leaves the NFC-e authorised (its resolve is the point of
// sale's, so it never went to processing) and the coupon as it was.
TEST_F(CancelamentoNFCeNativoTest, EventoRecusadoDeixaANFCeEOCupomAutorizados)
{
    // Answers the event itself, unlike the other test, which prepares the reply to the query.
    sefaz.answer(FakeSefaz::NfeCancel,
                 FakeSefaz::Answer::status(573, QStringLiteral("Rejeicao: Duplicidade de evento")));
    PressionaCancela();

    // The query is sent after a refusal as well, and the row must still read "A" once it has been
    // answered.
    EXPECT_EQ(Caminhos(),
              (QStringList{QStringLiteral("/nfe/cancelamento"), QStringLiteral("/nfe/consulta")}));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"A");
    EXPECT_EQ(Campo(QStringLiteral("NVL(XML_CANCELAMENTO, 'nenhum')"), 1), u"nenhum");
    EXPECT_EQ(Campo(QStringLiteral("NVL(NUMERO_PROTOCOLO_CANCELAMENTO, 'nenhum')"), 1), u"nenhum");
    EXPECT_EQ(Cupom(), u"A|-|-|-|-");
    // The refusal has to stop before the business cancellation: no such call, and no event file
    // below.
    EXPECT_EQ(CancelarNFe(), QStringList());
    EXPECT_TRUE(ArquivoEvento().isEmpty());
    EXPECT_EQ(LogCancela(Qt::red),
              (QStringList{QString(), QStringLiteral("Rejeicao: Duplicidade de evento")}))
        << LogCancela().join(u'\n').toStdString();
    // The refusal path must close its transaction too.
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace
