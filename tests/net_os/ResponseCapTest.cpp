#include "platform/net/ResponseCap.h"
#include "platform/net/NetError.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A peer that answers every request with these headers and this body, and
// then keeps the connection open: a reply read whole would never end.
class Peer {
public:
    Peer(QByteArray head, QByteArray body)
    {
        EXPECT_TRUE(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, [this, head, body] {
            QTcpSocket* socket = m_server.nextPendingConnection();
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, head, body] {
                if (!socket->readAll().contains("\r\n\r\n"))
                    return;
                socket->write(head + "\r\n\r\n" + body);
            });
        });
    }
    QUrl url() const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/eventos").arg(m_server.serverPort()));
    }

private:
    QTcpServer m_server;
};

// The body of a GET through the capped manager, or the error's text.
QString answer(net::CappedNetworkAccessManager& http, const QUrl& url)
{
    std::unique_ptr<QNetworkReply> reply(http.get(QNetworkRequest(url)));
    QEventLoop loop;
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished())
        loop.exec();
    if (!reply->isFinished())
        return QStringLiteral("<sem fim>");
    try {
        return QString::fromUtf8(net::replyBody(*reply));
    } catch (const net::Error& e) {
        return e.message();
    }
}

TEST(ResponseCap, EveryClientHasTheDefaultCap)
{
    EXPECT_EQ(net::CappedNetworkAccessManager().maxResponseBytes, 16 * 1024 * 1024);
    EXPECT_EQ(net::kMaxResponseBytes, 16 * 1024 * 1024);
}

// A body past the cap is refused as it passes it, announced or not, and the
// message names the limit; a body within it is read whole.
TEST(ResponseCap, ABodyPastTheCapIsRefusedAsItArrives)
{
    net::CappedNetworkAccessManager http;
    http.maxResponseBytes = 64 * 1024;
    const QString refused = QStringLiteral("A resposta do serviço %1 excede o limite de 65536 bytes.");

    Peer streaming("HTTP/1.1 200 OK\r\nContent-Type: application/json", QByteArray(1024 * 1024, ' '));
    EXPECT_EQ(answer(http, streaming.url()), refused.arg(streaming.url().toString()));

    Peer announced("HTTP/1.1 200 OK\r\nContent-Length: 200000000", "{}");
    EXPECT_EQ(answer(http, announced.url()), refused.arg(announced.url().toString()));

    Peer within("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close", "{}");
    EXPECT_EQ(answer(http, within.url()), u"{}");
}

} // namespace
