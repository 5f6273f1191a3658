#pragma once

#include "fakes/docmanager/FakeDocManager.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace fakes {

class NfseComponentDatabase;

// One NFS-e (RPS) the service keeps, by its integration id.
struct NfseDocument {
    QString integrationId;
    QString number;
    QString series;
    QString handle;
    QString situation = QStringLiteral("AUTORIZADA"); // the service's word
    QString reason = QStringLiteral("Autorizada");
    QString protocol;
    QString authorisedAt = QStringLiteral("15/12/2026 10:00:00");
    QString xml;         // what the export serves
    QString tx2;         // the RPS text received
    QString cancelledAt; // "dd/MM/yyyy hh:mm:ss", once cancelled
    QString cancelProtocol;
    QString printReply = QStringLiteral("OK"); // what a print on a printer answers
};

// The NFS-e paths of the document-manager service ("/ManagerAPIWeb/nfse/"),
// with a memory: "envia" learns each RPS of the batch ("idIntegracao=",
// "NumeroRps="/"Numerort=", "SerieRps="/"codigoseriert=") and answers one
// line per RPS beginning with its handle (or, for an RPS the store already
// knows by number and series, the "EspdManNFSeJaExiste" exception naming
// "rps(<n>)" and "série(<s>)"); "consulta" answers by handle, by integration
// id, by CNPJ with number and series ("Campos=handle" gives the handle),
// "Nenhum registro encontrado" for an unknown RPS; "resolve", "descarta"
// (forgets the RPS), "email" ("OK,Email enviado") and "exportaxml" (the
// address of the RPS's XML, served by the fake) are logged with their fields;
// "modo?GETVENCIMENTOCERTIFICADO" answers the certificate's expiry.
// "cancela" (the RPS by "IDIntegracao", else "NumRPS" and "SerieRPS")
// cancels it at the city hall, "<handle>|CANCELADA|Cancelamento da NFS-e
// homologado", unless a refusal is scripted: then the RPS stays as it was
// and the reply carries the refusal's reason. "imprime" finds the RPS by
// "NumRPS" and "SerieRPS": with "url=1" it answers the address of the RPS's
// PDF (served under "/nfse/pdf/<number>.pdf"), otherwise its printReply.
// An unknown RPS answers the service's exception.
class NfseStore {
public:
    static constexpr char envia[] = "/ManagerAPIWeb/nfse/envia";
    static constexpr char consulta[] = "/ManagerAPIWeb/nfse/consulta";
    static constexpr char resolve[] = "/ManagerAPIWeb/nfse/resolve";
    static constexpr char descarta[] = "/ManagerAPIWeb/nfse/descarta";
    static constexpr char email[] = "/ManagerAPIWeb/nfse/email";
    static constexpr char exportaxml[] = "/ManagerAPIWeb/nfse/exportaxml";
    static constexpr char modo[] = "/ManagerAPIWeb/nfse/modo";
    static constexpr char cancela[] = "/ManagerAPIWeb/nfse/cancela";
    static constexpr char imprime[] = "/ManagerAPIWeb/nfse/imprime";

    explicit NfseStore(FakeDocManager& server, const QString& delimiter = QStringLiteral("|"));
    ~NfseStore();

    // The NFS-e component's own database ("EdocNFSe": the RPS it holds, the
    // key dialog's table), made on first call and kept in step with the
    // store; its database object's parameters, empty when it cannot be made.
    QString componentDatabase();

    // How the service answers the RPS of that integration id when it arrives.
    void script(const QString& integrationId, const QString& situation, const QString& reason)
    {
        m_scripts.insert(integrationId, {situation, reason});
    }
    void add(const NfseDocument& document);
    // The certificate's expiry the mode route answers ("dd/MM/yyyy hh:mm:ss").
    void setCertificateExpiry(const QString& text) { m_certificate = text; }
    const NfseDocument* find(const QString& integrationId) const;
    // The city hall refuses the cancellation of that integration id.
    void refuseCancellation(const QString& integrationId, const QString& reason)
    {
        m_refusals.insert(integrationId, reason);
    }
    // The cancellation time the next cancellations take ("dd/MM/yyyy hh:mm:ss").
    void setCancellationTime(const QString& text) { m_cancelledAt = text; }

    // The requests of a route with their decoded fields (query items for GET).
    struct Request {
        QByteArray path;
        QByteArray target;
        QList<QPair<QString, QString>> fields;
        QString field(const QString& name) const;
    };
    QList<Request> requests(const QByteArray& path) const;

private:
    HttpAnswer serveSend(const HttpRequest& request);
    HttpAnswer serveConsult(const HttpRequest& request);
    HttpAnswer serveCancel();
    HttpAnswer servePrint();
    QString line(const NfseDocument& d) const;
    NfseDocument* byFilter(const QString& filter);

    FakeDocManager& m_server;
    QString m_delimiter;
    QList<NfseDocument> m_documents;
    QHash<QString, QPair<QString, QString>> m_scripts;
    QHash<QString, QString> m_refusals;
    QString m_cancelledAt = QStringLiteral("17/12/2026 09:30:00");
    QList<Request> m_requests;
    QString m_certificate = QStringLiteral("31/12/2030 23:59:59");
    int m_handles = 0;
    std::unique_ptr<NfseComponentDatabase> m_componente;
};

} // namespace fakes
