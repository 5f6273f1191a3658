#include "fakes/checkout/FakeCheckout.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace fakes {

FakeCheckout::FakeCheckout(QObject* parent)
    : QObject(parent)
{
    setToken(QStringLiteral("token-do-checkout"), 1200);
}

void FakeCheckout::setToken(const QString& accessToken, int expiresInSeconds)
{
    const QJsonObject token{{QStringLiteral("access_token"), accessToken},
                            {QStringLiteral("token_type"), QStringLiteral("Bearer")},
                            {QStringLiteral("expires_in"), expiresInSeconds}};
    setDefault("POST", tokenPath, 200, QJsonDocument(token).toJson(QJsonDocument::Compact));
}

void FakeCheckout::refuseToken(int status)
{
    setDefault("POST", tokenPath, status, {});
}

void FakeCheckout::answer(const QByteArray& method, const QByteArray& path, int status,
                          const QByteArray& json)
{
    m_server.queue(method, path, HttpAnswer::bytes(json, "application/json; charset=utf-8", status));
}

void FakeCheckout::setDefault(const QByteArray& method, const QByteArray& path, int status,
                              const QByteArray& json)
{
    m_server.route(method, path, HttpAnswer::bytes(json, "application/json; charset=utf-8", status));
}

} // namespace fakes
