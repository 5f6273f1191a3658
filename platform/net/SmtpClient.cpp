#include "platform/net/SmtpClient.h"

#include "platform/net/NetError.h"

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QSslSocket>
#include <QTimer>
#include <QUuid>

#include <algorithm>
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
    // One stored address holding a list would go out as one recipient that
    // the server may split: each address is given on its own.
    if (address.contains(u',') || address.contains(u';'))
        throw Error(QStringLiteral("O endereço de e-mail \"%1\" contém vírgula ou ponto e vírgula: "
                                   "informe um destinatário por endereço.")
                        .arg(address));
    if (address.trimmed().isEmpty() || address.contains(u'<') || address.contains(u'>') ||
        !address.contains(u'@'))
        throw Error(QStringLiteral("Endereço de e-mail inválido: %1").arg(address));
}

// RFC 5322: a header line should stay within 78 characters (998 at most);
// RFC 2047: an encoded word has at most 75.
constexpr qsizetype kLineLength = 78;
constexpr qsizetype kEncodedWordLength = 75;
constexpr qsizetype kEncodedWordFrame = 12; // "=?UTF-8?B?" and "?="

bool plainText(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e || c == u'"' || c == u'=' || c == u'?')
            return false;
    return true;
}

QByteArray encodedWord(const QString& text)
{
    if (plainText(text))
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// The bytes of base64 text that fit in `room` characters.
qsizetype bytesFitting(qsizetype room)
{
    return std::max<qsizetype>(room / 4 * 3, 3);
}

// A header's value after "Name: " (`taken` characters): plain when it fits
// its line, else encoded words cut between characters, each on a line of
// its own.
QByteArray headerValue(const QString& text, qsizetype taken)
{
    if (plainText(text) && taken + text.size() <= kLineLength)
        return text.toLatin1();
    QByteArrayList words;
    qsizetype room = bytesFitting(std::min(kLineLength - taken, kEncodedWordLength) - kEncodedWordFrame);
    QByteArray chunk;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QByteArray character = text.mid(i, n).toUtf8();
        i += n;
        if (!chunk.isEmpty() && chunk.size() + character.size() > room) {
            words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
            chunk.clear();
            room = bytesFitting(std::min(kLineLength - 1, kEncodedWordLength) - kEncodedWordFrame);
        }
        chunk += character;
    }
    words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
    return words.join("\r\n ");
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

// "<a>, <b>" after "Name: " (`taken` characters), folded between addresses
// where a line would pass its length.
QByteArray addressList(const QStringList& addresses, qsizetype taken)
{
    QByteArray out;
    qsizetype line = taken;
    for (const QString& a : addresses) {
        const QByteArray address = "<" + a.trimmed().toUtf8() + ">";
        if (!out.isEmpty()) {
            const bool fits = line + 2 + address.size() <= kLineLength;
            out += fits ? ", " : ",\r\n ";
            line = fits ? line + 2 : 1;
        }
        out += address;
        line += address.size();
    }
    return out;
}

// The trusted servers' entries, "host" or "host:port".
QStringList trustedEntries()
{
    QString listed = qEnvironmentVariable("KORDA_SMTP_LOGIN_SEM_TLS");
    if (listed.isEmpty())
        listed = QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"))
                     .value(QStringLiteral("Email/ServidoresLoginSemTls"))
                     .toString();
    static const QRegularExpression separators(QStringLiteral("[,;]"));
    QStringList entries;
    for (const QString& e : listed.split(separators, Qt::SkipEmptyParts))
        if (!e.trimmed().isEmpty())
            entries << e.trimmed().toLower();
    return entries;
}

QStringList& markedTrusted()
{
    static QStringList marked;
    return marked;
}

QString entryOf(const QString& host, int port)
{
    return host.trimmed().toLower() + u':' + QString::number(port);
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

bool smtpTrustedWithoutTls(const QString& host, int port)
{
    const QString entry = entryOf(host, port);
    if (markedTrusted().contains(entry))
        return true;
    const QStringList trusted = trustedEntries();
    return trusted.contains(entry) || trusted.contains(host.trimmed().toLower());
}

void trustSmtpWithoutTls(const QString& host, int port)
{
    if (!markedTrusted().contains(entryOf(host, port)))
        markedTrusted() << entryOf(host, port);
}

void forgetSmtpTrust(const QString& host, int port)
{
    markedTrusted().removeAll(entryOf(host, port));
}

QByteArray mimeText(const SmtpMessage& message, const QByteArray& boundary)
{
    QByteArray text;
    text += "From: <" + message.from.trimmed().toUtf8() + ">\r\n";
    if (!message.to.isEmpty())
        text += "To: " + addressList(message.to, 4) + "\r\n";
    if (!message.cc.isEmpty())
        text += "Cc: " + addressList(message.cc, 4) + "\r\n";
    text += "Subject: " + headerValue(message.subject, 9) + "\r\n";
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
        if (!settings.user.isEmpty()) {
            if (!session.encrypted() && !settings.trustedWithoutTls &&
                !smtpTrustedWithoutTls(settings.host, settings.port))
                throw Error(
                    QStringLiteral("O servidor SMTP %1 não oferece conexão segura (STARTTLS): o usuário e "
                                   "a senha não são enviados sem criptografia. Se o servidor for "
                                   "confiável, informe-o na configuração "
                                   "Email/ServidoresLoginSemTls.")
                        .arg(settings.host));
            login(session, settings, ehlo);
        }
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
