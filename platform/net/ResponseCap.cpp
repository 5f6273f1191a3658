#include "platform/net/ResponseCap.h"

#include "platform/net/NetError.h"

#include <QNetworkReply>

namespace net {

namespace {

// Set on a reply refused past the cap, to the cap.
constexpr char kRefusedAt[] = "korda_refused_at";

void refuse(QNetworkReply* reply, qsizetype cap)
{
    if (reply->property(kRefusedAt).isValid())
        return;
    reply->setProperty(kRefusedAt, QVariant::fromValue<qlonglong>(cap));
    reply->abort();
}

} // namespace

QString responseTooLong(const QUrl& url, qsizetype limit)
{
    return QStringLiteral("A resposta do serviço %1 excede o limite de %2 bytes.")
        .arg(url.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery))
        .arg(limit);
}

QNetworkReply* CappedNetworkAccessManager::createRequest(Operation op, const QNetworkRequest& request,
                                                         QIODevice* outgoingData)
{
    QNetworkReply* reply = QNetworkAccessManager::createRequest(op, request, outgoingData);
    const qsizetype cap = maxResponseBytes;
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid() && length.toLongLong() > cap)
            refuse(reply, cap);
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 received, qint64) {
        if (received > cap)
            refuse(reply, cap);
    });
    // What is buffered may be more than what came over the wire (a
    // compressed body).
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, cap] {
        if (reply->bytesAvailable() > cap)
            refuse(reply, cap);
    });
    return reply;
}

QByteArray replyBody(QNetworkReply& reply)
{
    const QVariant cap = reply.property(kRefusedAt);
    if (cap.isValid())
        throw Error(responseTooLong(reply.url(), qsizetype(cap.toLongLong())));
    return reply.readAll();
}

} // namespace net
