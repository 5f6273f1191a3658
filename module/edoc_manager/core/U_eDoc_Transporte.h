#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// How an e-document manager reaches its service: the web-API manager
// through the document-manager HTTP service; another manager may put its
// own transport in its place. Every call blocks until the whole reply text
// has arrived; a transport failure raises.
using TCamposEdoc = QList<QPair<QString, QString>>;

// The company's login at the service, as the manager's parameter query reads it.
struct TLoginEdoc {
    QString host;
    QString porta;
    QString grupo;
    QString usuario;
    QString senha; // travels in the service's login only
    QString cnpj;  // digits only
    QString delimitador;
};

class DocumentTransport {
public:
    virtual ~DocumentTransport() = default;

    // Points the transport at the company's service; raises, leaving it
    // without address and login, when the login cannot be sent as stored.
    virtual void configure(const TLoginEdoc& login) = 0;
    // No address and no login: nothing reaches a service until configured again.
    virtual void clear() = 0;
    // The service's base address ("" until configured).
    virtual QString servidor() const = 0;
    virtual QString delimitador() const = 0;
    // `caminho` is the path and query as the caller writes it, values
    // already passed through the query-value encoding.
    virtual QString get(const QString& caminho) = 0;
    // A form: "name=value" joined by "&", values encoded; empty values left out.
    virtual QString postForm(const QString& caminho, const TCamposEdoc& campos) = 0;
    // The batch text (lines joined by CR LF) as the field "arquivo", then the
    // extra fields.
    virtual QString postTx2(const QString& caminho, const QStringList& linhas,
                            const TCamposEdoc& extras = {}) = 0;
    // "name=value" CR LF per field, the whole text encoded as one run.
    virtual QString postTextoCodificado(const QString& caminho, const TCamposEdoc& campos) = 0;
};
