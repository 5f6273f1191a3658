#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace fakes {

// The card checkout's REST service on a loopback server: a token endpoint
// (Basic login, answers a bearer token), the payment-link products and the
// checkout orders. Every answer is scripted per method and path; every
// request is recorded with its headers and body; an unscripted path
// answers 404.
class FakeCheckout : public QObject {
public:
    static constexpr char tokenPath[] = "/api/public/v2/token";
    static constexpr char productsPath[] = "/api/public/v1/products";
    static constexpr char ordersPath[] = "/api/public/v2/orders";

    explicit FakeCheckout(QObject* parent = nullptr);

    bool start() { return m_server.start(); }
    void stop() { m_server.stop(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const { return m_server.baseUrl(); }

    // The token endpoint answers {"access_token":..,"token_type":"Bearer","expires_in":..}.
    void setToken(const QString& accessToken, int expiresInSeconds);
    // The token endpoint answers that status with an empty body.
    void refuseToken(int status);

    // The next request of the route gets this answer (JSON body).
    void answer(const QByteArray& method, const QByteArray& path, int status, const QByteArray& json);
    // Every request of the route gets it, once the queue is empty.
    void setDefault(const QByteArray& method, const QByteArray& path, int status, const QByteArray& json);

    const QList<HttpRequest>& requests() const { return m_server.requests(); }
    QList<HttpRequest> requests(const QByteArray& method, const QByteArray& path) const
    {
        return m_server.requests(method, path);
    }
    void clearRequests() { m_server.clearRequests(); }

private:
    FakeHttpServer m_server;
};

} // namespace fakes
