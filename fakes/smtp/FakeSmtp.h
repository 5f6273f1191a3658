#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

namespace fakes {

// One message as the sink accepted it. The login's password is checked and
// never kept.
struct SmtpRecord {
    QString user; // the login's user; empty without a login
    QString from;
    QStringList recipients;  // the envelope's RCPT TO, in order
    QString subject;         // decoded
    QStringList attachments; // the attachments' file names, in order
    QString body;            // the text part, decoded
};

// An SMTP server on 127.0.0.1 at a free port, in the caller's thread. It
// offers AUTH PLAIN and LOGIN (no STARTTLS), takes the login configured with
// setLogin (any other gets 535), and records every message it accepts. As
// the stand-in of the company's own relay it is trusted with the login in
// the clear while it runs (net::trustSmtpWithoutTls); setTrusted(false)
// makes it a server the client must refuse to log in to.
//
//     fakes::FakeSmtp smtp;
//     smtp.setLogin("nfe@empresa", "segredo");
//     ... the client sends to 127.0.0.1:smtp.port() ...
//     EXPECT_EQ(smtp.messages().at(0).subject, "...");
class FakeSmtp : public QObject {
public:
    explicit FakeSmtp(QObject* parent = nullptr);
    ~FakeSmtp() override;

    bool start();
    quint16 port() const;
    static QString host() { return QStringLiteral("127.0.0.1"); }

    void setLogin(const QString& user, const QString& password);
    void setTrusted(bool trusted);
    // RCPT TO of this address answers 550.
    void refuseRecipient(const QString& address) { m_refused << address; }
    const QList<SmtpRecord>& messages() const { return m_messages; }
    // Every logged-in user, refused logins included.
    const QStringList& loginAttempts() const { return m_attempts; }

private:
    struct Connection;
    void onConnection();
    void onData(Connection& c);
    void handleLine(Connection& c, const QByteArray& line);
    void finishMessage(Connection& c);
    void checkLogin(Connection& c, const QString& user, const QString& password);

    QTcpServer* m_server = nullptr;
    QString m_user, m_password;
    QStringList m_refused;
    QList<SmtpRecord> m_messages;
    QStringList m_attempts;
    QList<Connection*> m_connections;
};

} // namespace fakes
