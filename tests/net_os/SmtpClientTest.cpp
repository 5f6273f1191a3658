#include "platform/net/SmtpClient.h"
#include "fakes/smtp/FakeSmtp.h"
#include "platform/net/NetError.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("nfe@empresa.com.br");

class SmtpClientTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(smtp.start());
        smtp.setLogin(kUser, QStringLiteral("s3gr3d0"));
    }
    net::SmtpSettings server() const
    {
        return {fakes::FakeSmtp::host(), smtp.port(), kUser, QStringLiteral("s3gr3d0"), 5000};
    }
    static net::SmtpMessage message(const QStringList& to, const QString& subject = QStringLiteral("NF 12"))
    {
        return {kUser, to, {}, {}, subject, QStringLiteral("texto"), {}};
    }
    static QString errorOf(const net::SmtpSettings& s, const net::SmtpMessage& m)
    {
        try {
            net::sendMail(s, m);
        } catch (const net::Error& e) {
            return e.message();
        }
        return QStringLiteral("<enviado>");
    }

    fakes::FakeSmtp smtp;
};

// A server without STARTTLS never gets the login in the clear unless it is
// trusted: by the settings of the send, by the setting, or as the stand-in.
TEST_F(SmtpClientTest, ALoginGoesInTheClearOnlyToATrustedServer)
{
    smtp.setTrusted(false);
    const net::SmtpMessage m = message({QStringLiteral("compras@cliente.com.br")});
    EXPECT_EQ(errorOf(server(), m),
              u"O servidor SMTP 127.0.0.1 não oferece conexão segura (STARTTLS): o usuário e a senha não são "
              u"enviados sem criptografia. Se o servidor for confiável, informe-o na configuração "
              u"Email/ServidoresLoginSemTls.");
    EXPECT_TRUE(smtp.loginAttempts().isEmpty());
    EXPECT_TRUE(smtp.messages().isEmpty());

    // Without a login there is nothing to protect.
    net::SmtpSettings anonymous = server();
    anonymous.user.clear();
    smtp.setLogin(QString(), QString());
    EXPECT_EQ(errorOf(anonymous, m), u"<enviado>");
    smtp.setLogin(kUser, QStringLiteral("s3gr3d0"));

    net::SmtpSettings trusted = server();
    trusted.trustedWithoutTls = true;
    EXPECT_EQ(errorOf(trusted, m), u"<enviado>");

    const QString entry = QStringLiteral("127.0.0.1:%1").arg(smtp.port());
    qputenv("KORDA_SMTP_LOGIN_SEM_TLS", QStringLiteral("relay.interno; %1").arg(entry).toUtf8());
    EXPECT_EQ(errorOf(server(), m), u"<enviado>");
    qputenv("KORDA_SMTP_LOGIN_SEM_TLS", "127.0.0.2, relay.interno:25");
    EXPECT_NE(errorOf(server(), m), u"<enviado>");
    qunsetenv("KORDA_SMTP_LOGIN_SEM_TLS");

    smtp.setTrusted(true);
    EXPECT_EQ(errorOf(server(), m), u"<enviado>");
    EXPECT_EQ(smtp.loginAttempts(), QStringList(3, kUser));
    EXPECT_EQ(smtp.messages().size(), 4);
}

// One stored address holding a list is refused before any connection.
TEST_F(SmtpClientTest, AnAddressHoldingACommaOrASemicolonIsRefused)
{
    for (const char* address : {"cliente@dest.com.br,espiao@fora.example", "a@x.com.br; b@y.com.br"}) {
        SCOPED_TRACE(address);
        EXPECT_EQ(errorOf(server(), message({QString::fromUtf8(address)})),
                  QStringLiteral("O endereço de e-mail \"%1\" contém vírgula ou ponto e vírgula: informe um "
                                 "destinatário por endereço.")
                      .arg(QString::fromUtf8(address)));
    }
    net::SmtpMessage copy = message({QStringLiteral("ok@dest.com.br")});
    copy.bcc = {QStringLiteral("x@y.com.br,z@w.com.br")};
    EXPECT_NE(errorOf(server(), copy), u"<enviado>");
    EXPECT_TRUE(smtp.loginAttempts().isEmpty());
    EXPECT_TRUE(smtp.messages().isEmpty());
}

// A long subject goes as encoded words of at most 75 characters, one to a
// line within 78, cut between characters; the address lists fold between
// addresses. The recipient reads the subject as it was written.
TEST_F(SmtpClientTest, LongHeadersFoldWithinTheirLines)
{
    const QString longSubject = QString(2000, u'A');
    const QString accented = QString(300, u'ç');
    QStringList many;
    for (int i = 0; i < 12; ++i)
        many << QStringLiteral("destinatario%1@cliente.com.br").arg(i);

    net::SmtpMessage m = message(many, longSubject);
    const QByteArray mime = net::mimeText(m, "B");
    const QList<QByteArray> lines = mime.left(mime.indexOf("\r\n\r\n")).split('\n');
    for (const QByteArray& l : lines)
        EXPECT_LE(l.chopped(l.endsWith('\r') ? 1 : 0).size(), 78) << l.toStdString();
    const qsizetype subject =
        lines.indexOf("Subject: =?UTF-8?B?" + QByteArray(56 / 4, 'x').replace("x", "QUFB") + "?=\r");
    ASSERT_GE(subject, 0) << mime.left(400).toStdString();
    EXPECT_EQ(lines[subject + 1], " =?UTF-8?B?" + QByteArray(60 / 4, 'x').replace("x", "QUFB") + "?=\r");
    EXPECT_EQ(lines.count(" =?UTF-8?B?" + QByteArray(60 / 4, 'x').replace("x", "QUFB") + "?=\r"), 43);
    EXPECT_EQ(lines[subject + 44], " =?UTF-8?B?" + QByteArray(7, 'x').replace("x", "QUFB") + "QUE=?=\r");
    EXPECT_EQ(lines[1], "To: <destinatario0@cliente.com.br>, <destinatario1@cliente.com.br>,\r");
    EXPECT_EQ(lines[2], " <destinatario2@cliente.com.br>, <destinatario3@cliente.com.br>,\r");

    // Each word of a subject of two-byte letters holds whole letters.
    const QByteArray words = net::mimeText(message(many, accented), "B");
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    int count = 0;
    for (auto it = word.globalMatch(QString::fromLatin1(words)); it.hasNext(); ++count) {
        const QString letters = QString::fromUtf8(QByteArray::fromBase64(it.next().captured(1).toLatin1()));
        EXPECT_EQ(letters, QString(letters.size(), u'ç'));
    }
    EXPECT_EQ(count, 14); // 21 letters, then 22 to a word

    EXPECT_EQ(errorOf(server(), m), u"<enviado>");
    m.subject = accented;
    EXPECT_EQ(errorOf(server(), m), u"<enviado>");
    m.subject = QStringLiteral("NF 12");
    EXPECT_EQ(errorOf(server(), m), u"<enviado>");
    ASSERT_EQ(smtp.messages().size(), 3);
    EXPECT_EQ(smtp.messages()[0].subject, longSubject);
    EXPECT_EQ(smtp.messages()[0].recipients, many);
    EXPECT_EQ(smtp.messages()[1].subject, accented);
    EXPECT_EQ(smtp.messages()[2].subject, u"NF 12");
    EXPECT_TRUE(net::mimeText(m, "B").contains("\r\nSubject: NF 12\r\n"));
}

} // namespace
