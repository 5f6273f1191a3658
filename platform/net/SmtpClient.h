#pragma once

#include <QString>
#include <QStringList>

namespace net {

// Where and as whom mail is sent. The password is used for the login only:
// no message, exception or log of the client shows it.
struct SmtpSettings {
    QString host;
    int port = 25;
    QString user;     // empty: no login
    QString password; // used only with a user
    int timeoutMs = 30000;
    // The server may take the login in the clear when it offers no STARTTLS
    // (also when smtpTrustedWithoutTls says so).
    bool trustedWithoutTls = false;
};

// Whether the server at host and port is trusted with a login in the clear:
// named in the environment variable KORDA_SMTP_LOGIN_SEM_TLS, else in the
// setting "Email/ServidoresLoginSemTls" (QSettings "Korda"/"NotaEntrada"),
// as "host" or "host:port" entries separated by "," or ";"; or marked by
// trustSmtpWithoutTls. By default no server is.
bool smtpTrustedWithoutTls(const QString& host, int port);
// Marks one server trusted for this process (a loopback stand-in of the
// company's relay); forgetSmtpTrust takes the mark back.
void trustSmtpWithoutTls(const QString& host, int port);
void forgetSmtpTrust(const QString& host, int port);

// One message: the sender, the recipients, a subject and a plain-text body
// (UTF-8), and the files attached under their own file names.
struct SmtpMessage {
    QString from;
    QStringList to;
    QStringList cc;
    QStringList bcc;
    QString subject;
    QString body;
    QStringList attachments; // paths of existing files
};

// Sends one message over SMTP: EHLO, STARTTLS when the server offers it
// (the server's certificate verified, EHLO again), AUTH PLAIN or LOGIN when a
// user is set, then the envelope and the MIME text. A login is never sent in
// the clear: a server without STARTTLS gets it only when it is trusted
// without TLS (above), else the message is refused before the login. Blocks
// the calling thread (a local event loop waits for each reply). Throws
// net::Error with the server's reply, or the reason, when the message is not
// accepted; a recipient, sender or subject holding a line break, and an
// address holding "," or ";" (two recipients in one), are refused before any
// connection is made.
//
//     net::sendMail({"smtp.example.com", 587, "user", "secret"},
//                   {"from@x", {"to@y"}, {}, {}, "Subject", "Text", {"/tmp/a.pdf"}});
void sendMail(const SmtpSettings& settings, const SmtpMessage& message);

// The MIME text sendMail hands over after DATA (headers, body, attachments
// in base64), before dot-stuffing; the boundary is fixed by the caller. A
// subject that is not plain ASCII or does not fit its line goes as UTF-8
// encoded words of at most 75 characters, one to a line, and the address
// lists fold between addresses: no header line passes 78 characters.
QByteArray mimeText(const SmtpMessage& message, const QByteArray& boundary);

} // namespace net
