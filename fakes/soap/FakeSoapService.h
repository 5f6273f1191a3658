#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <functional>
#include <optional>

namespace fakes {

// A document/literal SOAP 1.1 service at "/sivirafull/Service.asmx" on a
// loopback server (the Ravex trip service). Each call is parsed (never
// compared byte for byte) and recorded; it answers the scripted reply
// record (Id, Mensagem, Identificador) inside "<operation>Response" /
// "<operation>Result", or a SOAP fault.
class FakeSoapService : public QObject {
public:
    static constexpr char path[] = "/sivirafull/Service.asmx";

    struct Call {
        QByteArray soapAction;  // as sent, quotes included
        QByteArray contentType; // as sent
        QByteArray body;        // the envelope as sent
        QString operation;      // local name of the Body's element
        QString namespaceUri;   // its namespace (default or prefixed)
        bool parsed = false;    // the envelope was well-formed

        // The text of the element at a path of local names below the
        // operation's element, "Viagem/Entregas/Entrega[2]/Sequencia"
        // ([n] counts from 1 among the siblings of that name); an absent
        // element gives std::nullopt.
        std::optional<QString> value(const QString& elementPath) const;
        // How many elements the last step of the path names.
        int count(const QString& elementPath) const;
        // The element exists and carries xsi:nil="true".
        bool nil(const QString& elementPath) const;
        // The local names of the element's children, in order.
        QStringList children(const QString& elementPath) const;
        // The namespace the element's name is in; empty when it is absent.
        QString namespaceOf(const QString& elementPath) const;

        // A request as a call: its headers, envelope and operation.
        static Call of(const HttpRequest& request);
    };

    struct Reply {
        int id = 0;
        std::optional<QString> mensagem;
        std::optional<QString> identificador;
    };

    explicit FakeSoapService(QObject* parent = nullptr);

    bool start() { return m_server.start(); }
    void stop() { m_server.stop(); }
    // "http://127.0.0.1:<port>/sivirafull/Service.asmx"
    QString endpoint() const;

    // The reply of the next call; once the queue is empty, the default.
    void answer(const Reply& reply) { m_answers.push_back({false, 200, reply, {}}); }
    void setDefault(const Reply& reply) { m_default = {false, 200, reply, {}}; }
    // The next call gets a SOAP fault with that faultstring.
    void fault(const QString& faultString) { m_answers.push_back({true, 500, {}, faultString}); }
    // The next call gets that HTTP status with an empty body.
    void status(int httpStatus) { m_answers.push_back({false, httpStatus, {}, {}}); }

    // Runs as each call arrives, before it is answered (a test changing the
    // world while the peer works); an empty function runs nothing.
    void onCall(std::function<void()> hook) { m_onCall = std::move(hook); }

    const QList<Call>& calls() const { return m_calls; }
    FakeHttpServer& server() { return m_server; }

private:
    struct Scripted {
        bool fault = false;
        int status = 200;
        Reply reply;
        QString text;
    };
    HttpAnswer respond(const HttpRequest& request);

    FakeHttpServer m_server;
    std::deque<Scripted> m_answers;
    Scripted m_default;
    QList<Call> m_calls;
    std::function<void()> m_onCall;
};

} // namespace fakes
