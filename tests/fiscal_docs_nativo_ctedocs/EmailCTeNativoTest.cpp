/*
 * Covers the CT-e mail in its two forms: the resend button, which asks, warns and logs, and the
 * mail that follows an authorisation, which stays silent. Each test stores CT-e in chosen states,
 * clicks in the window and then compares the SMTP sink, the coloured log and the files in the
 * temporary folder. Refusals and failures matter as much as deliveries, so the tests also check
 * that no message went out and which log lines did or did not appear.
 */
#include "CTeDocumentosNativoFixture.h"

namespace {

using fakes::FakeSefaz;

TEST_F(CTeDocumentosNativoTest, EmailAoTomadorComXmlEDacteEPapelDesconhecidoSemEndereco)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("C"));
    // State C may be mailed, so CT-e 802 gets as far as the search for an address. There role 7
    // finds none, which is a different end from the refusal by state.
    exec(QStringLiteral("UPDATE KORDA_FIS.CTE SET TOMADOR_PAPEL = 7 WHERE ID_CTE = 11"));
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) {
        // One question covers both ticked CT-e, so one answer is enough.
        script.expect(QStringLiteral("Deseja reenviar o email da CTe?")).answer(ui::mrYes);
        t.btnReenvia->click();
        EXPECT_TRUE(t.btnReenvia->isEnabled());
    });
    ASSERT_EQ(smtp.messages().size(), 1);
    const fakes::SmtpRecord& m = smtp.messages().first();
    EXPECT_EQ(m.user, u"cte@matriz.com.br");
    EXPECT_EQ(m.from, u"cte@matriz.com.br");
    // The taker also has an address of type CO, which must not be among the recipients.
    EXPECT_EQ(m.recipients, QStringList{QStringLiteral("frete@pagador.com.br")});
    EXPECT_EQ(m.subject, u"Envio de Conhecimento Transporte Eletrônico CT-e: 801");
    EXPECT_EQ(m.body.trimmed(), u"Segue em anexo o XML e o PDF do Conhecimento Transporte Eletrônico");
    EXPECT_EQ(m.attachments,
              (QStringList{ChaveCTe(801) + QStringLiteral(".xml"), ChaveCTe(801) + QStringLiteral(".pdf")}));
    // The settings lines come once for each CT-e. For 802 the log stops at the missing address,
    // with no sending line, and the recipient's name is blank although the row has
    // TOMADOR_RAZAO_SOCIAL filled.
    EXPECT_EQ(Log(),
              (QStringList{QStringLiteral("Configurando envio de email..."),
                           QStringLiteral("Carregando parâmetros..."), QStringLiteral("Enviando email..."),
                           QStringLiteral("Recuperando retorno..."),
                           QStringLiteral("! CTe: 801 ! Destinatário :PAGADOR FRETES"),
                           QStringLiteral("Configurando envio de email..."),
                           QStringLiteral("Carregando parâmetros..."),
                           QStringLiteral("Não existe email cadastrado para destinatário: , cte :802")}))
        << Log().join(u" | ").toStdString();
    EXPECT_EQ(Log(Qt::red),
              QStringList{QStringLiteral("Não existe email cadastrado para destinatário: , cte :802")});
    EXPECT_EQ(Log(Qt::green), QStringList{QStringLiteral("! CTe: 801 ! Destinatário :PAGADOR FRETES")});
    // The attachment is written to the temporary folder under the access key and must equal the
    // stored XML exactly.
    QFile xml(shell.tempFolder() + u'/' + ChaveCTe(801) + QStringLiteral(".xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(xml.readAll()), XmlCTe(801));
    EXPECT_TRUE(tela->spdCTe().mail.smtpPassword.isEmpty()) << "the password left the component";
}

TEST_F(CTeDocumentosNativoTest, EmailRecusaDigitadaENadaMarcado)
{
    CTeDoTomador(10, 801, QStringLiteral("A"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    NaAbaCTe({10, 11}, [&](TF_eDoc_Nativo& t, Script& script) {
        // One CT-e in typing blocks the whole request: 802 alone is named, yet 801, which is
        // authorised, is not mailed either.
        script
            .expect(
                QStringLiteral("Para a(s) cte(s) 802 selecionada(s) não é permitido envio de email! Somente "
                               "é permitido enviar e-mail de CTes Autorizadas ou Canceladas! "))
            .ofType(ui::mtWarning);
        t.btnReenvia->click();
        // With nothing ticked the same button must take the other path, the warning to select a
        // CT-e.
        Desmarca(t);
        script.expect(QStringLiteral("Atenção! Selecione uma CTe para prosseguir! ")).ofType(ui::mtWarning);
        t.btnReenvia->click();
        EXPECT_TRUE(t.btnReenvia->isEnabled());
    });
    EXPECT_TRUE(smtp.messages().isEmpty());
}

TEST_F(CTeDocumentosNativoTest, EnvioMandaEmSilencioSoAAutorizada)
{
    CTeDoTomador(10, 801, QStringLiteral("D"));
    CTeDoTomador(11, 802, QStringLiteral("D"));
    // The answers are used in the order queued: status 100 goes to CT-e 801, which ends in state
    // A, and 110 to 802, which ends in G and gets no mail.
    sefaz.answer(FakeSefaz::CteAuthorization,
                 FakeSefaz::Answer::status(100, QStringLiteral("Autorizado o uso do CT-e")));
    sefaz.answer(FakeSefaz::CteAuthorization, FakeSefaz::Answer::status(110, QStringLiteral("Uso Denegado")));
    NaAbaCTe({10, 11}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 11), u"G");
    ASSERT_EQ(smtp.messages().size(), 1);
    EXPECT_EQ(smtp.messages().first().subject, u"Envio de Conhecimento Transporte Eletrônico CT-e: 801");
    EXPECT_EQ(smtp.messages().first().recipients, QStringList{QStringLiteral("frete@pagador.com.br")});
    // The XML the send stored, not the one before it.
    QFile xml(shell.tempFolder() + u'/' + ChaveCTe(801) + QStringLiteral(".xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(xml.readAll()), Campo(QStringLiteral("ARQUIVO_CTE"), 10));
    // Nothing but one empty line for the address.
    const QStringList log = Log();
    for (const QString& linha : log)
        EXPECT_FALSE(linha.contains(QStringLiteral("mail"), Qt::CaseInsensitive)) << linha.toStdString();
    // Asserted first so that the start position log.size() - 3 below cannot be negative.
    ASSERT_GE(log.size(), 3);
    EXPECT_EQ(log.mid(log.size() - 3), (QStringList{QString(), QString(), QString()}))
        << log.join(u" | ").toStdString();
}

TEST_F(CTeDocumentosNativoTest, EnvioEmSilencioNaoDeixaRastroDaFalhaDoSmtp)
{
    CTeDoTomador(10, 801, QStringLiteral("D"));
    // The server refuses the taker's only billing address, so the mail fails after the CT-e has
    // been authorised. State A must remain, and no red line may tell of the failure.
    smtp.refuseRecipient(QStringLiteral("frete@pagador.com.br"));
    NaAbaCTe({10}, [](TF_eDoc_Nativo& t) { t.btnEnvia->click(); });
    EXPECT_EQ(Campo(QStringLiteral("SITUACAO"), 10), u"A");
    EXPECT_TRUE(smtp.messages().isEmpty());
    EXPECT_TRUE(Log(Qt::red).isEmpty()) << Log(Qt::red).join(u" | ").toStdString();
    // The password has to be emptied on the failed path too, not only after a delivery.
    EXPECT_TRUE(tela->spdCTe().mail.smtpPassword.isEmpty());
}

} // namespace
