#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <map>

class QTcpServer;
class QTcpSocket;

namespace fakes {

// One HTTP request as it reached a fake.
struct HttpRequest {
    QByteArray method;
    QByteArray target;                            // as sent: path and query ("/a/b?x=1")
    QByteArray version;                           // "HTTP/1.0"
    QList<QPair<QByteArray, QByteArray>> headers; // in arrival order, names as sent
    QByteArray body;

    // The target up to "?", still percent-encoded.
    QByteArray path() const;
    // A query item, decoded; empty when absent.
    QString query(const QString& name) const;
    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
    // Form fields of an application/x-www-form-urlencoded body, decoded, in order.
    QList<QPair<QString, QString>> form() const;
};

// What a route answers.
struct HttpAnswer {
    int status = 200;
    QByteArray body;
    QByteArray contentType = "text/plain; charset=utf-8";
    bool silent = false; // read the request and never answer

    static HttpAnswer text(const QString& body, int status = 200) { return {status, body.toUtf8()}; }
    static HttpAnswer bytes(const QByteArray& body, const QByteArray& type, int status = 200)
    {
        return {status, body, type};
    }
    static HttpAnswer silence() { return {200, {}, {}, true}; }
};

// An HTTP server on 127.0.0.1 at a free port, in the caller's thread, whose
// routes the test scripts by method and path (the target without its
// query). Each route answers from its queue first, then its default, or
// through a handler; an unknown route answers 404. Every request is
// recorded with its headers; every answer closes the connection.
//
//     fakes::FakeHttpServer peer;
//     peer.route("POST", "/ManagerAPIWeb/nfce/envia", fakes::HttpAnswer::text("1|key|06000|ok"));
//     ... client posts to peer.baseUrl() + "/ManagerAPIWeb/nfce/envia" ...
//     EXPECT_EQ(peer.requests().at(0).header("Cookie"), ...);
class FakeHttpServer : public QObject {
public:
    using Handler = std::function<HttpAnswer(const HttpRequest&)>;

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool start();
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    // "127.0.0.1"
    static QString host();

    // The route's answer whenever its queue is empty.
    void route(const QByteArray& method, const QByteArray& path, const HttpAnswer& answer);
    // The answer to the next request of the route only.
    void queue(const QByteArray& method, const QByteArray& path, const HttpAnswer& answer);
    // The route answers through the handler (queued answers still go first).
    void handle(const QByteArray& method, const QByteArray& path, Handler handler);
    // Answers every request no route knows (instead of the 404).
    void fallback(Handler handler) { m_fallback = std::move(handler); }

    const QList<HttpRequest>& requests() const { return m_requests; }
    // The requests of one route, in order.
    QList<HttpRequest> requests(const QByteArray& method, const QByteArray& path) const;
    void clearRequests() { m_requests.clear(); }

private:
    using Key = QPair<QByteArray, QByteArray>;
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    HttpAnswer answerFor(const HttpRequest& request);
    static void reply(QTcpSocket* socket, const HttpAnswer& answer);

    QTcpServer* m_server = nullptr;
    QList<HttpRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    std::map<Key, std::deque<HttpAnswer>> m_queued;
    std::map<Key, HttpAnswer> m_defaults;
    std::map<Key, Handler> m_handlers;
    Handler m_fallback;
};

} // namespace fakes
