#pragma once

#include "platform/net/HttpClient.h"

#include <QList>
#include <QString>
#include <QUrl>

namespace net {

struct SoapArgument {
    QString name;
    QString value;
    QString type = QStringLiteral("xsd:string"); // its xsi:type
};

// A SOAP 1.1 remote procedure call in the RPC/encoded style: every argument
// is an xsd:string element of the operation's element in the service's
// namespace (unless it names another xsi:type), the envelope goes in ISO-8859-1 (characters beyond it as
// character references) with SOAPAction "<namespace>#<operation>", and the
// answer is the text of the first child of the operation's response. A SOAP
// fault is net::Error with its faultstring.
class SoapClient {
public:
    SoapClient(QUrl endpoint, QString serviceNamespace, HttpClient http = {});

    const QUrl& endpoint() const { return m_endpoint; }
    HttpClient& http() { return m_http; }

    QString call(const QString& operation, const QList<SoapArgument>& arguments) const;
    // The answer's whole envelope, for results that are no plain text; a
    // SOAP fault is net::Error with its faultstring, as in call().
    QByteArray callEnvelope(const QString& operation, const QList<SoapArgument>& arguments) const;
    // The request's envelope, as sent.
    QByteArray envelope(const QString& operation, const QList<SoapArgument>& arguments) const;

private:
    QUrl m_endpoint;
    QString m_namespace;
    HttpClient m_http;
};

// Reads an answer envelope: the first child of the Body's first element;
// a Fault raises its faultstring.
QString soapResult(const QByteArray& answer);

} // namespace net
