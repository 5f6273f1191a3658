/*
 * Holds the server side of an SMTP dialogue and turns each finished message into a record. Bytes
 * arriving on a socket collect in that connection's buffer, onData cuts complete lines from it,
 * handleLine reads them by the connection's state, and finishMessage parses the collected data.
 * The configured login, the refused addresses and the records are shared between connections,
 * while the login state and the envelope belong to one connection. Trust is registered by host and
 * port, so setTrusted has an effect only while the server listens.
 */
#include "fakes/smtp/FakeSmtp.h"

#include "platform/net/SmtpClient.h"

#include <QHostAddress>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>

namespace fakes {

// One client's dialogue. It is allocated in onConnection and kept until the server object is
// destroyed, even when the client has left long before.
struct FakeSmtp::Connection {
    QTcpSocket* socket = nullptr;
    QByteArray buffer;
    QString user;
    bool authenticated = false;
    // Decides how the next line is read: as a command, as the user or password of AUTH LOGIN, or
    // as message content.
    enum class State { Command, AuthLoginUser, AuthLoginPassword, Data } state = State::Command;
    QString pendingUser;
    QString from;
    QStringList recipients;
    QByteArray data;
};

namespace {

// Replaces each base64 encoded word by its text: "=?UTF-8?B?T2k=?=" becomes "Oi". The search
// starts again from the beginning after each replacement because the length has changed. Words in
// another charset or in Q encoding stay as they are.
QString decodeWords(const QString& text)
{
    static const QRegularExpression word(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="),
                                         QRegularExpression::CaseInsensitiveOption);
    // Blanks between two encoded words (a folded header) are not text.
    static const QRegularExpression between(QStringLiteral("\\?=\\s+=\\?"));
    QString out = text;
    out.replace(between, QStringLiteral("?==?"));
    for (QRegularExpressionMatch m = word.match(out); m.hasMatch(); m = word.match(out))
        out.replace(m.capturedStart(), m.capturedLength(),
                    QString::fromUtf8(QByteArray::fromBase64(m.captured(1).toLatin1())));
    return out;
}

// Header name (lower case) to value, unfolded.
QList<QPair<QByteArray, QByteArray>> headers(const QByteArray& block)
{
    QList<QPair<QByteArray, QByteArray>> out;
    for (const QByteArray& raw : block.split('\n')) {
        const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
        // An indented line continues the header before it, joined with one blank: "Subject: a"
        // followed by " b" gives "a b". A line without a colon that continues nothing is dropped.
        if ((line.startsWith(' ') || line.startsWith('\t')) && !out.isEmpty()) {
            out.last().second += ' ' + line.trimmed();
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            out.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return out;
}

// Gives the first header of that name, or an empty value when there is none. The name must be
// passed in lower case, since headers() stores it that way.
QByteArray header(const QList<QPair<QByteArray, QByteArray>>& all, const QByteArray& name)
{
    for (const auto& h : all)
        if (h.first == name)
            return h.second;
    return {};
}

// Reads the quoted form only: from boundary="x1" it takes x1, while a value without quotes gives
// an empty result.
QByteArray parameter(const QByteArray& value, const QByteArray& name)
{
    const QRegularExpression re(QString::fromLatin1(name) + QStringLiteral("=\"([^\"]*)\""),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(value));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

// Cuts at the first empty line and skips its four bytes. Without an empty line the whole part
// counts as headers and the body is empty.
void splitPart(const QByteArray& part, QByteArray& head, QByteArray& body)
{
    const qsizetype end = part.indexOf("\r\n\r\n");
    head = end < 0 ? part : part.left(end);
    body = end < 0 ? QByteArray() : part.mid(end + 4);
}

} // namespace

FakeSmtp::FakeSmtp(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, [this] { onConnection(); });
}

FakeSmtp::~FakeSmtp()
{
    // The trust is withdrawn while the server still listens, because setTrusted needs its port and
    // returns early without one.
    setTrusted(false);
    for (Connection* c : m_connections)
        delete c;
}

bool FakeSmtp::start()
{
    // Port 0 lets the system pick a free port, so the trust can be registered only after listening
    // has begun.
    if (!m_server->listen(QHostAddress::LocalHost, 0))
        return false;
    setTrusted(true);
    return true;
}

void FakeSmtp::setTrusted(bool trusted)
{
    if (!m_server->isListening())
        return;
    if (trusted)
        net::trustSmtpWithoutTls(host(), port());
    else
        net::forgetSmtpTrust(host(), port());
}

quint16 FakeSmtp::port() const
{
    return m_server->serverPort();
}

void FakeSmtp::setLogin(const QString& user, const QString& password)
{
    m_user = user;
    m_password = password;
}

void FakeSmtp::onConnection()
{
    // One signal may stand for several waiting clients, so the queue is emptied each time.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        auto* c = new Connection;
        c->socket = socket;
        socket->setParent(this);
        m_connections << c;
        // The lambda keeps the pointer c, which stays valid while m_connections grows because the
        // list holds pointers and not the structs themselves.
        connect(socket, &QTcpSocket::readyRead, this, [this, c] { onData(*c); });
        socket->write("220 fake-smtp ESMTP\r\n");
    }
}

void FakeSmtp::onData(Connection& c)
{
    c.buffer += c.socket->readAll();
    // TCP may deliver half a line or several at once. From "NOOP\r\nQU" the first line is handled
    // and "QU" waits in the buffer for the rest.
    for (qsizetype end = c.buffer.indexOf("\r\n"); end >= 0; end = c.buffer.indexOf("\r\n")) {
        const QByteArray line = c.buffer.left(end);
        c.buffer.remove(0, end + 2);
        handleLine(c, line);
    }
}

void FakeSmtp::checkLogin(Connection& c, const QString& user, const QString& password)
{
    // Recorded before the check, so refused logins are listed too. When no user is configured, the
    // condition below refuses every login.
    m_attempts << user;
    if (!m_user.isEmpty() && user == m_user && password == m_password) {
        c.authenticated = true;
        c.user = user;
        c.socket->write("235 2.7.0 Authentication successful\r\n");
    } else {
        c.socket->write("535 5.7.8 Authentication credentials invalid\r\n");
    }
}

void FakeSmtp::handleLine(Connection& c, const QByteArray& line)
{
    using State = Connection::State;
    // The state is looked at before the command words, so a message line reading "QUIT" is stored
    // as content and does not end the session.
    switch (c.state) {
    case State::Data:
        if (line == ".") {
            finishMessage(c);
            c.state = State::Command;
            c.socket->write("250 2.0.0 queued\r\n");
        } else {
            // A sender doubles a dot that begins a line, so one is taken off: "..x" is stored as
            // ".x". A line with a single dot has already ended the message above.
            c.data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
        }
        return;
    case State::AuthLoginUser:
        c.pendingUser = QString::fromUtf8(QByteArray::fromBase64(line));
        c.state = State::AuthLoginPassword;
        c.socket->write("334 UGFzc3dvcmQ6\r\n");
        return;
    case State::AuthLoginPassword:
        // The state returns to Command before the check, so the client can try again on the same
        // connection after a refusal.
        c.state = State::Command;
        checkLogin(c, c.pendingUser, QString::fromUtf8(QByteArray::fromBase64(line)));
        return;
    case State::Command:
        break;
    }
    const QByteArray upper = line.toUpper();
    if (upper.startsWith("EHLO") || upper.startsWith("HELO")) {
        // A hyphen after the code announces a further line; the blank in the last one ends the
        // reply.
        c.socket->write("250-fake-smtp\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n");
    } else if (upper.startsWith("AUTH PLAIN ")) {
        // The decoded text has three fields separated by NUL: an authorization identity, which is
        // ignored here, then the user and the password. From "\0ana\0pw" the parts are "", "ana"
        // and "pw"; a missing field becomes an empty string and goes through the same check.
        const QList<QByteArray> parts = QByteArray::fromBase64(line.mid(11)).split('\0');
        checkLogin(c, parts.size() > 1 ? QString::fromUtf8(parts.at(1)) : QString(),
                   parts.size() > 2 ? QString::fromUtf8(parts.at(2)) : QString());
    } else if (upper == "AUTH LOGIN") {
        c.state = State::AuthLoginUser;
        c.socket->write("334 VXNlcm5hbWU6\r\n");
    } else if (upper.startsWith("MAIL FROM:")) {
        // A login is demanded only when setLogin has given a user; otherwise mail is accepted from
        // anyone.
        if (!m_user.isEmpty() && !c.authenticated) {
            c.socket->write("530 5.7.0 Authentication required\r\n");
            return;
        }
        c.from = QString::fromUtf8(line.mid(10)).remove(u'<').remove(u'>').trimmed();
        // A new sender opens a new envelope, so the recipients of an earlier message on this
        // connection do not carry over.
        c.recipients.clear();
        c.socket->write("250 2.1.0 Ok\r\n");
    } else if (upper.startsWith("RCPT TO:")) {
        const QString to = QString::fromUtf8(line.mid(8)).remove(u'<').remove(u'>').trimmed();
        // The address must match exactly, case included. Only this recipient is left out; the
        // envelope stays open for others.
        if (m_refused.contains(to)) {
            c.socket->write("550 5.1.1 Mailbox unavailable\r\n");
            return;
        }
        c.recipients << to;
        c.socket->write("250 2.1.5 Ok\r\n");
    } else if (upper == "DATA") {
        c.data.clear();
        c.state = State::Data;
        c.socket->write("354 End data with <CR><LF>.<CR><LF>\r\n");
    } else if (upper == "QUIT") {
        c.socket->write("221 2.0.0 Bye\r\n");
        c.socket->disconnectFromHost();
    } else if (upper == "RSET" || upper == "NOOP") {
        c.socket->write("250 2.0.0 Ok\r\n");
    } else {
        c.socket->write("502 5.5.2 Command not recognized\r\n");
    }
}

// Builds the record from the connection's login and envelope and from the headers and body in its
// collected data. The sender and recipients come from the SMTP commands, not from the From and To
// headers.
void FakeSmtp::finishMessage(Connection& c)
{
    SmtpRecord r;
    r.user = c.user;
    r.from = c.from;
    r.recipients = c.recipients;
    QByteArray head, body;
    splitPart(c.data, head, body);
    const auto top = headers(head);
    r.subject = decodeWords(QString::fromUtf8(header(top, "subject")));
    const QByteArray boundary = parameter(header(top, "content-type"), "boundary");
    if (boundary.isEmpty()) {
        r.body = QString::fromUtf8(body);
    } else {
        const QList<QByteArray> parts = body.split('\n');
        QByteArray current;
        QList<QByteArray> found;
        bool inside = false;
        for (const QByteArray& raw : parts) {
            const QByteArray line = raw.endsWith('\r') ? raw.chopped(1) : raw;
            // A delimiter closes the part being collected; "--b" also opens the next one, whereas
            // "--b--" ends the list. Text before the first delimiter is dropped because inside is
            // still false.
            if (line == "--" + boundary || line == "--" + boundary + "--") {
                if (inside)
                    found << current;
                current.clear();
                inside = line == "--" + boundary;
                continue;
            }
            if (inside)
                current += line + "\r\n";
        }
        for (const QByteArray& part : found) {
            QByteArray ph, pb;
            splitPart(part, ph, pb);
            const auto h = headers(ph);
            const QByteArray disposition = header(h, "content-disposition");
            // Decoding skips the line breaks inside the base64 text, so the part need not be
            // joined first.
            const QByteArray decoded = header(h, "content-transfer-encoding").toLower() == "base64"
                                           ? QByteArray::fromBase64(pb)
                                           : pb;
            // The disposition is tested before the type, so an attached text file is listed by
            // name and does not replace the body. Of several inline text parts the last one wins.
            if (disposition.toLower().startsWith("attachment"))
                r.attachments << decodeWords(QString::fromUtf8(parameter(disposition, "filename")));
            else if (header(h, "content-type").toLower().startsWith("text/plain"))
                r.body = QString::fromUtf8(decoded);
        }
    }
    m_messages << r;
}

} // namespace fakes
