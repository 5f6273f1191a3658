#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <map>
#include <vector>

class QTcpServer;
class QTcpSocket;

namespace fakes {

// A fiscal authority on 127.0.0.1 (ephemeral port) speaking the protocol of
// platform/edoc/Protocol.h, answering as the test scripts it and recording
// every request. It runs on the caller's event loop, which the synchronous
// client spins while it waits.
//
//     fakes::FakeSefaz sefaz;
//     edoc::setDefaultSettings({sefaz.url(), 2000});
//     sefaz.answer(fakes::FakeSefaz::NfeQuery, fakes::FakeSefaz::Answer::status(101, u"Cancelamento
//     homologado"_s));
class FakeSefaz : public QObject {
public:
    // The status operations answer every service of the kind (the request's
    // "modo" parameter names it: "NORMAL", "SVCAN", ...), one queue per kind.
    enum Operation {
        NfeQuery,
        CteQuery,
        NfeEvent,
        NfeVoid,
        CteEvent,
        NfeDistribution,
        CteDistribution,
        NfeStatus,
        CteStatus,
        MdfeStatus,
        NfceStatus,
        // The NF-e / NFC-e issuing: batch (default 103 with a new receipt
        // number), receipt (default 104 with each document's protocol as
        // setProtocol scripted it, 100 otherwise; any other code carries no
        // protocol), cancellation event (default 135 with its protocol).
        NfeAuthorization,
        NfeReceipt,
        NfeCancel,
        // MDF-e: the synchronous send (default 100 with a protocol, received
        // two seconds after its issue; in the contingency service 999
        // "REGISTRADA"; 225 for a manifest its schemas refuse), the situation (default: what
        // the fake knows of the key: 100 authorised, 101 cancelled, 132
        // closed with their events, 217 unknown; a scripted code carries the
        // known protocol), the events (FakeSefazEvents.cpp: registered ones the
        // situation then reports).
        MdfeAuthorization,
        MdfeQuery,
        MdfeEvent,
        // The CT-e issuing (FakeSefazCte.cpp): the synchronous send (default
        // 100 with the CT-e's protocol, received two seconds after its issue;
        // a code other than 100, 150 and 110 carries none; 225 for a CT-e its
        // schemas refuse) and the cancellation event, which shares the
        // disagreement's path (CteEvent: every event but the cancellation).
        CteAuthorization,
        CteCancel
    };
    // The events of CT-e and MDF-e (FakeSefazEvents.cpp) and the requests of
    // the status, situation, receipt and voiding services are checked against
    // their schemas first: what they refuse is answered 215 "Rejeição: Falha
    // no schema XML" with the schema's message, whatever was scripted. An
    // event with no answer scripted is then answered as the authority knows
    // the document (what was authorised here, or setIssued): 217 for a key
    // it does not know (the taker's disagreement aside: a third party's CT-e
    // is not known here), 218 for a cancelled one, 222 for another
    // protocol, 631 for an event of the same type and sequence registered
    // before, else 135 with its protocol, registered after the document's
    // authorisation and after the event's own time.

    struct Answer {
        enum Kind { Status, Http, Raw, Silence };
        Kind kind = Status;
        int code = 100; // the cStat, or the HTTP status of Http
        QString text;   // xMotivo, or the body of Http and Raw
        static Answer status(int cStat, const QString& reason) { return {Status, cStat, reason}; }
        static Answer http(int httpStatus, const QString& body) { return {Http, httpStatus, body}; }
        static Answer raw(const QString& xml) { return {Raw, 200, xml}; }
        static Answer silence() { return {Silence, 0, {}}; }
    };

    struct Request {
        QString path;
        QString body;
        QString query; // the URL's query, without "?"
        // The text of a child of the body's document element ("chNFe", "tpAmb", ...).
        QString field(const QString& name) const;
        // The text at a path below the body's document element
        // ("infEvento/detEvento/evCancCTe/xJust"); empty when there is none.
        QString text(const QString& path) const;
        // An attribute of the body's document element ("versao").
        QString attribute(const QString& name) const;
        // A parameter of the URL's query ("modo", "modelo", "uf", "cnpj").
        QString parameter(const QString& name) const;
    };

    // One document of a distribution reply: its schema name ("procNFe_v4.00.xsd",
    // "resNFe_v1.01.xsd", ...), NSU and text, packed as the authority packs it.
    struct DocZip {
        QString schema;
        QString nsu;
        QString text;
    };
    // A gzip stream of the text, base64-encoded.
    static QString packDocZip(const QString& text);
    // The same of bytes as they are (a document in another encoding).
    static QString packDocZipBytes(const QByteArray& bytes);
    // A retDistDFeInt reply in the kind's namespace; no batch without documents.
    static QString distributionReply(bool nfe, int cStat, const QString& reason,
                                     const std::vector<DocZip>& documents);

    explicit FakeSefaz(QObject* parent = nullptr);
    ~FakeSefaz() override;

    QUrl url() const;
    // The answer to the next request of that operation; once the queue is
    // empty the operation's default answers (100 for queries, 135 for events
    // the authority takes, 102 with protocol "135240000000001" for voidings,
    // 137 without documents for distributions, 107 "Serviço em operação" for
    // the status), each in its request's reply.
    void answer(Operation operation, Answer answer);
    void setDefault(Operation operation, Answer answer);

    // The protocol the receipt gives the document of that key.
    void setProtocol(const QString& accessKey, int cStat, const QString& reason);
    // The receipt number of the last batch received.
    QString lastReceipt() const { return m_lastReceipt; }

    const std::vector<Request>& requests() const { return m_requests; }
    int count(Operation operation) const;
    // The services ("modo") the status requests of the kind asked, in order.
    QStringList statusModes(Operation operation) const;

    // The CT-e or MDF-e of the key known to the authority as authorised
    // with that protocol at `authorisedAt`
    // ("2026-12-16T10:05:00-03:00"; empty: the fake's own time), as one
    // issued here before the test began.
    void setIssued(const QString& accessKey, const QString& protocol,
                   const QString& authorisedAt = QString());

private:
    struct Connection {
        QByteArray buffer;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QString& target, const QString& body);
    // The authority's schema check of what it receives: the rejection it
    // answers (cStat 225 for the NF-e batch, 215 for the requests and
    // events) to a request its schema refuses; empty when the request passes
    // or is one the fake takes unchecked (FakeSefazSchema.cpp).
    static QString schemaRejection(Operation operation, const Request& request);
    // The next answer of the operation: the first one queued (`queued` set),
    // else its default.
    Answer next(Operation operation, bool* queued = nullptr);

    QTcpServer* m_server;
    std::map<QTcpSocket*, Connection> m_connections;
    std::map<Operation, std::deque<Answer>> m_queued;
    std::map<Operation, Answer> m_defaults;
    std::vector<Request> m_requests;
    // The issuing's state: the keys of each receipt, the scripted protocols.
    QString issuingReply(Operation operation, const Answer& answer, const QString& body);
    std::map<QString, QStringList> m_receiptKeys;
    std::map<QString, QString> m_issuedAt; // each NF-e's dhEmi, by key
    std::map<QString, std::pair<int, QString>> m_protocols;
    // The CT-e issuing's reply (FakeSefazCte.cpp).
    QString cteIssuingReply(const Answer& answer, const QString& body);
    static bool isCteCancellation(const QString& body);
    // The replies of the status, situation and voiding services
    // (FakeSefazServices.cpp), as the request's schema has them answered; a
    // CT-e's situation not `scripted` is the one the fake knows.
    QString serviceReply(Operation operation, const Answer& answer, bool scripted, const Request& request);
    // The reason the authority refuses the CT-e or MDF-e of the request for
    // (status 225), whatever was scripted: its schemas do not take it
    // (platform/edoc/DocumentCheck.h). Empty when they do.
    static QString cteSchemaRefusal(const QString& body);
    static QString mdfeSchemaRefusal(const QString& body);
    bool matches(const Request& request, Operation operation) const;
    QString m_lastReceipt;
    int m_receiptCounter = 0;

    // The CT-e and MDF-e the fake authorised, by key, and the events
    // registered for them.
    struct EventRecord {
        QString type;
        QString sequence;
        QString protocol;
        QString dateTime;
        QString reply; // the retEvento* the authority answered
    };
    struct IssuedRecord {
        int status = 100;
        QString protocol;
        QString receivedAt;
        std::vector<EventRecord> events;
    };
    std::map<QString, IssuedRecord> m_issued;
    int m_mdfeCounter = 0;
    int m_cteEventCounter = 0;
    QString mdfeReply(Operation operation, const Answer& answer, const QString& body);
    // The answer to a CT-e or MDF-e event (FakeSefazEvents.cpp).
    QString eventReply(Operation operation, const Answer& answer, bool scripted, const QString& body);

public:
    // The situation the fake reports for an MDF-e key from now on.
    void setMdfeStatus(const QString& accessKey, int status);
};

} // namespace fakes
