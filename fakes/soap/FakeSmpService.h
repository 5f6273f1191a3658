#pragma once

#include "fakes/soap/FakeSoapService.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <deque>
#include <map>
#include <optional>

namespace fakes {

// The ApisulLog trip-risk service (SMP) on a loopback server, at
// "/ApisulLog.Integracao.SMP.svc": every call is parsed and recorded, and
// answered with the next scripted reply (whatever its operation) inside
// "<operation>Response" / "<operation>Result", a SOAP fault or a bare HTTP
// status. Unscripted calls get their operation's default (servesDemo()), else
// TransacaoOk false and no message.
class FakeSmpService : public QObject {
public:
    static constexpr char path[] = "/ApisulLog.Integracao.SMP.svc";
    using Call = FakeSoapService::Call;

    struct Message {
        int codigo = 0;
        QString mensagem;
    };
    // A reply's members; what is unset is left out (or, for the lists with
    // nilLists, written nil).
    struct Reply {
        std::optional<bool> transacaoOk;
        std::optional<QList<Message>> erros, avisos, sucessos;
        bool nilLists = false;
        std::optional<int> numeroSMP, anoSMP, idSMP; // the insert's
        std::optional<QString> status;               // the search's SMP/Status
        bool smpNil = false;                         // the search's SMP written nil
        std::optional<bool> smpCancelada;            // the cancel's
    };

    // Where the namespaces the replies use come from: the service's and the
    // data-contract base (as the client's settings give them).
    FakeSmpService(QString serviceNamespace, QString contractBase, QObject* parent = nullptr);

    bool start() { return m_server.start(); }
    void stop() { m_server.stop(); }
    QString endpoint() const { return m_server.baseUrl() + QString::fromLatin1(path); }

    void answer(const Reply& reply) { m_answers.push_back({0, reply, {}}); }
    void fault(const QString& faultString) { m_answers.push_back({500, {}, faultString}); }
    void status(int httpStatus) { m_answers.push_back({httpStatus, {}, {}}); }
    // The service as it works: an inserted SMP gets number 753331 of this
    // year, a search finds it approved, a cancellation cancels it.
    void servesDemo();

    const QList<Call>& calls() const { return m_calls; }
    FakeHttpServer& server() { return m_server; }

private:
    struct Scripted {
        int status = 0; // 0: the reply; 500 with text: a fault
        Reply reply;
        QString text;
    };
    HttpAnswer respond(const HttpRequest& request);
    QByteArray result(const QString& operation, const Reply& reply) const;

    QString m_service;
    QString m_base;
    FakeHttpServer m_server;
    std::deque<Scripted> m_answers;
    std::map<QString, Reply> m_defaults;
    QList<Call> m_calls;
};

} // namespace fakes
