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
};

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
// user is set, then the envelope and the MIME text. Blocks the calling thread
// (a local event loop waits for each reply). Throws net::Error with the
// server's reply, or the reason, when the message is not accepted; a
// recipient, sender or subject holding a line break is refused before any
// connection is made.
//
//     net::sendMail({"smtp.example.com", 587, "user", "secret"},
//                   {"from@x", {"to@y"}, {}, {}, "Subject", "Text", {"/tmp/a.pdf"}});
void sendMail(const SmtpSettings& settings, const SmtpMessage& message);

// The MIME text sendMail hands over after DATA (headers, body, attachments
// in base64), before dot-stuffing; the boundary is fixed by the caller.
QByteArray mimeText(const SmtpMessage& message, const QByteArray& boundary);

} // namespace net
