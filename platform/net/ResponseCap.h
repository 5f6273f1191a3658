#pragma once

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

class QNetworkReply;

namespace net {

// The largest answer a client takes from a peer, headers and body, unless
// its operation sets another (HttpClient::maxResponseBytes): past it a
// misbehaving or hostile peer would fill the workstation's memory and every
// table that keeps what it answered.
inline constexpr qsizetype kMaxResponseBytes = 16 * 1024 * 1024;

// The message of an answer refused past the cap, naming the limit.
QString responseTooLong(const QUrl& url, qsizetype limit);

// Qt's network access under the same cap: a reply whose body passes
// maxResponseBytes, by its Content-Length or as it arrives, is aborted at
// once, and replyBody() raises responseTooLong for it.
//
//     net::CappedNetworkAccessManager http;
//     QNetworkReply* reply = http.post(request, body);
//     ... wait for finished ...
//     const QByteArray answer = net::replyBody(*reply); // net::Error past the cap
class CappedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

    qsizetype maxResponseBytes = kMaxResponseBytes;

protected:
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request,
                                 QIODevice* outgoingData) override;
};

// What a finished reply brought; net::Error when it passed its manager's cap.
QByteArray replyBody(QNetworkReply& reply);

} // namespace net
