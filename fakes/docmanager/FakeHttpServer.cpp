#include "fakes/docmanager/FakeHttpServer.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

namespace fakes {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

QString decoded(const QByteArray& part)
{
    QByteArray bytes = part;
    bytes.replace('+', ' ');
    return QUrl::fromPercentEncoding(bytes);
}

} // namespace

QByteArray HttpRequest::path() const
{
    const qsizetype mark = target.indexOf('?');
    return mark < 0 ? target : target.left(mark);
}

QString HttpRequest::query(const QString& name) const
{
    const qsizetype mark = target.indexOf('?');
    if (mark < 0)
        return {};
    for (const QByteArray& item : target.mid(mark + 1).split('&')) {
        const qsizetype equals = item.indexOf('=');
        if (decoded(equals < 0 ? item : item.left(equals)) == name)
            return equals < 0 ? QString() : decoded(item.mid(equals + 1));
    }
    return {};
}

QByteArray HttpRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QList<QPair<QString, QString>> HttpRequest::form() const
{
    QList<QPair<QString, QString>> fields;
    if (body.isEmpty())
        return fields;
    for (const QByteArray& item : body.split('&')) {
        const qsizetype equals = item.indexOf('=');
        fields.append({decoded(equals < 0 ? item : item.left(equals)),
                       equals < 0 ? QString() : decoded(item.mid(equals + 1))});
    }
    return fields;
}

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
{
    start();
}

FakeHttpServer::~FakeHttpServer()
{
    stop();
}

bool FakeHttpServer::start()
{
    stop();
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void FakeHttpServer::stop()
{
    if (!m_server)
        return;
    m_server->close();
    for (QTcpSocket* socket : m_buffers.keys())
        socket->abort();
    m_buffers.clear();
    delete m_server; // its sockets are its children
    m_server = nullptr;
}

quint16 FakeHttpServer::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString FakeHttpServer::host()
{
    return QStringLiteral("127.0.0.1");
}

QString FakeHttpServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeHttpServer::route(const QByteArray& method, const QByteArray& path, const HttpAnswer& answer)
{
    m_defaults[{method, path}] = answer;
}

void FakeHttpServer::queue(const QByteArray& method, const QByteArray& path, const HttpAnswer& answer)
{
    m_queued[{method, path}].push_back(answer);
}

void FakeHttpServer::handle(const QByteArray& method, const QByteArray& path, Handler handler)
{
    m_handlers[{method, path}] = std::move(handler);
}

QList<HttpRequest> FakeHttpServer::requests(const QByteArray& method, const QByteArray& path) const
{
    QList<HttpRequest> found;
    for (const HttpRequest& request : m_requests)
        if (request.method == method && request.path() == path)
            found.append(request);
    return found;
}

HttpAnswer FakeHttpServer::answerFor(const HttpRequest& request)
{
    const Key key{request.method, request.path()};
    auto queued = m_queued.find(key);
    if (queued != m_queued.end() && !queued->second.empty()) {
        HttpAnswer answer = queued->second.front();
        queued->second.pop_front();
        return answer;
    }
    if (auto handler = m_handlers.find(key); handler != m_handlers.end())
        return handler->second(request);
    if (auto fixed = m_defaults.find(key); fixed != m_defaults.end())
        return fixed->second;
    if (m_fallback)
        return m_fallback(request);
    return HttpAnswer::text(QStringLiteral("Rota desconhecida: ") + QString::fromUtf8(request.target), 404);
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Waits for the whole request: the header block, then Content-Length bytes.
void FakeHttpServer::onReadyRead(QTcpSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    QByteArray& buffer = it.value();
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;

    HttpRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    request.version = first.value(2);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    const qsizetype length = request.header("Content-Length").toLongLong();
    if (buffer.size() < end + 4 + length)
        return;
    request.body = buffer.mid(end + 4, length);
    buffer.clear();
    m_requests.append(request);
    const HttpAnswer answer = answerFor(request);
    if (!answer.silent)
        reply(socket, answer);
}

void FakeHttpServer::reply(QTcpSocket* socket, const HttpAnswer& answer)
{
    QByteArray response =
        "HTTP/1.0 " + QByteArray::number(answer.status) + ' ' + reasonPhrase(answer.status) + "\r\n";
    if (!answer.contentType.isEmpty())
        response += "Content-Type: " + answer.contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += answer.body;
    socket->write(response);
    socket->disconnectFromHost();
}

} // namespace fakes
