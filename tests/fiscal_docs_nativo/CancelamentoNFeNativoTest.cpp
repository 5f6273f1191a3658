/*
 * Exercises the cancellation of an authorised NF-e through the native window, with a fake
 * authority answering in place of the real one. Set-up seeds one authorised note and the outgoing
 * invoice tied to it; a helper then presses "Cancela" through scripted dialogs and copies the
 * window's log. Afterwards the tests compare the requests the fake received, the database rows and
 * the event file on disk. Replies have to be set before the window is opened, because the fake
 * answers while the button is being handled. The last test reaches the cancelled state through
 * "Resolve", without an event file.
 */
#include "EnvioNFeNativoFixture.h"

#include "hostdb/standins/EpecStandIns.h"
#include "module/fiscal_docs/U_eDocCancelamento.h"

#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

// One constant is typed into the dialog and then expected in the request, in the note's row and in
// the recorded CANCELAR_NFE call, so the text can change here without touching the checks.
const QString Justificativa = QStringLiteral("NOTA EMITIDA COM VALOR ERRADO");

// Company 1's NF-e 1 (number 4321) authorised with protocol
// "141260000000001", its outgoing invoice 7000 invoiced; the state's
// time-zone offset "-03:00".
class CancelamentoNFeNativoTest : public EnvioNFeNativoTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first: it creates `tela` and fills in the company's rows
        // that the note depends on.
        EnvioNFeNativoTest::SetUp();
        // The offset stored here is the one the first test expects back as the event's
        // `fusoHorario`.
        exec(QStringLiteral("INSERT INTO KORDA_MAT.ESTADO (UF, NOME, FUSO_HORARIO) VALUES ('PR', 'PARANA', "
                            "'-03:00')"));
        // Situation "A" replaces the helper's default "D", since "Cancela" is expected to be
        // enabled for this note. The number 4321 also fixes the access key, which the tests
        // rebuild with Chave(4321).
        NotaComItem(1, 4321, QStringLiteral("A"));
        exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET NUMERO_PROTOCOLO = '141260000000001' WHERE "
                            "ID_NOTA_FISCAL = 1"));
        // ID_NOTA_FISCAL = 1 ties this invoice to the note. Its SITUACAO shows whether the
        // business side followed: 'I' becomes 'C' when the cancellation stands and remains 'I'
        // when the event is refused.
        exec(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, CODIGO_EMPRESA, "
                            "NOTA_SAIDA, ID_NOTA_FISCAL, SITUACAO) VALUES (7000, 1, 7000, 1, 'I')"));
    }

    // The window of the NF-e open, its "Cancela" pressed with "Yes" to the
    // question and the dialog confirmed with the justification.
    void PressionaCancela()
    {
        Script script;
        script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
            EXPECT_TRUE(t.btnCancela->isEnabled()) << t.btnCancela->toolTip().toStdString();
            // The question and the justification dialog are queued before the click, because
            // click() comes back only after both have been answered. Queued later, they would find
            // nobody waiting for them.
            script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) NFe(s)?"))
                .ofType(ui::mtConfirmation)
                .answer(ui::mrYes);
            script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
                d.MemoJustificativaCancelamento->setPlainText(Justificativa);
                d.B_Sair->click();
                return ui::mrOk;
            });
            t.btnCancela->click();
            // The button must be usable again after the attempt, whether the authority accepted
            // the event or refused it; this helper serves both outcomes.
            EXPECT_TRUE(t.btnCancela->isEnabled());
            // Copied while `t` is still at hand: the tests look at the log after gerenciarNFe has
            // returned.
            linhas = t.nucleo().log();
            return ui::mrOk;
        });
        tela->gerenciarNFe(1);
        EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    }
    // The log of the window as the cancellation left it.
    QStringList LogCancela(const QColor& cor = QColor()) const
    {
        QStringList r;
        // An invalid colour, the default argument, lets all lines through; a valid one keeps the
        // lines of exactly that colour.
        for (const TLinhaLogEdoc& l : linhas)
            if (!cor.isValid() || l.cor == cor)
                r << l.texto;
        return r;
    }
    // The authority's services asked, the window's status reads aside.
    QStringList Caminhos() const
    {
        QStringList r;
        // Order of arrival is kept, so a test can assert that the event went out before the query.
        for (const FakeSefaz::Request& p : sefaz.requests())
            if (p.path != u"/nfe/status")
                r << p.path;
        return r;
    }
    // Finds the first cancellation request, or null when none was sent, so callers check it before
    // reading fields. The pointer leads into the fake's own list, not to a copy.
    const FakeSefaz::Request* Evento() const
    {
        for (const FakeSefaz::Request& p : sefaz.requests())
            if (p.path == u"/nfe/cancelamento")
                return &p;
        return nullptr;
    }
    QString ArquivoEvento()
    {
        // The event file is named after the access key plus "-caneve.xml". A file that is absent
        // or cannot be opened yields an empty string, which the tests use as the sign that no
        // event was stored.
        QFile f(QDir(tela->spdNFe().xmlFolder()).filePath(Chave(4321) + QStringLiteral("-caneve.xml")));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QStringList CancelarNFe()
    {
        // The trailing space in the filter ends the routine's name, so a longer name with the same
        // beginning would not be counted.
        return hostdb::nfeGenerationCalls(static_cast<sqlite3*>(banco->Handle()))
            .filter(QStringLiteral("CANCELAR_NFE "));
    }
    QString SituacaoSaida()
    {
        return Valor(
            QStringLiteral("SELECT SITUACAO FROM KORDA_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 7000"));
    }

    // Filled by PressionaCancela; a test that opens the window itself leaves it empty.
    std::vector<TLinhaLogEdoc> linhas;
};

TEST_F(CancelamentoNFeNativoTest, CancelaPeloEventoDoComponenteEGuardaOArquivoDoEvento)
{
    // Just the query is given an answer here; the cancellation event gets the fake's default
    // reply, which accepts it.
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e "
                                                                                    "homologado")));
    PressionaCancela();

    // The event first, then the situation of the same key.
    EXPECT_EQ(Caminhos(),
              (QStringList{QStringLiteral("/nfe/cancelamento"), QStringLiteral("/nfe/consulta")}));
    const FakeSefaz::Request* evento = Evento();
    ASSERT_NE(evento, nullptr);
    EXPECT_EQ(evento->field(QStringLiteral("chave")), Chave(4321));
    EXPECT_EQ(evento->field(QStringLiteral("protocolo")), u"141260000000001");
    EXPECT_EQ(evento->field(QStringLiteral("justificativa")), Justificativa);
    // Only the shape of the time is checked: date, "T" and time down to the seconds, with no
    // offset at the end, as the offset travels in `fusoHorario`.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d$"))
                    .match(evento->field(QStringLiteral("dataHora")))
                    .hasMatch())
        << evento->field(QStringLiteral("dataHora")).toStdString();
    EXPECT_EQ(evento->field(QStringLiteral("sequencia")), u"1");
    EXPECT_EQ(evento->field(QStringLiteral("fusoHorario")), u"-03:00");
    EXPECT_EQ(evento->field(QStringLiteral("idLote")), u"1");

    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"C");
    // Must stop the test when the file is empty, otherwise the later comparison with
    // XML_CANCELAMENTO could hold between two empty strings.
    ASSERT_FALSE(ArquivoEvento().isEmpty());
    EXPECT_TRUE(ArquivoEvento().contains(u"<procEventoNFe"));
    EXPECT_EQ(Campo(QStringLiteral("XML_CANCELAMENTO"), 1), ArquivoEvento());
    // The situation reply names no protocol: the event's is kept.
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO"), 1), u"141260000009999");
    EXPECT_EQ(Campo(QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"), 1),
              u"11/12/2026 09:15:00");
    // The business cancellation ran once and stays.
    const QStringList chamadas = CancelarNFe();
    // The size is asserted before chamadas[0] is read, and exactly one call rules out a second
    // cancellation when the query confirms the first.
    ASSERT_EQ(chamadas.size(), 1);
    // The expected prefix ends in a space after the justification, so the argument that follows it
    // is left open.
    EXPECT_TRUE(chamadas[0].startsWith(QStringLiteral("CANCELAR_NFE 1 0 ") + Justificativa + u' '))
        << chamadas[0].toStdString();
    EXPECT_EQ(SituacaoSaida(), u"C");
    EXPECT_EQ(Campo(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO"), 1), Justificativa);
    EXPECT_FALSE(banco->InTransaction());
    EXPECT_EQ(LogCancela(Qt::red), QStringList());
    EXPECT_TRUE(LogCancela(Qt::green).contains(QStringLiteral("Cancelamento de NF-e homologado")))
        << LogCancela().join(u'\n').toStdString();
    // The first three log lines are fixed in their order; what comes after them is free to vary.
    const QStringList log = LogCancela();
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(0, 3), (QStringList{QStringLiteral("Configurando Cancelamento..."),
                                          QStringLiteral("Carregando dados Cancelamento..."),
                                          QStringLiteral("Recebendo Retorno...")}));
}

TEST_F(CancelamentoNFeNativoTest, ConsultaQueFalhaDepoisDoEvento135AindaCancela)
{
    // The event is already registered when the query fails with HTTP 500, so the failure must not
    // undo the cancellation.
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::http(500, QStringLiteral("erro interno")));
    PressionaCancela();
    EXPECT_EQ(Caminhos(),
              (QStringList{QStringLiteral("/nfe/cancelamento"), QStringLiteral("/nfe/consulta")}));
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"C");
    // With no usable query reply, the protocol and the date can come only from the event's reply.
    // They equal those of the preceding test, where the query did succeed.
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO"), 1), u"141260000009999");
    EXPECT_EQ(Campo(QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'DD/MM/YYYY HH24:MI:SS')"), 1),
              u"11/12/2026 09:15:00");
    EXPECT_EQ(Campo(QStringLiteral("XML_CANCELAMENTO"), 1), ArquivoEvento());
    EXPECT_EQ(CancelarNFe().size(), 1);
    EXPECT_EQ(SituacaoSaida(), u"C");
    // The green line now carries the event's own text, where the preceding test finds the text of
    // the query.
    EXPECT_TRUE(LogCancela(Qt::green).contains(QStringLiteral("Evento registrado e vinculado a NF-e")))
        << LogCancela().join(u'\n').toStdString();
    EXPECT_FALSE(banco->InTransaction());
}

TEST_F(CancelamentoNFeNativoTest, RecusaDoEventoDesfazOBancoEDeixaEmProcessamento)
{
    // The event itself is refused here. The note must end in 'P', neither cancelled nor back in
    // 'A', with no trace of the attempt in its cancellation columns or in the outgoing invoice.
    sefaz.answer(FakeSefaz::NfeCancel,
                 FakeSefaz::Answer::status(573, QStringLiteral("Rejeicao: Duplicidade de evento")));
    PressionaCancela();
    // The authority still holds it authorised (its default answer).
    EXPECT_EQ(sefaz.count(FakeSefaz::NfeQuery), 1);
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"P");
    // NVL turns a null into a visible word, so the check proves the column null instead of relying
    // on an empty string.
    EXPECT_EQ(Campo(QStringLiteral("NVL(XML_CANCELAMENTO, 'nenhum')"), 1), u"nenhum");
    EXPECT_EQ(Campo(QStringLiteral("NVL(NUMERO_PROTOCOLO_CANCELAMENTO, 'nenhum')"), 1), u"nenhum");
    EXPECT_EQ(Campo(QStringLiteral("NVL(JUSTIFICATIVA_CANCELAMENTO, 'nenhuma')"), 1), u"nenhuma");
    EXPECT_EQ(SituacaoSaida(), u"I");
    EXPECT_TRUE(ArquivoEvento().isEmpty());
    // Two red lines are expected, the first of them blank and the second with the authority's
    // reason.
    EXPECT_EQ(LogCancela(Qt::red),
              (QStringList{QString(), QStringLiteral("Rejeicao: Duplicidade de evento")}))
        << LogCancela().join(u'\n').toStdString();
    EXPECT_FALSE(banco->InTransaction());
}

TEST_F(CancelamentoNFeNativoTest, ResolveDeNotaCanceladaNaSefazGuardaOCancelamentoUmaVez)
{
    // Moves the note from 'A' to 'P', the same situation a refused event leaves behind, so that
    // "Resolve" has something to settle.
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 1"));
    sefaz.answer(FakeSefaz::NfeQuery, FakeSefaz::Answer::status(101, QStringLiteral("Cancelamento de NF-e "
                                                                                    "homologado")));
    Script script;
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        t.btnResolve->click();
        return ui::mrOk;
    });
    tela->gerenciarNFe(1);
    EXPECT_EQ(script.pending(), 0u) << script.texts().join(u" | ").toStdString();
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 1), u"C");
    // The business cancellation must run here too, and just once, although the window sent no
    // event of its own.
    EXPECT_EQ(CancelarNFe().size(), 1);
    EXPECT_EQ(SituacaoSaida(), u"C");
    // Cancelled elsewhere (no event file of this window): the authority's
    // reply is the cancellation XML kept.
    EXPECT_TRUE(ArquivoEvento().isEmpty());
    const QString xml = Campo(QStringLiteral("XML_CANCELAMENTO"), 1);
    EXPECT_TRUE(xml.contains(u"<cStat>101</cStat>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<chNFe>") + Chave(4321) + u"</chNFe>")) << xml.toStdString();
    EXPECT_FALSE(banco->InTransaction());
}

} // namespace
