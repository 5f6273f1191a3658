/*
 * Runs the CT-e cancellation, and the insurance endorsement tied to it, through the real window
 * against a fake authority, scripted dialogs and queued insurer replies. SetUp leaves one
 * authorised, insured CT-e. Each test then bends a few rows or queues an answer, presses a button,
 * and reads back the columns, the coloured log lines and the captured requests. Rows, answers and
 * dialog expectations must be in place before the button is pressed, because the whole exchange
 * happens inside that click.
 */
#include "CTeNativoFixture.h"

#include "module/fiscal_docs/U_eDocCancelamento.h"
#include "platform/edoc/SchemaValidation.h"
#include "platform/rtl/Abort.h"

#include <QDateTime>

#include <QPlainTextEdit>
#include <QToolButton>

namespace {

using fakes::FakeSefaz;
using Script = ui::testing::DialogScript;

// Typed into the dialog and later compared with both the database column and the event's xJust, so
// one constant keeps the three in step. Its 28 characters clear the layout's minimum of 15 for
// xJust.
const QString Justificativa = QStringLiteral("CTE EMITIDO COM VALOR ERRADO");

// Builds an insurer reply. The date, time and document number are filled in whatever the type, so
// a test wanting a refusal passes an error type and then adds the code and description itself.
TXMLAverbacao Averbado(const QString& protocolo, TTipoRetorno tipo = TTipoRetorno::trAverbado)
{
    TXMLAverbacao r;
    r.tipoRetorno = tipo;
    r.XML = QStringLiteral("<Retorno>ok</Retorno>");
    r.NumDoc = QStringLiteral("5");
    r.DataAverbacao = QStringLiteral("2026-12-16");
    r.HoraAverbacao = QStringLiteral("14:32:11");
    r.ProtocoloAverbacao = protocolo;
    return r;
}

// CT-e 5 (number 5) authorised with protocol "141260000000005", insured by
// the issuer with insurer 1, on trip order 1 and carried by MDF-e 70.
class CancelamentoCTeNativoTest : public CTeNativoTest {
protected:
    void SetUp() override
    {
        // The database helpers and the fake authority used below belong to the base fixture, so
        // its set-up has to run first.
        CTeNativoTest::SetUp();
        CTe(5, 5, QStringLiteral("A"));
        exec(
            QStringLiteral("UPDATE KORDA_FIS.CTE SET NUMERO_PROTOCOLO = '141260000000005' WHERE ID_CTE = 5"));
        // Authorised at the authority too, before today.
        sefaz.setIssued(ChaveCTe(5), QStringLiteral("141260000000005"),
                        QStringLiteral("2026-12-10T08:00:00-03:00"));
        // The flag for pending endorsements together with the 30 days is what the test on old
        // pending cancellations measures its 31 and 30 day dates against.
        exec(QStringLiteral(
            "INSERT INTO KORDA_FIS.SEGURADORA (ID_SEGURADORA, NOME, UTILIZA_WEB_SERVICE, CODIGO_ATM, "
            "USUARIO_WEB_SERVICE, SENHA_WEB_SERVICE, BO_ENVIAR_AVERBACAO_PENDENTE, NUMERO_DIA_ENVIO) "
            "VALUES (1, 'ATM', 1, '777', 'usr', 'pw', 1, 30)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_SEGURO (ID_CTE_SEGURO, ID_CTE, ID_SEGURADORA, "
                            "RESPONSAVEL_SEGURO) VALUES (1, 5, 1, 4)"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO (ID_CTE_VIAGEM_PEDIDO, ID_CTE_VIAGEM, "
                            "ID_CTE, SEQUENCIAL_NOTA_SAIDA) VALUES (1, 5, 5, 0)"));
        // A send writes the endorsement number on this row as well as on CTE_SEGURO, so it must
        // exist for that check to find anything.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_VIAGEM_PEDIDO_SEGURO (ID_CTE_VIAGEM_PEDIDO_SEGURO, "
                            "ID_CTE_VIAGEM_PEDIDO, ID_SEGURADORA) VALUES (1, 1, 1)"));
        // State 'D' does not stand in the way of cancelling. The refusal test switches this row to
        // 'A' to make it block.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE (ID_MDFE, CODIGO_EMPRESA, SITUACAO_MDFE) "
                            "VALUES (70, 1, 'D')"));
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_DOCUMENTO (ID_MDFE_DOCUMENTO, ID_MDFE, MODELO_TIPO, "
                            "ID_CTE) VALUES (1, 70, 1, 5)"));
        // Id 700 is the parent that the endorsement rows of the MDF-e point to.
        exec(QStringLiteral("INSERT INTO KORDA_FIS.MDFE_SEGURO (ID_MDFE_SEGURO, ID_MDFE, ID_SEGURADORA) "
                            "VALUES (700, 70, 1)"));
    }

    // "Cancela" pressed on CT-e 5 with "Yes" and the dialog confirmed;
    // `avisos` are the messages expected after the dialog.
    void Cancela(std::initializer_list<QString> avisos = {})
    {
        // All expectations are registered before the click at the end, since the dialogs open and
        // close while that click is still running.
        NaAbaCTe({5}, [&](TF_eDoc_Nativo& t, Script& script) {
            EXPECT_TRUE(t.btnCancela->isEnabled()) << t.btnCancela->toolTip().toStdString();
            script.expect(QStringLiteral("Deseja realmente Cancelar esta(s) CTe(s)?"))
                .ofType(ui::mtConfirmation)
                .answer(ui::mrYes);
            script.expectForm<TF_eDocCancelamento>([](TF_eDocCancelamento& d) {
                d.MemoJustificativaCancelamento->setPlainText(Justificativa);
                d.B_Sair->click();
                return ui::mrOk;
            });
            // These messages come after the justification dialog, so even a refused cancellation
            // goes through the question and the form first.
            for (const QString& a : avisos)
                script.expect(a);
            t.btnCancela->click();
        });
    }
    QString Seguro(const QString& coluna)
    {
        // The column name is pasted into the SELECT as text, and the fixed id works because SetUp
        // inserts a single insurance row.
        return Valor(
            QStringLiteral("SELECT %1 FROM KORDA_FIS.CTE_SEGURO WHERE ID_CTE_SEGURO = 1").arg(coluna));
    }
    int AverbacoesMDFe()
    {
        // Counts the whole table instead of MDF-e 70 alone, so a row written under another
        // manifest would show up too.
        return Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA_FIS.MDFE_SEGURO_AVERBACAO")).toInt();
    }
};

// The full success path. No answer is queued for the authority, so the fake's own reply registers
// the event, and the protocol 141260000088001 checked below comes from it.
TEST_F(CancelamentoCTeNativoTest, Evento135GravaOCancelamentoDepoisOXmlEAverbaOCancelamento)
{
    // Endorsed when it was sent.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIS.MDFE_SEGURO_AVERBACAO (ID_MDFE_SEGURO_AVERBACAO, ID_MDFE_SEGURO, "
        "NUMERO_AVERBACAO) VALUES (1, 700, 'P2')"));
    // Queued before the press because the endorsement of the cancellation follows in the same
    // click.
    respostasSeguro = {Averbado(QStringLiteral("P2"))};
    Cancela();

    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 5), u"C");
    // This is the event's own protocol, distinct from 141260000000005, which authorised the CT-e
    // and is quoted inside the event.
    EXPECT_EQ(Campo(QStringLiteral("NUMERO_PROTOCOLO_CANCELAMENTO"), 5), u"141260000088001");
    EXPECT_EQ(Campo(QStringLiteral("JUSTIFICATIVA_CANCELAMENTO"), 5), Justificativa);
    EXPECT_EQ(Campo(QStringLiteral("USUARIO_CANCELAMENTO"), 5), u"DEMO");
    // The processed event the insurer is sent, as the authority's schema has it.
    const QString xml = Campo(QStringLiteral("XML_CANCELAMENTO"), 5);
    // schemaError gives an empty text for a valid document. Comparing with "" makes a failure
    // print the schema's message.
    EXPECT_EQ(edoc::schemaError(xml.toUtf8(), edoc::SchemaKind::CteProcEvento).toStdString(), "");
    EXPECT_TRUE(xml.contains(u"<nProt>141260000088001</nProt>")) << xml.toStdString();
    EXPECT_EQ(ArquivoTomador(ChaveCTe(5), "-caneve.xml"), xml);
    // Dated when the authority registered it, a second after the event.
    const FakeSefaz::Request* evento = Pedido(FakeSefaz::CteCancel);
    // An ASSERT, because the pointer is dereferenced further down and a missing request would
    // crash the test.
    ASSERT_NE(evento, nullptr);
    // Takes what follows the opening tag and keeps 19 characters, which is the date and time
    // without the offset: 2026-12-10T08:00:00-03:00 would become 2026-12-10T08:00:00.
    const QString registrado = xml.section(QStringLiteral("<dhRegEvento>"), 1).left(19);
    // The date is formatted in two pieces around a 'T' to reach the same 19-character shape, so
    // plain text comparison is enough.
    EXPECT_EQ(Campo(QStringLiteral("TO_CHAR(DATA_CANCELAMENTO, 'YYYY-MM-DD') || 'T' || "
                                   "TO_CHAR(DATA_CANCELAMENTO, 'HH24:MI:SS')"),
                    5),
              registrado);
    // Both times lose their offset before being subtracted, so the difference of 1 second holds
    // only while event and registration use the same offset.
    EXPECT_EQ(QDateTime::fromString(evento->text(QStringLiteral("infEvento/dhEvento")).left(19), Qt::ISODate)
                  .secsTo(QDateTime::fromString(registrado, Qt::ISODate)),
              1);
    EXPECT_EQ(edoc::schemaError(evento->body.toUtf8(), edoc::SchemaKind::CteEvento).toStdString(), "");
    EXPECT_EQ(evento->text(QStringLiteral("infEvento/chCTe")), ChaveCTe(5));
    EXPECT_EQ(evento->text(QStringLiteral("infEvento/detEvento/evCancCTe/nProt")), u"141260000000005");
    EXPECT_EQ(evento->text(QStringLiteral("infEvento/detEvento/evCancCTe/xJust")), Justificativa);
    EXPECT_TRUE(evento->text(QStringLiteral("infEvento/dhEvento")).endsWith(u"-03:00"))
        << evento->text(QStringLiteral("infEvento/dhEvento")).toStdString();
    EXPECT_EQ(evento->text(QStringLiteral("infEvento/nSeqEvento")), u"1");
    // The fake counts cancellations apart from other CT-e events, and this one must not have gone
    // out as the general kind.
    EXPECT_EQ(sefaz.count(FakeSefaz::CteEvent), 0);

    // The empty strings are blank lines logged in green. The list is compared whole, so an extra
    // or missing blank line fails too.
    EXPECT_EQ(Log(Qt::green),
              (QStringList{QString(), QStringLiteral("Evento registrado e vinculado a CT-e"), QString(),
                           QStringLiteral("Averbação Seguro. CTe 5 Cancelamento Averbação com "
                                          "Sucesso! Protocolo Averbação: P2")}));
    // The cancellation endorsed: 'C', the MDF-e's endorsement row gone.
    EXPECT_EQ(averbacoes, QStringList{QStringLiteral("1 5")});
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO")), u"C");
    EXPECT_EQ(AverbacoesMDFe(), 0);
}

// A refusal from the authority must leave no trace of the cancellation in the columns, yet the
// CT-e does not return to 'A': it stays in 'P'.
TEST_F(CancelamentoCTeNativoTest, OutroCodigoDesfazNoBancoEDeixaEmProcessamento)
{
    sefaz.answer(FakeSefaz::CteCancel,
                 FakeSefaz::Answer::status(573, QStringLiteral("Rejeição: Duplicidade de evento")));
    Cancela(
        {QStringLiteral("Ocorreu um erro durante o cancelamento da CTe.\rVerifique a mensagem destacada em "
                        "vermelho no campo \"Progresso\" !")});
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 5), u"P");
    // NVL replaces a null with a word, so a column never written is told apart from a failed or
    // empty read.
    EXPECT_EQ(Campo(QStringLiteral("NVL(NUMERO_PROTOCOLO_CANCELAMENTO, 'nenhum')"), 5), u"nenhum");
    EXPECT_EQ(Campo(QStringLiteral("NVL(JUSTIFICATIVA_CANCELAMENTO, 'nenhuma')"), 5), u"nenhuma");
    EXPECT_TRUE(Log(Qt::red).contains(QStringLiteral("Rejeição: Duplicidade de evento")))
        << Log().join(u" | ").toStdString();
    // An open transaction here would mean that the undo was never finished.
    EXPECT_FALSE(banco->InTransaction());
}

// Two refusals in a row on the same CT-e, each made by changing rows only. The second try is
// possible because the first leaves the state at 'A'.
TEST_F(CancelamentoCTeNativoTest, RecusasTituloRecebidoEMDFeAtivo)
{
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'A' WHERE ID_MDFE = 70"));
    // The description of 'A' is asked of the database package, so the expected message follows its
    // wording instead of repeating it.
    Cancela(
        {QStringLiteral("Atenção! O CTe não poderá ser cancelado pois está ligado a um MDFe que está com a "
                        "situação \"") +
         Valor(QStringLiteral("SELECT KORDA_FIS.PKG_MDFE.DESCRICAO_SITUACAO('A') FROM DUAL")) +
         QStringLiteral("\"!")});
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 5), u"A");

    // With the MDF-e at 'C' the first obstacle is gone, and the next refusal can only come from
    // the receivable title.
    exec(QStringLiteral("UPDATE KORDA_FIS.MDFE SET SITUACAO_MDFE = 'C' WHERE ID_MDFE = 70"));
    // 10 received out of 100 shows that a partial receipt is already enough to block.
    exec(QStringLiteral(
        "INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, VALOR, VALOR_RECEBIDO) "
        "VALUES (900, 100, 10)"));
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CTE_TITULO_RECEBER (ID_CTE_TITULO_RECEBER, ID_CTE, "
                        "SEQUENCIAL_TITULO_RECEBER) VALUES (1, 5, 900)"));
    Cancela({QStringLiteral(
        "Atenção! O CTe não poderá ser cancelado pois existe titulo receber baixado. Por favor "
        "cancele a baixa do Titulo se quiser continuar o Cancelamento!\"")});
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 5), u"A");
    // Counted over both attempts: neither refusal let a request reach the authority.
    EXPECT_EQ(sefaz.count(FakeSefaz::CteCancel), 0);
}

TEST_F(CancelamentoCTeNativoTest, EmitidoForaDoSistemaCancelaSoNoBanco)
{
    exec(QStringLiteral("INSERT INTO KORDA_FIS.CATEGORIA_CTE (ID_CATEGORIA_CTE, DESCRICAO, DOCUMENTO_MANUAL, "
                        "DOCUMENTO_EMITIDO_FORA_SISTEMA) VALUES (3, 'Outro sistema', 0, 1)"));
    // The category alone changes the route. The CT-e keeps its protocol and its 'A', and still no
    // event is sent.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET ID_CATEGORIA_CTE = 3 WHERE ID_CTE = 5"));
    Cancela();
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 5), u"C");
    EXPECT_EQ(sefaz.count(FakeSefaz::CteCancel), 0);
    EXPECT_FALSE(banco->InTransaction());
}

// Follows the endorsement of one CT-e through a send and three later presses, checking which
// replies change the stored state and that the manifest gets a single row.
TEST_F(CancelamentoCTeNativoTest, AverbacaoAposEnvioUmaLinhaNoMDFeENenhumaNaRepeticao)
{
    // Back to typing and without protocol, since the send accepts only CT-es in that state.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'D', NUMERO_PROTOCOLO = NULL WHERE ID_CTE = 5"));
    respostasSeguro = {Averbado(QStringLiteral("P1"))};
    NaAbaCTe({5}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 5), u"A");
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO")), u"A");
    EXPECT_EQ(Seguro(QStringLiteral("NUMERO_AVERBACAO")), u"P1");
    EXPECT_EQ(Valor(QStringLiteral("SELECT NUMERO_AVERBACAO FROM KORDA_FIS.CTE_VIAGEM_PEDIDO_SEGURO")),
              u"P1");
    EXPECT_EQ(AverbacoesMDFe(), 1);
    EXPECT_TRUE(Log(Qt::green).contains(
        QStringLiteral("Averbação Seguro. CTe 5 Averbado com Sucesso! Protocolo Averbação: P1")));

    // "Averbar Seguro" again with the same answer: no second MDF-e row; a
    // refusal "001" stores nothing, another refusal leaves it pending.
    TXMLAverbacao recusa001 = Averbado(QString(), TTipoRetorno::trErroAverbacao);
    recusa001.CodigoErro = QStringLiteral("001");
    recusa001.DescCompletaErro = QStringLiteral("Documento já averbado");
    // Copies the first refusal with its description, so the two differ in nothing but the code.
    TXMLAverbacao recusa = recusa001;
    recusa.CodigoErro = QStringLiteral("002");
    // One reply for each press, in this order. The list belongs to the fixture, so the third is
    // still waiting when the window is opened again.
    respostasSeguro = {Averbado(QStringLiteral("P1")), recusa001, recusa};
    NaAbaCTe({5}, [](TF_eDoc_Nativo& t) {
        t.btnAverbarSeguroManual->click();
        // The CT-e endorsed stays ticked for the next press.
        EXPECT_EQ(t.nucleo().Q_Cte().FieldByName(QStringLiteral("SEL")).AsInteger(), 1);
        t.btnAverbarSeguroManual->click();
    });
    EXPECT_EQ(AverbacoesMDFe(), 1);
    // Still 'A' after the 001 reply, which is logged in red but does not overwrite the earlier
    // endorsement.
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO")), u"A");
    EXPECT_EQ(Log(Qt::red),
              (QStringList{QString(), QStringLiteral("Averbação Seguro. CTe 5. Erro: 001 | Documento "
                                                     "já averbado")}));
    NaAbaCTe({5}, [](TF_eDoc_Nativo& t) { t.btnAverbarSeguroManual->click(); });
    // Code 002 does overwrite it: the same row goes from 'A' to 'P'.
    EXPECT_EQ(Seguro(QStringLiteral("SITUACAO_AVERBACAO")), u"P");
}

TEST_F(CancelamentoCTeNativoTest, CancelamentoPendenteAntigoNaoETentadoDeNovo)
{
    // One day beyond the insurer's limit of 30.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET SITUACAO = 'C', DATA_EMISSAO = TRUNC(SYSDATE) - 31 "
                        "WHERE ID_CTE = 5"));
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE_SEGURO SET SITUACAO_AVERBACAO = 'P', XML_RETORNO_AVERBACAO = "
                        "'<Retorno/>' WHERE ID_CTE_SEGURO = 1"));
    CTe(6, 6, QStringLiteral("D"));
    NaAbaCTe({6}, [](TF_eDoc_Nativo& t) { t.btnAverbarSeguroManual->click(); });
    // Each entry is the kind of endorsement, 0 for a send and 1 for a cancellation, followed by
    // the CT-e's id. CT-e 5 is absent because it is 31 days old.
    EXPECT_EQ(averbacoes, QStringList{QStringLiteral("0 6")});

    // Exactly 30 days is still within the limit, so the boundary is inclusive.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET DATA_EMISSAO = TRUNC(SYSDATE) - 30 WHERE ID_CTE = 5"));
    averbacoes.clear();
    NaAbaCTe({6}, [](TF_eDoc_Nativo& t) { t.btnAverbarSeguroManual->click(); });
    // The ticked CT-e goes first and the pending cancellation follows, though CT-e 5 was never
    // opened in this window.
    EXPECT_EQ(averbacoes, (QStringList{QStringLiteral("0 6"), QStringLiteral("1 5")}));
}

TEST_F(CancelamentoCTeNativoTest, DesfazerManifestacaoSemPermissaoParaNaVerificacao)
{
    CTe(6, 6, QStringLiteral("D"));
    NaAbaCTe({6}, [](TF_eDoc_Nativo& t, Script& script) {
        script
            .expect(QStringLiteral(
                "O seu Usuário não tem Permissão para Manifestar um CTe (Cadastro de Funcionário "
                "aba \"Permissões\" sub-aba \"CTe\". Por Favor Verifique!"))
            .ofType(ui::mtWarning);
        // The handler is called directly instead of through click(), because Qt does not support
        // exceptions travelling out of a slot through a signal, and EXPECT_THROW has to receive
        // the abort.
        EXPECT_THROW(t.btnDesfazerFaturamentoCTeClick(t.btnDesfazerFaturamentoCTe), rtl::AbortException);
    });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 6), u"D");
}

} // namespace
