#pragma once

#include "module/edoc_manager/core/U_eDoc_Transporte.h"
#include "platform/net/HttpClient.h"

#include <QString>

// The document-manager HTTP service ("ManagerAPIWeb"): base address, login
// cookie and the request shapes. Until configure() succeeds it carries no
// login and knows no address, so nothing reaches a service by mistake. A
// reply enters the manager with the login's password masked, whatever its
// status: an exception or a rejection that echoes the login shows it in no
// log line, dialog or stored row.
class TEdocClienteWeb : public DocumentTransport {
public:
    // Raises, and leaves the client without address and login, when a
    // login value holds "&", ";" or a line break (the cookie would carry
    // another value than the one stored).
    void configure(const TLoginEdoc& login) override;
    void clear() override;
    bool configurado() const { return !m_servidor.isEmpty(); }

    QString servidor() const override { return m_servidor; }
    QString delimitador() const override { return m_delimitador; }
    QString get(const QString& caminho) override;
    QString postForm(const QString& caminho, const TCamposEdoc& campos) override;
    QString postTx2(const QString& caminho, const QStringList& linhas,
                    const TCamposEdoc& extras = {}) override;
    QString postTextoCodificado(const QString& caminho, const TCamposEdoc& campos) override;

    // The request headers (the login cookie), for checks.
    const net::HttpClient& http() const { return m_http; }

private:
    QString postar(const QString& caminho, const QByteArray& corpo);
    void exigeServidor() const;

    QString m_servidor;
    QString m_delimitador;
    net::HttpClient m_http;
};

// The form body of the manager: fields with a value, "name=" + encoded value, joined by "&".
QByteArray CorpoFormEdoc(const TCamposEdoc& campos);
