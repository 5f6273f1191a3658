#pragma once

#include "fakes/docmanager/FakeDocManagerDfe.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

namespace fakes {

// What the service does with a document it receives.
enum class DocumentOutcome { Authorise, Reject, Deny, Processing, Epec, Exception };

struct DocumentScript {
    DocumentOutcome outcome = DocumentOutcome::Authorise;
    QString code;   // cstat of a rejection (default 225)
    QString reason; // xmotivo of a rejection, message of an exception
    QString kindOfException = QStringLiteral("EspdManNFeException");
};

// One document the service keeps, per company (CNPJ) and kind ("nfe").
struct StoredDocument {
    QString kind;
    QString key;
    QString batch;
    QString situation; // the service's word: AUTORIZADA, REJEITADA, ...
    QString code;
    QString reason;
    QString protocol;
    QString authorisedAt; // "dd/MM/yyyy hh:mm:ss"
    QString cancelledAt;
    QString cancelProtocol;
    QString number;
    QString series;
    QString xml;       // the authorised document
    QString cancelXml; // the cancellation event
    QString tx2;       // the text received
    // An MDF-e's closing event and the drivers added to it (name, CPF).
    QString closedAt;
    QString closeProtocol;
    QList<QPair<QString, QString>> drivers;
};

// One request as the service understood it.
struct LoggedManagerRequest {
    QByteArray method;
    QByteArray target;
    QString cnpj;
    QList<QPair<QString, QString>> fields; // decoded form fields, or the lines of an encoded text
};

// A document-manager service with a memory: installed on a FakeDocManager
// it answers the NF-e routes from a store per CNPJ (the company's login
// cookie), learning the documents from the TX2 it receives ("ID_A03=NFe<key>",
// "NumLote=<n>"), and the CT-e routes the same way from "ID_3=CTe<key>" and
// "idLote=<n>" (a text without batch is one CT-e, consulted by key; an
// unknown CT-e answers "... não foi encontrado"), and the MDF-e routes from
// "ID_3=MDFe<key>", the NFC-e ones (kind "nfce") from "ID_A03=NFCE<key>": an MDF-e sent while its mode is
// CONTINGENCIA is registered ("REGISTRADA", 999) and its send line begins with the key, any other send line
// with the service's handle; the consult's field "xml" is the MDF-e's XML as it stands. The outcome of each
// key is scripted; without a script a document is authorised; a document scripted EPEC sent again with the
// line "ignorarmodo=true" is authorised; a scripted exception also answers its resolve. "xml?ChaveNota="
// answers the authorised XML. The cancellation of a document scripted Reject answers the script's code ("101"
// still cancels). A CT-e e-mail is answered "Email enviado com sucesso" for a known CT-e. The DF-e
// distribution request of the same send route ("Documento=dfe") is answered with `setDfeReply`.
class ManagerStore {
public:
    static constexpr char nfeConsulta[] = "/ManagerAPIWeb/nfe/consulta";
    static constexpr char nfeResolve[] = "/ManagerAPIWeb/nfe/resolve";
    static constexpr char nfeDescarta[] = "/ManagerAPIWeb/nfe/descarta";
    static constexpr char nfeCancela[] = "/ManagerAPIWeb/nfe/cancela";
    static constexpr char nfeStatus[] = "/ManagerAPIWeb/nfe/status";
    static constexpr char nfeModo[] = "/ManagerAPIWeb/nfe/modo";
    static constexpr char cteEnvia[] = "/ManagerAPIWeb/cte/envia";
    static constexpr char cteConsulta[] = "/ManagerAPIWeb/cte/consulta";
    static constexpr char cteResolve[] = "/ManagerAPIWeb/cte/resolve";
    static constexpr char cteDescarta[] = "/ManagerAPIWeb/cte/descarta";
    static constexpr char cteXml[] = "/ManagerAPIWeb/cte/xml";
    static constexpr char cteStatus[] = "/ManagerAPIWeb/cte/status";
    static constexpr char cteModo[] = "/ManagerAPIWeb/cte/modo";
    static constexpr char mdfeEnvia[] = "/ManagerAPIWeb/mdfe/envia";
    static constexpr char mdfeConsulta[] = "/ManagerAPIWeb/mdfe/consulta";
    static constexpr char mdfeResolve[] = "/ManagerAPIWeb/mdfe/resolve";
    static constexpr char mdfeDescarta[] = "/ManagerAPIWeb/mdfe/descarta";
    static constexpr char mdfeStatus[] = "/ManagerAPIWeb/mdfe/status";
    static constexpr char mdfeModo[] = "/ManagerAPIWeb/mdfe/modo";
    static constexpr char cteCancela[] = "/ManagerAPIWeb/cte/cancela";
    static constexpr char cteEmail[] = "/ManagerAPIWeb/cte/email";
    // The events of an authorised MDF-e: cancellation (status 135), closing
    // (the consult then says ENCERRADA, with its date and protocol) and a
    // further driver; its e-mail and XML. Their fields may come one by one or
    // all in the first one's value ("ChaveNota=K&Justificativa=J&..."). An MDF-e
    // scripted Reject has each event answered with the script's code and
    // reason and keeps its state.
    static constexpr char mdfeCancela[] = "/ManagerAPIWeb/mdfe/cancela";
    static constexpr char mdfeEncerra[] = "/ManagerAPIWeb/mdfe/encerra";
    static constexpr char mdfeIncCond[] = "/ManagerAPIWeb/mdfe/inccond";
    static constexpr char mdfeEmail[] = "/ManagerAPIWeb/mdfe/email";
    static constexpr char mdfeXml[] = "/ManagerAPIWeb/mdfe/xml";
    static constexpr char nfceEnvia[] = "/ManagerAPIWeb/nfce/envia";
    static constexpr char nfceConsulta[] = "/ManagerAPIWeb/nfce/consulta";
    static constexpr char nfceResolve[] = "/ManagerAPIWeb/nfce/resolve";
    static constexpr char nfceDescarta[] = "/ManagerAPIWeb/nfce/descarta";
    static constexpr char nfceCancela[] = "/ManagerAPIWeb/nfce/cancela";
    static constexpr char nfceStatus[] = "/ManagerAPIWeb/nfce/status";
    static constexpr char nfceModo[] = "/ManagerAPIWeb/nfce/modo";
    static constexpr char nfceEmail[] = "/ManagerAPIWeb/nfce/email";

    explicit ManagerStore(FakeDocManager& server, const QString& delimiter = QStringLiteral("|"));

    void setDelimiter(const QString& delimiter) { m_delimiter = delimiter; }
    // Requests whose login differs are refused with the service's
    // authentication exception (the same login without a company, as the
    // NFS-e tab logs in, is accepted); without a login every request is served.
    void setLogin(const QString& cnpj, const QString& group, const QString& user, const QString& password);
    // Another company the same login serves (after setLogin).
    void addLoginCompany(const QString& cnpj) { m_otherCompanies << cnpj; }
    void script(const QString& key, const DocumentScript& script) { m_scripts.insert(key, script); }
    void setStatus(const QString& kind, const QString& text) { m_status.insert(kind, text); }
    void setMode(const QString& kind, const QString& mode) { m_modes.insert(kind, mode); }
    QString mode(const QString& kind) const { return m_modes.value(kind, QStringLiteral("NORMAL")); }
    void setAutomaticNumbering(const QString& kind, bool on) { m_automaticNumbering.insert(kind, on); }
    void setCertificateExpiry(const QString& kind, const QString& dateText)
    {
        m_certificate.insert(kind, dateText);
    }
    void setDfeReply(const QString& reply) { m_dfeReply = reply; }
    // The authorised XML grows to about this many bytes (a real document's size).
    void setAuthorisedXmlSize(int bytes) { m_xmlSize = bytes; }
    // Dates the store writes ("dd/MM/yyyy hh:mm:ss"); the clock when unset.
    void setNow(const QDateTime& now) { m_now = now; }

    // A document known before any request (the demo's, a test's).
    void add(const QString& cnpj, const StoredDocument& document);
    const StoredDocument* find(const QString& cnpj, const QString& kind, const QString& key) const;
    int count(const QString& cnpj) const;

    const QList<LoggedManagerRequest>& log() const { return m_log; }
    void clearLog() { m_log.clear(); }

    // The consult reply for a request target, as served (for checks).
    QString consult(const QString& cnpj, const QString& kind, const QByteArray& target) const;

private:
    struct Company {
        std::vector<StoredDocument> documents; // in arrival order: the handle order
        QHash<QString, int> byKey;             // kind + key
        QHash<QString, QList<int>> byBatch;    // kind + batch
    };

    HttpAnswer serve(const QString& kind, const QByteArray& route, const HttpRequest& request);
    HttpAnswer serveMdfeEvent(const QByteArray& route, const HttpRequest& request);
    bool loginAccepted(const HttpRequest& request, QString& cnpj) const;
    QString send(Company& company, const QString& kind, const QString& tx2);
    void apply(StoredDocument& document, const DocumentScript& script);
    QString field(const StoredDocument& document, const QString& name) const;
    QString nowText() const;
    StoredDocument* findMutable(const QString& cnpj, const QString& kind, const QString& key);

    FakeDocManager& m_server;
    QString m_delimiter;
    QStringList m_login; // cnpj, group, user, password
    QStringList m_otherCompanies;
    QHash<QString, DocumentScript> m_scripts;
    QHash<QString, QString> m_status, m_modes, m_certificate;
    QHash<QString, bool> m_automaticNumbering;
    QHash<QString, Company> m_companies;
    QList<LoggedManagerRequest> m_log;
    QString m_dfeReply;
    QDateTime m_now;
    int m_protocols = 0;
    int m_xmlSize = 0;
};

// The company's tax number in a manager login cookie; empty when none.
QString managerCookieCnpj(const QByteArray& cookie);

} // namespace fakes
