#include "platform/net/HttpClient.h"
#include "platform/net/Secrets.h"

#include "platform/net/NetError.h"

#include <QEventLoop>
#include <QFile>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace net {

namespace {

// An address fit for a message: no user information, no query.
QString shown(const QUrl& url)
{
    return url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery);
}

QByteArray headerValue(const QList<Header>& headers, const QByteArray& name)
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QByteArray requestText(const QByteArray& method, const QUrl& url, const QByteArray& body,
                       const QList<Header>& headers)
{
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    const bool tls = url.scheme() == u"https";
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (url.port() > 0 && url.port() != (tls ? 443 : 80))
        host += ':' + QByteArray::number(url.port());

    QByteArray text = method + ' ' + target + " HTTP/1.0\r\nHost: " + host + "\r\n";
    for (const auto& [name, value] : headers)
        text += name + ": " + value + "\r\n";
    if (!body.isEmpty() || method == "POST" || method == "PUT")
        text += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    text += "Connection: close\r\n\r\n";
    return text + body;
}

// Splits the status line and headers from the body; false when the bytes
// are not an HTTP answer.
bool parseResponse(const QByteArray& bytes, HttpResponse& response)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0 || !bytes.startsWith("HTTP/"))
        return false;
    const QList<QByteArray> lines = bytes.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    bool ok = false;
    response.status = first.value(1).toInt(&ok);
    if (!ok)
        return false;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            response.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    response.body = bytes.mid(end + 4);
    const QByteArray length = response.header("Content-Length");
    if (!length.isEmpty())
        response.body.truncate(length.toLongLong());
    return true;
}

// Whether the bytes already hold the whole answer (its Content-Length is
// reached); without a length the answer ends when the peer closes.
bool complete(const QByteArray& bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    HttpResponse head;
    if (!parseResponse(bytes, head))
        return false;
    const QByteArray length = head.header("Content-Length");
    return !length.isEmpty() && bytes.size() - end - 4 >= length.toLongLong();
}

} // namespace

QByteArray urlEncode(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

QByteArray formEncode(const FormFields& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields) {
        if (!body.isEmpty())
            body += '&';
        body += urlEncode(name) + '=' + urlEncode(value);
    }
    return body;
}

namespace {

enum class ManagerByte : char { Keep, Blank, Hex };

// One table per encoding, built once: the hot path is a lookup per byte.
struct ManagerTable {
    ManagerByte of[256];
};

ManagerTable makeManagerTable(const char* kept, bool blankAsPlus, bool keepPrintable, const char* escaped)
{
    ManagerTable t{};
    for (int b = 0; b < 256; ++b) {
        const bool alnum = (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9');
        const bool printable = b > 0x20 && b < 0x7F;
        t.of[b] = alnum || (keepPrintable && printable) ? ManagerByte::Keep : ManagerByte::Hex;
    }
    for (const char* c = kept; *c; ++c)
        t.of[static_cast<unsigned char>(*c)] = ManagerByte::Keep;
    for (const char* c = escaped; *c; ++c)
        t.of[static_cast<unsigned char>(*c)] = ManagerByte::Hex;
    if (blankAsPlus)
        t.of[static_cast<unsigned char>(' ')] = ManagerByte::Blank;
    return t;
}

QByteArray managerEncodeWith(const ManagerTable& table, const QString& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    out.resize(utf8.size() * 3);
    char* o = out.data();
    for (const char ch : utf8) {
        const auto b = static_cast<unsigned char>(ch);
        switch (table.of[b]) {
        case ManagerByte::Keep:
            *o++ = ch;
            break;
        case ManagerByte::Blank:
            *o++ = '+';
            break;
        case ManagerByte::Hex:
            *o++ = '%';
            *o++ = hex[b >> 4];
            *o++ = hex[b & 0xF];
            break;
        }
    }
    out.resize(o - out.data());
    return out;
}

} // namespace

QByteArray managerEncode(const QString& text)
{
    static const ManagerTable table = makeManagerTable("!$'()*-.@_", true, false, "");
    return managerEncodeWith(table, text);
}

QByteArray managerQueryValue(const QString& text)
{
    static const ManagerTable table = makeManagerTable("", false, true, "&#%+?\"'<>\\^`{|}");
    return managerEncodeWith(table, text);
}

QByteArray managerTarget(const QString& text)
{
    static const ManagerTable table = makeManagerTable("", false, true, "#\"<>\\^`{|}");
    return managerEncodeWith(table, text);
}

QByteArray HttpResponse::header(const QByteArray& name) const
{
    return headerValue(headers, name);
}

QString HttpResponse::text() const
{
    const QByteArray type = header("Content-Type").toLower();
    if (type.contains("iso-8859-1") || type.contains("latin1"))
        return QString::fromLatin1(body);
    return QString::fromUtf8(body);
}

void HttpClient::setBasicAuth(const QString& user, const QString& password)
{
    m_authorization = user.isEmpty() ? QByteArray() : "Basic " + (user + u':' + password).toUtf8().toBase64();
    if (!user.isEmpty()) {
        addSecret(password);
        addSecret(user + u':' + password);
    }
}

void HttpClient::addSecret(const QString& secret)
{
    if (!secret.isEmpty() && !m_secrets.contains(secret))
        m_secrets.append(secret);
}

QString HttpClient::masked(const QString& text) const
{
    return maskSecrets(text, m_secrets);
}

void HttpClient::setManagerCookie(const QString& cnpj, const QString& grupo, const QString& usuario,
                                  const QString& senha)
{
    addSecret(senha);
    const QByteArray cookie = QStringLiteral("ManagerAPIWeb=cnpj=%1&grupo=%2&usuario=%3&senha=%4;")
                                  .arg(cnpj, grupo, usuario, senha)
                                  .toUtf8();
    for (auto& [name, value] : headers)
        if (name.compare("Cookie", Qt::CaseInsensitive) == 0) {
            value = cookie;
            return;
        }
    headers.append({"Cookie", cookie});
}

HttpResponse HttpClient::get(const QUrl& url) const
{
    return send("GET", url);
}

HttpResponse HttpClient::post(const QUrl& url, const QByteArray& body, const QByteArray& contentType) const
{
    return send("POST", url, body, {{"Content-Type", contentType}});
}

HttpResponse HttpClient::postForm(const QUrl& url, const FormFields& fields) const
{
    return post(url, formEncode(fields));
}

void HttpClient::download(const QUrl& url, const QString& path) const
{
    const HttpResponse response = get(url);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(response.body) != response.body.size() || !file.flush()) {
        file.close();
        QFile::remove(path);
        throw Error(QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path));
    }
}

namespace {

bool redirection(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto port = [](const QUrl& u) { return u.port(u.scheme() == u"https" ? 443 : 80); };
    return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           port(a) == port(b);
}

} // namespace

HttpResponse HttpClient::send(const QByteArray& method, const QUrl& url, const QByteArray& body,
                              const QList<Header>& extraHeaders) const
{
    QUrl at = url;
    QByteArray verb = method;
    QByteArray payload = body;
    QList<Header> extra = extraHeaders;
    bool credentials = true;
    for (int hop = 0;; ++hop) {
        const bool tls = at.scheme() == u"https";
        if (!at.isValid() || at.host().isEmpty() || (!tls && at.scheme() != u"http"))
            throw Error(QStringLiteral("Endereço de serviço inválido: %1").arg(shown(at)));
        QList<Header> all;
        for (const Header& h : headers)
            if (credentials || h.first.compare("Cookie", Qt::CaseInsensitive) != 0)
                all.append(h);
        if (credentials && !m_authorization.isEmpty())
            all.append({"Authorization", m_authorization});
        all += extra;
        HttpResponse response = exchange(verb, at, payload, all);
        const QByteArray location = response.header("Location").trimmed();
        if (redirection(response.status) && hop < maxRedirects && !location.isEmpty()) {
            const QUrl next = at.resolved(QUrl(QString::fromLatin1(location)));
            if (tls && next.scheme() != u"https")
                throw Error(QStringLiteral("O serviço %1 redirecionou para um endereço sem TLS: %2")
                                .arg(shown(at), shown(next)));
            credentials = credentials && sameOrigin(url, next);
            if (response.status == 303 ||
                ((response.status == 301 || response.status == 302) && verb != "GET" && verb != "HEAD")) {
                verb = "GET";
                payload.clear();
                extra.removeIf([](const Header& h) {
                    return h.first.compare("Content-Type", Qt::CaseInsensitive) == 0;
                });
            }
            at = next;
            continue;
        }
        if (response.status < 200 || response.status > 299)
            throw Error(QStringLiteral("O serviço %1 respondeu com o erro HTTP %2: %3")
                            .arg(shown(at))
                            .arg(response.status)
                            .arg(masked(response.text()).trimmed().left(500)),
                        response.status, response.body);
        return response;
    }
}

HttpResponse HttpClient::exchange(const QByteArray& method, const QUrl& url, const QByteArray& body,
                                  const QList<Header>& all) const
{
    const bool tls = url.scheme() == u"https";
    const QByteArray request = requestText(method, url, body, all);

    std::unique_ptr<QTcpSocket> socket =
        tls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QByteArray received;
    QString failure;
    bool timedOut = false;
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    bool tooLong = false;
    QObject::connect(socket.get(), &QTcpSocket::readyRead, &loop, [&] {
        received += socket->readAll();
        if (received.size() > maxResponseBytes) {
            tooLong = true;
            loop.quit();
        } else if (complete(received)) {
            loop.quit();
        }
    });
    QObject::connect(socket.get(), &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, &loop,
                     [&](QAbstractSocket::SocketError error) {
                         if (error != QAbstractSocket::RemoteHostClosedError)
                             failure = socket->errorString();
                         loop.quit();
                     });
    const quint16 port = static_cast<quint16>(url.port(tls ? 443 : 80));
    if (tls) {
        auto* secure = static_cast<QSslSocket*>(socket.get());
        QObject::connect(secure, &QSslSocket::encrypted, &loop, [&] { socket->write(request); });
        secure->connectToHostEncrypted(url.host(), port);
    } else {
        QObject::connect(socket.get(), &QTcpSocket::connected, &loop, [&] { socket->write(request); });
        socket->connectToHost(url.host(), port);
    }
    timer.start(timeoutMs);
    loop.exec();
    timer.stop();
    if (!tooLong)
        received += socket->readAll();
    socket->disconnect();
    socket->abort();
    if (tooLong || received.size() > maxResponseBytes)
        throw Error(responseTooLong(url, maxResponseBytes));

    if (timedOut && !complete(received))
        throw Error(QStringLiteral("O serviço %1 não respondeu em %2 segundos.")
                        .arg(shown(url))
                        .arg(timeoutMs / 1000.0));
    HttpResponse response;
    if (!parseResponse(received, response)) {
        if (!failure.isEmpty())
            throw Error(QStringLiteral("Falha de comunicação com %1: %2").arg(shown(url), failure));
        throw Error(QStringLiteral("O serviço %1 não deu uma resposta HTTP.").arg(shown(url)));
    }
    return response;
}

} // namespace net
