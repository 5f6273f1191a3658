#include "platform/net/SmtpClient.h"

#include "platform/net/NetError.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QSslSocket>
#include <QTimer>
#include <QUuid>

#include <memory>

namespace net {

namespace {

// A header value or address with a line break would let the text start
// headers or commands of its own.
void checkLine(const QString& value, const QString& what)
{
    if (value.contains(u'\r') || value.contains(u'\n'))
        throw Error(QStringLiteral("%1 do e-mail contém quebra de linha.").arg(what));
}

void checkAddress(const QString& address)
{
    checkLine(address, QStringLiteral("O endereço"));
    if (address.trimmed().isEmpty() || address.contains(u'<') || address.contains(u'>') ||
        !address.contains(u'@'))
        throw Error(QStringLiteral("Endereço de e-mail inválido: %1").arg(address));
}

QByteArray encodedWord(const QString& text)
{
    bool plain = true;
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'=' || c == u'?')
            plain = false;
    if (plain)
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    out.reserve(b64.size() + b64.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray contentType(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return "application/pdf";
    if (suffix == u"xml")
        return "application/xml";
    return "application/octet-stream";
}

QByteArray addressList(const QStringList& addresses)
{
    QByteArrayList parts;
    for (const QString& a : addresses)
        parts << "<" + a.trimmed().toUtf8() + ">";
    return parts.join(", ");
}

// One conversation with the server over a socket that may turn to TLS.
class Session {
public:
    explicit Session(const SmtpSettings& settings)
        : m_settings(settings)
    {
    }

    void connect()
    {
        m_socket.connectToHost(m_settings.host, static_cast<quint16>(m_settings.port));
        wait([this] { return m_socket.state() == QAbstractSocket::ConnectedState; },
             QStringLiteral("a conexão"));
        expect(QStringLiteral("a conexão"), {220});
    }

    // The reply's lines (code stripped) of the command, checked against `accepted`.
    QList<QByteArray> command(const QByteArray& text, const QString& shown,
                              std::initializer_list<int> accepted)
    {
        m_socket.write(text + "\r\n");
        return expect(shown, accepted);
    }

    void writeRaw(const QByteArray& data) { m_socket.write(data); }

    QList<QByteArray> expect(const QString& shown, std::initializer_list<int> accepted)
    {
        QList<QByteArray> lines;
        int code = 0;
        wait([&] { return readReply(lines, code); }, shown);
        for (int a : accepted)
            if (a == code)
                return lines;
        throw Error(QStringLiteral("O servidor SMTP %1 recusou %2: %3 %4")
                        .arg(m_settings.host, shown)
                        .arg(code)
                        .arg(QString::fromUtf8(lines.join(' ')).trimmed()));
    }

    void startTls()
    {
        m_socket.startClientEncryption();
        wait([this] { return m_socket.isEncrypted(); }, QStringLiteral("a negociação TLS"));
    }

    bool encrypted() const { return m_socket.isEncrypted(); }

    void close()
    {
        m_socket.disconnectFromHost();
        if (m_socket.state() != QAbstractSocket::UnconnectedState)
            m_socket.abort();
    }

private:
    // Takes one complete reply from the buffer: lines "ddd-..." then "ddd ...".
    bool readReply(QList<QByteArray>& lines, int& code)
    {
        for (;;) {
            const qsizetype end = m_buffer.indexOf("\r\n");
            if (end < 0)
                return false;
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            code = line.left(3).toInt();
            lines << line.mid(4);
            if (line.size() < 4 || line.at(3) != '-')
                return true;
        }
    }

    // `done` may consume what it finds (a reply): it is asked until it says
    // yes, never again after.
    template <class Done> void wait(Done done, const QString& shown)
    {
        bool finished = done();
        if (finished)
            return;
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QString failure;
        bool timedOut = false;
        auto check = [&] {
            m_buffer += m_socket.readAll();
            if (!finished && done()) {
                finished = true;
                loop.quit();
            }
        };
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, &loop, check);
        QObject::connect(&m_socket, &QTcpSocket::connected, &loop, check);
        QObject::connect(&m_socket, &QSslSocket::encrypted, &loop, check);
        QObject::connect(&m_socket, &QTcpSocket::disconnected, &loop, [&] {
            check();
            if (!finished)
                failure = QStringLiteral("o servidor encerrou a conexão");
            loop.quit();
        });
        QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &loop,
                         [&](QAbstractSocket::SocketError) {
                             failure = m_socket.errorString();
                             loop.quit();
                         });
        QObject::connect(&m_socket, &QSslSocket::sslErrors, &loop, [&](const QList<QSslError>& errors) {
            failure = errors.isEmpty() ? QStringLiteral("erro de TLS") : errors.first().errorString();
            loop.quit();
        });
        timer.start(m_settings.timeoutMs);
        check();
        if (!finished && failure.isEmpty())
            loop.exec();
        timer.stop();
        QObject::disconnect(&m_socket, nullptr, &loop, nullptr);
        if (finished)
            return;
        const QString where = QStringLiteral("%1:%2").arg(m_settings.host).arg(m_settings.port);
        if (timedOut)
            throw Error(QStringLiteral("O servidor SMTP %1 não respondeu a %2 em %3 ms.")
                            .arg(where, shown)
                            .arg(m_settings.timeoutMs));
        throw Error(
            QStringLiteral("Falha no envio de e-mail pelo servidor %1 (%2): %3").arg(where, shown, failure));
    }

    const SmtpSettings& m_settings;
    QSslSocket m_socket;
    QByteArray m_buffer;
};

bool offers(const QList<QByteArray>& ehlo, const QByteArray& extension)
{
    for (const QByteArray& line : ehlo)
        if (line.trimmed().toUpper() == extension || line.toUpper().startsWith(QByteArray(extension + ' ')))
            return true;
    return false;
}

QList<QByteArray> authMechanisms(const QList<QByteArray>& ehlo)
{
    for (const QByteArray& line : ehlo) {
        const QByteArray upper = line.trimmed().toUpper();
        if (upper.startsWith("AUTH ") || upper.startsWith("AUTH="))
            return upper.mid(5).split(' ');
    }
    return {};
}

void login(Session& session, const SmtpSettings& settings, const QList<QByteArray>& ehlo)
{
    const QList<QByteArray> mechanisms = authMechanisms(ehlo);
    const QString shown = QStringLiteral("o login do usuário %1").arg(settings.user);
    if (mechanisms.contains("PLAIN")) {
        const QByteArray token =
            QByteArray(1, '\0') + settings.user.toUtf8() + QByteArray(1, '\0') + settings.password.toUtf8();
        session.command("AUTH PLAIN " + token.toBase64(), shown, {235});
    } else if (mechanisms.contains("LOGIN")) {
        session.command("AUTH LOGIN", shown, {334});
        session.command(settings.user.toUtf8().toBase64(), shown, {334});
        session.command(settings.password.toUtf8().toBase64(), shown, {235});
    } else {
        throw Error(
            QStringLiteral("O servidor SMTP %1 não oferece login por PLAIN ou LOGIN.").arg(settings.host));
    }
}

} // namespace

QByteArray mimeText(const SmtpMessage& message, const QByteArray& boundary)
{
    QByteArray text;
    text += "From: <" + message.from.trimmed().toUtf8() + ">\r\n";
    if (!message.to.isEmpty())
        text += "To: " + addressList(message.to) + "\r\n";
    if (!message.cc.isEmpty())
        text += "Cc: " + addressList(message.cc) + "\r\n";
    text += "Subject: " + encodedWord(message.subject) + "\r\n";
    text += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    text += "MIME-Version: 1.0\r\n";
    text += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    text += "--" + boundary + "\r\n";
    text += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    text += base64Lines(message.body.toUtf8());
    for (const QString& path : message.attachments) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(QStringLiteral("Anexo do e-mail não encontrado: %1").arg(path));
        const QString name = QFileInfo(path).fileName();
        text += "--" + boundary + "\r\n";
        text += "Content-Type: " + contentType(name) + "; name=\"" + encodedWord(name) + "\"\r\n";
        text += "Content-Disposition: attachment; filename=\"" + encodedWord(name) + "\"\r\n";
        text += "Content-Transfer-Encoding: base64\r\n\r\n";
        text += base64Lines(file.readAll());
    }
    text += "--" + boundary + "--\r\n";
    return text;
}

void sendMail(const SmtpSettings& settings, const SmtpMessage& message)
{
    if (settings.host.trimmed().isEmpty())
        throw Error(QStringLiteral("Servidor SMTP não informado."));
    checkLine(settings.host, QStringLiteral("O servidor"));
    checkLine(settings.user, QStringLiteral("O usuário"));
    checkLine(message.subject, QStringLiteral("O assunto"));
    checkAddress(message.from);
    const QStringList recipients = message.to + message.cc + message.bcc;
    if (recipients.isEmpty())
        throw Error(QStringLiteral("E-mail sem destinatário."));
    for (const QString& r : recipients)
        checkAddress(r);
    const QByteArray boundary = "=_korda_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    const QByteArray mime = mimeText(message, boundary);

    Session session(settings);
    try {
        session.connect();
        QList<QByteArray> ehlo = session.command("EHLO korda", QStringLiteral("EHLO"), {250});
        if (offers(ehlo, "STARTTLS")) {
            session.command("STARTTLS", QStringLiteral("STARTTLS"), {220});
            session.startTls();
            ehlo = session.command("EHLO korda", QStringLiteral("EHLO"), {250});
        }
        if (!settings.user.isEmpty())
            login(session, settings, ehlo);
        session.command("MAIL FROM:<" + message.from.trimmed().toUtf8() + ">",
                        QStringLiteral("o remetente %1").arg(message.from), {250});
        for (const QString& r : recipients)
            session.command("RCPT TO:<" + r.trimmed().toUtf8() + ">",
                            QStringLiteral("o destinatário %1").arg(r), {250, 251});
        session.command("DATA", QStringLiteral("DATA"), {354});
        QByteArray data;
        data.reserve(mime.size() + 16);
        for (const QByteArray& line : mime.split('\n')) {
            if (line.isEmpty())
                continue;
            data += line.startsWith('.') ? "." + line : line;
            data += '\n';
        }
        session.writeRaw(data);
        session.command(".", QStringLiteral("a mensagem"), {250});
        try {
            session.command("QUIT", QStringLiteral("QUIT"), {221});
        } catch (const Error&) {
            // The message was accepted; a server that hangs up first lost nothing.
        }
    } catch (...) {
        session.close();
        throw;
    }
    session.close();
}

} // namespace net
