#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

#include <QList>
#include <QPair>
#include <QString>

#include <deque>

namespace fakes {

// The insurer's endorsement service (SOAP RPC/encoded, "urn:ATMWebSvr") at
// "/index.soap" on a loopback server. Each call is recorded with its
// SOAPAction, operation and string arguments; it answers the text the test
// scripted (the XML of the insurer's answer) as the operation's result, or
// a SOAP fault.
class FakeInsurer : public QObject {
public:
    static constexpr char path[] = "/index.soap";

    struct Call {
        QByteArray soapAction;  // the header as sent, quotes included
        QByteArray contentType; // as sent
        QString operation;      // local name of the Body's element
        QList<QPair<QString, QString>> arguments;
        QString argument(const QString& name) const;
    };

    explicit FakeInsurer(QObject* parent = nullptr);

    // "http://127.0.0.1:<port>/index.soap"
    QString endpoint() const;
    // "http://127.0.0.1:<port>"
    QString baseUrl() const { return m_server.baseUrl(); }

    // The result text of the next call; once the queue is empty, the default.
    void answer(const QString& result) { m_answers.push_back({false, result}); }
    void setDefault(const QString& result) { m_default = {false, result}; }
    // The next call gets a SOAP fault with that faultstring.
    void fault(const QString& faultString) { m_answers.push_back({true, faultString}); }

    const QList<Call>& calls() const { return m_calls; }

private:
    struct Scripted {
        bool fault = false;
        QString text;
    };
    HttpAnswer respond(const HttpRequest& request);

    FakeHttpServer m_server;
    std::deque<Scripted> m_answers;
    Scripted m_default;
    QList<Call> m_calls;
};

} // namespace fakes
