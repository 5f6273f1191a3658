/*
 * Sends mail with net::sendMail to a fake SMTP server on loopback and checks both ends: the login,
 * envelope, subject, body and attachments the server recorded, and the error text when a send is
 * refused. The fixture starts a server with one accepted login and holds a temporary folder for
 * attachments. Failures arrive as net::Error, which Erro turns into a string the tests can
 * compare.
 */
#include "fakes/smtp/FakeSmtp.h"
#include "platform/net/NetError.h"
#include "platform/net/SmtpClient.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class SmtpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so no test runs against
        // a server that did not start.
        ASSERT_TRUE(smtp.start());
        smtp.setLogin(u"nfe@empresa.com.br"_s, u"s3gr3d0"_s);
    }
    QString Arquivo(const QString& nome, const QByteArray& conteudo)
    {
        const QString caminho = pasta.filePath(nome);
        // The file closes when it leaves scope, so its bytes are flushed before the caller uses
        // the path.
        QFile f(caminho);
        f.open(QIODevice::WriteOnly);
        f.write(conteudo);
        return caminho;
    }
    net::SmtpSettings Servidor(const QString& senha = u"s3gr3d0"_s) const
    {
        // Without an argument the password is the one given to setLogin; passing another is how a
        // test provokes a refused login.
        return {fakes::FakeSmtp::host(), smtp.port(), u"nfe@empresa.com.br"_s, senha, 5000};
    }
    // What the error says, with the password nowhere in it.
    QString Erro(const net::SmtpSettings& s, const net::SmtpMessage& m)
    {
        // An empty result means the mail was accepted. An exception of another type is not caught
        // and fails the test.
        try {
            net::sendMail(s, m);
        } catch (const net::Error& e) {
            return e.message();
        }
        return {};
    }

    fakes::FakeSmtp smtp;
    QTemporaryDir pasta;
};

TEST_F(SmtpTest, MensagemComLoginEnvelopeAssuntoEAnexos)
{
    // The two filled address lists must come out as one envelope, in this order. The body has a
    // line starting with a dot, which SMTP doubles in transit and the receiver strips, so it must
    // come back exactly as written.
    const net::SmtpMessage m{u"nfe@empresa.com.br"_s,
                             {u"compras@cliente.com.br"_s},
                             {u"fiscal@cliente.com.br"_s},
                             {},
                             u"NOTA FISCAL ELETRÔNICA : 12"_s,
                             u"Segue em anexo\r\n.linha com ponto\r\nfim"_s,
                             {Arquivo(u"chave.pdf"_s, "%PDF-1.4 x"), Arquivo(u"chave.xml"_s, "<NFe/>")}};
    net::sendMail(Servidor(), m);
    ASSERT_EQ(smtp.messages().size(), 1);
    const fakes::SmtpRecord& r = smtp.messages().first();
    EXPECT_EQ(r.user, u"nfe@empresa.com.br"_s);
    EXPECT_EQ(r.from, u"nfe@empresa.com.br"_s);
    EXPECT_EQ(r.recipients, (QStringList{u"compras@cliente.com.br"_s, u"fiscal@cliente.com.br"_s}));
    EXPECT_EQ(r.subject, u"NOTA FISCAL ELETRÔNICA : 12"_s);
    EXPECT_EQ(r.attachments, (QStringList{u"chave.pdf"_s, u"chave.xml"_s}));
    EXPECT_EQ(r.body, u"Segue em anexo\r\n.linha com ponto\r\nfim"_s);
}

TEST_F(SmtpTest, RecusasDizemOMotivoSemASenha)
{
    const net::SmtpMessage m{
        u"nfe@empresa.com.br"_s, {u"a@cliente.com.br"_s}, {}, {}, u"Assunto"_s, u"x"_s, {}};
    const QString senhaErrada = Erro(Servidor(u"errada123"_s), m);
    EXPECT_EQ(senhaErrada, u"O servidor SMTP 127.0.0.1 recusou o login do usuário nfe@empresa.com.br: 535 "
                           u"5.7.8 Authentication credentials invalid"_s);
    EXPECT_EQ(smtp.loginAttempts(), QStringList{u"nfe@empresa.com.br"_s});

    // With the right password the login passes and the refusal comes one step later, at the
    // recipient.
    smtp.refuseRecipient(u"a@cliente.com.br"_s);
    EXPECT_EQ(
        Erro(Servidor(), m),
        u"O servidor SMTP 127.0.0.1 recusou o destinatário a@cliente.com.br: 550 5.1.1 Mailbox unavailable"_s);

    // A line break would start headers or commands of its own: refused before connecting.
    net::SmtpMessage injetado = m;
    injetado.subject = u"Assunto\r\nBcc: outro@x.com"_s;
    EXPECT_EQ(Erro(Servidor(), injetado), u"O assunto do e-mail contém quebra de linha."_s);
    net::SmtpMessage destino = m;
    destino.to = {u"a@b.com>\r\nRCPT TO:<c@d.com"_s};
    EXPECT_EQ(Erro(Servidor(), destino), u"O endereço do e-mail contém quebra de linha."_s);
    // The two attempts are the wrong password and the refused recipient; the messages with line
    // breaks added none.
    EXPECT_EQ(smtp.loginAttempts().size(), 2);
    EXPECT_TRUE(smtp.messages().isEmpty());

    // Nobody listening: the address and the reason.
    net::SmtpSettings fechado = Servidor();
    // Only the start of the message is compared, as the reason after the colon comes from the
    // failed connection.
    fechado.port = 1;
    EXPECT_TRUE(
        Erro(fechado, m).startsWith(u"Falha no envio de e-mail pelo servidor 127.0.0.1:1 (a conexão): "_s))
        << Erro(fechado, m).toStdString();
}

} // namespace
