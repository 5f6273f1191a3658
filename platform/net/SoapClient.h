#pragma once

#include "platform/net/HttpClient.h"
#include "platform/net/SoapRecord.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>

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
//
// In the document/literal style (documentLiteral()) the envelope goes in
// UTF-8, the Body holds one element named after the operation in the
// service's namespace whose children are the arguments record's members,
// the SOAPAction is the interface's pattern with "%operationName%" replaced,
// and the result is the first child of the "<operation>Response" element,
// read into a record (members the reply leaves out keep their defaults).
class SoapClient {
public:
    SoapClient(QUrl endpoint, QString serviceNamespace, HttpClient http = {});
    // A document/literal client; `actionPattern` is the SOAPAction with
    // "%operationName%" where the operation's name goes.
    static SoapClient documentLiteral(QUrl endpoint, QString serviceNamespace, QString actionPattern,
                                      HttpClient http = {});

    const QUrl& endpoint() const { return m_endpoint; }
    HttpClient& http() { return m_http; }

    QString call(const QString& operation, const QList<SoapArgument>& arguments) const;
    // The answer's whole envelope, for results that are no plain text; a
    // SOAP fault is net::Error with its faultstring, as in call().
    QByteArray callEnvelope(const QString& operation, const QList<SoapArgument>& arguments) const;
    // The request's envelope, as sent.
    QByteArray envelope(const QString& operation, const QList<SoapArgument>& arguments) const;

    // Document/literal: the request's envelope, and the call, which fills
    // `result` from the reply; a fault, a transport failure or a reply that
    // cannot be read is net::Error.
    QByteArray envelope(const QString& operation, SoapRecord& arguments) const;
    void call(const QString& operation, SoapRecord& arguments, SoapRecord& result) const;
    // Reads a document/literal answer envelope of the operation into
    // `result`, as call() does; a fault or an unreadable answer is net::Error.
    void readResult(const QString& operation, const QByteArray& answer, SoapRecord& result) const;
    QString soapAction(const QString& operation) const;
    // The last request's envelope as it was sent (or about to be, when the
    // call failed), for a caller that keeps it.
    const QByteArray& lastRequest() const { return m_lastRequest; }
    // Runs with each document/literal request's envelope just before it is
    // posted (a form that keeps the request it sends).
    void setBeforeExecute(std::function<void(const QByteArray&)> hook) { m_beforeExecute = std::move(hook); }

private:
    QByteArray post(const QByteArray& body, const QByteArray& contentType, const QByteArray& action,
                    const QStringList& secrets) const;

    QUrl m_endpoint;
    QString m_namespace;
    HttpClient m_http;
    QString m_actionPattern; // empty: RPC/encoded
    mutable QByteArray m_lastRequest;
    std::function<void(const QByteArray&)> m_beforeExecute;
};

// Reads an answer envelope: the first child of the Body's first element;
// a Fault raises its faultstring.
QString soapResult(const QByteArray& answer);

} // namespace net
