#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QTcpServer;
class QTcpSocket;

namespace fakes {

// One HTTP request as it reached the fake.
struct WebhookRequest {
    QByteArray method;
    QByteArray path;                              // the request target as sent ("/api/reclassificacao")
    QList<QPair<QByteArray, QByteArray>> headers; // in arrival order, names as sent
    QByteArray body;

    // The first header of that name (case-insensitive); empty when absent.
    QByteArray header(const QByteArray& name) const;
};

// A loopback stand-in for the integration console's webhook endpoint: an
// HTTP/1.1 server on 127.0.0.1 at a free port, in the caller's thread. It
// reads each request (body by Content-Length), records it and answers as
// the test told it: a status with a body, or nothing at all (the
// connection stays open, so the client runs into its time-out). Every
// answer closes the connection.
class FakeWebhook : public QObject {
public:
    explicit FakeWebhook(QObject* parent = nullptr);
    ~FakeWebhook() override;

    // Listens on 127.0.0.1 at a free port; false when it cannot.
    bool start();
    void stop();
    quint16 port() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const;

    // 200 with {"status":"OK","message":"Reclassificação recebida"} (the default).
    void answerSuccess();
    // The given status with the text as a plain-text body.
    void answerError(int status, const QString& text);
    // Any status and body.
    void answer(int status, const QByteArray& body, const QByteArray& contentType = "application/json");
    // Reads the request and never answers.
    void answerSilence();

    const QList<WebhookRequest>& requests() const { return m_requests; }
    void clearRequests() { m_requests.clear(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void reply(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    QList<WebhookRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers; // bytes read, per connection
    int m_status = 200;
    QByteArray m_body;
    QByteArray m_contentType;
    bool m_silent = false;
};

} // namespace fakes
