/*
 * Runs the NF-e send with two invoices, one authorised and one denied, and checks that only the
 * first is e-mailed to its recipient. The base fixture supplies the manager window and the
 * simulated authority; this one adds a loopback SMTP sink, whose port goes into the company's
 * parameters, and one billing address.
 */
#include "tests/fiscal_docs_nativo/EnvioNFeNativoFixture.h"

#include "fakes/smtp/FakeSmtp.h"

using namespace Qt::StringLiterals;

namespace {

// The NF-e send of the in-process manager e-mails what the authority
// authorised, without a word in the log.
class EnvioEmailNativoTest : public EnvioNFeNativoTest {
protected:
    void SetUp() override
    {
        EnvioNFeNativoTest::SetUp();
        ASSERT_TRUE(smtp.start());
        smtp.setLogin(u"nfe@matriz.com.br"_s, u"senha-smtp"_s);
        exec(u"UPDATE KORDA_NFE.PARAMETROS SET SERVIDOR_SMTP = '127.0.0.1', PORTA_SMTP = %1, "
             u"EMAIL_REMETENTE = 'nfe@matriz.com.br', USUARIO_AUT_SMTP = 'nfe@matriz.com.br', "
             u"SENHA_EMAIL = 'senha-smtp' WHERE CODIGO_EMPRESA = 1"_s.arg(smtp.port()));
        exec(u"INSERT INTO KORDA_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
             u"VALUES (1, 50, 'FA', 'compras@cliente.com.br')"_s);
    }
    fakes::FakeSmtp smtp;
};

TEST_F(EnvioEmailNativoTest, AutorizadaSegueAoDestinatarioDenegadaNao)
{
    NotaComItem(1, 4321);
    NotaComItem(2, 4322);
    // Only 4322 gets the denial, so it ends in situation G while 4321 ends in A.
    sefaz.setProtocol(Chave(4322), 110, QStringLiteral("Uso Denegado"));
    tela->FNumeroTentativas = 0;
    ui::testing::DialogScript script;
    tela->enviarNFeFacade(Seleciona({1, 2}));
    EXPECT_EQ(Campo(u"SITUACAO"_s, 1), u"A");
    EXPECT_EQ(Campo(u"SITUACAO"_s, 2), u"G");
    ASSERT_EQ(smtp.messages().size(), 1);
    const fakes::SmtpRecord& m = smtp.messages().first();
    EXPECT_EQ(m.recipients, QStringList{u"compras@cliente.com.br"_s});
    EXPECT_EQ(m.subject, u"NOTA FISCAL ELETRÔNICA : 4321"_s);
    EXPECT_EQ(m.attachments, (QStringList{Chave(4321) + u".pdf"_s, Chave(4321) + u".xml"_s}));
    for (const QString& linha : Log())
        EXPECT_FALSE(linha.contains(u"mail"_s, Qt::CaseInsensitive)) << linha.toStdString();
    // No dialog either: the mail goes out without asking.
    EXPECT_TRUE(script.texts().isEmpty());
    // Checked after a delivered message, so the component had its chance to use the password
    // before it was cleared.
    EXPECT_TRUE(tela->spdNFe().mail.smtpPassword.isEmpty()) << "the password left the component";
}

} // namespace
