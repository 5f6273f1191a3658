#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <map>

namespace fakes {

// The boleto REST service on two loopback servers: the main host (include,
// consult, print request, discard) and the print host (the print of a
// protocol). What it answers is scripted per boleto: the include per the
// boleto's "TituloNossoNumero", everything after it per integration id.
// Every request of both hosts is recorded with its headers.
//
//     fakes::FakeBoletoService service;
//     service.scriptInclude("0001", fakes::FakeBoletoService::Include::success("X1"));
//     service.scriptBoleto("X1", {.pdf = "%PDF-1.4 ..."});
//     ... base addresses set to service.mainUrl() and service.printUrl() ...
class FakeBoletoService : public QObject {
public:
    static constexpr char includePath[] = "/api/v1/boletos/lote";
    static constexpr char consultPath[] = "/api/v1/boletos";
    static constexpr char printRequestPath[] = "/api/v1/boletos/impressao/lote";
    static constexpr char discardPath[] = "/api/v1/boletos/descarta/lote";
    // The print host's path of a protocol: this + the protocol.
    static constexpr char printFetchPrefix[] = "/api/v1/boletos/impressao/lote/";

    // The answer to one boleto of an include.
    struct Include {
        enum class Kind { Success, Failure, Status };
        Kind kind = Kind::Success;
        QString id;        // success: the new id; failure: the id the service already holds, or none
        QByteArray errors; // failure: the JSON value of "_erro"."erros"
        int status = 200;  // Status: the HTTP status (400, 403 ...)
        QByteArray body;   // Status: the body

        static Include success(const QString& id) { return {Kind::Success, id, {}, 200, {}}; }
        static Include failure(const QString& id, const QByteArray& errors)
        {
            return {Kind::Failure, id, errors, 200, {}};
        }
        static Include withStatus(int code, const QByteArray& body) { return {Kind::Status, {}, {}, code, body}; }
    };

    // What the service holds of one boleto.
    enum class Print { Ready, Processing, Failure, NoData };
    struct Boleto {
        bool found = true; // false: the consultation's "_dados" is []
        QString situation = QStringLiteral("EMITIDO");
        QString reason; // "motivo"
        Print print = Print::Ready;
        int pendingFetches = 0; // fetches of the print answered "processing" before the PDF
        QByteArray pdf = "%PDF-1.4\n%fake boleto\n%%EOF\n";
        QString protocol; // empty: "P" + the id
    };

    explicit FakeBoletoService(QObject* parent = nullptr);

    bool start();
    // "http://127.0.0.1:<port>" of each host.
    QString mainUrl() const { return m_main.baseUrl(); }
    QString printUrl() const { return m_print.baseUrl(); }

    // An unscripted include succeeds with the id "PB<n>".
    void scriptInclude(const QString& nossoNumero, const Include& answer)
    {
        m_includes[nossoNumero] = answer;
    }
    // An unscripted id that was included is a ready boleto; any other is not found.
    void scriptBoleto(const QString& id, const Boleto& boleto) { m_boletos[id] = boleto; }

    FakeHttpServer& mainHost() { return m_main; }
    FakeHttpServer& printHost() { return m_print; }
    // Every request of the main host, then of the print host, in order of each.
    QList<HttpRequest> requests() const { return m_main.requests() + m_print.requests(); }
    // The ids of every discard, in order.
    const QStringList& discarded() const { return m_discarded; }

private:
    HttpAnswer include(const HttpRequest& request);
    HttpAnswer consult(const HttpRequest& request);
    HttpAnswer printRequest(const HttpRequest& request);
    HttpAnswer discard(const HttpRequest& request);
    HttpAnswer fetch(const QString& id);
    const Boleto* boleto(const QString& id) const;

    FakeHttpServer m_main;
    FakeHttpServer m_print;
    std::map<QString, Include> m_includes;
    std::map<QString, Boleto> m_boletos;
    std::map<QString, int> m_fetches; // per id
    QStringList m_included;
    QStringList m_discarded;
    int m_next = 0;
};

} // namespace fakes
