#include "fakes/webhook/FakeWebhook.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

namespace fakes {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 301:
        return "Moved Permanently";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 422:
        return "Unprocessable Entity";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

QByteArray WebhookRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

FakeWebhook::FakeWebhook(QObject* parent)
    : QObject(parent)
{
    answerSuccess();
}

FakeWebhook::~FakeWebhook()
{
    stop();
}

bool FakeWebhook::start()
{
    stop();
    m_server = new QTcpServer(this);
    connect(m_server, &QTcpServer::newConnection, this, &FakeWebhook::onNewConnection);
    if (!m_server->listen(QHostAddress::LocalHost, 0)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void FakeWebhook::stop()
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

quint16 FakeWebhook::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

QString FakeWebhook::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void FakeWebhook::answerSuccess()
{
    answer(200, QStringLiteral(R"({"status":"OK","message":"Reclassificação recebida"})").toUtf8());
}

void FakeWebhook::answerError(int status, const QString& text)
{
    answer(status, text.toUtf8(), "text/plain; charset=utf-8");
}

void FakeWebhook::answer(int status, const QByteArray& body, const QByteArray& contentType)
{
    m_status = status;
    m_body = body;
    m_contentType = contentType;
    m_silent = false;
}

void FakeWebhook::answerSilence()
{
    m_silent = true;
}

void FakeWebhook::onNewConnection()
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
void FakeWebhook::onReadyRead(QTcpSocket* socket)
{
    auto it = m_buffers.find(socket);
    if (it == m_buffers.end())
        return;
    QByteArray& buffer = it.value();
    buffer += socket->readAll();
    const qsizetype end = buffer.indexOf("\r\n\r\n");
    if (end < 0)
        return;

    WebhookRequest request;
    const QList<QByteArray> lines = buffer.left(end).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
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
    if (!m_silent)
        reply(socket);
}

void FakeWebhook::reply(QTcpSocket* socket)
{
    QByteArray response = "HTTP/1.1 " + QByteArray::number(m_status) + ' ' + reasonPhrase(m_status) + "\r\n";
    if (!m_body.isEmpty())
        response += "Content-Type: " + m_contentType + "\r\n";
    response += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    response += "Connection: close\r\n\r\n";
    response += m_body;
    socket->write(response);
    socket->disconnectFromHost();
}

} // namespace fakes
