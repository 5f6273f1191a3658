#pragma once

#include "fakes/docmanager/FakeHttpServer.h"

#include <QList>
#include <QPair>
#include <QString>

#include <deque>

namespace fakes {

// The XML storage service's SOAP address "/XmlDbWS.dll/soap/IQPV" on a
// loopback server. Each call is recorded with its SOAPAction, operation and
// arguments. ConsultaNotasDestinadas answers the stored documents whose key
// the filter " chave like '<key>'" names (every stored one without such a
// filter) as an NFeStructArray of multi-reference items; a scripted fault
// goes first. Documents kept for the synchronisation are stored only once
// synchronise() runs (the document manager's DF-e route calls it).
class FakeXmlStorage : public QObject {
public:
    static constexpr char path[] = "/XmlDbWS.dll/soap/IQPV";

    struct Document {
        QString chave;
        QString situacao;
    };
    struct Call {
        QByteArray soapAction; // as sent, quotes included
        QString operation;
        QList<QPair<QString, QString>> arguments; // name, text
        QList<QPair<QString, QString>> types;     // name, xsi:type
        QString argument(const QString& name) const;
        QString type(const QString& name) const;
    };

    explicit FakeXmlStorage(QObject* parent = nullptr);

    bool start() { return m_server.start(); }
    void stop() { m_server.stop(); }
    // "http://127.0.0.1:<port>"
    QString baseUrl() const { return m_server.baseUrl(); }

    void store(const Document& document) { m_stored.append(document); }
    void storeOnSynchronisation(const Document& document) { m_pending.append(document); }
    void synchronise();
    // Forgets every document, stored or kept.
    void clear()
    {
        m_stored.clear();
        m_pending.clear();
    }
    // The next call gets a SOAP fault with that faultstring.
    void fault(const QString& faultString) { m_faults.push_back(faultString); }

    const QList<Call>& calls() const { return m_calls; }

private:
    HttpAnswer respond(const HttpRequest& request);

    FakeHttpServer m_server;
    QList<Document> m_stored;
    QList<Document> m_pending;
    std::deque<QString> m_faults;
    QList<Call> m_calls;
};

} // namespace fakes
